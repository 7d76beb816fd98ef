#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVariantList>

#include "booking/Session.h"
#include "queries/QueryParts.h"
#include "store/statements/Queries.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// Shows the stock ledger with average unit prices, by category or by code,
// each item's quantity beside what approved requests were promised of it
// and what is left available, with the totals of the listing in a one-row
// grid underneath.
class CurrentStockWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CurrentStockWindow(Session& session, QWidget* parent = nullptr);

  QLabel* 图片框1;
  QGroupBox* 分组框4;
  QTreeWidget* 树型框库存类别;
  QGroupBox* 分组框1;
  ui::Grid* 高级表格物品清单;
  ui::Grid* 高级表格合计;
  QLabel* 标签1;
  ui::EditBox* 编辑框1;
  QPushButton* 按钮2;
  QPushButton* 按钮3;
  QPushButton* 按钮1;
  // Lists only the items at or below their minimum, of the category chosen
  // in the tree (all when none is); a category chosen while it is ticked
  // lists that category's.
  QCheckBox* 选择框低库存;

  // Whether a grid row's item is at or below its minimum (shown in red).
  bool RowIsLow(int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CategorySelected(QTreeWidgetItem* item);
  void FindCode();
  void FillStockList(store::StockWhere where, const QString& value);

  void ListLowStock();
  // The listing's rows and their totals; nothing but the header without one.
  void List(const queries::Listing& listing);
  void ReadMinimums();

  bool listedOnPress_ = false;
  QHash<QString, qint64> minimums_;
  QHash<QString, qint64> promised_;  // approved and not yet issued, by code
  // The listing last asked for without the box, to come back to; its
  // category is the one the box filters.
  std::optional<std::pair<store::StockWhere, QString>> last_;
  Session& session_;
};
