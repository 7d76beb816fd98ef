/*
 * Opens the guide from F1 at the section for the window that had the key. HelpKey filters key
 * presses from any watched widget and finds the widget's top-level window. OpenGuideAt maps that
 * window's class name through GuideSections to heading words and opens a modal GuideWindow
 * scrolled to them. Windows not in the table fall back to the main window's section, and the guide
 * window itself ignores F1.
 */
#include "shell/HelpKey.h"

#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

#include "shell/GuideWindow.h"
#include "store/book/Paths.h"
#include "ui/Program.h"

namespace shell {

// Keys must match metaObject()->className() exactly. Several windows share words, so all five
// requisition windows open at the same 领用申请 section.
const QHash<QString, QString>& GuideSections() {
  // The guide names its sections after the windows.
  static const QHash<QString, QString> sections = {
      {QStringLiteral("LoginWindow"), QStringLiteral("登录")},
      {QStringLiteral("PasswordWindow"), QStringLiteral("密码")},
      {QStringLiteral("ServerPasswordWindow"), QStringLiteral("服务器")},
      {QStringLiteral("MainWindow"), QStringLiteral("主窗口")},
      {QStringLiteral("BasicInfoWindow"), QStringLiteral("基础信息")},
      {QStringLiteral("ItemCatalogueWindow"), QStringLiteral("物品编码")},
      {QStringLiteral("ItemPickerWindow"), QStringLiteral("物品选择")},
      {QStringLiteral("ImportWindow"), QStringLiteral("导入")},
      {QStringLiteral("StockInWindow"), QStringLiteral("物品入库")},
      {QStringLiteral("StockOutWindow"), QStringLiteral("物品出库")},
      {QStringLiteral("ReturnFromDeptWindow"), QStringLiteral("退库")},
      {QStringLiteral("ReturnToSupplierWindow"), QStringLiteral("退货")},
      {QStringLiteral("SalesWindow"), QStringLiteral("物品销售")},
      {QStringLiteral("RequisitionWindow"), QStringLiteral("领用申请")},
      {QStringLiteral("RequisitionApprovalWindow"), QStringLiteral("领用申请")},
      {QStringLiteral("RequisitionIssueWindow"), QStringLiteral("领用申请")},
      {QStringLiteral("RequisitionQueryWindow"), QStringLiteral("领用申请")},
      {QStringLiteral("PromisedStockWindow"), QStringLiteral("领用申请")},
      {QStringLiteral("StocktakeWindow"), QStringLiteral("盘点")},
      {QStringLiteral("StocktakeDifferenceWindow"), QStringLiteral("盘点")},
      {QStringLiteral("StockInQueryWindow"), QStringLiteral("查询")},
      {QStringLiteral("StockOutQueryWindow"), QStringLiteral("查询")},
      {QStringLiteral("SalesQueryWindow"), QStringLiteral("查询")},
      {QStringLiteral("CurrentStockWindow"), QStringLiteral("查询")},
      {QStringLiteral("ReversalWindow"), QStringLiteral("冲销")},
      {QStringLiteral("StockValueWindow"), QStringLiteral("报表")},
      {QStringLiteral("IssueStatsWindow"), QStringLiteral("报表")},
      {QStringLiteral("StockFlowWindow"), QStringLiteral("报表")},
      {QStringLiteral("MonthlyChartWindow"), QStringLiteral("报表")},
      {QStringLiteral("PurchaseListWindow"), QStringLiteral("采购建议")},
      {QStringLiteral("LabelWindow"), QStringLiteral("标签打印")},
      {QStringLiteral("WebServiceWindow"), QStringLiteral("网页领用")},
      {QStringLiteral("MonthReportWindow"), QStringLiteral("结账")},
      {QStringLiteral("MonthCloseWindow"), QStringLiteral("结账")},
      {QStringLiteral("UserAdminWindow"), QStringLiteral("用户")},
      {QStringLiteral("ActivityLogWindow"), QStringLiteral("操作日志")},
      {QStringLiteral("BackupWindow"), QStringLiteral("备份")},
      {QStringLiteral("RestoreWindow"), QStringLiteral("备份")},
      {QStringLiteral("BookCheckWindow"), QStringLiteral("备份")},
  };
  return sections;
}

QString GuideSectionOf(const QString& windowClass) {
  // Any class not in the table falls back to 主窗口.
  return GuideSections().value(windowClass, QStringLiteral("主窗口"));
}

void OpenGuideAt(QWidget* window) {
  const QString guide = store::GuidePath();
  // Without the guide file F1 shows nothing, but the filter still consumes the key.
  if (!QFileInfo::exists(guide)) return;
  // The view is parented to the pressing window and runs modally through ui::RunModal.
  GuideWindow view(window, guide);
  // ShowSection's result is ignored: with no matching heading the guide simply opens at its start.
  view.ShowSection(GuideSectionOf(QString::fromLatin1(window->metaObject()->className())));
  ui::RunModal(view);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are examined; every other event passes on untouched.
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // F1 with any modifier held, or a key press on a non-widget object, is left for normal handling.
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget) return false;
  QWidget* window = widget->window();
  // The guide itself answers F1 by staying where it is.
  if (qobject_cast<GuideWindow*>(window)) return true;
  OpenGuideAt(window);
  // Returning true keeps F1 from reaching the focused widget after the guide closes.
  return true;
}

}  // namespace shell
