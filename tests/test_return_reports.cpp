// Returns in the reports, the query windows and their own windows, on both
// engines. The book: 10 pens bought at 2 and 10 at 3 in January, 6 issued
// to 办公室 (张三) at 2 and 4 to 后勤部 (王五) at 38/14; in February 办公室
// brings 2 back and 3 of the dearer pens go back to the supplier. Every
// figure below is worked out by hand from these rows.
#include <QTest>
#include <cmath>

#include "booking/Booking.h"
#include "booking/MonthClose.h"
#include "booking/Returns.h"
#include "movements/MonthCloseWindow.h"
#include "movements/ReturnFromDeptWindow.h"
#include "movements/ReturnToSupplierWindow.h"
#include "queries/IssueStatsWindow.h"
#include "queries/MonthReportWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "store/book/BookCheck.h"
#include "store/statements/MonthClose.h"
#include "store/statements/Reports.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/GridPrint.h"
#include "ui/Look.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Db;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

const QString kCode = QStringLiteral("A001");

// Every booking in the fixture falls at 09:00 on a day of 2026, so the day alone sets the order of
// the January rows and of the February returns.
QDateTime On(int month, int day) {
  return QDateTime(QDate(2026, month, day), QTime(9, 0));
}

// Holds the record numbers the four bookings return; the return tests and the query checks use
// them to find the original issue and purchase rows.
struct Numbers {
  qint64 firstPurchase = 0, secondPurchase = 0, firstIssue = 0, secondIssue = 0;
};

// A refused booking only logs a warning and still hands back its number, so the failure shows up
// later in the compared figures rather than here.
qint64 Stored(const booking::Outcome& outcome) {
  if (outcome.result != booking::Result::Stored) qWarning("booking refused");
  return outcome.number;
}

// Sets up the category, the 后勤部 unit, both suppliers and the A001 pen, so that the bookings in
// Fill have rows to refer to.
void AddItem(Book& book) {
  book.Exec("insert into 物品类别(内容) values ('办公')");
  book.Exec("insert into 所属单位(内容) values ('后勤部')");
  book.Exec("insert into 供货单位(内容) values ('供方甲'),('供方乙')");
  book.Exec("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('A001','办公','笔','黑','支')");
}

// The order of the bookings fixes the costs: the issue of 6 on the 10th takes the 10 at 2 alone
// (12.00), and the issue of 4 on the 20th comes after the second purchase, so it costs 4 × 38/14.
Numbers Fill(Book& book, bool withReturns = true) {
  AddItem(book);
  Numbers n;
  n.firstPurchase = Stored(booking::Book(Db(), store::StockIn{On(1, 5), "供方甲", kCode, 2, 10, "甲"}));
  n.firstIssue = Stored(booking::Book(Db(), store::StockOut{On(1, 10), kCode, 6, "办公室", "张三"}));
  n.secondPurchase = Stored(booking::Book(Db(), store::StockIn{On(1, 12), "供方乙", kCode, 3, 10, "乙"}));
  n.secondIssue = Stored(booking::Book(Db(), store::StockOut{On(1, 20), kCode, 4, "后勤部", "王五"}));
  // With withReturns false the two return windows start from the January book alone and make the
  // returns through their own forms.
  if (!withReturns) return n;
  const store::Entry by{QStringLiteral("admin"), QStringLiteral("测试"), {}};
  // The department return gives back 2 of the first issue at its cost of 2 (4.00); the supplier
  // return sends back 3 of the second purchase at its price of 3 (9.00).
  if (booking::ReturnFromDepartment(Db(), {n.firstIssue, On(2, 3), 2, QStringLiteral("多领了"), by})
              .refusal != booking::ReturnRefusal::None ||
      booking::ReturnToSupplier(Db(), {n.secondPurchase, On(2, 5), 3, QStringLiteral("有破损"), by})
              .refusal != booking::ReturnRefusal::None)
    qWarning("return refused");
  return n;
}

