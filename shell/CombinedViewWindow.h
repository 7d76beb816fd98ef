#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// A combined view of purchases, issues and stock that was never finished:
// laid out, reachable from no menu, and only "退出" acts.
class CombinedViewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CombinedViewWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  ui::Grid* 高级表格入库;
  QLabel* 标签2;
  ui::Grid* 高级表格1;
  QLabel* 标签3;
  ui::Grid* 高级表格2;
  QGroupBox* 分组框1;
  QRadioButton* 单选框编号;
  ui::EditBox* 编辑框编码;
  QRadioButton* 单选框名称;
  ui::EditBox* 编辑框名称;
  QCheckBox* 选择框时间;
  ui::DateBox* 日期框始;
  QLabel* 标签6;
  ui::DateBox* 日期框终;
  QGroupBox* 分组框2;
  QPushButton* 按钮查询;
  QPushButton* 按钮退出;
};
