// The sales query: its filters, both layouts, the cost and profit figures
// and the totals row under the result grid.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "queries/SalesQueryWindow.h"
#include "tests/query_cases.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::TestSession;

using namespace query_cases;
using testing_support::Book;
using testing_support::Click;
using testing_support::RowTexts;

namespace {

// The detail layout's nine headers in grid order; kDetailWidths gives each one's pixel width in
// the same order, and the totals grid must carry those widths too.
const QStringList kDetailHeaders = {"日期",     "物品编码", "物品类别", "物品名称", "规格型号",
                                    "计量单位", "销售数量", "销售金额", "销售部门"};
const QList<int> kDetailWidths = {100, 65, 70, 70, 70, 70, 70, 70, 65};
// The summary layout has ten columns: 序号 takes the date's place, 销售成本 and 销售毛利 are added, and 销售部门
// is not shown.
const QStringList kSummaryHeaders = {"序号",     "物品编码", "物品类别", "物品名称", "规格型号",
                                     "计量单位", "销售数量", "销售成本", "销售金额", "销售毛利"};
const QList<int> kSummaryWidths = {65, 70, 70, 70, 70, 70, 65, 65, 65, 65};

// One 销售记录 row as the tests write it; the summary cases expect cost to be quantity times price and
// profit to be amount less cost.
struct Sale {
  double quantity;
  double price;  // 物品价格, the unit book value
  double amount;
};

// Writes one sale with bound parameters; a sale given no department is filed under 甲单位.
void AddSale(Book& book, const QString& when, const QString& code, const Sale& sale,
             const QString& department = QStringLiteral("甲单位")) {
  book.Exec(QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) "
                           "values (?,?,?,?,?,?)"),
            {when, code, sale.quantity, sale.price, sale.amount, department});
}

// Seeds the reference rows with 所属单位 as the department table, then one sale per shared movement at
// price 1 and amount twice the quantity. In summary, cost therefore equals quantity and profit
// equals amount less cost: 29 sold gives 29, 58, 29, as checked further down.
void AddMovements(Book& book) {
  AddReferenceRows(book, QStringLiteral("所属单位"));
  for (const Movement& m : kMovements)
    AddSale(book, QString::fromUtf8(m.when), QString::fromUtf8(m.code),
            {double(m.quantity), 1, 2.0 * m.quantity}, QString::fromUtf8(m.partner));
}

// The totals grid has a single row, row 0, read here as the texts shown.
QStringList Totals(const SalesQueryWindow& window) {
  return RowTexts(window.高级表格1, 0);
}

// The totals row as it should read: the label, then the given cells from column 6 on.
QStringList TotalsRow(int columns, const QStringList& fromColumn6) {
  // TotalsRow(9, {"", "12.5"}) gives the label, five blanks for columns 1 to 5, "" at column 6,
  // "12.5" at column 7 and one blank at column 8, nine cells in all.
  QStringList texts{"销售汇总"};
  while (texts.size() < 6) texts << QString();
  texts += fromColumn6;
  while (texts.size() < columns) texts << QString();
  return texts;
}

}  // namespace

class SalesQueryTest : public QObject {
  Q_OBJECT
 private slots:
  // Applied once before any window is built, so the sizes and widths checked below are measured
  // under the program's own look.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Drops any modal hook a test set, so an answer queued for a dialog in one test cannot reach the
  // next.
  void cleanup() { ui::SetModalHook(nullptr); }

