// The stock-in query: its filters, both layouts and their figures, and the
// item picker hand-over.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "queries/StockInQueryWindow.h"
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

// Headers of the detail layout, in column order; the tests below read columns by index, so column
// 0 is the date, 6 the price, 7 the quantity, 8 the amount and 10 the supplier.
const QStringList kDetailHeaders = {"日期",     "物品编码", "物品类别", "物品名称", "规格型号", "计量单位",
                                    "购进价格", "购进数量", "购进金额", "验收人员", "进货单位"};
// Pixel widths of the detail columns; the totals grid must carry the same list so its cells line
// up under the listing.
const QList<int> kDetailWidths = {90, 62, 62, 62, 62, 62, 62, 62, 62, 62, 65};
// The summary layout puts a running number where the date was and an average price where the
// purchase price was, and drops the receiver and supplier columns.
const QStringList kSummaryHeaders = {"序号",     "物品编码", "物品类别", "物品名称", "规格型号",
                                     "计量单位", "平均价格", "购进数量", "购进金额"};
// Nine summary widths, the first column kept wider like the detail date column.
const QList<int> kSummaryWidths = {90, 62, 62, 62, 62, 62, 62, 62, 62};

// Inserts one stock-in movement with bound parameters, so a value holding quotes reaches the table
// as written; the argument order must follow the column list.
void AddStockIn(Book& book, const QString& when, const QString& supplier, const QString& code, double price,
                int quantity, const QString& person) {
  book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                           "values (?,?,?,?,?,?)"),
            {when, supplier, code, price, quantity, person});
}

// Seeds the reference rows for the supplier table, then one movement per kMovements entry, all at
// price 1.5, so filters change which rows appear but never the price.
void AddMovements(Book& book) {
  AddReferenceRows(book, QStringLiteral("供货单位"));
  for (const Movement& m : kMovements)
    AddStockIn(book, QString::fromUtf8(m.when), QString::fromUtf8(m.partner), QString::fromUtf8(m.code), 1.5,
               m.quantity, QString::fromUtf8(m.person));
}

}  // namespace

class StockInQueryTest : public QObject {
  Q_OBJECT
 private slots:
  // Applies the program's look once, before any slot runs, so sizes and widths compare against the
  // styled window.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Clears the modal hook after each test so a hook set for one test's dialog cannot answer a
  // dialog in the next.
  void cleanup() { ui::SetModalHook(nullptr); }

