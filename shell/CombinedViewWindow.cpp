/*
 * Lays out three labelled grids and a search group at fixed positions. The group holds a
 * code-or-name choice, two edit boxes, a date range behind a check box, and a nested box with 查询
 * and 退出. Widgets inside 分组框1 and 分组框2 are placed in coordinates relative to their group box, not
 * to the dialog.
 */
#include "shell/CombinedViewWindow.h"

#include "ui/Look.h"

CombinedViewWindow::CombinedViewWindow(QWidget* parent) : QDialog(parent) {
  using ui::Place;
  setWindowTitle(QString());
  setFixedSize(932, 666);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 8, 56, 168, 24, QStringLiteral("购进入库"));
  高级表格入库 = Place<ui::Grid>(this, QStringLiteral("高级表格入库"), 8, 86, 864, 154);
  标签2 = Place<QLabel>(this, QStringLiteral("标签2"), 8, 248, 168, 24, QStringLiteral("部门领用"));
  高级表格1 = Place<ui::Grid>(this, QStringLiteral("高级表格1"), 8, 272, 864, 112);
  标签3 = Place<QLabel>(this, QStringLiteral("标签3"), 8, 392, 168, 24, QStringLiteral("库存情况"));
  // The stock grid sits 8 pixels further right and is 32 pixels wider than the two grids above it.
  高级表格2 = Place<ui::Grid>(this, QStringLiteral("高级表格2"), 16, 432, 896, 80);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 8, 518, 912, 106);
  单选框编号 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框编号"), 13, 17, 70, 24, QStringLiteral("物品编号"));
  编辑框编码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框编码"), 88, 17, 112, 24);
  单选框名称 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框名称"), 207, 17, 70, 24, QStringLiteral("物品名称"));
  编辑框名称 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框名称"), 295, 17, 112, 24);
  选择框时间 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框时间"), 16, 64, 70, 24, QStringLiteral("查询时间"));
  日期框始 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框始"), 95, 64, 113, 24);
  标签6 = Place<QLabel>(分组框1, QStringLiteral("标签6"), 216, 66, 15, 16, QStringLiteral("至"));
  日期框终 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框终"), 239, 64, 112, 24);
  // 分组框2 is nested in 分组框1, so its 677,52 position is inside the outer group box.
  分组框2 = Place<QGroupBox>(分组框1, QStringLiteral("分组框2"), 677, 52, 219, 48, QStringLiteral("查询"));
  按钮查询 = Place<QPushButton>(分组框2, QStringLiteral("按钮查询"), 16, 15, 70, 26, QStringLiteral("查询"));
  按钮退出 = Place<QPushButton>(分组框2, QStringLiteral("按钮退出"), 120, 15, 70, 26, QStringLiteral("退出"));

  // FrameTitles runs after every widget exists, so it sees the whole layout.
  ui::FrameTitles(this);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
}
