#pragma once
// The grid menus of the registration windows: the batch grid and the stock grid.
class QWidget;
namespace ui {
class Grid;
}

namespace registration {

void AddGridMenus(QWidget* window, ui::Grid* batch, ui::Grid* stock);

}  // namespace registration
