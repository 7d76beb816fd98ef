/*
 * Installs the context menus on a registration window's batch and stock grids. Each menu's listing
 * is captioned with the window title plus the title of the group box holding that grid.
 */
#include "movements/RegistrationMenus.h"

#include <QGroupBox>

#include "reference/Listings.h"
#include "ui/Grid.h"
#include "ui/GridMenu.h"

namespace registration {

namespace {

// "物品入库登记 本次登记流水": the window and the frame around the grid.
QString CaptionOf(QWidget* window, ui::Grid* grid) {
  // If the grid does not sit directly in a group box, or the box has an empty title, the window
  // title is used alone.
  auto* frame = qobject_cast<QGroupBox*>(grid->parentWidget());
  const QString part = frame ? frame->title() : QString();
  return part.isEmpty() ? window->windowTitle() : window->windowTitle() + QLatin1Char(' ') + part;
}

}  // namespace

void AddGridMenus(QWidget* window, ui::Grid* batch, ui::Grid* stock) {
  ui::InstallGridMenu(batch, listings::Describe(CaptionOf(window, batch)));
  ui::InstallGridMenu(stock, listings::Describe(CaptionOf(window, stock)));
}

}  // namespace registration
