#pragma once
// The grid menus of the catalogue and the item picker.
class ItemCatalogueWindow;
class ItemPickerWindow;

namespace listings {

void AddGridMenu(ItemCatalogueWindow* window);
void AddGridMenu(ItemPickerWindow* window);

}  // namespace listings
