#include "shell/Navigation.h"

#include <QApplication>
#include <QFileInfo>

#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "shell/AboutWindow.h"
#include "shell/BackupWindow.h"
#include "shell/BookCheckWindow.h"
#include "shell/CombinedViewWindow.h"
#include "shell/GuideWindow.h"
#include "shell/RestoreWindow.h"
#include "store/Paths.h"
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
void OpenBackup(QWidget* parent) { Open<BackupWindow>(parent); }
// Only a super administrator restores; a replaced book asks for a new sign-in.
void OpenRestore(QWidget* parent) { RestoreWindow::OpenFor(parent); }
void OpenBookCheck(QWidget* parent) { Open<BookCheckWindow>(parent); }

void OpenBasicInfo(QWidget* parent) { Open<BasicInfoWindow>(parent); }
void OpenStockIn(QWidget* parent) { Open<StockInWindow>(parent); }
void OpenStockOut(QWidget* parent) { Open<StockOutWindow>(parent); }
void OpenSales(QWidget* parent) { Open<SalesWindow>(parent); }
void OpenStockInQuery(QWidget* parent) { Open<StockInQueryWindow>(parent); }
void OpenStockOutQuery(QWidget* parent) { Open<StockOutQueryWindow>(parent); }
void OpenCurrentStock(QWidget* parent) { Open<CurrentStockWindow>(parent); }
void OpenSalesQuery(QWidget* parent) { Open<SalesQueryWindow>(parent); }

// The guide beside the program, wherever the program was started from; the
// program shows it itself when the desktop cannot.
void OpenHelp() {
  const QString guide = store::GuidePath();
  if (!QFileInfo::exists(guide)) return;
  if (ui::ShellOpen(guide)) return;
  GuideWindow window(QApplication::activeWindow(), guide);
  ui::RunModal(window);
}

void Quit() { ui::EndProgram(); }

}  // namespace nav
