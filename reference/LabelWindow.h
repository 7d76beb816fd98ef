#pragma once
// 标签打印: labels for the items chosen in a listing, so many of each, on a
// sheet of adhesive labels whose layout is kept by name in the settings,
// or one at a time on a label printer.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "ui/Grid.h"
#include "ui/LabelSheet.h"

class LabelWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LabelWindow(const QList<ui::LabelItem>& items, QWidget* parent = nullptr);

  // The window above parent; nothing when no item is given.
  static void OpenFor(QWidget* parent, const QList<ui::LabelItem>& items);

  ui::Grid* 高级表格标签;
  QRadioButton* 单选框标签纸;
  QComboBox* 组合框版式;
  QSpinBox* 数字框行数;
  QSpinBox* 数字框列数;
  QDoubleSpinBox* 数字框上边距;
  QDoubleSpinBox* 数字框下边距;
  QDoubleSpinBox* 数字框左边距;
  QDoubleSpinBox* 数字框右边距;
  QDoubleSpinBox* 数字框行间距;
  QDoubleSpinBox* 数字框列间距;
  QPushButton* 按钮保存版式;
  QPushButton* 按钮删除版式;
  QRadioButton* 单选框标签机;
  QDoubleSpinBox* 数字框标签宽;
  QDoubleSpinBox* 数字框标签高;
  QCheckBox* 选择框二维码;
  QCheckBox* 选择框边框;
  QLabel* 标签说明;
  QPushButton* 按钮预览;
  QPushButton* 按钮打印;
  QPushButton* 按钮导出PDF;
  QPushButton* 按钮退出;

  // The items with the copies the grid holds.
  QList<ui::LabelItem> Items() const;
  // The page the boxes describe.
  ui::LabelLayout Layout() const;
  ui::LabelOptions Options() const;

 private:
  void ShowSheet(const QString& name);
  void SaveSheet();
  void RemoveSheet();
  void Describe();
  // The job when the layout has room and there are labels; says why not otherwise.
  bool Ready();
  void Remember() const;

  QList<ui::LabelItem> items_;
};
