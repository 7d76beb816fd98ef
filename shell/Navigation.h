#pragma once
// Every window the main window's menus and toolbar open, one function each,
// so wiring a new window touches this one place. Windows that act for the
// signed-in user or remember choices get the run's session.
class QString;
class QWidget;
class Session;

namespace nav {

void OpenUserAdmin(QWidget* parent, Session& session);
void OpenBasicInfo(QWidget* parent, Session& session);
void OpenItemCatalogue(QWidget* parent, Session& session);
void OpenImport(QWidget* parent, Session& session);
void OpenBackup(QWidget* parent, Session& session);
void OpenRestore(QWidget* parent, Session& session);
void OpenBookCheck(QWidget* parent, Session& session);
void OpenActivityLog(QWidget* parent, Session& session);
void OpenPasswordChange(QWidget* parent, Session& session);
void OpenStockIn(QWidget* parent, Session& session);
void OpenStockOut(QWidget* parent, Session& session);
void OpenReturnFromDepartment(QWidget* parent, Session& session);
void OpenReturnToSupplier(QWidget* parent, Session& session);
void OpenSales(QWidget* parent, Session& session);
void OpenStocktake(QWidget* parent, Session& session);
void OpenRequisition(QWidget* parent, Session& session);
void OpenRequisitionApproval(QWidget* parent, Session& session);
void OpenRequisitionIssue(QWidget* parent, Session& session);
void OpenRequisitionQuery(QWidget* parent, Session& session);
void OpenPromisedStock(QWidget* parent, Session& session);
void OpenStockInQuery(QWidget* parent, Session& session);
void OpenStockOutQuery(QWidget* parent, Session& session);
void OpenCurrentStock(QWidget* parent, Session& session);
void OpenSalesQuery(QWidget* parent, Session& session);
void OpenCombinedView(QWidget* parent);
void OpenStockValue(QWidget* parent, Session& session);
void OpenIssueStats(QWidget* parent, Session& session);
void OpenStockFlow(QWidget* parent, Session& session);
void OpenMonthlyChart(QWidget* parent, Session& session);
void OpenMonthClose(QWidget* parent, Session& session);
void OpenMonthReport(QWidget* parent, Session& session);
void OpenPurchaseList(QWidget* parent, Session& session);
// Current stock listing only the items at or below their minimum.
void OpenLowStock(QWidget* parent, Session& session);
// After the sign-in: the day's low-stock reminder, opening them on request.
void RemindOfLowStock(QWidget* parent, Session& session);
void OpenAbout(QWidget* parent);
void OpenHelp();
// Every key of the program, in a message.
void ShowShortcuts();
QString ShortcutList();
void Quit();

}  // namespace nav
