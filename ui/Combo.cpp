/*
 * Helpers that fill and select items of a caller's combo box, and load a picture file into a
 * window's label.
 */
#include "ui/Combo.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

namespace ui {

void AppendItems(QComboBox* combo, const QStringList& items) {
  // Adding items to an empty box selects the first; keep "does not change its selection".
  const int selected = combo->currentIndex();
  // Signals stay blocked while items are added and the old selection restored, so no current-index
  // change is heard.
  const QSignalBlocker block(combo);
  combo->addItems(items);
  if (selected < 0 && combo->currentIndex() != selected) combo->setCurrentIndex(selected);
}

void SelectFirstItem(QComboBox* combo) {
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

void SelectComboItemByText(QComboBox* combo, const QString& text) {
  int found = -1;
  // The loop does not stop at a match, so the last equal item is chosen.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) found = i;
  if (found >= 0) combo->setCurrentIndex(found);
}

void LoadBanner(QWidget* window, const QString& path) {
  auto* box = window->findChild<QLabel*>(QStringLiteral("图片框1"));
  if (!box) return;
  QPixmap picture;
  if (picture.load(path))
    box->setPixmap(picture);
  else
    box->clear();
}

}  // namespace ui
