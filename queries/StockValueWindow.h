#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// 库存金额汇总: quantity and book value on hand by category, with the item
// rows under each category, a subtotal per category and the grand total in
// a one-row grid underneath. Quantities and average prices add up only over
// items of one unit.
class StockValueWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StockValueWindow(const Session& session, QWidget* parent = nullptr);

  QCheckBox* 选择框明细;
  ui::Grid* 高级表格汇总;
  ui::Grid* 高级表格合计;
  QLabel* 标签合计;
  QPushButton* 按钮刷新;
  QPushButton* 按钮退出;

  // Reads the book again and lists it.
  void Fill();

 private:
  const Session& session_;
};
