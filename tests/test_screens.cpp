// Every window as a clerk sees it: at its first size, then maximised on a
// 1366×768 and a 1920×1080 screen, over a book with long names. Each
// picture is kept under screenshots/ (screen-*.png) to be looked at; the checks are
// what the eye would catch first: a control outside its window, a list that
// did not take the room, a caption, header or combo text cut off.
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <functional>
#include <memory>

#include "booking/Requisitions.h"
#include "movements/MonthCloseWindow.h"
#include "movements/RequisitionApprovalWindow.h"
#include "movements/RequisitionIssueWindow.h"
#include "movements/RequisitionWindow.h"
#include "movements/ReturnFromDeptWindow.h"
#include "movements/ReturnToSupplierWindow.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/IssueStatsWindow.h"
#include "queries/MonthReportWindow.h"
#include "queries/PurchaseListWindow.h"
#include "queries/RequisitionQueryWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "queries/StockValueWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "reference/LabelWindow.h"
#include "tests/support/Fixture.h"
#include "ui/Combo.h"
#include "ui/Grid.h"
#include "ui/Grow.h"
#include "ui/Look.h"
#include "users/ActivityLogWindow.h"
#include "users/UserAdminWindow.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::CutOffTexts;
using testing_support::TestSession;

namespace {

using Make = std::function<QDialog*()>;

// Long names where a clerk's book has them.
void Fill(Book& book) {
  // Long category, supplier and department names, so combo boxes and columns must make room for
  // them.
  book.Exec("insert into 物品类别(内容) values ('办公用品'),('清洁用品')");
  book.Exec("insert into 供货单位(内容) values ('城南文具批发'),('市百货公司办公用品部')");
  book.Exec("insert into 所属单位(内容) values ('后勤科'),('财务科')");
  // Three catalogue items with long spec texts; later rows refer to them by code.
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
      "('0101','办公用品','中性笔','0.5mm黑色','支'),('0102','办公用品','复印纸','A4 70g 500张','包'),"
      "('0201','清洁用品','洗手液','500ml 抑菌型','瓶')");
  book.Exec(
      "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
      "('2026-03-02 09:00:00','城南文具批发','0101',1.85,120,'张三'),"
      "('2026-03-03 09:00:00','市百货公司办公用品部','0102',23.5,40,'张三'),"
      "('2026-03-04 09:00:00','城南文具批发','0201',12.8,24,'李四')");
  // Each stock-out carries the unit cost its item came in at: 1.85 for 0101, 23.5 for 0102.
  book.Exec(
      "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本) values "
      "('2026-03-05 09:00:00','0101',20,'后勤科','王五',1.85),('2026-03-06 "
      "09:00:00','0102',5,'财务科','赵六',23.5)");
  book.Exec(
      "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
      "('2026-03-08 09:00:00','0201',2,12.8,30,'市百货公司办公用品部')");
  // Each stock amount is quantity times stock-in price: 100×1.85 = 185, 35×23.5 = 822.5, 22×12.8 =
  // 281.6.
  book.Exec(
      "insert into 库存记录(物品编码,数量,金额) values ('0101',100,185),('0102',35,822.5),('0201',22,281.6)");
}

// A pending request of 后勤科 and one of 财务科 approved in part and issued
// in part, filed by the keeper signed in.
void AddRequests() {
  // Signs in first, since the Acting record below takes its user from the session.
  TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("后勤科")});
  const booking::Acting by{TestSession().User(), QStringLiteral("领用申请"), {}};
  store::Connection& db = testing_support::Db();
  // The first request is filed and left pending.
  booking::FileRequest(
      db, {"后勤科", "王五", QDate(2026, 3, 20), "三月份办公用品", {{"0101", 10}, {"0102", 2}}}, by);
  // The second request's number is kept, as approval and issue name the request by it.
  const qint64 second =
      booking::FileRequest(
          db, {"财务科", "赵六", QDate(2026, 3, 25), "年度报表打印", {{"0101", 30}, {"0201", 5}}}, by)
          .number;
  booking::ApproveRequest(db, second, {{1, 20, "库存紧张，先批20支"}, {2, 5, {}}}, {}, by);
  booking::IssueRequest(db, second, {QDateTime(QDate(2026, 3, 26), QTime(9, 0)), {}, {{1, 5}, {2, 0}}}, by);
}

// The window, with its listing filled where it has one.
QDialog* Listed(QDialog* window) {
  // Only windows with a 按钮查询 child are queried; the others are returned as built.
  if (window->findChild<QWidget*>(QStringLiteral("按钮查询"))) Click(window, QStringLiteral("按钮查询"));
  return window;
}

