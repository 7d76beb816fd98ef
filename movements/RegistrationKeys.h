#pragma once
// The keys of the registration windows. Enter stays unbound: a scanner ends
// every code with it, and the windows must not act on that alone.
#include <QList>

class QPushButton;
class QWidget;

namespace ui {
class Grid;
}

namespace registration {

struct KeyedWindow {
  QWidget* window;
  QPushButton* pick;  // "查询"
  QPushButton* add;   // "新增"
  QPushButton* save;  // "批量保存"
  ui::Grid* batch;
  // Where a row starts (the code box, or the scan box where the code box is
  // read-only), then the boxes Tab should reach next, in order.
  QList<QWidget*> entry;
};

// Ctrl+F and F9 pick, Ctrl+Enter adds a row and goes back to the start of
// the next one, Ctrl+S saves; the window opens on the start of a row.
void AddKeys(const KeyedWindow& keyed);

}  // namespace registration
