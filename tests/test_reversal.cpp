// Reversing posted bookings in the booking layer: the opposite movement,
// the ledger before and after, the refusals that store nothing, the rights
// of the two roles and the log entry.
#include <QTest>

#include "booking/Booking.h"
#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

using booking::Refusal;
using store::Movement;
using testing_support::Book;

namespace {

// Every booking in these tests is dated kDay.
const QDateTime kDay(QDate(2015, 2, 1), QTime(9, 0, 0));
const QString kCode = QStringLiteral("0102");
// kAdmin reverses with administrator rights.
const booking::Reverser kAdmin{{QStringLiteral("admin"), QStringLiteral("入库情况查询"), {}}, true};
// kClerk reverses as operator 小王, without administrator rights.
const booking::Reverser kClerk{{QStringLiteral("小王"), QStringLiteral("入库情况查询"), {}}, false};

// Returns the highest 编号 in the table, which is the row just booked while numbers rise. The
// helpers below return it instead of the outcome's number.
qint64 LastNumber(const QString& table) {
  qint64 number = 0;
  if (!store::ReadRows(Db(), QStringLiteral("select max(编号) from %1").arg(table), {},
                       [&](const store::Record& r) { number = r.Integer(0); }))
    qWarning("read failed");
  return number;
}

// Every booking is entered in window 物品购进登记 by the given user. That user is what the rights tests
// turn on.
store::Entry By(const QString& who) {
  return {who, QStringLiteral("物品购进登记"), {}};
}

qint64 In(qint64 quantity, double price, const QString& who = QStringLiteral("admin")) {
  store::StockIn in{.date = kDay,
                    .supplier = QStringLiteral("文汇商行"),
                    .code = kCode,
                    .price = price,
                    .quantity = quantity,
                    .receiver = QStringLiteral("张三"),
                    .entry = By(who)};
  if (booking::Book(Db(), in).result != booking::Result::Stored) qWarning("stock-in refused");
  return LastNumber(QStringLiteral("入库记录"));
}

qint64 Out(qint64 quantity, const QString& who = QStringLiteral("admin")) {
  if (booking::Book(Db(), store::StockOut{.date = kDay,
                                          .code = kCode,
                                          .quantity = quantity,
                                          .department = QStringLiteral("办公室"),
                                          .person = QStringLiteral("张三"),
                                          .entry = By(who)})
          .result != booking::Result::Stored)
    qWarning("stock-out refused");
  return LastNumber(QStringLiteral("出库记录"));
}

qint64 Sell(qint64 quantity, double amount) {
  if (booking::Book(Db(), store::Sale{.date = kDay,
                                      .code = kCode,
                                      .quantity = quantity,
                                      .amount = amount,
                                      .department = QStringLiteral("门市部"),
                                      .entry = By(QStringLiteral("admin"))})
          .result != booking::Result::Stored)
    qWarning("sale refused");
  return LastNumber(QStringLiteral("销售记录"));
}

// A failed read or a missing row gives {-1, -1}, unlike an empty ledger's {0, 0}.
std::pair<qint64, double> Ledger() {
  std::optional<store::LedgerRow> row;
  if (!store::ReadLedgerRow(Db(), kCode, &row) || !row) return {-1, -1};
  return {row->quantity, row->value};
}

int Rows(Book& book, const QString& table) {
  return book.Count(table);
}

}  // namespace

// One row's fields joined by '/', numbers in the store's own text form:
// an engine's own cast of a real to text differs ("4.0" or "4").
QString Fields(const QString& sql, const QVariantList& values) {
  QStringList fields;
  const bool read = store::ReadRows(Db(), sql, values, [&fields](const store::Record& r) {
    for (int i = 0; i < r.FieldCount(); ++i) fields << r.Text(i);
  });
  // "not read" makes a failed read show up in the comparison's output.
  return read ? fields.join(u'/') : QStringLiteral("not read");
}

class ReversalTest : public QObject {
  Q_OBJECT

