// The statistics reports against figures worked out from the fixture's own
// rows: stock value by category, issues by department and person with the
// estimated part, and the stock flow with its ledger check.
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>

#include "booking/CountBooking.h"
#include "booking/Reversal.h"
#include "queries/IssueStatsWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockValueWindow.h"
#include "tests/report_book.h"
#include "tests/support/Fixture.h"

using namespace report_book;
using testing_support::Book;
using testing_support::Db;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

QString Money(double v) {
  // Anything within half a cent of zero prints as 0.00, so a rounding residue such as -0.004 never
  // shows as "-0.00".
  return QString::number(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

// Both ends are inclusive.
bool Within(const QDate& day, const QDate& from, const QDate& to) {
  return day >= from && day <= to;
}

}  // namespace

class ReportsTest : public QObject {
  Q_OBJECT
 private slots:
  void stockValueSumsEachCategory_data() {
    QTest::addColumn<bool>("detail");
    QTest::newRow("with items") << true;
    QTest::newRow("categories only") << false;
  }
  void stockValueSumsEachCategory() {
    QFETCH(bool, detail);
    Book book;
    Fill(book);
    StockValueWindow w(TestSession());
    w.选择框明细->setChecked(detail);
    const QMap<QString, Ledger> ledgers = Ledgers();
    QStringList expected;
    qint64 allQuantity = 0;
    double allAmount = 0;
    // Categories in the order the grid shows them, each followed by its subtotal line.
    for (const QString& category : {QStringLiteral("办公"), QStringLiteral("清洁")}) {
      qint64 quantity = 0;
      double amount = 0;
      for (const Item& item : Items()) {
        if (item.category != category) continue;
        const Ledger l = ledgers.value(item.code);
        if (detail) expected << item.code + "|" + QString::number(l.quantity) + "|" + Money(l.amount);
        quantity += l.quantity, amount += l.amount;
      }
      expected << "小计|" + QString::number(quantity) + "|" + Money(amount);
      allQuantity += quantity, allAmount += amount;
    }
    QStringList shown;
    for (int row = 1; row < w.高级表格汇总->RowCount(); ++row) {
      const QStringList t = RowTexts(w.高级表格汇总, row);
      // Only the code (or subtotal label), quantity and amount columns are compared; the other
      // columns are not checked.
      shown << t[1] + "|" + t[5] + "|" + t[6];
    }
    QCOMPARE(shown, expected);
    // The grand total is the row under the grid; every item has one unit.
    QCOMPARE(RowTexts(w.高级表格合计, 0),
             QStringList({"合计", "", "", "", "", QString::number(allQuantity), Money(allAmount),
                          Money(allAmount / double(allQuantity))}));
    if (detail) testing_support::Snapshot(&w, "stock_value");
  }

  void issuesGroupAndCost_data() {
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("category");
    // Grouping 0 is by department, 1 by person and 2 by both.
    QTest::newRow("by department, all") << 0 << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QString();
    QTest::newRow("by person, spring") << 1 << QDate(2026, 2, 1) << QDate(2026, 3, 31) << QString();
    QTest::newRow("both, 办公 only") << 2 << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                     << QStringLiteral("办公");
    QTest::newRow("by person, february") << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 28) << QString();
  }
  void issuesGroupAndCost() {
    QFETCH(int, grouping);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, category);
    Book book;
    Fill(book);
    IssueStatsWindow w(TestSession());
    w.日期框始->setDate(from);
    w.日期框终->setDate(to);
    w.组合框分组->setCurrentIndex(grouping);
    if (!category.isEmpty()) {
      w.选择框类别->setChecked(true);
      w.组合框类别->setCurrentText(category);
    }
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);

    struct Sum {
      qint64 quantity = 0;
      double cost = 0, estimated = 0;
    };
    QMap<QString, Sum> groups;
    Sum all;
    for (const Out& out : Outs()) {
      if (!Within(out.day, from, to)) continue;
      const auto item =
          std::find_if(Items().begin(), Items().end(), [&](const Item& i) { return i.code == out.code; });
      if (!category.isEmpty() && item->category != category) continue;
      // The dimension not grouped on stays blank, so grouping by department gives "dept|" and
      // grouping by person "|person"; the keys then sort in QMap order, which must match the
      // grid's row order.
      const QString key =
          QStringList{grouping == 1 ? QString() : out.department, grouping == 0 ? QString() : out.person}
              .join("|");
      for (Sum* s : {&groups[key], &all}) {
        s->quantity += out.quantity;
        s->cost += IssueCost(out);
        // An issue without a unit cost is valued at today's price, and that part is also summed
        // separately as the estimate.
        if (!out.unitCost) s->estimated += IssueCost(out);
      }
    }
    QStringList expected, shown;
    for (auto it = groups.begin(); it != groups.end(); ++it)
      expected << it.key() + "|" + QString::number(it->quantity) + "|" + Money(it->cost) + "|" +
                      (it->estimated != 0 ? Money(it->estimated) : QString()) + "||";  // no returns
    for (int row = 1; row < w.高级表格领用->RowCount(); ++row)
      shown << RowTexts(w.高级表格领用, row).join("|");
    QCOMPARE(shown, expected);
    QVERIFY2(w.标签合计->text().contains(QStringLiteral("成本 ") + Money(all.cost)),
             qPrintable(w.标签合计->text()));
    // The total names the estimated part exactly when there is one.
    QCOMPARE(w.标签合计->text().contains(Money(all.estimated) + QStringLiteral(" 是按今日单价估算的")),
             all.estimated != 0);
    // "估算" appears in the label exactly when some cost is estimated.
    QCOMPARE(w.标签合计->text().contains(QStringLiteral("估算")), all.estimated != 0);
    if (grouping == 2) testing_support::Snapshot(&w, "issue_stats");
  }

  void aReversalLeavesNothingBehind() {
    Book book;
    Fill(book);
    IssueStatsWindow w(TestSession());
    w.日期框始->setDate(QDate(2026, 2, 11));
    w.日期框终->setDate(QDate(2026, 2, 28));
    w.组合框分组->setCurrentIndex(2);
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    // A header plus one row: the issue and its reversal in that span net to 0 quantity and 0.00
    // cost.
    QCOMPARE(w.高级表格领用->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格领用, 1), QStringList({"后勤部", "王五", "0", "0.00", "", "", ""}));
  }

  // A stocktake books its shortage as an issue to the department "盘亏" by
  // whoever posted it. It is no department's or person's issue: the report
  // shows it on a line of its own, its reversal with it, while the stock
  // flow keeps it among the issues, where it meets the ledger.
  void stocktakeShortageStandsApart_data() {
    QTest::addColumn<int>("grouping");
    QTest::newRow("by department") << 0;
    QTest::newRow("by person") << 1;
    QTest::newRow("by both") << 2;
  }
  void stocktakeShortageStandsApart() {
    QFETCH(int, grouping);
    Book book;
    Fill(book);
    // This span covers every row of the fixture.
    const QDate from(2000, 1, 1), to(2099, 12, 31);
    IssueStatsWindow w(TestSession());
    w.日期框始->setDate(from);
    w.日期框终->setDate(to);
    w.组合框分组->setCurrentIndex(grouping);
    // Each call reruns the query and returns the grid rows, the totals row and the total label, so
    // the states before and after can be compared whole.
    const auto shown = [&w] {
      QTest::mouseClick(w.按钮查询, Qt::LeftButton);
      QStringList rows;
      for (int row = 1; row < w.高级表格领用->RowCount(); ++row)
        rows << RowTexts(w.高级表格领用, row).join("|");
      return rows << RowTexts(w.高级表格合计, 0).join("|") << w.标签合计->text();
    };
    const QStringList before = shown();
    QVERIFY(w.标签盘点->text().isEmpty());

    // A count that finds 5 of A001 missing, posted by admin.
    const store::Entry entry{QStringLiteral("admin"), QStringLiteral("库存盘点"), {}, 0};
    const QMap<QString, Ledger> ledgers = Ledgers();
    qint64 count = 0;
    QVERIFY(booking::StartCount(Db(), {}, entry, &count));
    // Item 1 is counted 5 short and items 2 and 3 as booked, so exactly one shortage is booked.
    QVERIFY(booking::KeepCounted(
        Db(), count,
        {{1, ledgers["A001"].quantity - 5}, {2, ledgers["A002"].quantity}, {3, ledgers["B001"].quantity}}));
    const booking::CountPosting posting =
        booking::PostCount(Db(), count, entry, booking::MovedItems::TakeCount);
    QVERIFY(posting.posted);
    QCOMPARE(posting.booked.size(), 1);
    QCOMPARE(book.Value("select 领用部门 from 出库记录 where 编号=?", {posting.booked.first().number}),
             booking::kShortage);

    // The shortage leaves the grid, the totals and the label exactly as they were.
    QCOMPARE(shown(), before);
    QCOMPARE(w.标签盘点->text(), QStringLiteral("盘点盘亏另计（不在上表和合计中）：数量 5，成本 %1")
                                     .arg(Money(5 * TodayUnit("A001"))));
    if (grouping == 2) testing_support::Snapshot(&w, "issue_stats_stocktake");

    StockFlowWindow flow(TestSession());
    flow.日期框始->setDate(from);
    flow.日期框终->setDate(to);
    QTest::mouseClick(flow.按钮查询, Qt::LeftButton);
    QCOMPARE(flow.标签核对->text(), QStringLiteral("与库存账一致"));
    qint64 issued = 0;
    for (const Out& out : Outs()) issued += out.quantity;
    // Column 10 of the flow totals holds the issued quantity, which counts the shortage: the
    // fixture's issues plus 5.
    QCOMPARE(flow.高级表格合计->Text(0, 10), QString::number(issued + 5));

    // Its reversal goes with it, never to a department.
    const booking::ReversalOutcome undone = booking::ReverseStockOut(
        Db(), posting.booked.first().number, QStringLiteral("数错了"), booking::Reverser{entry, true});
    // The reversal must go through without being refused; the shortage line then shows 0 and 0.00.
    QCOMPARE(int(undone.refusal), int(booking::Refusal::None));
    QCOMPARE(shown(), before);
    QCOMPARE(w.标签盘点->text(), QStringLiteral("盘点盘亏另计（不在上表和合计中）：数量 0，成本 0.00"));
  }

  void stockFlowAddsUpPerItem_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("february") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("march on") << QDate(2026, 3, 1) << QDate(2026, 12, 31);
    QTest::newRow("everything") << QDate(2025, 1, 1) << QDate(2026, 12, 31);
  }
  void stockFlowAddsUpPerItem() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    Book book;
    Fill(book);
    StockFlowWindow w(TestSession());
    w.日期框始->setDate(from);
    w.日期框终->setDate(to);
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    // Opening, in, issued, sold, closing: quantity and value each.
    double estimated = 0;
    QStringList expected;
    for (const Item& item : Items()) {
      // f holds opening quantity and value (0,1), in (2,3), issued (4,5), sold (6,7) and closing
      // (8,9).
      std::array<double, 10> f{};
      for (const In& in : Ins()) {
        if (in.code != item.code) continue;
        const double v = in.price * in.quantity;
        // Movements before the start date build the opening balance, and those inside the span go
        // to their own column.
        if (in.day < from) f[0] += in.quantity, f[1] += v;
        if (Within(in.day, from, to)) f[2] += in.quantity, f[3] += v;
      }
      for (const Out& out : Outs()) {
        if (out.code != item.code) continue;
        if (out.day < from) f[0] -= out.quantity, f[1] -= IssueCost(out);
        if (Within(out.day, from, to)) {
          f[4] += out.quantity, f[5] += IssueCost(out);
          if (!out.unitCost) estimated += IssueCost(out);
        }
      }
      for (const Sale& s : Sales()) {
        if (s.code != item.code) continue;
        // Sales are valued at their own unit cost, while issues go through IssueCost.
        if (s.day < from) f[0] -= s.quantity, f[1] -= s.quantity * s.unitCost;
        if (Within(s.day, from, to)) f[6] += s.quantity, f[7] += s.quantity * s.unitCost;
      }
      f[8] = f[0] + f[2] - f[4] - f[6];
      f[9] = f[1] + f[3] - f[5] - f[7];
      // The grid's order, with the returns (none in this book) after stock-in and issue.
      const std::array<double, 14> g{f[0], f[1], f[2], f[3], 0, 0, f[4], f[5], 0, 0, f[6], f[7], f[8], f[9]};
      QStringList texts{item.code};
      // Even positions are quantities, printed as integers; odd positions are money.
      for (int i = 0; i < 14; ++i) texts << (i % 2 ? Money(g[i]) : QString::number(qint64(g[i])));
      expected << texts.join("|");
    }
    QStringList shown;
    for (int row = 1; row < w.高级表格进出存->RowCount(); ++row) {
      QStringList t = RowTexts(w.高级表格进出存, row);
      // The three columns after the code are not part of the expected text and are removed.
      t.remove(1, 3);
      shown << t.join("|");
    }
    QCOMPARE(shown, expected);
    // The totals row under the grid adds up every column; one unit throughout.
    QStringList total = RowTexts(w.高级表格合计, 0);
    QCOMPARE(total.mid(0, 4), QStringList({"合计", "", "", ""}));
    for (int i = 0; i < 14; ++i) {
      double sum = 0;
      // The expected totals add the rounded texts of each row, just as a reader would add up the
      // grid.
      for (const QString& row : expected) sum += row.split('|')[i + 1].toDouble();
      QCOMPARE(total[4 + i], i % 2 ? Money(sum) : QString::number(qint64(sum)));
    }
    QCOMPARE(w.标签核对->text(), QStringLiteral("与库存账一致"));
    QCOMPARE(w.标签估算->text().contains(Money(estimated)), estimated != 0);
    QCOMPARE(w.标签估算->text().isEmpty(), estimated == 0);
    // The snapshot is taken only for the span starting in 2025.
    if (from.year() == 2025) testing_support::Snapshot(&w, "stock_flow");
  }

  void stockFlowShowsALedgerThatDisagrees() {
    Book book;
    Fill(book);
    // The ledger gets 3 units and 7.50 more than the movements support, so the check reports the
    // flow minus the ledger: -3 and -7.50.
    book.Exec("update 库存记录 set 数量=数量+3, 金额=金额+7.5 where 物品编码='B001'");
    StockFlowWindow w(TestSession());
    // Only the start date is set; the end date stays at the window's default.
    w.日期框始->setDate(QDate(2026, 1, 1));
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    QCOMPARE(w.标签核对->text(), QStringLiteral("与库存账不一致：1 种物品相差数量 -3，金额 -7.50"));
  }
};

QTEST_MAIN(ReportsTest)
#include "test_reports.moc"
