#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// 领用统计: issues over a date range by department, by person or both, with
// quantity (only over items of one unit) and cost, and their totals in a
// one-row grid underneath. An issue stored without its unit value is costed
// at today's unit value, and the total says how much of it is estimated.
// A stocktake's shortage is no department's issue: it has a line of its own.
class IssueStatsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit IssueStatsWindow(const Session& session, QWidget* parent = nullptr);

  QDateEdit* 日期框始;
  QDateEdit* 日期框终;
  QComboBox* 组合框分组;
  QCheckBox* 选择框类别;
  QComboBox* 组合框类别;
  QCheckBox* 选择框编码;
  QLineEdit* 编辑框编码;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格领用;
  ui::Grid* 高级表格合计;
  QLabel* 标签合计;
  QLabel* 标签盘点;
  QPushButton* 按钮退出;

  void Query();

 private:
  const Session& session_;
};
