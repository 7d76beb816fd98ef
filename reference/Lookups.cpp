/*
 * Helpers that append list-table entries or personnel names to combo boxes, select a combo item,
 * and load the banner picture into a window.
 */
#include "reference/Lookups.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "store/Paths.h"
#include "store/Reference.h"

namespace reference {

namespace {
void Append(QComboBox* combo, const QStringList& items) {
  // Adding items to an empty box selects the first; keep "does not change its selection".
  const int selected = combo->currentIndex();
  const QSignalBlocker block(combo);
  combo->addItems(items);
  // Signals are blocked during the fill, so no index change is emitted. A box that had no
  // selection is set back to -1 from the 0 that addItems picked.
  if (selected < 0 && combo->currentIndex() != selected) combo->setCurrentIndex(selected);
}
}  // namespace

void FillComboFromList(QComboBox* combo, const QString& table) {
  if (!store::IsListTable(table)) return;
  Append(combo, store::ListEntries(table));
}

void FillComboWithPersonnel(QComboBox* combo) { Append(combo, store::PersonnelNames()); }

void SelectFirstItem(QComboBox* combo) {
  // Guarding on count avoids setting index 0 on an empty box.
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
  // A failed load clears the label, so an earlier picture does not stay on screen.
  if (picture.load(store::BannerPath())) box->setPixmap(picture);
  else box->clear();
}

}  // namespace reference