  // Before any query the result grid holds only its header row, and the totals grid has no fixed
  // rows and one row of nine empty cells.
  void opensWithDetailLayoutAndEmptyTotals() {
    Book book;
    AddMovements(book);
    SalesQueryWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("物品销售查询"));
    QCOMPARE(window.size(), QSize(789, 565));
    QCOMPARE(window.pos(), QPoint(50, 50));
    QCOMPARE(window.高级表格销售->geometry(), QRect(8, 92, 760, 316));
    QCOMPARE(window.高级表格1->geometry(), QRect(8, 407, 760, 32));
    QCOMPARE(Headers(window.高级表格销售), kDetailHeaders);
    QCOMPARE(Widths(window.高级表格销售), kDetailWidths);
    QCOMPARE(window.高级表格销售->RowCount(), 1);
    QCOMPARE(window.高级表格1->FixedRows(), 0);
    QCOMPARE(window.高级表格1->RowCount(), 1);
    QCOMPARE(Widths(window.高级表格1), kDetailWidths);
    QCOMPARE(Totals(window), QStringList(9, QString()));
    for (QCheckBox* box : {window.选择框编码, window.选择框单位, window.选择框时间})
      QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(window.编辑框编码->isReadOnly());
    QVERIFY(window.单选框明细->isChecked());
    QCOMPARE(window.组合框单位->currentText(), QStringLiteral("办公室"));
    QCOMPARE(window.选择框单位->text(), QStringLiteral("销售单位"));
    QCOMPARE(window.选择框时间->text(), QStringLiteral("入库时间"));
    QVERIFY(!window.图片框1->pixmap().isNull());
  }

  // The filter columns and rows come from the shared query cases, so this window is held to the
  // same expectations as the other queries.
  void filters_data() {
    AddFilterColumns();
    AddFilterRows(false);
  }
  // Each row's filters are set before the first query. Detail must show the expected quantities in
  // column 6 with their days in column 0. Summary, queried again under the same filters, must sum
  // those quantities per code and number its rows from 1, one less than RowCount because the
  // header is row 0.
  void filters() {
    Book book;
    AddMovements(book);
    SalesQueryWindow window(TestSession());
    ApplyFilterRow(&window);
    QFETCH(QStringList, quantities);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格销售, 6), quantities);
    QCOMPARE(Column(window.高级表格销售, 0), DaysOf(quantities));

    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(SummaryByCode(window.高级表格销售, 6), SummedByCode(quantities));
    QCOMPARE(Column(window.高级表格销售, 0), Numbers(window.高级表格销售->RowCount() - 1));
  }

  void detailRowsAndTotals() {
    Book book;
    AddReferenceRows(book, QStringLiteral("所属单位"));
    // Inserted out of date order and with a time of day, to show rows sorted by date and dates
    // shown without the time.
    AddSale(book, "2015-02-01 14:30:12", "0101", {3, 2.5, 10}, "乙单位");
    AddSale(book, "2015-01-05 00:00:00", "0201", {4, 1.25, 2.5});
    AddSale(book, "2015-01-06 00:00:00", "9999", {100, 1, 100});  // not in the catalogue
    SalesQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    // The header plus two rows: the sale of 9999 has no catalogue match and is not listed.
    QCOMPARE(window.高级表格销售->RowCount(), 3);
    QCOMPARE(RowTexts(window.高级表格销售, 1),
             QStringList({"2015年1月5日", "0201", "纸品", "复印纸", "A4", "包", "4", "2.5", "甲单位"}));
    QCOMPARE(RowTexts(window.高级表格销售, 2),
             QStringList({"2015年2月1日", "0101", "文具", "铅笔", "HB", "支", "3", "10", "乙单位"}));
    // 包 and 支 do not add up: the quantity total stays empty.
    QCOMPARE(Totals(window), TotalsRow(9, {"", "12.5"}));
  }

  // Sales are read as triples of quantity, price and amount, all for code 0101; figures are the
  // four summary cells from column 6 on.
  void summaryFigures_data() {
    QTest::addColumn<QList<double>>("sales");  // quantity, price, amount, ...
    QTest::addColumn<QStringList>("figures");  // 销售数量, 销售成本, 销售金额, 销售毛利
    QTest::newRow("3 at 2.5 for 10") << QList<double>{3, 2.5, 10} << QStringList{"3", "7.5", "10", "2.5"};
    // Cost 1.004 shows as 1 and amount 2.006 as 2.01, but profit is 2.006 - 1.004 = 1.002 shown as
    // 1, not 2.01 - 1 = 1.01.
    QTest::newRow("profit from unrounded sums")
        << QList<double>{1, 1.004, 2.006} << QStringList{"1", "1", "2.01", "1"};
    // 1×0.1 + 2×0.1 adds to 0.30000000000000004 in doubles and must still show as 0.3; profit 1 -
    // 0.3 shows as 0.7.
    QTest::newRow("cost 0.30000000000000004")
        << QList<double>{1, 0.1, 0.5, 2, 0.1, 0.5} << QStringList{"3", "0.3", "1", "0.7"};
    QTest::newRow("whole quantity sum") << QList<double>{3, 1, 3, 4, 1, 4} << QStringList{"7", "7", "7", "0"};
    QTest::newRow("half quantities") << QList<double>{1.25, 2, 2.5, 1.25, 2, 2.5}
                                     << QStringList{"3", "5", "5", "0"};
    QTest::newRow("a loss") << QList<double>{2, 3, 5} << QStringList{"2", "6", "5", "-1"};
  }
  void summaryFigures() {
    QFETCH(QList<double>, sales);
    QFETCH(QStringList, figures);
    Book book;
    AddReferenceRows(book, QStringLiteral("所属单位"));
    // Steps through whole triples only, a trailing incomplete one is ignored; triple i/3 is dated
    // on day i/3 + 1 of February 2015.
    for (int i = 0; i + 2 < sales.size(); i += 3)
      AddSale(book, QStringLiteral("2015-02-0%1 08:00:00").arg(i / 3 + 1), "0101",
              {sales[i], sales[i + 1], sales[i + 2]});
    SalesQueryWindow window(TestSession());
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    // However many sales, they fold into one summary row for 0101 under the header, so the totals
    // equal that row's figures.
    QCOMPARE(window.高级表格销售->RowCount(), 2);
    QCOMPARE(RowTexts(window.高级表格销售, 1),
             QStringList({"1", "0101", "文具", "铅笔", "HB", "支"}) + figures);
    QCOMPARE(Totals(window), TotalsRow(10, figures));
  }

  // Two codes, each sold once at 1 for 1.004 with amount 2.006, so the totals can be compared with
  // the sum of what each row shows.
  void summaryTotalsAddTheShownFigures() {
    Book book;
    AddReferenceRows(book, QStringLiteral("所属单位"));
    AddSale(book, "2015-02-01 08:00:00", "0101", {1, 1.004, 2.006});
    AddSale(book, "2015-02-01 09:00:00", "0102", {1, 1.004, 2.006});
    SalesQueryWindow window(TestSession());
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格销售, 7), QStringList({"1", "1"}));
    // 1 + 1, not the 2.008 the database summed; likewise 2.01 + 2.01 and 1 + 1.
    QCOMPARE(Totals(window), TotalsRow(10, {"", "2", "4.02", "2"}));
  }

  // Detail totals two columns, quantity and amount; summary totals four, quantity, cost, amount
  // and profit.
  void emptyResultShowsZeroTotals_data() {
    QTest::addColumn<bool>("summary");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("detail") << false << TotalsRow(9, {"0", "0"});
    QTest::newRow("summary") << true << TotalsRow(10, {"0", "0", "0", "0"});
  }
  // The first query must find sales, so that an empty second result comes from the filter alone;
  // the totals must then read 0, not stay blank.
  void emptyResultShowsZeroTotals() {
    QFETCH(bool, summary);
    QFETCH(QStringList, totals);
    Book book;
    AddMovements(book);
    SalesQueryWindow window(TestSession());
    if (summary) Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QVERIFY(window.高级表格销售->RowCount() > 1);
    window.选择框编码->setChecked(true);  // nothing picked: matches no sale
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格销售->RowCount(), 1);
    QCOMPARE(Totals(window), totals);
  }

  // Shown so the snapshots are drawn. Changing the layout clears both grids to header and label
  // until the next query, whose summary has the header plus three codes, totalling 29, 58 and 29
  // under the AddMovements prices.
  void radioButtonsSwitchBothGridsAtOnce() {
    Book book;
    AddMovements(book);
    SalesQueryWindow window(TestSession());
    window.show();
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格销售->RowCount(), 8);
    testing_support::Snapshot(&window, QStringLiteral("sales_query_detail"));
    Click(&window, QStringLiteral("单选框汇总"));
    QCOMPARE(Headers(window.高级表格销售), kSummaryHeaders);
    QCOMPARE(Widths(window.高级表格销售), kSummaryWidths);
    QCOMPARE(window.高级表格销售->RowCount(), 1);
    QCOMPARE(window.高级表格1->RowCount(), 1);
    QCOMPARE(Widths(window.高级表格1), kSummaryWidths);
    QCOMPARE(Totals(window), TotalsRow(10, {}));  // figures gone, the label stays
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格销售->RowCount(), 4);
    QCOMPARE(Totals(window), TotalsRow(10, {"", "29", "58", "29"}));
    testing_support::Snapshot(&window, QStringLiteral("sales_query_summary"));
    Click(&window, QStringLiteral("单选框明细"));
    QCOMPARE(Headers(window.高级表格销售), kDetailHeaders);
    QCOMPARE(window.高级表格销售->RowCount(), 1);
    QCOMPARE(Widths(window.高级表格1), kDetailWidths);
    QCOMPARE(Totals(window), TotalsRow(9, {}));
  }

  // No data is needed: widening a result column must widen the same totals column, keeping the
  // totals under the figures they sum.
  void totalsFollowWidenedColumns() {
    Book book;
    SalesQueryWindow window(TestSession());
    window.高级表格销售->setColumnWidth(3, 120);
    QCOMPARE(window.高级表格1->ColumnWidthPx(3), 120);
  }

  // The picker's answer is queued before the click on 按钮1 that opens it; the code is filled in,
  // but it filters only once its box is ticked.
  void pickerFillsCodeWithoutTickingIt() {
    Book book;
    AddMovements(book);
    SalesQueryWindow window(TestSession());
    window.show();
    PickByNameNext(QStringLiteral("复印纸"));
    Click(&window, QStringLiteral("按钮1"));
    QCOMPARE(window.编辑框编码->text(), QStringLiteral("0201"));
    QVERIFY(!window.选择框编码->isChecked());
    window.选择框编码->setChecked(true);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格销售, 6), QStringList({"8"}));
    // 8 sold at AddMovements' amount of twice the quantity gives 16.
    QCOMPARE(Totals(window), TotalsRow(9, {"8", "16"}));
  }

  // The table is dropped after the window is built, so only the query fails; the grid stays at its
  // header, the totals read 0, and no message may be shown.
  void failedQueryShowsNoMessage() {
    Book book;
    AddMovements(book);
    testing_support::Messages messages;
    SalesQueryWindow window(TestSession());
    book.Exec(QStringLiteral("drop table 销售记录"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格销售->RowCount(), 1);
    QCOMPARE(Totals(window), TotalsRow(9, {"0", "0"}));
    QVERIFY(messages.All().isEmpty());
  }
};

// QTEST_MAIN supplies main, and the moc include is needed because the test class with Q_OBJECT is
// declared in this file.
QTEST_MAIN(SalesQueryTest)
#include "test_sales_query.moc"
