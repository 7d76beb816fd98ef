#include "shell/Navigation.h"

#include "reference/ItemCatalogueWindow.h"
#include "shell/AboutWindow.h"
#include "shell/CombinedViewWindow.h"
#include "ui/Program.h"
#include "users/UserAdminWindow.h"

namespace nav {

namespace {
// Every function window is modal above the one that opened it.
template <class Window>
void Open(QWidget* parent) {
  Window window(parent);
  ui::RunModal(window);
}
}  // namespace

// Only a signed-in super administrator gets this window; the check lives with it.
void OpenUserAdmin(QWidget* parent) { UserAdminWindow::OpenFor(parent); }
void OpenItemCatalogue(QWidget* parent) { Open<ItemCatalogueWindow>(parent); }
void OpenCombinedView(QWidget* parent) { Open<CombinedViewWindow>(parent); }
void OpenAbout(QWidget* parent) { Open<AboutWindow>(parent); }

// Windows still being built open nothing yet. Wiring one is its #include
// above and Open<XxxWindow>(parent) as its body.
void OpenBasicInfo(QWidget*) {}
void OpenStockIn(QWidget*) {}
void OpenStockOut(QWidget*) {}
void OpenSales(QWidget*) {}
void OpenStockInQuery(QWidget*) {}
void OpenStockOutQuery(QWidget*) {}
void OpenCurrentStock(QWidget*) {}
void OpenSalesQuery(QWidget*) {}

// The shell resolves the bare name against the current folder.
void OpenHelp() { ui::ShellOpen(QStringLiteral("readme.txt")); }

void Quit() { ui::EndProgram(); }

}  // namespace nav