// Combo boxes whose chosen text does not fit.
QStringList CutOffCombos(QWidget* window) {
  // Every item is measured, not only the current one, since any may be chosen; hidden boxes are
  // skipped.
  QStringList cut;
  for (const QComboBox* box : window->findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(window)) continue;
    const int arrow = 24;  // the drop-down arrow and the frame
    for (int i = 0; i < box->count(); ++i)
      if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > box->width() - arrow)
        cut << box->objectName() + QStringLiteral(": ") + box->itemText(i);
  }
  return cut;
}

// Position is mapped to the top-level window, not the parent, so nested controls are checked
// against the window's own size.
QRect InWindow(const QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

class ScreensTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }

  // Each factory runs inside the test after the book is filled; rows needing requests or extra
  // tables add them inside their factory, before the window reads the data.
  void windowsFitTheScreen_data() {
    QTest::addColumn<Make>("make");
    auto row = [](const char* name, Make make) { QTest::newRow(name) << make; };
    row("stock-in", [] { return new StockInWindow(TestSession()); });
    row("stock-out", [] { return new StockOutWindow(TestSession()); });
    row("return from department", [] { return Listed(new ReturnFromDeptWindow(TestSession())); });
    row("return to supplier", [] { return Listed(new ReturnToSupplierWindow(TestSession())); });
    row("sales", [] { return new SalesWindow(TestSession()); });
    row("stock-in query", [] { return Listed(new StockInQueryWindow(TestSession())); });
    row("stock-out query", [] { return Listed(new StockOutQueryWindow(TestSession())); });
    row("sales query", [] { return Listed(new SalesQueryWindow(TestSession())); });
    row("current stock", [] { return new CurrentStockWindow(TestSession()); });
    row("issue stats", [] { return Listed(new IssueStatsWindow(TestSession())); });
    row("stock flow", [] { return Listed(new StockFlowWindow(TestSession())); });
    row("stock value", [] { return Listed(new StockValueWindow(TestSession())); });
    row("catalogue", [] { return new ItemCatalogueWindow(TestSession()); });
    row("picker", [] { return new ItemPickerWindow(TestSession()); });
    row("basic info", [] { return new BasicInfoWindow(TestSession()); });
    row("users", [] { return new UserAdminWindow(TestSession()); });
    row("activity log", [] { return new ActivityLogWindow(TestSession()); });
    row("month close", [] { return new MonthCloseWindow(TestSession()); });
    row("month report", [] { return Listed(new MonthReportWindow(TestSession())); });
    // One line is added through the form so the new request's grid has a row to show.
    row("requisition", [] {
      AddRequests();
      auto* window = new RequisitionWindow(TestSession());
      ui::SelectComboItemByText(window->组合框部门, QStringLiteral("后勤科"));
      window->编辑框用途->setText(QStringLiteral("四月份办公用品"));
      window->编辑框编码->setText(QStringLiteral("0102"));
      window->编辑框数量->setText(QStringLiteral("3"));
      window->按钮添加->click();
      return window;
    });
    // The second tab is opened with its cursor on row 1, so the list is drawn with a selection.
    row("requisition list", [] {
      AddRequests();
      auto* window = new RequisitionWindow(TestSession());
      ui::SelectComboItemByText(window->组合框部门, QStringLiteral("财务科"));
      window->选项卡->setCurrentIndex(1);
      window->高级表格申请单->SetCursorRow(1);
      return window;
    });
    row("requisition approval", [] {
      AddRequests();
      return new RequisitionApprovalWindow(TestSession());
    });
    row("requisition issue", [] {
      AddRequests();
      return new RequisitionIssueWindow(TestSession());
    });
    row("requisition query", [] {
      AddRequests();
      auto* window = new RequisitionQueryWindow(TestSession());
      // The start date is moved back so the requests filed for March 2026 fall in range.
      window->日期框始->setDate(QDate(2020, 1, 1));
      return Listed(window);
    });
    row("promised stock", [] {
      AddRequests();
      return Listed(new PromisedStockWindow(TestSession()));
    });
    // Minimum stock and an order multiple give the purchase list rows; the end date closes the
    // range over March 2026.
    row("purchase list", [] {
      testing_support::Db().Execute(
          QStringLiteral("insert into 最低库存(物品编码,数量) values ('0101',150),('0201',30)"));
      testing_support::Db().Execute(QStringLiteral("insert into 订货倍数(物品编码,倍数) values ('0201',24)"));
      auto* window = new PurchaseListWindow(TestSession());
      window->日期框终->setDate(QDate(2026, 3, 31));
      return Listed(window);
    });
    // Built from the item list it is given, not from a query.
    row("labels", [] {
      return new LabelWindow({{QStringLiteral("0101"), QStringLiteral("中性笔"), QStringLiteral("0.5mm黑色"),
                               QStringLiteral("支"), 2},
                              {QStringLiteral("0102"), QStringLiteral("复印纸"),
                               QStringLiteral("A4 70g 500张"), QStringLiteral("包"), 1}});
    });
  }
  void windowsFitTheScreen() {
    QFETCH(Make, make);
    Book book;
    Fill(book);
    testing_support::Messages messages;
    std::unique_ptr<QDialog> window(make());
    // What the window places inside itself at first (a banner may run past
    // its edge, as the window was drawn) stays inside as it grows.
    QList<const QWidget*> inside;
    // Only direct children wholly inside the window at first are held to staying inside; a control
    // already past the edge is left out.
    for (const QWidget* child : window->findChildren<QWidget*>())
      if (child->parentWidget() == window.get() && !child->isWindow() &&
          QRect(QPoint(0, 0), window->size()).contains(child->geometry()))
        inside << child;
    // Controls apart at first stay apart.
    QList<QPair<const QWidget*, const QWidget*>> apart;
    // Each unordered pair of visible siblings is taken once by comparing pointers, and only pairs
    // not overlapping at the start are recorded.
    for (const QWidget* a : window->findChildren<QWidget*>())
      for (const QWidget* b : window->findChildren<QWidget*>())
        // Qt's own parts of a scroll area come and go with the scroll bars.
        if (a < b && a->parentWidget() == b->parentWidget() && !a->isWindow() &&
            !a->objectName().startsWith(QStringLiteral("qt_")) &&
            !b->objectName().startsWith(QStringLiteral("qt_")) && a->isVisibleTo(window.get()) &&
            b->isVisibleTo(window.get()) && !a->geometry().intersects(b->geometry()))
          apart.append(qMakePair(a, b));
    // Each grid's first width is kept; on both screens every visible grid must end up wider than
    // it began.
    QList<QPair<ui::Grid*, int>> grids;
    for (ui::Grid* grid : window->findChildren<ui::Grid*>()) grids.append({grid, grid->width()});
    // Growth is switched on before showing, so the resizes below go through it.
    ui::LetGrow(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The data tag with spaces turned to dashes names the screenshots, for example
    // screen-sales-query-1366.
    const QString name =
        QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    testing_support::Snapshot(window.get(), QStringLiteral("screen-%1-first").arg(name));
    // A maximised window on each screen, less a panel's height.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
      // 60 pixels are kept for a panel: 1366×708 and 1920×1020.
      window->resize(screen.width(), screen.height() - 60);
      // Lets the resize and layout settle before the picture and the measurements are taken.
      QCoreApplication::processEvents();
      testing_support::Snapshot(window.get(), QStringLiteral("screen-%1-%2").arg(name).arg(screen.width()));
      for (const QWidget* child : std::as_const(inside))
        if (child->isVisibleTo(window.get()))
          QVERIFY2(QRect(QPoint(0, 0), window->size()).contains(InWindow(child)),
                   qPrintable(QStringLiteral("%1 at %2,%3 %4×%5 in %6×%7")
                                  .arg(child->objectName())
                                  .arg(InWindow(child).x())
                                  .arg(InWindow(child).y())
                                  .arg(child->width())
                                  .arg(child->height())
                                  .arg(window->width())
                                  .arg(window->height())));
      for (const auto& [grid, before] : grids)
        if (grid->isVisibleTo(window.get())) QVERIFY2(grid->width() > before, qPrintable(grid->objectName()));
      for (const auto& [a, b] : std::as_const(apart))
        QVERIFY2(!a->geometry().intersects(b->geometry()),
                 qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName()));
      // Both kinds of cut-off text are gathered so one failure lists every clipped control.
      const QStringList cut = CutOffTexts(window.get()) + CutOffCombos(window.get());
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
    // Checked after both sizes, so no message may have appeared while the window was built, filled
    // or resized.
    QVERIFY(messages.All().isEmpty());
  }
};

// QTEST_MAIN supplies main, and the moc include is needed because the test class with Q_OBJECT is
// declared in this file.
QTEST_MAIN(ScreensTest)
#include "test_screens.moc"