  // Opening runs no query: the grid holds only its header, no filter is ticked, detail is the
  // chosen layout and the boxes are filled from the reference rows.
  void opensWithDetailLayoutAndFilledBoxes() {
    Book book;
    AddMovements(book);
    StockInQueryWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("入库情况查询"));
    QCOMPARE(window.size(), QSize(781, 573));
    QCOMPARE(window.高级表格入库->objectName(), QStringLiteral("高级表格入库"));
    // The totals row takes the listing's last lines, right under it.
    QCOMPARE(window.高级表格入库->geometry(), QRect(8, 92, 760, 309));
    QCOMPARE(window.高级表格合计->geometry(), QRect(8, 400, 760, 24));
    QCOMPARE(Widths(window.高级表格合计), kDetailWidths);
    // The totals row starts with one empty cell for each of the 11 detail columns.
    QCOMPARE(RowTexts(window.高级表格合计, 0), QStringList(11, QString()));
    QCOMPARE(window.编辑框编码->geometry(), QRect(88, 17, 120, 24));
    QCOMPARE(Headers(window.高级表格入库), kDetailHeaders);
    QCOMPARE(Widths(window.高级表格入库), kDetailWidths);
    // A row count of 1 is the header row alone.
    QCOMPARE(window.高级表格入库->RowCount(), 1);
    for (QCheckBox* box : {window.选择框编码, window.选择框单位, window.选择框人员, window.选择框时间})
      QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(window.编辑框编码->isReadOnly());
    QVERIFY(window.编辑框编码->text().isEmpty());
    QVERIFY(window.单选框明细->isChecked());
    QVERIFY(!window.单选框汇总->isChecked());
    // The supplier box holds two entries and shows the first of them.
    QCOMPARE(window.组合框单位->count(), 2);
    QCOMPARE(window.组合框单位->currentText(), QStringLiteral("甲单位"));
    QCOMPARE(window.组合框人员->currentText(), QStringLiteral("张三"));
    // Both date bounds start at today, so a ticked date filter with no change covers one day.
    QCOMPARE(window.日期框始->date(), QDate::currentDate());
    QCOMPARE(window.日期框终->date(), QDate::currentDate());
    QCOMPARE(window.按钮1->text(), QStringLiteral("查询"));
    QCOMPARE(window.选择框单位->text(), QStringLiteral("购进单位"));
    QVERIFY(!window.图片框1->pixmap().isNull());
  }

  // Columns and rows come from query_cases, shared with the other movement queries.
  void filters_data() {
    AddFilterColumns();
    AddFilterRows(true);
  }
  // quantities is the expected column 7 in query order; the same filter row is then checked again
  // in the summary layout.
  void filters() {
    Book book;
    AddMovements(book);
    StockInQueryWindow window(TestSession());
    ApplyFilterRow(&window);
    QFETCH(QStringList, quantities);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格入库, 7), quantities);
    // The date column must name the day of each expected movement, as DaysOf derives it from the
    // quantities.
    QCOMPARE(Column(window.高级表格入库, 0), DaysOf(quantities));

    // The same filters in summary mode sum the same movements per item.
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    // Summary quantities per code must equal the detail quantities summed per code.
    QCOMPARE(SummaryByCode(window.高级表格入库, 7), SummedByCode(quantities));
    // Summary column 0 numbers the data rows from 1, the count being the row count less the
    // header.
    QCOMPARE(Column(window.高级表格入库, 0), Numbers(window.高级表格入库->RowCount() - 1));
  }

  // The two movements go in out of date order, and one carries a time of day.
  void detailRowShowsEveryColumn() {
    Book book;
    AddReferenceRows(book, QStringLiteral("供货单位"));
    AddStockIn(book, "2015-02-01 14:30:12", "乙单位", "0101", 2.5, 10, "李四");
    AddStockIn(book, "2015-01-05 00:00:00", "甲单位", "0201", 3.5, 10, "张三");
    StockInQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    // The header plus the two movements.
    QCOMPARE(window.高级表格入库->RowCount(), 3);
    // Oldest first; the date without its time; receiver before supplier.
    QCOMPARE(RowTexts(window.高级表格入库, 1), QStringList({"2015年1月5日", "0201", "纸品", "复印纸", "A4",
                                                            "包", "3.5", "10", "35", "张三", "甲单位"}));
    QCOMPARE(RowTexts(window.高级表格入库, 2), QStringList({"2015年2月1日", "0101", "文具", "铅笔", "HB",
                                                            "支", "2.5", "10", "25", "李四", "乙单位"}));
  }

  // Worked case: 10 at 2.5 and 10 at 3.5 give an amount of 25 + 35 = 60 over a quantity of 20, so
  // the average is 3.
  void summaryFigures_data() {
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<int>>("quantities");
    QTest::addColumn<QStringList>("figures");  // 平均价格, 购进数量, 购进金额
    QTest::newRow("10 at 2.5 and 10 at 3.5")
        << QList<double>{2.5, 3.5} << QList<int>{10, 10} << QStringList{"3", "20", "60"};
    // 1 at 10 and 2 at 0 give 10 over 3, shown as 3.33, and 20 over 3 as 6.67: the average is cut
    // to two places.
    QTest::newRow("10 over 3") << QList<double>{10, 0} << QList<int>{1, 2} << QStringList{"3.33", "3", "10"};
    QTest::newRow("20 over 3") << QList<double>{20, 0} << QList<int>{1, 2} << QStringList{"6.67", "3", "20"};
    // 2.345 shows as 2.35 because the half rounds up, while the amount keeps all three places.
    QTest::newRow("half goes up") << QList<double>{2.345} << QList<int>{1}
                                  << QStringList{"2.35", "1", "2.345"};
    // With a total quantity of 0 no average is shown and the amount reads 0.
    QTest::newRow("quantity 0") << QList<double>{5} << QList<int>{0} << QStringList{"", "0", "0"};
    // 3 and -3 cancel to a total of 0, so the average is left empty here too.
    QTest::newRow("quantities cancel")
        << QList<double>{2, 2} << QList<int>{3, -3} << QStringList{"", "0", "0"};
  }
  // One movement per price on successive February days, all for one item, so the summary has
  // exactly one data row; the date pattern holds up to nine rows.
  void summaryFigures() {
    QFETCH(QList<double>, prices);
    QFETCH(QList<int>, quantities);
    QFETCH(QStringList, figures);
    Book book;
    AddReferenceRows(book, QStringLiteral("供货单位"));
    for (int i = 0; i < prices.size(); ++i)
      AddStockIn(book, QStringLiteral("2015-02-0%1 08:00:00").arg(i + 1), "甲单位", "0101", prices[i],
                 quantities[i], "张三");
    StockInQueryWindow window(TestSession());
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格入库->RowCount(), 2);
    QCOMPARE(RowTexts(window.高级表格入库, 1),
             QStringList({"1", "0101", "文具", "铅笔", "HB", "支"}) + figures);
  }

  // Detail amounts are price times quantity, unrounded: 0.333 × 3 shows as 0.999, and the price
  // keeps its three places.
  void detailAmountsAreUnrounded() {
    Book book;
    AddReferenceRows(book, QStringLiteral("供货单位"));
    AddStockIn(book, "2015-02-01 08:00:00", "甲单位", "0101", 2.5, 10, "张三");
    AddStockIn(book, "2015-02-02 08:00:00", "甲单位", "0101", 3.5, 10, "张三");
    AddStockIn(book, "2015-02-03 08:00:00", "甲单位", "0101", 0.333, 3, "张三");
    StockInQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格入库, 8), QStringList({"25", "35", "0.999"}));
    QCOMPARE(Column(window.高级表格入库, 6), QStringList({"2.5", "3.5", "0.333"}));
  }

  // Each radio button swaps headers and widths and cuts the grid back to its header until the next
  // query.
  void radioButtonsSwitchLayoutAndEmptyGrid() {
    Book book;
    AddMovements(book);
    StockInQueryWindow window(TestSession());
    window.show();
    Click(&window, QStringLiteral("按钮查询"));
    // With no filter ticked every movement is listed, below the header.
    QCOMPARE(window.高级表格入库->RowCount(), 8);
    testing_support::Snapshot(&window, QStringLiteral("stockin_query_detail"));
    Click(&window, QStringLiteral("单选框汇总"));
    QCOMPARE(Headers(window.高级表格入库), kSummaryHeaders);
    QCOMPARE(Widths(window.高级表格入库), kSummaryWidths);
    QCOMPARE(window.高级表格入库->RowCount(), 1);
    Click(&window, QStringLiteral("按钮查询"));
    // In summary the movements fold into one row per item code.
    QCOMPARE(window.高级表格入库->RowCount(), 4);
    testing_support::Snapshot(&window, QStringLiteral("stockin_query_summary"));
    Click(&window, QStringLiteral("单选框明细"));
    QCOMPARE(Headers(window.高级表格入库), kDetailHeaders);
    QCOMPARE(Widths(window.高级表格入库), kDetailWidths);
    QCOMPARE(window.高级表格入库->RowCount(), 1);
    // A second query replaces the rows of the first.
    Click(&window, QStringLiteral("按钮查询"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格入库->RowCount(), 8);
  }

  // The picker fills the code box but leaves its tick off, so the code only filters once ticked.
  void pickerFillsCodeWithoutTickingIt() {
    Book book;
    AddMovements(book);
    StockInQueryWindow window(TestSession());
    window.show();
    // The choice for the picker is set up before the click that opens it.
    PickByNameNext(QStringLiteral("铅笔"));
    Click(&window, QStringLiteral("按钮1"));
    QCOMPARE(window.编辑框编码->text(), QStringLiteral("0101"));
    QVERIFY(!window.选择框编码->isChecked());
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格入库->RowCount(), 8);  // not filtered yet
    window.选择框编码->setChecked(true);
    Click(&window, QStringLiteral("按钮查询"));
    // Only the movements of the picked item remain, in the order the query returns them.
    QCOMPARE(Column(window.高级表格入库, 7), QStringList({"4", "5", "2", "6"}));
  }

  // A supplier holding quotes and a fragment of SQL must be matched as one literal value.
  void quotesInValuesAreFoundExactly() {
    Book book;
    AddReferenceRows(book, QStringLiteral("供货单位"));
    const QString supplier = QStringLiteral("O'Neil 商行' or '1'='1");
    book.Exec(QStringLiteral("insert into 供货单位(内容) values (?)"), {supplier});
    AddStockIn(book, "2015-02-01 08:00:00", supplier, "0101", 1, 7, "张三");
    AddStockIn(book, "2015-02-01 09:00:00", "甲单位", "0101", 1, 8, "张三");
    StockInQueryWindow window(TestSession());
    window.选择框单位->setChecked(true);
    Choose(&window, QStringLiteral("组合框单位"), supplier);
    Click(&window, QStringLiteral("按钮查询"));
    // Only the 7 of that supplier is found, not the other supplier's 8.
    QCOMPARE(Column(window.高级表格入库, 7), QStringList({"7"}));
    QCOMPARE(window.高级表格入库->Text(1, 10), supplier);
  }

  void failedQueryLeavesHeaderOnlyWithoutMessage() {
    Book book;
    AddMovements(book);
    testing_support::Messages messages;
    StockInQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格入库->RowCount(), 8);
    // Dropping the movement table makes the next query fail in the database.
    book.Exec(QStringLiteral("drop table 入库记录"));
    Click(&window, QStringLiteral("按钮查询"));
    // The failed query leaves the header alone and shows no message.
    QCOMPARE(window.高级表格入库->RowCount(), 1);
    QVERIFY(messages.All().isEmpty());
  }

  // 退出 hides the window.
  void exitCloses() {
    Book book;
    StockInQueryWindow window(TestSession());
    window.show();
    QVERIFY(window.isVisible());
    Click(&window, QStringLiteral("按钮退出"));
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(StockInQueryTest)
#include "test_stockin_query.moc"