 private slots:
  void stockInReversedAtItsOwnPrice() {
    Book book;
    // 10 at 2.5 plus 4 at 4 make 14 worth 41.
    In(10, 2.5);
    const qint64 second = In(4, 4);
    QCOMPARE(Ledger(), std::make_pair(qint64(14), 41.0));
    const auto done = booking::ReverseStockIn(Db(), second, QStringLiteral("价格录错"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    // The reversal takes out 4 × 4 = 16 at the row's own price, not 4 at the average, leaving 10
    // worth 25.
    QCOMPARE(Ledger(), std::make_pair(qint64(10), 25.0));
    // The reversal row carries −4 at price 4, the reversed row's number, the reason and who
    // entered it.
    QCOMPARE(Fields(QStringLiteral("select 数量,价格,冲销编号,冲销原因,录入人员 from 入库记录 where 编号=?"),
                    {done.number}),
             QStringLiteral("-4/4/%1/价格录错/admin").arg(second));
    // The detail sums net out: 10 × 2.5 left.
    QCOMPARE(book.Value(QStringLiteral("select sum(价格*数量) from 入库记录")).toDouble(), 25.0);
  }

  void stockOutReversedAtTheCostItLeftAt() {
    Book book;
    In(10, 3);
    const qint64 issue = Out(4);
    In(10, 6);  // the unit value moves on to 4.5 after the issue
    // The issue takes 4 × 3 = 12, leaving 6 worth 18. Adding 10 at 6 makes 16 worth 78.
    QCOMPARE(Ledger(), std::make_pair(qint64(16), 78.0));
    const auto done = booking::ReverseStockOut(Db(), issue, QStringLiteral("领错了"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    // The reversal puts back 4 × 3 = 12 at the cost the issue left at: 20 worth 90.
    QCOMPARE(Ledger(), std::make_pair(qint64(20), 90.0));
    QCOMPARE(Fields(QStringLiteral("select 数量,单位成本 from 出库记录 where 编号=?"), {done.number}),
             QStringLiteral("-4/3"));
  }

  // The issue took quantity × its unit value out of the ledger, unrounded;
  // its reversal gives back that very value, so the ledger's 金额 is what it
  // was before the issue, to the last bit.
  void stockOutReversalGivesBackExactlyWhatItTook_data() {
    QTest::addColumn<QList<qint64>>("quantities");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<qint64>("issued");
    // 3×6 + 4×7 = 46. Each row names the stock's quantity and value, and how many are issued.
    QTest::newRow("7 worth 46, all out") << QList<qint64>{3, 4} << QList<double>{6, 7} << qint64(7);
    QTest::newRow("7 worth 46, 4 out") << QList<qint64>{7} << QList<double>{6.571428571429} << qint64(4);
    QTest::newRow("7 worth 23, 5 out") << QList<qint64>{3, 4} << QList<double>{3, 3.5} << qint64(5);
    QTest::newRow("10 worth 46, 7 out") << QList<qint64>{10} << QList<double>{4.6} << qint64(7);
    QTest::newRow("11 worth 28.03, 6 out") << QList<qint64>{3, 8} << QList<double>{1.37, 2.99} << qint64(6);
  }
  void stockOutReversalGivesBackExactlyWhatItTook() {
    QFETCH(QList<qint64>, quantities);
    QFETCH(QList<double>, prices);
    QFETCH(qint64, issued);
    Book book;
    for (qsizetype i = 0; i < quantities.size(); ++i) In(quantities[i], prices[i]);
    const auto before = Ledger();
    const qint64 issue = Out(issued);
    // Only the quantity is checked after the issue, because the value taken is unrounded.
    QVERIFY(Ledger().first == before.first - issued);
    const auto done = booking::ReverseStockOut(Db(), issue, QStringLiteral("领错了"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    const auto after = Ledger();
    QCOMPARE(after.first, before.first);
    // Exact, not within a tolerance: the 17 digits of a double name it.
    QCOMPARE(QString::number(after.second, 'g', 17), QString::number(before.second, 'g', 17));
  }

  void oldIssueWithoutCostUsesTheCurrentUnitValue() {
    Book book;
    In(10, 3);
    const qint64 issue = Out(4);
    // Clearing 单位成本 makes the issue look like one booked before issues stored their cost.
    book.Exec(QStringLiteral("update 出库记录 set 单位成本=null where 编号=?"), {issue});
    In(2, 12);  // 6 × 3 + 24 = 42 over 8: 5.25
    std::optional<store::Booked> row;
    QVERIFY(store::ReadBooked(Db(), Movement::StockOut, issue, &row) && row);
    QVERIFY(!row->unitValue);
    // With no stored cost, ReturnUnitValue falls back to the current average of 5.25.
    QCOMPARE(booking::ReturnUnitValue(Db(), *row), 5.25);
    QCOMPARE(booking::ReverseStockOut(Db(), issue, QStringLiteral("旧账"), kAdmin).refusal, Refusal::None);
    // 8 worth 42 plus 4 × 5.25 = 21 makes 12 worth 63.
    QCOMPARE(Ledger(), std::make_pair(qint64(12), 63.0));
  }

  void saleReversedWithItsAmountAtItsPrice() {
    Book book;
    In(10, 2);
    const qint64 sale = Sell(3, 15);
    // The sale of 3 takes 3 × 2 = 6 out of the ledger, whatever amount it was sold for.
    QCOMPARE(Ledger(), std::make_pair(qint64(7), 14.0));
    const auto done = booking::ReverseSale(Db(), sale, QStringLiteral("退货"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    // The reversal puts 3 back at the item price 2, not at the 15 of the sale.
    QCOMPARE(Ledger(), std::make_pair(qint64(10), 20.0));
    // The reversal row negates quantity and amount but keeps the price.
    QCOMPARE(
        Fields(QStringLiteral("select 数量,物品价格,销售金额 from 销售记录 where 编号=?"), {done.number}),
        QStringLiteral("-3/2/-15"));
    // The gross profit nets out: amount less cost is 0 over both rows.
    QCOMPARE(book.Value(QStringLiteral("select sum(销售金额)-sum(数量*物品价格) from 销售记录")).toDouble(),
             0.0);
  }

  void refusalsStoreNothing_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("refusal");
    QTest::newRow("reversal of a reversal") << "reversal" << int(Refusal::IsReversal);
    QTest::newRow("reversed twice") << "twice" << int(Refusal::AlreadyReversed);
    QTest::newRow("goods partly issued") << "issued" << int(Refusal::WouldGoNegative);
    QTest::newRow("row gone") << "gone" << int(Refusal::Gone);
    QTest::newRow("operator, someone else's row") << "others" << int(Refusal::NotYours);
    QTest::newRow("no reason") << "noreason" << int(Refusal::NoReason);
  }
  void refusalsStoreNothing() {
    QFETCH(QString, setup);
    QFETCH(int, refusal);
    Book book;
    // The target is a stock-in of 10 at 2. Each setup changes the target, the reverser or the
    // reason.
    qint64 target = In(10, 2);
    booking::Reverser by = kAdmin;
    QString reason = QStringLiteral("原因");
    if (setup == "reversal") {
      // The target becomes the reversal row, so the test reverses a reversal.
      target = booking::ReverseStockIn(Db(), target, reason, kAdmin).number;
      QVERIFY(target > 0);
    } else if (setup == "twice") {
      // 5 more keep stock on hand after the first reversal, so only the row being already reversed
      // stands against the second.
      In(5, 2);
      QCOMPARE(booking::ReverseStockIn(Db(), target, reason, kAdmin).refusal, Refusal::None);
    } else if (setup == "issued") {
      // Issuing 1 leaves 9, fewer than the 10 the reversal would take out.
      Out(1);
    } else if (setup == "gone") {
      // Deleted directly, so the booking layer finds no such row.
      book.Exec(QStringLiteral("delete from 入库记录 where 编号=?"), {target});
    } else if (setup == "others") {
      by = kClerk;
    } else if (setup == "noreason") {
      reason = QStringLiteral("  ");
    }
    // Ledger, row count and log count are taken before the attempt, to show the refusal changed
    // none of them.
    const auto ledger = Ledger();
    const int in = Rows(book, QStringLiteral("入库记录"));
    const int log = Rows(book, QStringLiteral("操作日志"));
    QCOMPARE(int(booking::ReverseStockIn(Db(), target, reason, by).refusal), refusal);
    // Every refusal has a text to show the user.
    QVERIFY(!booking::RefusalText(Refusal(refusal)).isEmpty());
    QCOMPARE(Ledger(), ledger);
    QCOMPARE(Rows(book, QStringLiteral("入库记录")), in);
    QCOMPARE(Rows(book, QStringLiteral("操作日志")), log);
    QVERIFY(!Db().InTransaction());
  }

  // An administrator may reverse anyone's row. An operator may reverse only rows entered under
  // their own name.
  void rightsOfTheTwoRoles_data() {
    QTest::addColumn<QString>("enteredBy");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("admin, own") << "admin" << true << true;
    QTest::newRow("admin, operator's") << "小王" << true << true;
    QTest::newRow("operator, own") << "小王" << false << true;
    QTest::newRow("operator, admin's") << "admin" << false << false;
    QTest::newRow("operator, no trail") << "" << false << false;
  }
  void rightsOfTheTwoRoles() {
    QFETCH(QString, enteredBy);
    QFETCH(bool, administrator);
    QFETCH(bool, allowed);
    Book book;
    In(5, 1);
    // The issue is entered under enteredBy, which is the name the rights are checked against.
    const qint64 issue = Out(2, enteredBy);
    const booking::Reverser by{{administrator ? QStringLiteral("admin") : QStringLiteral("小王"), {}, {}},
                               administrator};
    const auto done = booking::ReverseStockOut(Db(), issue, QStringLiteral("错"), by);
    QCOMPARE(done.refusal == Refusal::None, allowed);
    // 5 in and 2 out leave 3. An allowed reversal brings the quantity back to 5.
    QCOMPARE(Ledger().first, allowed ? qint64(5) : qint64(3));
  }

  void zeroQuantityLeftoverIsClearedAndLogged() {
    Book book;
    // Moving averages leave crumbs: the ledger holds a hair more than the
    // purchase brought in, so taking the purchase back leaves value without quantity.
    In(3, 1);
    book.Exec(QStringLiteral("update 库存记录 set 金额=3.0000000001 where 物品编码=?"), {kCode});
    const qint64 first = qint64(book.Value(QStringLiteral("select min(编号) from 入库记录")).toLongLong());
    // Reversing 3 at 1 takes 3 of quantity and 3 of value, leaving 0.0000000001 of value with no
    // quantity.
    const auto done = booking::ReverseStockIn(Db(), first, QStringLiteral("整批退回"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    // The reversal reports the crumb as leftover, clears it, and logs it as 已清零 alongside the
    // reason.
    QVERIFY(done.leftover != 0);
    QCOMPARE(Ledger(), std::make_pair(qint64(0), 0.0));
    const QString text = book.Value(QStringLiteral("select 内容 from 操作日志 where 动作='冲销'"));
    QVERIFY2(text.contains(QStringLiteral("已清零")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("整批退回")));
  }

  void logEntryNamesTheReversalAndItsReason() {
    Book book;
    const qint64 in = In(2, 5);
    const auto done = booking::ReverseStockIn(Db(), in, QStringLiteral("重复录入"), kAdmin);
    QCOMPARE(done.refusal, Refusal::None);
    QList<store::LogEntry> entries;
    // Only entries whose action is 冲销 are read.
    QVERIFY(store::ReadLog(Db(), {{}, {}, {}, QStringLiteral("冲销")},
                           [&](const store::LogEntry& e) { entries << e; }));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].user, QStringLiteral("admin"));
    // The entry's record names the reversal row, and its text names the row it reversed.
    QCOMPARE(entries[0].record, QStringLiteral("入库记录 %1").arg(done.number));
    QVERIFY(entries[0].text.contains(QStringLiteral("入库记录 %1").arg(in)));
    QVERIFY(entries[0].text.contains(QStringLiteral("重复录入")));
  }

  void refusedCommitLeavesNothing() {
    Book book;
    const qint64 in = In(2, 5);
    // Inserts into 操作日志 are refused, so the reversal cannot log.
    book.Refuse(QStringLiteral("操作日志"), QStringLiteral("insert"));
    const auto done = booking::ReverseStockIn(Db(), in, QStringLiteral("x"), kAdmin);
    // Failed, and the ledger (2 worth 10) and the single 入库记录 row are as they were before.
    QCOMPARE(done.refusal, Refusal::Failed);
    QCOMPARE(Ledger(), std::make_pair(qint64(2), 10.0));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
  }
};

QTEST_GUILESS_MAIN(ReversalTest)
#include "test_reversal.moc"
