/*
 * Builds the right-click menus of two reference grids. Each window's search controls feed a
 * Remembered set of words. Describe turns the window title and those words into what the grid menu
 * gets. The catalogue grid also gets a label entry built by AddLabelEntry. Only the catalogue's
 * menu gains the label entry; the picker's stays plain.
 */
#include "reference/ReferenceMenus.h"

#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "reference/LabelWindow.h"
#include "reference/Listings.h"
#include "ui/GridMenu.h"

namespace listings {

// The action reads the rows selected when it runs, not when the entry is added; the last lambda
// reports whether any row is selected.
void AddLabelEntry(ui::GridMenu* menu, ui::Grid* grid, const LabelColumns& columns) {
  menu->AddEntry(
      QStringLiteral("打印标签…"),
      [menu, grid, columns] {
        QList<ui::LabelItem> items;
        for (int row : menu->SelectedRows())
          items << ui::LabelItem{grid->Text(row, columns.code), grid->Text(row, columns.name),
                                 grid->Text(row, columns.model), grid->Text(row, columns.unit), 1};
        LabelWindow::OpenFor(grid->window(), items);
      },
      {}, [menu] { return !menu->SelectedRows().isEmpty(); });
}

void AddGridMenu(ItemCatalogueWindow* w) {
  Remembered words;
  // Only the first selected tree item's first column names the category.
  QObject::connect(w->树型框1, &QTreeWidget::itemSelectionChanged, w, [w, words]() mutable {
    const QList<QTreeWidgetItem*> selected = w->树型框1->selectedItems();
    if (!selected.isEmpty()) words.Set(QStringLiteral("物品类别 ") + selected.first()->text(0));
  });
  words.SetOn(w->按钮全显, [] { return QString(); });
  words.SetOn(w->按钮查找, [w] { return QStringLiteral("名称含 ") + w->编辑框查找名->text(); });
  // Return in the search box sets the same words as the 查找 button, so both ways of searching
  // describe the listing alike.
  QObject::connect(w->编辑框查找名, &QLineEdit::returnPressed, w,
                   [w, words]() mutable { words.Set(QStringLiteral("名称含 ") + w->编辑框查找名->text()); });
  ui::GridMenu* menu = ui::InstallGridMenu(w->高级表格编码清单, Describe(w->windowTitle(), words.Reader()));
  // In this grid, column 1 is the code, 2 the name, 3 the model and 4 the unit.
  AddLabelEntry(menu, w->高级表格编码清单, {1, 2, 3, 4});
}

void AddGridMenu(ItemPickerWindow* w) {
  Remembered words;
  words.SetOn(w->按钮查询, [w] { return QStringLiteral("名称含 ") + w->编辑框物品查名->text(); });
  ui::InstallGridMenu(w->高级表格查询编码列表, Describe(w->windowTitle(), words.Reader()));
}

}  // namespace listings