// Prints two decimals and turns anything within half a cent of zero into 0.00, so a rounding
// residue such as -0.001 shows as "0.00" rather than "-0.00".
QString Money(double v) {
  return QString::number(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

// The ledger after the fixture: 9 pens worth 20 − 12 + 30 − 4 × 38/14 + 4 − 9.
constexpr double kLeft = 20.0 - 12 + 30 - 4 * (38.0 / 14) + 4 - 9;

// The stock flow window's only row, less the item's name, model and unit.
QStringList FlowRow(const QDate& from, const QDate& to) {
  StockFlowWindow w(TestSession());
  w.日期框始->setDate(from);
  w.日期框终->setDate(to);
  Click(&w, QStringLiteral("按钮查询"));
  // A header row plus the single item row gives 2. Any other count comes back as a one-element
  // list naming it, so the QCOMPARE failure shows the count.
  if (w.高级表格进出存->RowCount() != 2)
    return {QStringLiteral("rows: %1").arg(w.高级表格进出存->RowCount())};
  QStringList row = RowTexts(w.高级表格进出存, 1);
  // Drops columns 1 to 3 and keeps the code at index 0, then appends the check label, which says
  // whether the flow agrees with the stock ledger.
  row.remove(1, 3);
  return row << w.标签核对->text();
}

}  // namespace

// Each test function builds its own Book and fills it, so no figures carry over between functions
// or data rows.
class ReturnReportsTest : public QObject {
  Q_OBJECT
 private slots:
  // The look is applied once for the whole run so that the snapshots taken in several tests share
  // one style.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Runs before every test function: the session is cleared and admin is signed in as super
  // administrator in 办公室. 办公室 is also the department the return-from-department window opens on.
  void init() {
    testing_support::ClearSession();
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
  }

  // 期初, 入库, 退货, 出库, 退库, 销售, 期末: quantity and value each.
  void stockFlowShowsTheReturnsApart_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("row");
    const QString issued = Money(12 + 4 * (38.0 / 14));  // 22.86
    // January: 20 pens worth 50.00 come in, and the 10 issued cost 12 + 10.86 = 22.86. That leaves
    // 10 worth 38 − 10.86 = 27.14, with no returns yet.
    QTest::newRow("january") << QDate(2026, 1, 1) << QDate(2026, 1, 31)
                             << QStringList{
                                    "A001",        "0",    "0.00", "20",   "50.00",
                                    "0",           "0.00", "10",   issued, "0",
                                    "0.00",        "0",    "0.00", "10",   Money(38 - 4 * (38.0 / 14)),
                                    "与库存账一致"};
    // February opens with January's 10/27.14. The 3 sent back (9.00) go under 退货 and the 2 brought
    // back (4.00) under 退库, giving 27.14 − 9 + 4 = 22.14 for 9 pens.
    QTest::newRow("february") << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                              << QStringList{"A001",        "10",   Money(38 - 4 * (38.0 / 14)),
                                             "0",           "0.00", "3",
                                             "9.00",        "0",    "0.00",
                                             "2",           "4.00", "0",
                                             "0.00",        "9",    Money(kLeft),
                                             "与库存账一致"};
    // Over both months the opening balance is zero, and the returns stay in their own columns
    // instead of being netted into 入库 and 出库.
    QTest::newRow("both") << QDate(2026, 1, 1) << QDate(2026, 2, 28)
                          << QStringList{"A001", "0",  "0.00",       "20",          "50.00", "3",
                                         "9.00", "10", issued,       "2",           "4.00",  "0",
                                         "0.00", "9",  Money(kLeft), "与库存账一致"};
  }
  void stockFlowShowsTheReturnsApart() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, row);
    Book book;
    Fill(book);
    QCOMPARE(FlowRow(from, to), row);
    // The ledger check and the on-hand count of 9 are asserted for every data row, because each
    // row rebuilds the book.
    const store::BookCheck check = store::CheckBook(Db());
    QVERIFY(check.Sound());
    QCOMPARE(book.Value("select 数量 from 库存记录 where 物品编码='A001'"), QStringLiteral("9"));
    // Only the two-month period is snapshotted, since it is the one that shows both kinds of
    // return at once.
    if (QTest::currentDataTag() == QByteArrayLiteral("both")) {
      StockFlowWindow w(TestSession());
      w.日期框始->setDate(from);
      w.日期框终->setDate(to);
      Click(&w, QStringLiteral("按钮查询"));
      testing_support::Snapshot(&w, QStringLiteral("stock_flow_returns"));
    }
  }

  // 数量 and 成本 net of what came back, the returns beside them.
  void issueStatsNetTheReturns_data() {
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    const QString fourth = Money(4 * (38.0 / 14));  // 10.86
    // Grouping 0 leaves the person column empty. 办公室 nets to 6 − 2 = 4 pens costing 12 − 4 = 8.00,
    // and 后勤部 keeps its 4 at 10.86. The total is 8 pens at 8 + 10.86 = 18.86.
    QTest::newRow("by department, both months")
        << 0 << QDate(2026, 1, 1) << QStringList{"办公室||4|8.00||2|4.00", "后勤部||4|" + fourth + "|||"}
        << QStringLiteral("合计：数量 8，成本 %1；已减去退库：数量 2，成本 4.00")
               .arg(Money(8 + 4 * (38.0 / 14)));
    // Grouping 1 over February sees only the return, so 张三 shows a negative issue of −2 at −4.00.
    QTest::newRow("by person, february")
        << 1 << QDate(2026, 2, 1) << QStringList{"|张三|-2|-4.00||2|4.00"}
        << QStringLiteral("合计：数量 -2，成本 -4.00；已减去退库：数量 2，成本 4.00");
    QTest::newRow("both, both months")
        << 2 << QDate(2026, 1, 1)
        << QStringList{"办公室|张三|4|8.00||2|4.00", "后勤部|王五|4|" + fourth + "|||"}
        << QStringLiteral("合计：数量 8，成本 %1；已减去退库：数量 2，成本 4.00")
               .arg(Money(8 + 4 * (38.0 / 14)));
  }
  void issueStatsNetTheReturns() {
    QFETCH(int, grouping);
    QFETCH(QDate, from);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    Book book;
    Fill(book);
    IssueStatsWindow w(TestSession());
    w.日期框始->setDate(from);
    w.日期框终->setDate(QDate(2026, 2, 28));
    w.组合框分组->setCurrentIndex(grouping);
    Click(&w, QStringLiteral("按钮查询"));
    QStringList shown;
    // Row 0 is the header, so rows are read from 1 and joined with '|', which keeps the empty
    // department or person cells visible.
    for (int row = 1; row < w.高级表格领用->RowCount(); ++row)
      shown << RowTexts(w.高级表格领用, row).join('|');
    QCOMPARE(shown, rows);
    QCOMPARE(w.标签合计->text(), total);
    if (grouping == 2) testing_support::Snapshot(&w, QStringLiteral("issue_stats_returns"));
  }

  // The month report and the close count the returns; a closed month keeps
  // the balance the returns left.
  void monthCloseAndReportCountTheReturns() {
    Book book;
    Fill(book);
    const booking::MonthActor actor{{QStringLiteral("admin"), QStringLiteral("月末结账"), {}},
                                    kSuperAdministratorRole};
    booking::MonthFigures next;
    // January is the first month to close, and its figures carry no returns because both returns
    // are dated in February.
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QCOMPARE(next.month, QDate(2026, 1, 1));
    QCOMPARE(next.backQuantity + next.sentBackQuantity, 0);
    QCOMPARE(int(booking::CloseMonth(Db(), next.month, actor, QDate(2026, 3, 2)).refusal),
             int(booking::MonthRefusal::None));
    // February becomes the next month only after January has been closed. Its opening of 10 is the
    // January closing balance.
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QCOMPARE(next.month, QDate(2026, 2, 1));
    QCOMPARE(next.openingQuantity, 10);
    QCOMPARE(next.sentBackQuantity, 3);
    QCOMPARE(Money(next.sentBackValue), QStringLiteral("9.00"));
    QCOMPARE(next.backQuantity, 2);
    QCOMPARE(Money(next.backValue), QStringLiteral("4.00"));
    QCOMPARE(next.closingQuantity, 9);
    QCOMPARE(Money(next.closingValue), Money(kLeft));
    {
      MonthCloseWindow w(TestSession());
      // Rows 3, 5 and 7 of the close window's figure grid are checked; their labels are part of
      // the expected text.
      QCOMPARE(RowTexts(w.高级表格数字, 3), QStringList({"退货", "3", "9.00"}));
      QCOMPARE(RowTexts(w.高级表格数字, 5), QStringList({"退库", "2", "4.00"}));
      QCOMPARE(RowTexts(w.高级表格数字, 7), QStringList({"期末", "9", Money(kLeft)}));
    }
    QStringList report;
    QVERIFY(store::MonthReport(Db(), QDate(2026, 2, 1), [&report](const store::Record& r) {
      // With i = 5, 7, …, 19 the loop reads 8 quantity/value pairs, the quantity at i and the
      // value at i + 1, in the order the next comment lists.
      for (int i = 5; i < 21; i += 2) report << QString::number(r.Integer(i)) + "/" + Money(r.Real(i + 1));
    }));
    // 期初, 入库, 出库, 销售, 盘点, 期末, 退库, 退货.
    QCOMPARE(report, QStringList({"10/" + Money(38 - 4 * (38.0 / 14)), "0/0.00", "0/0.00", "0/0.00", "0/0.00",
                                  "9/" + Money(kLeft), "2/4.00", "3/9.00"}));
    // Closing February stores 9 pens worth 22.14 in 月末结存 under '2026-02'. The two queries below
    // read that stored row.
    QCOMPARE(int(booking::CloseMonth(Db(), QDate(2026, 2, 1), actor, QDate(2026, 3, 2)).refusal),
             int(booking::MonthRefusal::None));
    QCOMPARE(book.Value("select 数量 from 月末结存 where 月份='2026-02'"), QStringLiteral("9"));
    QCOMPARE(Money(book.Value("select 金额 from 月末结存 where 月份='2026-02'").toDouble()), Money(kLeft));
    // A period starting after the closes begins from the kept balance.
    QCOMPARE(FlowRow(QDate(2026, 3, 1), QDate(2026, 3, 31)),
             QStringList({"A001", "9", Money(kLeft), "0", "0.00", "0", "0.00", "0", "0.00", "0", "0.00", "0",
                          "0.00", "9", Money(kLeft), "与库存账一致"}));
    MonthReportWindow w(TestSession());
    // The month is picked by its item data, the first day of the month, not by the text shown in
    // the combo box.
    w.组合框月份->setCurrentIndex(w.组合框月份->findData(QDate(2026, 2, 1)));
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(RowTexts(w.高级表格月结, 1),
             QStringList({"办公", "A001", "笔",   "黑",   "支",   "10",   Money(38 - 4 * (38.0 / 14)),
                          "0",    "0.00", "3",    "9.00", "0",    "0.00", "2",
                          "4.00", "0",    "0.00", "0",    "0.00", "9",    Money(kLeft)}));
  }

  void monthlyValuesNetTheReturns() {
    Book book;
    Fill(book);
    QStringList months;
    // For each month the callback gets its index from 0 and three values. Returns reduce the
    // month's figures: the supplier return shows as −9.00 in the first value and the department
    // return as −4.00 in the second.
    QVERIFY(
        store::MonthlyValues(Db(), QDate(2026, 1, 1), QDate(2026, 2, 28), [&months](const store::Record& r) {
          months << QStringList{QString::number(r.Integer(0)), Money(r.Real(1)), Money(r.Real(2)),
                                Money(r.Real(3))}
                        .join('|');
        }));
    QCOMPARE(months, QStringList({"0|50.00|" + Money(12 + 4 * (38.0 / 14)) + "|0.00", "1|-9.00|-4.00|0.00"}));
  }

  // The query windows list the returns as rows of their own when asked, and
  // net them in the summaries; the original row shows what came back.
  void queriesIncludeOrHideTheReturns_data() {
    QTest::addColumn<bool>("stockIn");
    QTest::addColumn<bool>("with");
    QTest::newRow("stock-out without") << false << false;
    QTest::newRow("stock-out with") << false << true;
    QTest::newRow("stock-in without") << true << false;
    QTest::newRow("stock-in with") << true << true;
  }
  // Runs each query window with and without its returns box ticked, then again in summary mode,
  // and the same totals must come out both ways.
  void queriesIncludeOrHideTheReturns() {
    QFETCH(bool, stockIn);
    QFETCH(bool, with);
    Book book;
    const Numbers n = Fill(book);
    // The window is created on the heap and owned by unique_ptr, so one code path can drive either
    // dialog through a common QDialog pointer and the two grid pointers.
    std::unique_ptr<QDialog> window;
    ui::Grid *grid = nullptr, *totals = nullptr;
    if (stockIn) {
      auto* w = new StockInQueryWindow(TestSession());
      w->选择框含退货->setChecked(with);
      grid = w->高级表格入库, totals = w->高级表格合计;
      window.reset(w);
    } else {
      auto* w = new StockOutQueryWindow(TestSession());
      w->选择框含退库->setChecked(with);
      grid = w->高级表格出库, totals = w->高级表格合计;
      window.reset(w);
    }
    Click(window.get(), QStringLiteral("按钮查询"));
    // Without returns there is a header plus the two purchases or the two issues. Ticking the box
    // adds one row for the return.
    QCOMPARE(grid->RowCount(), with ? 4 : 3);
    // The returned purchase is the second stock-in row, and the returned issue is the first
    // stock-out row. These rows carry the note of what came back and keep the original record
    // number as their key.
    const int original = stockIn ? 2 : 1;
    QCOMPARE(grid->RowNote(original), stockIn ? QStringLiteral("已退货 3") : QStringLiteral("已退库 2"));
    QCOMPARE(grid->RowKey(original), stockIn ? n.secondPurchase : n.firstIssue);
    if (with) {
      // The stock-in return row shows price 3, quantity −3 and amount −9. The stock-out return row
      // shows −2, charged to 办公室/张三.
      QCOMPARE(RowTexts(grid, 3), stockIn ? QStringList({"2026年2月5日", "A001", "办公", "笔", "黑", "支",
                                                         "3", "-3", "-9", "乙", "供方乙"})
                                          : QStringList({"2026年2月3日", "A001", "办公", "笔", "黑", "支",
                                                         "-2", "办公室", "张三"}));
      QCOMPARE(grid->RowKey(3), 0);  // no reversal of a return from here
      const QString note = grid->RowNote(3);
      QVERIFY2(note.contains(
                   stockIn ? QStringLiteral("退货记录第 1 号，退回第 %1 号入库记录").arg(n.secondPurchase)
                           : QStringLiteral("退库记录第 1 号，退回第 %1 号出库记录").arg(n.firstIssue)),
               qPrintable(note));
      QVERIFY2(note.contains(stockIn ? QStringLiteral("原因：有破损") : QStringLiteral("原因：多领了")),
               qPrintable(note));
      QVERIFY2(note.contains(QStringLiteral("admin")), qPrintable(note));
    }
    // Stock-in totals are 20 pens and 50.00 without returns, and 20 − 3 = 17 pens and 50 − 9 = 41
    // with them. Stock-out totals are 10 without and 10 − 2 = 8 with.
    QCOMPARE(totals->Text(0, stockIn ? 7 : 6), with ? (stockIn ? "17" : "8") : (stockIn ? "20" : "10"));
    if (stockIn) QCOMPARE(totals->Text(0, 8), with ? "41" : "50");
    if (with)
      testing_support::Snapshot(window.get(), stockIn ? QStringLiteral("stockin_query_returns")
                                                      : QStringLiteral("stockout_query_returns"));
    // After switching to summary mode and querying again, the single item row (row 1) must carry
    // the same totals as the detail view's totals grid.
    Click(window.get(), QStringLiteral("单选框汇总"));
    Click(window.get(), QStringLiteral("按钮查询"));
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(grid->Text(1, stockIn ? 7 : 6), with ? (stockIn ? "17" : "8") : (stockIn ? "20" : "10"));
    if (stockIn) QCOMPARE(grid->Text(1, 8), with ? "41" : "50");
  }

  // 物品退库 from its window: pick the issue, type the quantity and reason,
  // book it, print the slip; too many is refused in words.
  void returnFromDepartmentWindow() {
    Book book;
    const Numbers n = Fill(book, false);
    Messages messages;
    ReturnFromDeptWindow w(TestSession());
    // Opened on the first department, its issues listed.
    QCOMPARE(w.组合框单位->currentText(), QStringLiteral("办公室"));
    // The department's list has a header plus the one issue of 6. Its columns after the unit read
    // issued 6, returned 0, returnable 6, unit cost 2.0000.
    QCOMPARE(w.高级表格原记录->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格原记录, 1),
             QStringList({QString::number(n.firstIssue), "2026年1月10日", "A001", "笔", "黑", "支", "6", "0",
                          "6", "2.0000", "办公室", "张三"}));
    // The department's only issue that can come back is chosen already.
    QCOMPARE(w.ChosenRow(), 1);
    // With the cursor cleared, saving must be refused with a message and nothing stored, even
    // though the window had chosen a row on its own.
    w.高级表格原记录->SetCursorRow(-1);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.LastText(), QStringLiteral("请先在列表中选择要退库的原记录。"));
    // A scanned code and Enter: the item's only row is chosen.
    w.编辑框编码->setText(kCode);
    // Pressing Return in the code box chooses the row again. The selection label then reports the
    // 6 that can still come back.
    QTest::keyClick(w.编辑框编码, Qt::Key_Return);
    QCOMPARE(w.ChosenRow(), 1);
    QVERIFY2(w.标签所选->text().contains(QStringLiteral("还可退库 6")), qPrintable(w.标签所选->text()));
    w.日期框退回->setDateTime(On(2, 3));
    // Seven is one more than the 6 returnable, so the save is refused with the limit spelled out,
    // and 退库记录 stays empty.
    w.编辑框数量->setText(QStringLiteral("7"));
    w.编辑框原因->setText(QStringLiteral("多领了"));
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.LastText(), QStringLiteral("退库数量超过了可退库的数量（这条记录最多还能退库 6）。"));
    QCOMPARE(book.Count(QStringLiteral("退库记录")), 0);
    w.编辑框数量->setText(QStringLiteral("2"));
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(w.标签结果->text(), QStringLiteral("已退库：退库记录第 1 号，A001 笔 数量 2，金额 4.00。"));
    QCOMPARE(book.Count(QStringLiteral("退库记录")), 1);
    // After the return of 2, columns 6 to 8 of the original row read issued 6, returned 2, still
    // returnable 4. The stored value is 2 × 2.0000 = 4.00.
    QCOMPARE(RowTexts(w.高级表格原记录, 1).mid(6, 3), QStringList({"6", "2", "4"}));
    QCOMPARE(testing_support::LoggedActions(), QStringList({"退库 by admin"}));
    QVERIFY(w.按钮打印->isEnabled());
    testing_support::Snapshot(&w, QStringLiteral("return_from_department"));
    QString printed;
    QTemporaryDir dir;
    // The print handler writes the slip to a PDF in a temporary directory and keeps its text. It
    // is reset to nullptr right after the click, before the lambda's captured locals go out of
    // scope.
    ui::SetPrintHandler([&](const ui::PrintJob& job, ui::PrintMode) {
      const QString path = dir.filePath(QStringLiteral("slip.pdf"));
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) printed = testing_support::PdfText(path);
    });
    Click(&w, QStringLiteral("按钮打印"));
    ui::SetPrintHandler(nullptr);
    for (const QString& words :
         {QStringLiteral("退库单"), QStringLiteral("No. 000001"), QStringLiteral("退库日期：2026年2月3日"),
          QStringLiteral("原出库记录：第 %1 号（2026年1月10日）").arg(n.firstIssue),
          QStringLiteral("领用部门：办公室"), QStringLiteral("领用人员：张三"),
          QStringLiteral("原因：多领了"), QStringLiteral("退回人（签字）"), QStringLiteral("收货人（签字）"),
          QStringLiteral("4.00")})
      QVERIFY2(printed.contains(words), qPrintable(words + QStringLiteral(" not in:\n") + printed));
    // The test also requires that Messages reports no unexpected message over the whole run.
    QVERIFY(messages.Unexpected().isEmpty());
  }

  // 物品退货: refused when the ledger cannot give the value, stored when it can.
  void returnToSupplierWindow() {
    Book book;
    const Numbers n = Fill(book, false);
    Messages messages;
    ReturnToSupplierWindow w(TestSession());
    // The supplier filter opens on 全部 and shows a header plus both purchases. Choosing 供方乙 and
    // querying again leaves only the second purchase.
    QCOMPARE(w.组合框单位->currentText(), QStringLiteral("全部"));
    QCOMPARE(w.高级表格原记录->RowCount(), 3);
    w.组合框单位->setCurrentText(QStringLiteral("供方乙"));
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(w.高级表格原记录->RowCount(), 2);
    QCOMPARE(w.高级表格原记录->RowKey(1), n.secondPurchase);
    w.高级表格原记录->SetCursorRow(1);
    // 10 on hand are worth 38 − 4 × 38/14 = 27.14: all 10 at 3 would be 30.
    w.日期框退回->setDateTime(On(2, 5));
    // Sending back 10 at the original price of 3 would take out 30.00 when the stock is worth only
    // 27.14, so the ledger value would go below zero and the save is refused.
    w.编辑框数量->setText(QStringLiteral("10"));
    w.编辑框原因->setText(QStringLiteral("有破损"));
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.LastText(), QStringLiteral("按原入库价格退货后，库存数量或金额将小于零，不能退货。"));
    QCOMPARE(book.Count(QStringLiteral("退货记录")), 0);
    // Three pens at 3 take out 9.00, which the 27.14 on hand can cover, so the return is stored
    // and stock drops from 10 to 7.
    w.编辑框数量->setText(QStringLiteral("3"));
    w.编辑框原因->setText(QStringLiteral("有破损"));
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(w.标签结果->text(), QStringLiteral("已退货：退货记录第 1 号，A001 笔 数量 3，金额 9.00。"));
    QCOMPARE(book.Value("select 数量 from 库存记录 where 物品编码='A001'"), QStringLiteral("7"));
    testing_support::Snapshot(&w, QStringLiteral("return_to_supplier"));
    QString printed;
    QTemporaryDir dir;
    // This uses the same capture-and-reset print handler as the department slip; here the slip
    // must name the supplier and carry both signature lines.
    ui::SetPrintHandler([&](const ui::PrintJob& job, ui::PrintMode) {
      const QString path = dir.filePath(QStringLiteral("slip.pdf"));
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) printed = testing_support::PdfText(path);
    });
    Click(&w, QStringLiteral("按钮打印"));
    ui::SetPrintHandler(nullptr);
    for (const QString& words :
         {QStringLiteral("退货单"), QStringLiteral("购进单位：供方乙"), QStringLiteral("经办人（签字）"),
          QStringLiteral("供货单位（签字）"), QStringLiteral("原因：有破损"), QStringLiteral("9.00")})
      QVERIFY2(printed.contains(words), qPrintable(words + QStringLiteral(" not in:\n") + printed));
    QVERIFY(messages.Unexpected().isEmpty());
  }
};

// QTEST_MAIN supplies main() and a QApplication, which initTestCase's qApp and the widgets need.
QTEST_MAIN(ReturnReportsTest)
#include "test_return_reports.moc"
