#pragma once
// 采购建议: every item below its minimum or whose stock will not last the
// lead time, with its usage of the last months, a suggested quantity the
// buyer may change, and the last supplier and price; exported, or printed
// as one 采购单 for each supplier.
#include <QDateEdit>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "booking/Session.h"
#include "ui/Grid.h"
#include "ui/PurchaseOrder.h"

namespace store {
class Connection;
}

class PurchaseListWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PurchaseListWindow(Session& session, QWidget* parent = nullptr);

  // What approved requisitions still hold back, by item code. While no
  // source is set the list has no 已批未发 column; with one, the column
  // shows and the suggestion covers it.
  using ApprovedNotIssuedSource =
      std::function<bool(store::Connection& book, QHash<QString, qint64>* byCode)>;
  static void SetApprovedNotIssuedSource(ApprovedNotIssuedSource source);

  QDateEdit* 日期框终;
  QSpinBox* 数字框月数;
  QSpinBox* 数字框交货期;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格采购;
  ui::Grid* 高级表格合计;
  QLabel* 标签说明;
  QPushButton* 按钮导出Excel;
  QPushButton* 按钮导出CSV;
  QPushButton* 按钮打印采购单;
  QPushButton* 按钮采购单PDF;
  QPushButton* 按钮退出;

  void Query();
  // The rows as 采购单 lines, with the quantities as they stand in the grid.
  QList<ui::PurchaseLine> Lines() const;

  // The grid's columns; 已批未发 is -1 without a source.
  struct Columns {
    int code = 1, name = 2, model = 3, unit = 4, stock = 5, minimum = 6, usage = 7, approved = -1,
        multiple = 8, suggested = 9, supplier = 10, price = 11, amount = 12;
  };
  const Columns& Column() const { return columns_; }

 private:
  void RowChanged(int row);
  void WriteTotals();

  Columns columns_;
  Session& session_;
};
