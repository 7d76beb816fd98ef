// The stock-out query: its filters, both layouts and their figures, and the
// item picker hand-over.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "queries/StockOutQueryWindow.h"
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

const QStringList kDetailHeaders = {"日期",     "物品编码", "物品类别", "物品名称", "规格型号",
                                    "计量单位", "领用数量", "领用部门", "领用人员"};
const QList<int> kDetailWidths = {100, 65, 70, 70, 70, 70, 70, 70, 65};
const QStringList kSummaryHeaders = {"序号",     "物品编码", "物品类别", "物品名称",
                                     "规格型号", "计量单位", "领用数量"};
const QList<int> kSummaryWidths = {80, 80, 80, 80, 80, 80, 80};

void AddStockOut(Book& book, const QString& when, const QString& code, const QVariant& quantity,
                 const QString& department, const QString& person) {
  book.Exec(
      QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,?,?)"),
      {when, code, quantity, department, person});
}

void AddMovements(Book& book) {
  AddReferenceRows(book, QStringLiteral("所属单位"));
  for (const Movement& m : kMovements)
    AddStockOut(book, QString::fromUtf8(m.when), QString::fromUtf8(m.code), m.quantity,
                QString::fromUtf8(m.partner), QString::fromUtf8(m.person));
}

}  // namespace

class StockOutQueryTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }
  void cleanup() { ui::SetModalHook(nullptr); }

  // Before any query the listing holds only row 0, which carries the column headers, so RowCount
  // is 1; the detail test below shows two stored records giving a count of 3.
  void opensWithDetailLayoutAndFilledBoxes() {
    Book book;
    AddMovements(book);
    StockOutQueryWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("物品出库查询"));
    QCOMPARE(window.size(), QSize(727, 554));
    QCOMPARE(window.pos(), QPoint(50, 50));
    // The totals row takes the listing's last lines, right under it.
    QCOMPARE(window.高级表格出库->geometry(), QRect(8, 76, 704, 317));
    QCOMPARE(window.高级表格合计->geometry(), QRect(8, 392, 704, 24));
    // The totals grid reuses the detail widths so its nine cells sit under the listing's columns,
    // and it starts with every cell empty.
    QCOMPARE(Widths(window.高级表格合计), kDetailWidths);
    QCOMPARE(RowTexts(window.高级表格合计, 0), QStringList(9, QString()));
    QCOMPARE(window.单选框汇总->geometry(), QRect(504, 58, 80, 24));
    QCOMPARE(Headers(window.高级表格出库), kDetailHeaders);
    QCOMPARE(Widths(window.高级表格出库), kDetailWidths);
    QCOMPARE(window.高级表格出库->RowCount(), 1);
    for (QCheckBox* box : {window.选择框编码, window.选择框单位, window.选择框人员, window.选择框时间})
      QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QVERIFY(window.编辑框编码->isReadOnly());
    QVERIFY(window.编辑框编码->text().isEmpty());
    QVERIFY(window.单选框明细->isChecked());
    // 办公室 is the first user's department, entered before the others.
    QCOMPARE(window.组合框单位->count(), 3);
    QCOMPARE(window.组合框单位->currentText(), QStringLiteral("办公室"));
    QCOMPARE(window.组合框人员->currentText(), QStringLiteral("张三"));
    QCOMPARE(window.选择框单位->text(), QStringLiteral("领用单位"));
    QCOMPARE(window.选择框时间->text(), QStringLiteral("出库时间"));
    QCOMPARE(window.标签2->text(), QStringLiteral("物品出库领用情况"));
    QVERIFY(!window.图片框1->pixmap().isNull());
  }

  // The rows come from the shared query cases; each one sets the filter boxes before
  // ApplyFilterRow hands them to the window.
  void filters_data() {
    AddFilterColumns();
    AddFilterRows(true);
  }
  // Each filter row is checked in both layouts: detail quantities sit in column 6 and their dates
  // in column 0, then the summary sums per code and numbers its rows from 1, with the header row
  // left out of the count.
  void filters() {
    Book book;
    AddMovements(book);
    StockOutQueryWindow window(TestSession());
    ApplyFilterRow(&window);
    QFETCH(QStringList, quantities);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格出库, 6), quantities);
    QCOMPARE(Column(window.高级表格出库, 0), DaysOf(quantities));

    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(SummaryByCode(window.高级表格出库, 6), SummedByCode(quantities));
    QCOMPARE(Column(window.高级表格出库, 0), Numbers(window.高级表格出库->RowCount() - 1));
  }

  // Rows come back in date order, not insert order: the January record added second lands in row
  // 1. Dates drop the time of day, and detail quantities keep their fraction, so 2.5 stays 2.5.
  void detailRowShowsEveryColumn() {
    Book book;
    AddReferenceRows(book, QStringLiteral("所属单位"));
    AddStockOut(book, "2015-02-01 14:30:12", "0101", 10, "乙单位", "李四");
    AddStockOut(book, "2015-01-05 00:00:00", "0201", 2.5, "甲单位", "张三");
    StockOutQueryWindow window(TestSession());
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格出库->RowCount(), 3);
    QCOMPARE(RowTexts(window.高级表格出库, 1),
             QStringList({"2015年1月5日", "0201", "纸品", "复印纸", "A4", "包", "2.5", "甲单位", "张三"}));
    QCOMPARE(RowTexts(window.高级表格出库, 2),
             QStringList({"2015年2月1日", "0101", "文具", "铅笔", "HB", "支", "10", "乙单位", "李四"}));
  }

  // Summed quantities are shown as whole numbers with halves rounded away from zero: 1.5 plus 2
  // gives 3.5, shown as 4; 2.25 plus 2 gives 4.25, shown as 4; a lone -2.5 is shown as -3.
  void summedQuantitiesRoundHalvesAway_data() {
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2.5") << QList<double>{2.5} << "3";
    QTest::newRow("3.5") << QList<double>{1.5, 2} << "4";
    QTest::newRow("whole") << QList<double>{3, 4} << "7";
    QTest::newRow("below a half") << QList<double>{2.25, 2} << "4";
    QTest::newRow("negative half") << QList<double>{-2.5} << "-3";
  }
  void summedQuantitiesRoundHalvesAway() {
    QFETCH(QList<double>, quantities);
    QFETCH(QString, shown);
    Book book;
    AddReferenceRows(book, QStringLiteral("所属单位"));
    for (double quantity : quantities)
      AddStockOut(book, "2015-02-01 08:00:00", "0102", quantity, "甲单位", "张三");
    StockOutQueryWindow window(TestSession());
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    // One code gives one summary row under the header, numbered 1.
    QCOMPARE(window.高级表格出库->RowCount(), 2);
    QCOMPARE(RowTexts(window.高级表格出库, 1),
             QStringList({"1", "0102", "文具", "橡皮", "大号", "块", shown}));
  }

  // Eight rows are seven movements plus the header; the summary folds them into three codes,
  // giving four. Switching layout swaps headers and widths and drops back to the header row until
  // the next query.
  void radioButtonsSwitchLayoutAndEmptyGrid() {
    Book book;
    AddMovements(book);
    StockOutQueryWindow window(TestSession());
    window.show();
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格出库->RowCount(), 8);
    testing_support::Snapshot(&window, QStringLiteral("stockout_query_detail"));
    Click(&window, QStringLiteral("单选框汇总"));
    QCOMPARE(Headers(window.高级表格出库), kSummaryHeaders);
    QCOMPARE(Widths(window.高级表格出库), kSummaryWidths);
    QCOMPARE(window.高级表格出库->RowCount(), 1);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格出库->RowCount(), 4);
    testing_support::Snapshot(&window, QStringLiteral("stockout_query_summary"));
    Click(&window, QStringLiteral("单选框明细"));
    QCOMPARE(Headers(window.高级表格出库), kDetailHeaders);
    QCOMPARE(window.高级表格出库->RowCount(), 1);
  }

  // The picker answer is queued before 按钮1 opens it. The picked code fills the read-only box but
  // leaves its tick off, so the code narrows the query only after it is ticked; 橡皮 then matches
  // two movements.
  void pickerFillsCodeWithoutTickingIt() {
    Book book;
    AddMovements(book);
    StockOutQueryWindow window(TestSession());
    window.show();
    PickByNameNext(QStringLiteral("橡皮"));
    Click(&window, QStringLiteral("按钮1"));
    QCOMPARE(window.编辑框编码->text(), QStringLiteral("0102"));
    QVERIFY(!window.选择框编码->isChecked());
    window.选择框编码->setChecked(true);
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(Column(window.高级表格出库, 6), QStringList({"1", "3"}));
  }

  // Dropping the table makes the next query fail; the grid falls back to its header row and the
  // message recorder stays empty.
  void failedQueryLeavesHeaderOnlyWithoutMessage() {
    Book book;
    AddMovements(book);
    testing_support::Messages messages;
    StockOutQueryWindow window(TestSession());
    Click(&window, QStringLiteral("单选框汇总"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格出库->RowCount(), 4);
    book.Exec(QStringLiteral("drop table 出库记录"));
    Click(&window, QStringLiteral("按钮查询"));
    QCOMPARE(window.高级表格出库->RowCount(), 1);
    QVERIFY(messages.All().isEmpty());
  }
};

QTEST_MAIN(StockOutQueryTest)
#include "test_stockout_query.moc"
