/*
 * Opens one window per command from the main window's menus and toolbar. Most commands go through
 * the Open templates, which build the window on the stack, run it modally and destroy it once it
 * closes, so a call blocks until the user is done and nothing survives between opens. Windows that
 * check who is signed in use their own static OpenFor instead. OpenPurchaseList installs a data
 * source before opening. OpenHelp prefers the desktop's handler and falls back to the program's
 * own guide window.
 */
#include "shell/Navigation.h"

#include <QApplication>
#include <QFileInfo>

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "movements/MonthCloseWindow.h"
#include "movements/RequisitionApprovalWindow.h"
#include "movements/RequisitionIssueWindow.h"
#include "movements/RequisitionWindow.h"
#include "movements/ReturnFromDeptWindow.h"
#include "movements/ReturnToSupplierWindow.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "movements/StocktakeWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/IssueStatsWindow.h"
#include "queries/LowStockReminder.h"
#include "queries/MonthReportWindow.h"
#include "queries/MonthlyChartWindow.h"
#include "queries/PurchaseListWindow.h"
#include "queries/RequisitionQueryWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "queries/StockValueWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ImportWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "shell/AboutWindow.h"
#include "shell/BackupWindow.h"
#include "shell/BookCheckWindow.h"
#include "shell/CombinedViewWindow.h"
#include "shell/GuideWindow.h"
#include "shell/RestoreWindow.h"
#include "store/book/Paths.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "users/ActivityLogWindow.h"
#include "users/PasswordWindow.h"
#include "users/UserAdminWindow.h"

