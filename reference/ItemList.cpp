#include "reference/ItemList.h"

#include <QTreeWidget>

#include "store/Database.h"
#include "store/TextForms.h"
#include "ui/Grid.h"
#include "ui/Message.h"

using store::记录集1;

void SetupItemListGrid(QWidget*, ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                   QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("类别")},
                  {70, 100, 100, 70, 70, 0});
}

void FillItemListGrid(ui::Grid* grid, const QString& query, const QVariantList& params) {
  grid->SetRowCount(1);
  记录集1.Open(query, params);
  const int code = 记录集1.FieldIndex(QStringLiteral("编码"));
  const int name = 记录集1.FieldIndex(QStringLiteral("名称"));
  const int model = 记录集1.FieldIndex(QStringLiteral("规格型号"));
  const int unit = 记录集1.FieldIndex(QStringLiteral("计量单位"));
  const int category = 记录集1.FieldIndex(QStringLiteral("类别"));
  ui::Grid::Bulk bulk(grid);
  const int fields[] = {code, name, model, unit, category};
  char number[32];
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext()) {
    const int row = grid->AppendRow();
    grid->SetTextUtf8(row, 0, store::IntegerChars(row, number));
    for (int c = 0; c < 5; ++c) grid->SetTextUtf8(row, c + 1, 记录集1.Utf8(fields[c]));
  }
  记录集1.Close();
}

void FillCategoryTree(QWidget*, QTreeWidget* tree) {
  tree->setIconSize({0, 0});
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  auto* all = new QTreeWidgetItem(tree, {kAllCategories});
  if (!记录集1.Open(QStringLiteral("select 内容 from 物品类别 order by rowid"))) {
    ui::ShowMessage(QStringLiteral("数据库打开失败"));
  } else {
    for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext())
      new QTreeWidgetItem(tree, {记录集1.Text(QStringLiteral("内容"))});
  }
  记录集1.Close();
  QFont bold = all->font(0);
  bold.setBold(true);
  all->setFont(0, bold);
}

QString NameSearchQuery() {
  return QStringLiteral("select * from 物品编码 where 名称 like ? order by rowid");
}
