#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "booking/Session.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// Lists the goods issued to departments, one row each or summed per item,
// with the totals of the last query in a one-row grid underneath.
class StockOutQueryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StockOutQueryWindow(Session& session, QWidget* parent = nullptr);

  QLabel* 图片框1;
  QLabel* 标签2;
  ui::Grid* 高级表格出库;
  ui::Grid* 高级表格合计;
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
  QCheckBox* 选择框人员;
  QCheckBox* 选择框不含盘点;
  QCheckBox* 选择框含退库;
  QComboBox* 组合框人员;
  QRadioButton* 单选框明细;
  QRadioButton* 单选框汇总;
  QPushButton* 按钮查询;
  QPushButton* 按钮退出;

 private:
  void ShowDetailLayout();
  void ShowSummaryLayout();
  void RunQuery();
  Session& session_;
};
