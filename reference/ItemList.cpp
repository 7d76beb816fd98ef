/*
 * Sets up and fills the item grid and the category tree that several windows share.
 * SetupItemListGrid sets the header row and column widths once. FillItemListGrid then refills the
 * data rows from store::ListItems on each search. FillCategoryTree appends the categories under an
 * all-categories entry.
 */
#include "reference/ItemList.h"

#include <QTreeWidget>

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "ui/Grid.h"
#include "ui/Message.h"

void SetupItemListGrid(QWidget*, ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                   QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("类别")},
                  {70, 100, 100, 70, 70, 0});
}

void FillItemListGrid(store::Connection& db, ui::Grid* grid, store::ItemsWhere where, const QString& value) {
  // Row 0 is the header, so the grid is cut back to it before appending. The row counter then
  // starts at 1, and the first item is numbered 1.
  grid->SetRowCount(1);
  ui::Grid::Bulk bulk(grid);
  char number[32];
  int row = grid->RowCount();
  // The callback runs once per item, and row is captured by reference so numbering carries across
  // calls: the first three records get 1, 2 and 3.
  const bool read = store::ListItems(db, where, value, [grid, &number, &row](const store::Record& item) {
    const QByteArrayView texts[] = {store::IntegerChars(row++, number),
                                    item.Utf8(0),
                                    item.Utf8(1),
                                    item.Utf8(2),
                                    item.Utf8(3),
                                    item.Utf8(4)};
    grid->AppendRowUtf8(texts);
  });
  if (!read) grid->SetRowCount(1);  // a read that failed half-way shows nothing
}

void FillCategoryTree(store::Connection& db, QWidget*, QTreeWidget* tree) {
  tree->setIconSize({0, 0});
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  auto* all = new QTreeWidgetItem(tree, {kAllCategories});
  QStringList categories;
  // A failed read shows a message but keeps the all-categories entry, so the tree is never left
  // empty.
  if (!store::ReadListEntries(db, QStringLiteral("物品类别"), &categories))
    ui::ShowMessage(QStringLiteral("数据库打开失败"));
  for (const QString& category : categories) new QTreeWidgetItem(tree, {category});
  QFont bold = all->font(0);
  bold.setBold(true);
  all->setFont(0, bold);
}
