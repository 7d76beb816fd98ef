#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// 月结报表: one month's opening, stock-in, stock-out, sales, stocktake
// differences and closing, per item under each category with a subtotal per
// category and the grand total underneath. Quantities add up only over
// items of one unit.
class MonthReportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit MonthReportWindow(const Session& session, QWidget* parent = nullptr);

  QComboBox* 组合框月份;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格月结;
  ui::Grid* 高级表格合计;
  QLabel* 标签状态;
  QPushButton* 按钮退出;

  // Lists the chosen month.
  void Fill();

 private:
  void ListMonths();
  const Session& session_;
};
