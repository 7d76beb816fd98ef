// Reversal from the three detail listings: the menu entry on a row, the
// window and its reason, the figures before and after, the marks on both
// rows, and the refusals the user reads.
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "booking/Booking.h"
#include "booking/Session.h"
#include "queries/QueryParts.h"
#include "queries/ReversalWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "store/book/Database.h"
#include "tests/support/Fixture.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Program.h"

using namespace testing_support;

namespace {

// Every booking in this file is dated with this moment.
const QDateTime kDay(QDate(2016, 3, 1), QTime(10, 0, 0));
// Item code shared by the catalogue row, every booking and the Ledger query.
const QString kCode = QStringLiteral("0102");
// Text of the grid menu action that opens the reversal window; ReversalEntry matches the action by
// this exact text, ellipsis included.
const QString kEntry = QStringLiteral("冲销此记录…");

void Setup(Book& book, const QString& by) {
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
      {kCode, QStringLiteral("文具"), QStringLiteral("铅笔"), QStringLiteral("2B"), QStringLiteral("支")});
  // All three bookings share this entry, so the same entering user is recorded on every row.
  const store::Entry entry{by, QStringLiteral("物品购进登记"), {}};
  QCOMPARE(booking::Book(Db(), store::StockIn{.date = kDay,
                                              .supplier = QStringLiteral("文汇商行"),
                                              .code = kCode,
                                              .price = 2.5,
                                              .quantity = 10,
                                              .receiver = QStringLiteral("张三"),
                                              .entry = entry})
               .result,
           booking::Result::Stored);
  QCOMPARE(booking::Book(Db(), store::StockOut{.date = kDay,
                                               .code = kCode,
                                               .quantity = 4,
                                               .department = QStringLiteral("办公室"),
                                               .person = QStringLiteral("张三"),
                                               .entry = entry})
               .result,
           booking::Result::Stored);
  QCOMPARE(booking::Book(Db(), store::Sale{.date = kDay,
                                           .code = kCode,
                                           .quantity = 2,
                                           .amount = 9,
                                           .department = QStringLiteral("办公室"),
                                           .entry = entry})
               .result,
           booking::Result::Stored);
}

// Builds the detail listing for a row kind: "in" and "out" pick their own windows, and any other
// kind falls through to the sales listing.
std::unique_ptr<QDialog> Open(const QString& kind) {
  if (kind == "in") return std::make_unique<StockInQueryWindow>(TestSession());
  if (kind == "out") return std::make_unique<StockOutQueryWindow>(TestSession());
  return std::make_unique<SalesQueryWindow>(TestSession());
}

// Object name of the grid inside the window that Open builds for the same kind, so the two
// functions must agree on the kinds.
QString GridName(const QString& kind) {
  if (kind == "in") return QStringLiteral("高级表格入库");
  if (kind == "out") return QStringLiteral("高级表格出库");
  return QStringLiteral("高级表格销售");
}

// Returns null when the grid's menu has no action with kEntry's text; the tests check for that
// before they trigger it.
QAction* ReversalEntry(ui::Grid* grid) {
  for (QAction* action : ui::MenuOf(grid)->Entries())
    if (action->text() == kEntry) return action;
  return nullptr;
}

// Ledger row of kCode as quantity and amount joined by '/', for example "4/10.0" after Setup.
QString Ledger(Book& book) {
  return book.Value(QStringLiteral("select 数量||'/'||金额 from 库存记录 where 物品编码=?"), {kCode});
}

}  // namespace

class ReversalWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Applies the program's look once, so that snapshots and cut-off checks measure widgets the way
  // users see them.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Runs after every test function. It drops any modal hook and signs in with empty credentials,
  // so no hook or session carries over into the next test.
  void cleanup() {
    ui::SetModalHook(nullptr);
    TestSession().SignIn({});
  }

  // One row per listing: the kind, the grid column whose total is compared, and the ledger
  // expected after the reversal, where an empty value means the reversal is refused.
  void reverseFromEachListing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("amountColumn");
    QTest::addColumn<QString>("ledgerAfter");
    // 10 in at 2.5, 4 out at 2.5, 2 sold at 2.5: 4 on hand worth 10.
    QTest::newRow("stock-in") << "in" << 8 << "";  // refused: goods already left
    // Reversing the issue of 4 returns them at 2.5, which gives 4+4 = 8 on hand and 10+10 = 20 in
    // value.
    QTest::newRow("stock-out") << "out" << 6 << "8/20.0";
    // Reversing the sale of 2 returns them at 2.5, which gives 4+2 = 6 on hand and 10+5 = 15 in
    // value.
    QTest::newRow("sale") << "sale" << 7 << "6/15.0";
  }
  // Drives a reversal through the grid's menu. It covers the window, its refusal when the reason
  // is empty, the confirmation, the ledger, the listing read again with both rows marked, and the
  // refusals when either row is tried a second time.
  void reverseFromEachListing() {
    QFETCH(QString, kind);
    QFETCH(int, amountColumn);
    QFETCH(QString, ledgerAfter);
    Book book;
    Setup(book, QStringLiteral("admin"));
    // A super administrator may reverse a record whoever entered it; the operator case is tested
    // separately.
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    Messages messages;
    auto window = Open(kind);
    auto* grid = Find<ui::Grid>(window.get(), GridName(kind));
    Click(window.get(), QStringLiteral("按钮查询"));
    // Row 0 holds the column headings, so two rows mean one data row: the booking made by Setup.
    QCOMPARE(grid->RowCount(), 2);
    // A positive key and an empty note mark the row as a plain record that has not been reversed.
    QVERIFY(grid->RowKey(1) > 0);
    QVERIFY(grid->RowNote(1).isEmpty());
    QCOMPARE(Ledger(book), QStringLiteral("4/10.0"));
    // Total of the amount column before the reversal; it must be non-zero so that the 0.0 total
    // afterwards proves the reversal row cancels it.
    const double before = queries::ColumnTotal(grid, amountColumn);
    QVERIFY(before != 0);

    // The menu entry acts on the cursor row, so the data row is selected first.
    grid->SetCursorRow(1);
    QAction* entry = ReversalEntry(grid);
    QVERIFY(entry);
    int opened = 0;
    // The hook is handed the dialog that triggering the entry opens, and drives it in place. A
    // failing QVERIFY here only leaves the lambda, but the failure is still recorded.
    ui::SetModalHook([&](QDialog& dialog) {
      ++opened;
      auto* reversal = qobject_cast<ReversalWindow*>(&dialog);
      QVERIFY(reversal);
      Snapshot(reversal, QStringLiteral("reversal_") + kind);
      QVERIFY(CutOffTexts(reversal).isEmpty());
      // Confirming without a reason must show a message and keep the window open; only the second
      // click, made after a reason is typed, closes it.
      Click(reversal, QStringLiteral("按钮确定"));  // no reason yet
      QCOMPARE(messages.LastText(), QStringLiteral("请填写冲销原因。"));
      QVERIFY(reversal->isVisible());
      Type(reversal, QStringLiteral("编辑框冲销原因"), QStringLiteral("录错了"));
      Click(reversal, QStringLiteral("按钮确定"));
    });
    entry->trigger();
    // Cleared at once so that later dialogs are not driven by this lambda.
    ui::SetModalHook(nullptr);
    // Stock-in case: the window still opens, but confirming is refused because the 10 received
    // cannot be taken back when only 4 remain. The ledger and the listing stay as they were.
    if (ledgerAfter.isEmpty()) {
      QCOMPARE(opened, 1);
      QVERIFY(messages.LastText().contains(QStringLiteral("请改为出库处理")));
      QCOMPARE(Ledger(book), QStringLiteral("4/10.0"));
      QCOMPARE(grid->RowCount(), 2);
      return;
    }
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("冲销成功")), qPrintable(messages.LastText()));
    QCOMPARE(Ledger(book), ledgerAfter);
    // The listing was read again: the reversal nets the row out, both marked.
    QCOMPARE(grid->RowCount(), 3);
    // The reversal row carries the negated amount, so the column total falls to exactly zero.
    QCOMPARE(queries::ColumnTotal(grid, amountColumn), 0.0);
    // The original row's note marks it as reversed and carries the typed reason; the new row's
    // note marks it as a reversal and names the signed-in user.
    QVERIFY(grid->RowNote(1).contains(QStringLiteral("已冲销")));
    QVERIFY(grid->RowNote(1).contains(QStringLiteral("录错了")));
    QVERIFY(grid->RowNote(2).contains(QStringLiteral("冲销记录")));
    QVERIFY(grid->RowNote(2).contains(QStringLiteral("admin")));
    Snapshot(window.get(), QStringLiteral("reversed_listing_") + kind);

    // Neither row can be reversed again; no window opens.
    messages.Clear();
    // Any dialog that opens here fails the test, because both refusals must be given before a
    // window is shown.
    ui::SetModalHook([](QDialog& dialog) {
      QFAIL("no reversal window expected");
      dialog.done(QDialog::Rejected);
    });
    // Row 1 is the reversed original and row 2 is the reversal itself; each gives its own message,
    // in that order.
    for (int row : {1, 2}) {
      grid->SetCursorRow(row);
      ReversalEntry(grid)->trigger();
    }
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("这条记录已经冲销过，不能再次冲销。"),
                                            QStringLiteral("这条记录本身是冲销记录，不能冲销。")}));
  }

  // The offer names the item's own unit and a unit cost to 4 decimals; the
  // ledger gets back exactly the value the issue took.
  void stockOutOfferInTheItemsUnit_data() {
    // Columns: the catalogue unit, the stock-in quantities and prices booked in order, how many
    // are issued, the offer text expected in the window, and the ledger after the reversal.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<qint64>>("quantities");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<qint64>("issued");
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("ledgerAfter");
    // 3 at 3 plus 4 at 3.5 gives 7 worth 23. The unit cost 23/7 = 3.285714 is shown as 3.2857, and
    // 5 × 3.285714 = 16.428571 rounds to 16.43.
    QTest::newRow("7 worth 23, 5 books out")
        << "本" << QList<qint64>{3, 4} << QList<double>{3, 3.5} << qint64(5)
        << "确定后将按单位成本 3.2857 退回 5 本到库存，金额 16.43。"
        << "7/23.0";
    // One stock-in of 7 at 6.571428571429 books about 46. Then 4 × 6.571429 = 26.2857 rounds to
    // 26.29, and the empty catalogue unit is shown as 件.
    QTest::newRow("7 worth 46, 4 out, no unit in the catalogue")
        << "" << QList<qint64>{7} << QList<double>{6.571428571429} << qint64(4)
        << "确定后将按单位成本 6.5714 退回 4 件到库存，金额 26.29。"
        << "7/46.0";
    // 3×6 + 4×7 = 46, and 46/7 rounds to 6.5714. Issuing all 7 returns the whole 46.00, so the
    // ledger ends where it started.
    QTest::newRow("7 worth 46, all out") << "盒" << QList<qint64>{3, 4} << QList<double>{6, 7} << qint64(7)
                                         << "确定后将按单位成本 6.5714 退回 7 盒到库存，金额 46.00。"
                                         << "7/46.0";
  }
  // Books the stock-ins and one issue, then opens the reversal window directly for that issue. It
  // checks the offer text, that the record description repeats the same unit cost, and that the
  // ledger is restored.
  void stockOutOfferInTheItemsUnit() {
    QFETCH(QString, unit);
    QFETCH(QList<qint64>, quantities);
    QFETCH(QList<double>, prices);
    QFETCH(qint64, issued);
    QFETCH(QString, offer);
    QFETCH(QString, ledgerAfter);
    Book book;
    book.Exec(QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
              {kCode, QStringLiteral("图书"), QStringLiteral("账簿"), QStringLiteral("16开"), unit});
    const store::Entry entry{QStringLiteral("admin"), QStringLiteral("物品购进登记"), {}};
    for (qsizetype i = 0; i < quantities.size(); ++i)
      QCOMPARE(booking::Book(Db(), store::StockIn{.date = kDay,
                                                  .supplier = QStringLiteral("文汇商行"),
                                                  .code = kCode,
                                                  .price = prices[i],
                                                  .quantity = quantities[i],
                                                  .receiver = QStringLiteral("张三"),
                                                  .entry = entry})
                   .result,
               booking::Result::Stored);
    QCOMPARE(booking::Book(Db(), store::StockOut{.date = kDay,
                                                 .code = kCode,
                                                 .quantity = issued,
                                                 .department = QStringLiteral("办公室"),
                                                 .person = QStringLiteral("张三"),
                                                 .entry = entry})
                 .result,
             booking::Result::Stored);
    // Only one issue is booked in this fresh book, so the largest 编号 belongs to that issue.
    const qint64 issue = book.Value(QStringLiteral("select max(编号) from 出库记录")).toLongLong();
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    Messages messages;
    QString shown, described;
    ui::SetModalHook([&](QDialog& dialog) {
      auto* reversal = qobject_cast<ReversalWindow*>(&dialog);
      QVERIFY(reversal);
      // Captured inside the hook while the dialog is open, then compared after OpenFor returns.
      shown = reversal->标签说明->text();
      described = reversal->标签记录->text();
      Snapshot(reversal, QStringLiteral("reversal_unit_") + QTest::currentDataTag());
      QVERIFY(CutOffTexts(reversal).isEmpty());
      // Two lines at most: the offer stays inside its label.
      QVERIFY(reversal->标签说明->heightForWidth(reversal->标签说明->width()) <=
              reversal->标签说明->height());
      Type(reversal, QStringLiteral("编辑框冲销原因"), QStringLiteral("领错了"));
      Click(reversal, QStringLiteral("按钮确定"));
    });
    // Opens the window with a null parent, naming the record by movement kind and issue number
    // instead of going through a listing.
    QVERIFY(ReversalWindow::OpenFor(nullptr, TestSession(), store::Movement::StockOut, issue));
    QCOMPARE(shown, offer);
    // The cost is the second space-separated word of the offer; for the first data row that is
    // "3.2857".
    const QString cost = offer.section(u' ', 1, 1);
    QVERIFY2(described.contains(QStringLiteral("单位成本：") + cost), qPrintable(described));
    QCOMPARE(Ledger(book), ledgerAfter);
  }

  // The same Setup, entered either by the operator who signs in or by admin.
  void operatorReversesOnlyTheirOwn_data() {
    QTest::addColumn<QString>("enteredBy");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own booking") << "小王" << true;
    QTest::newRow("someone else's") << "admin" << false;
  }
  // An operator reverses a stock-out. If the booking is their own, the window opens and the ledger
  // becomes 8/20.0. If it is someone else's, no window opens, the ledger stays 4/10.0 and the
  // refusal message is shown.
  void operatorReversesOnlyTheirOwn() {
    QFETCH(QString, enteredBy);
    QFETCH(bool, allowed);
    Book book;
    Setup(book, enteredBy);
    TestSession().SignIn({QStringLiteral("小王"), kOperatorRole, QStringLiteral("办公室")});
    Messages messages;
    StockOutQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    window.高级表格出库->SetCursorRow(1);
    int opened = 0;
    ui::SetModalHook([&](QDialog& dialog) {
      ++opened;
      Type(&dialog, QStringLiteral("编辑框冲销原因"), QStringLiteral("数量错"));
      Click(&dialog, QStringLiteral("按钮确定"));
    });
    ReversalEntry(window.高级表格出库)->trigger();
    QCOMPARE(opened, allowed ? 1 : 0);
    QCOMPARE(Ledger(book), allowed ? QStringLiteral("8/20.0") : QStringLiteral("4/10.0"));
    if (!allowed) QCOMPARE(messages.LastText(), QStringLiteral("一般操作员只能冲销自己录入的记录。"));
  }

  // The sales row is deleted inside the hook, after the window opens and before confirmation, so
  // the reversal no longer finds its record. The user gets a message containing 已不在账中, the ledger
  // is untouched and no reversal row is added to the sales table.
  void rowGoneUnderTheWindow() {
    Book book;
    Setup(book, QStringLiteral("admin"));
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    Messages messages;
    SalesQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    window.高级表格销售->SetCursorRow(1);
    ui::SetModalHook([&](QDialog& dialog) {
      // Someone else removes the row while the window is open.
      book.Exec(QStringLiteral("delete from 销售记录"));
      Type(&dialog, QStringLiteral("编辑框冲销原因"), QStringLiteral("退货"));
      Click(&dialog, QStringLiteral("按钮确定"));
    });
    ReversalEntry(window.高级表格销售)->trigger();
    QVERIFY(messages.LastText().contains(QStringLiteral("已不在账中")));
    QCOMPARE(Ledger(book), QStringLiteral("4/10.0"));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 0);
  }

  // The reversal entry is offered, and enabled, in the detail layout on a selected data row. It is
  // absent from the menu after switching to the summary layout and querying again.
  void entryOnlyInTheDetailLayout() {
    Book book;
    Setup(book, QStringLiteral("admin"));
    StockInQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    auto* menu = ui::MenuOf(window.高级表格入库);
    window.高级表格入库->SetCursorRow(1);
    // The built menu is held by a unique_ptr and deleted at the end of the scope.
    std::unique_ptr<QMenu> detail(menu->Build(&window));
    bool listed = false;
    for (QAction* a : detail->actions()) listed = listed || (a->text() == kEntry && a->isEnabled());
    QVERIFY(listed);
    window.单选框汇总->click();
    Click(&window, QStringLiteral("按钮查询"));
    std::unique_ptr<QMenu> summary(menu->Build(&window));
    for (QAction* a : summary->actions()) QVERIFY(a->text() != kEntry);
  }
};

QTEST_MAIN(ReversalWindowTest)
#include "test_reversal_window.moc"
