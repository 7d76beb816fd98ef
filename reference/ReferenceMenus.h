#pragma once
// The grid menus of the catalogue and the item picker.
class ItemCatalogueWindow;
class ItemPickerWindow;

namespace ui {
class Grid;
class GridMenu;
}  // namespace ui

namespace listings {

// With "打印标签…" for the selected rows.
void AddGridMenu(ItemCatalogueWindow* window);
void AddGridMenu(ItemPickerWindow* window);

// The grid columns an item's label is made from.
struct LabelColumns {
  int code, name, model, unit;
};
// "打印标签…": labels for the selected rows, one of each to begin with.
void AddLabelEntry(ui::GridMenu* menu, ui::Grid* grid, const LabelColumns& columns);

}  // namespace listings
