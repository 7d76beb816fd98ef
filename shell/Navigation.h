#pragma once
// Every window the main window's menus and toolbar open, one function each,
// so wiring a new window touches this one place.
class QString;
class QWidget;

namespace nav {

void OpenUserAdmin(QWidget* parent);
void OpenBasicInfo(QWidget* parent);
void OpenItemCatalogue(QWidget* parent);
void OpenImport(QWidget* parent);
void OpenBackup(QWidget* parent);
void OpenRestore(QWidget* parent);
void OpenBookCheck(QWidget* parent);
void OpenActivityLog(QWidget* parent);
void OpenPasswordChange(QWidget* parent);
void OpenStockIn(QWidget* parent);
void OpenStockOut(QWidget* parent);
void OpenSales(QWidget* parent);
void OpenStocktake(QWidget* parent);
void OpenStockInQuery(QWidget* parent);
void OpenStockOutQuery(QWidget* parent);
void OpenCurrentStock(QWidget* parent);
void OpenSalesQuery(QWidget* parent);
void OpenCombinedView(QWidget* parent);
void OpenStockValue(QWidget* parent);
void OpenIssueStats(QWidget* parent);
void OpenStockFlow(QWidget* parent);
void OpenMonthlyChart(QWidget* parent);
// Current stock listing only the items at or below their minimum.
void OpenLowStock(QWidget* parent);
// After the sign-in: the day's low-stock reminder, opening them on request.
void RemindOfLowStock(QWidget* parent);
void OpenAbout(QWidget* parent);
void OpenHelp();
// Every key of the program, in a message.
void ShowShortcuts();
QString ShortcutList();
void Quit();

}  // namespace nav
