#include "store/Lookups.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "store/Database.h"
#include "store/Paths.h"

namespace store {

namespace {
// The lists come in the order their rows were entered: without an explicit
// order the engine may walk an index instead.
void AppendColumn(QComboBox* combo, const QString& query) {
  记录集1.Open(query);
  QStringList items;
  items.reserve(记录集1.RecordCount());
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext()) items << 记录集1.Text(0);
  记录集1.Close();
  // Adding items to an empty box selects the first; keep "does not change its selection".
  const int selected = combo->currentIndex();
  const QSignalBlocker block(combo);
  combo->addItems(items);
  if (selected < 0 && combo->currentIndex() != selected) combo->setCurrentIndex(selected);
}
}  // namespace

void FillComboFromList(QComboBox* combo, const QString& table) {
  static const QStringList kLists = {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                                     QStringLiteral("所属单位"), QStringLiteral("计量单位")};
  if (!kLists.contains(table)) return;
  AppendColumn(combo, QStringLiteral("select 内容 from ") + table + QStringLiteral(" order by rowid"));
}

void FillComboWithPersonnel(QComboBox* combo) {
  AppendColumn(combo, QStringLiteral("select 姓名 from 常用人员 order by rowid"));
}

void SelectFirstItem(QComboBox* combo) {
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

void SelectComboItemByText(QComboBox* combo, const QString& text) {
  int found = -1;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) found = i;
  if (found >= 0) combo->setCurrentIndex(found);
}

void LoadBanner(QWidget* window) {
  auto* box = window->findChild<QLabel*>(QStringLiteral("图片框1"));
  if (!box) return;
  QPixmap picture;
  if (picture.load(BannerPath())) box->setPixmap(picture);
  else box->clear();
}

}  // namespace store

