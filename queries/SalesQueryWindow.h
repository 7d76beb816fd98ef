#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantList>

#include "booking/Session.h"
#include "store/statements/Queries.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

namespace queries {
struct GridLayout;
}

// Lists the sales, one row each or per item with cost and gross profit,
// with the column totals of the last query in a one-row grid underneath.
class SalesQueryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SalesQueryWindow(Session& session, QWidget* parent = nullptr);

  QLabel* 图片框1;
  QLabel* 标签1;
  ui::Grid* 高级表格销售;
  ui::Grid* 高级表格1;
  QGroupBox* 分组框1;
  QCheckBox* 选择框编码;
  ui::EditBox* 编辑框编码;
  QPushButton* 按钮1;
  QCheckBox* 选择框单位;
  QComboBox* 组合框单位;
  QCheckBox* 选择框时间;
  ui::DateBox* 日期框始;
  QLabel* 标签6;
  ui::DateBox* 日期框终;
  QFrame* 外形框1;
  QRadioButton* 单选框明细;
  QRadioButton* 单选框汇总;
  QPushButton* 按钮查询;
  QPushButton* 按钮退出;

 private:
  void ShowLayout(const queries::GridLayout& layout);
  void RunQuery();
  void RunDetail(const store::MovementFilter& filter);
  void RunSummary(const store::MovementFilter& filter);
  Session& session_;
};
