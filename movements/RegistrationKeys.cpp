#include "movements/RegistrationKeys.h"

#include <QPushButton>

#include "ui/Grid.h"
#include "ui/Keys.h"

namespace registration {

void AddKeys(const KeyedWindow& keyed) {
  ui::PressOnKeys(keyed.window, keyed.pick, {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F9)});
  ui::PressOnKeys(keyed.window, keyed.save, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  QWidget* start = keyed.entry.value(0);
  ui::OnKeys(keyed.window, ui::CtrlEnter(), [keyed, start] {
    const int rows = keyed.batch->RowCount();
    keyed.add->click();
    // A refused row keeps the focus where the message left it, to be put right.
    if (start && keyed.batch->RowCount() > rows) start->setFocus(Qt::ShortcutFocusReason);
  });
  for (int i = 1; i < keyed.entry.size(); ++i) QWidget::setTabOrder(keyed.entry[i - 1], keyed.entry[i]);
  if (start) start->setFocus();
}

}  // namespace registration
