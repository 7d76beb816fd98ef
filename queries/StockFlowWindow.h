#pragma once
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// 进出存汇总: per item over a date range, the opening figures, stock-ins,
// issues and sales, and the closing figures, with their totals in a one-row
// grid underneath (quantities only over items of one unit); below, whether
// every movement of the book adds up to the stock ledger. A stocktake's
// surplus counts as a stock-in and its shortage as an issue, as they moved
// the stock.
class StockFlowWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StockFlowWindow(const Session& session, QWidget* parent = nullptr);

  QDateEdit* 日期框始;
  QDateEdit* 日期框终;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格进出存;
  ui::Grid* 高级表格合计;
  QLabel* 标签核对;
  QLabel* 标签估算;
  QPushButton* 按钮退出;

  void Query();

 private:
  const Session& session_;
};