namespace nav {

namespace {
// Every function window is modal above the one that opened it.
template <class Window>
void Open(QWidget* parent) {
  // The window lives only for this call: RunModal returns after it closes, and it is destroyed on
  // return.
  Window window(parent);
  ui::RunModal(window);
}
template <class Window>
void Open(QWidget* parent, Session& session) {
  // Windows that take a session expect it first and the parent second.
  Window window(session, parent);
  ui::RunModal(window);
}
}  // namespace

// Only a signed-in super administrator gets this window; the check lives with it.
void OpenUserAdmin(QWidget* parent, Session& session) {
  // OpenFor decides whether to build the window at all.
  UserAdminWindow::OpenFor(parent, session);
}
void OpenItemCatalogue(QWidget* parent, Session& session) {
  Open<ItemCatalogueWindow>(parent, session);
}
void OpenImport(QWidget* parent, Session& session) {
  Open<ImportWindow>(parent, session);
}
void OpenCombinedView(QWidget* parent) {
  Open<CombinedViewWindow>(parent);
}
void OpenAbout(QWidget* parent) {
  Open<AboutWindow>(parent);
}
void OpenBackup(QWidget* parent, Session& session) {
  Open<BackupWindow>(parent, session);
}
// Only a super administrator restores; a replaced book asks for a new sign-in.
void OpenRestore(QWidget* parent, Session& session) {
  // If the restore succeeds, OpenFor also runs a new sign-in before returning; MainWindow
  // refreshes its panels afterwards.
  RestoreWindow::OpenFor(parent, session);
}
void OpenBookCheck(QWidget* parent, Session& session) {
  Open<BookCheckWindow>(parent, session);
}
// Only a super administrator reads the log; the check lives with the window.
void OpenActivityLog(QWidget* parent, Session& session) {
  ActivityLogWindow::OpenFor(parent, session);
}
void OpenPasswordChange(QWidget* parent, Session& session) {
  PasswordWindow::OpenFor(parent, session);
}

void OpenBasicInfo(QWidget* parent, Session& session) {
  Open<BasicInfoWindow>(parent, session);
}
void OpenStockIn(QWidget* parent, Session& session) {
  Open<StockInWindow>(parent, session);
}
void OpenStockOut(QWidget* parent, Session& session) {
  Open<StockOutWindow>(parent, session);
}
void OpenReturnFromDepartment(QWidget* parent, Session& session) {
  Open<ReturnFromDeptWindow>(parent, session);
}
void OpenReturnToSupplier(QWidget* parent, Session& session) {
  Open<ReturnToSupplierWindow>(parent, session);
}
void OpenSales(QWidget* parent, Session& session) {
  Open<SalesWindow>(parent, session);
}
void OpenStocktake(QWidget* parent, Session& session) {
  Open<StocktakeWindow>(parent, session);
}
void OpenRequisition(QWidget* parent, Session& session) {
  Open<RequisitionWindow>(parent, session);
}
void OpenRequisitionApproval(QWidget* parent, Session& session) {
  Open<RequisitionApprovalWindow>(parent, session);
}
void OpenRequisitionIssue(QWidget* parent, Session& session) {
  Open<RequisitionIssueWindow>(parent, session);
}
void OpenRequisitionQuery(QWidget* parent, Session& session) {
  Open<RequisitionQueryWindow>(parent, session);
}
void OpenPromisedStock(QWidget* parent, Session& session) {
  Open<PromisedStockWindow>(parent, session);
}
void OpenStockInQuery(QWidget* parent, Session& session) {
  Open<StockInQueryWindow>(parent, session);
}
void OpenStockOutQuery(QWidget* parent, Session& session) {
  Open<StockOutQueryWindow>(parent, session);
}
void OpenCurrentStock(QWidget* parent, Session& session) {
  Open<CurrentStockWindow>(parent, session);
}
void OpenSalesQuery(QWidget* parent, Session& session) {
  Open<SalesQueryWindow>(parent, session);
}
void OpenStockValue(QWidget* parent, Session& session) {
  Open<StockValueWindow>(parent, session);
}
void OpenIssueStats(QWidget* parent, Session& session) {
  Open<IssueStatsWindow>(parent, session);
}
void OpenStockFlow(QWidget* parent, Session& session) {
  Open<StockFlowWindow>(parent, session);
}
void OpenMonthlyChart(QWidget* parent, Session& session) {
  Open<MonthlyChartWindow>(parent, session);
}

void OpenMonthClose(QWidget* parent, Session& session) {
  Open<MonthCloseWindow>(parent, session);
}

void OpenMonthReport(QWidget* parent, Session& session) {
  Open<MonthReportWindow>(parent, session);
}

void OpenPurchaseList(QWidget* parent, Session& session) {
  // What approved requests still hold back counts against the stock to buy.
  PurchaseListWindow::SetApprovedNotIssuedSource([](store::Connection& book, QHash<QString, qint64>* byCode) {
    return booking::ReadPromisedQuantities(book, byCode);
  });
  Open<PurchaseListWindow>(parent, session);
}

void OpenLowStock(QWidget* parent, Session& session) {
  // Built directly rather than through Open, so the low-stock box can be ticked before the window
  // is shown.
  CurrentStockWindow window(session, parent);
  window.选择框低库存->setChecked(true);
  ui::RunModal(window);
}

void RemindOfLowStock(QWidget* parent, Session& session) {
  // The reminder returns true only when the user asks to see the items; otherwise nothing more
  // opens.
  if (reports::RemindOfLowStock(parent, session.Book())) OpenLowStock(parent, session);
}

// The guide beside the program, wherever the program was started from; the
// program shows it itself when the desktop cannot.
void OpenHelp() {
  // A missing guide file returns without any message.
  const QString guide = store::GuidePath();
  if (!QFileInfo::exists(guide)) return;
  // When the desktop opens the file, the program shows nothing of its own.
  if (ui::ShellOpen(guide)) return;
  // The active window may be null when nothing is active, and the guide is then parented to
  // nothing.
  GuideWindow window(QApplication::activeWindow(), guide);
  ui::RunModal(window);
}

// Must match the keys MainWindow actually binds: F2–F8 and Ctrl+Q there. The other lines describe
// keys handled inside the listed windows.
QString ShortcutList() {
  return QStringLiteral(
      "主窗口\n"
      "  F2 物品入库　F3 物品出库　F4 物品销售\n"
      "  F5 入库查询　F6 出库查询　F7 销售查询　F8 当前库存\n"
      "  Ctrl+Q 退出\n"
      "  Alt+菜单后的字母 打开菜单，再按菜单项后的字母\n"
      "入库、出库、销售登记\n"
      "  Ctrl+F 或 F9 查询物品编码\n"
      "  Ctrl+Enter 新增，光标回到物品编码（入库登记回到“扫码”）\n"
      "  Ctrl+S 批量保存\n"
      "  Tab 从物品编码到数量\n"
      "  “扫码”框（入库登记）：扫描或输入编码后按 Enter\n"
      "  Esc 退出窗口（有未保存的记录时先询问）\n"
      "物品编码列表\n"
      "  输入名称，列表随之查找；↑↓ 在列表中移动\n"
      "  列表中按 Enter 选定并返回；Esc 退出窗口\n"
      "入库、出库、销售查询与当前库存\n"
      "  Ctrl+Enter 查询；F9 查询物品编码\n"
      "任何窗口\n"
      "  F1 打开使用说明中这个窗口的那一节");
}

void ShowShortcuts() {
  ui::ShowMessage(ShortcutList(), QStringLiteral("快捷键"));
}

void Quit() {
  // The same path as closing the main window.
  ui::EndProgram();
}

}  // namespace nav
