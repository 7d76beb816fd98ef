// The booking layer on its own: typed bookings, the ledger arithmetic and
// the outcomes, with no window and no message box anywhere.
#include <QTest>
#include <cmath>

#include "booking/Booking.h"
#include "store/book/Database.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

using booking::Result;
using testing_support::Book;

namespace {

// One fixed timestamp serves every booking, so stored rows do not depend on when the test runs.
const QDateTime kDay(QDate(2015, 2, 1), QTime(14, 30, 12));

// A booking of one kind, written as a short step of a table.
struct Step {
  char kind;  // 'i' stock-in, 'o' stock-out, 's' sale
  // Units moved; a zero quantity is allowed.
  qint64 quantity;
  double price;  // stock-in price or sale amount
  // The Result the booking is expected to return; arithmetic also counts the Stored steps to
  // predict how many movement rows exist.
  Result expected;
};

// Every outcome comes back once the row's own transaction has ended.
booking::Outcome Run(const Step& step) {
  // Every kind books item code "0102", so all steps of a table row act on one ledger row; a
  // stock-out ignores price, and any kind other than 'i' or 'o' is booked as a sale.
  switch (step.kind) {
    case 'i':
      return booking::Book(Db(), store::StockIn{.date = kDay,
                                                .supplier = QStringLiteral("文汇商行"),
                                                .code = QStringLiteral("0102"),
                                                .price = step.price,
                                                .quantity = step.quantity,
                                                .receiver = QStringLiteral("张三")});
    case 'o':
      return booking::Book(Db(), store::StockOut{.date = kDay,
                                                 .code = QStringLiteral("0102"),
                                                 .quantity = step.quantity,
                                                 .department = QStringLiteral("办公室"),
                                                 .person = QStringLiteral("张三")});
    default: {
      // The sale is filled field by field and carries no entry, so no user is recorded for it.
      store::Sale sale;
      sale.date = kDay;
      sale.code = QStringLiteral("0102");
      sale.quantity = step.quantity;
      sale.amount = step.price;
      sale.department = QStringLiteral("办公室");
      return booking::Book(Db(), sale);
    }
  }
}

// Returns the ledger row for "0102", empty when there is none; a failed read only raises a warning
// and does not fail the test by itself.
std::optional<store::LedgerRow> Ledger() {
  std::optional<store::LedgerRow> row;
  if (!store::ReadLedgerRow(Db(), QStringLiteral("0102"), &row)) qWarning("ledger read failed");
  return row;
}

}  // namespace

// Lets QList<Step> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Step>)

class BookingTest : public QObject {
  Q_OBJECT

 private slots:
  // The value column is the ledger's total value. For example, for moving average 4×2.5 = 10 plus
  // 2×4 = 8 gives 6 units worth 18 (3 each), and issuing 3 at that unit value leaves 3 units worth
  // 9; with fractions, 3×10/3 = 10, and issuing 1 leaves 2 units worth 20/3.
  void arithmetic_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("rowLeft");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<double>("value");
    QTest::newRow("first purchase makes the row")
        << QList<Step>{{'i', 4, 2.5, Result::Stored}} << true << qint64(4) << 10.0;
    QTest::newRow("moving average") << QList<Step>{{'i', 4, 2.5, Result::Stored}, {'i', 2, 4, Result::Stored}}
                                    << true << qint64(6) << 18.0;
    QTest::newRow("issue at the unit value") << QList<Step>{{'i', 4, 2.5, Result::Stored},
                                                            {'i', 2, 4, Result::Stored},
                                                            {'o', 3, 0, Result::Stored}}
                                             << true << qint64(3) << 9.0;
    // Issuing the whole stock leaves a ledger row at quantity 0 and value 0 rather than removing
    // it.
    QTest::newRow("whole stock out leaves zero")
        << QList<Step>{{'i', 6, 3, Result::Stored}, {'o', 3, 0, Result::Stored}, {'s', 3, 40, Result::Stored}}
        << true << qint64(0) << 0.0;
    QTest::newRow("short stock refused")
        << QList<Step>{{'i', 2, 3, Result::Stored}, {'o', 3, 0, Result::StockShort}} << true << qint64(2)
        << 6.0;
    QTest::newRow("no ledger row, nothing to issue")
        << QList<Step>{{'s', 1, 5, Result::StockShort}} << false << qint64(0) << 0.0;
    // A zero stock-out succeeds and adds a movement row, but it does not create a ledger row.
    QTest::newRow("zero issued without stock")
        << QList<Step>{{'o', 0, 0, Result::Stored}} << false << qint64(0) << 0.0;
    QTest::newRow("fractions kept") << QList<Step>{{'i', 3, 10.0 / 3, Result::Stored},
                                                   {'o', 1, 0, Result::Stored}}
                                    << true << qint64(2) << 20.0 / 3;
    // Adding a second 1e308 would overflow the total, so the booking fails and the ledger keeps
    // its first value.
    QTest::newRow("overflow refused")
        << QList<Step>{{'i', 1, 1e308, Result::Stored}, {'i', 1, 1e308, Result::LedgerFailed}} << true
        << qint64(1) << 1e308;
  }
  void arithmetic() {
    QFETCH(QList<Step>, steps);
    QFETCH(bool, rowLeft);
    QFETCH(qint64, quantity);
    QFETCH(double, value);
    Book book;
    for (const Step& step : steps) {
      const booking::Outcome outcome = Run(step);
      QCOMPARE(int(outcome.result), int(step.expected));
      // No booking may leave a transaction open, whatever its result.
      QVERIFY(!Db().InTransaction());
    }
    const std::optional<store::LedgerRow> row = Ledger();
    QCOMPARE(row.has_value(), rowLeft);
    if (row) {
      QCOMPARE(row->quantity, quantity);
      // The tolerance is relative for large values such as 1e308 and absolute (1e-9) for values
      // below 1.
      QVERIFY2(qAbs(row->value - value) <= 1e-9 * qMax(1.0, qAbs(value)),
               qPrintable(QString::number(row->value)));
    }
    qint64 stored = 0;
    // Each Stored step must add exactly one row across the three movement tables, and each refused
    // step must add none.
    for (const Step& step : steps) stored += step.expected == Result::Stored ? 1 : 0;
    const qint64 rows = book.Count(QStringLiteral("入库记录")) + book.Count(QStringLiteral("出库记录")) +
                        book.Count(QStringLiteral("销售记录"));
    QCOMPARE(rows, stored);
  }

  // A sale stores the unit book value it left stock at, to 2 decimals.
  void saleStoresItsUnitValue() {
    // A unit value of 10/3 is stored in the sale's price column as "3.33", while the amount and
    // quantity columns keep real and integer kinds.
    Book book;
    QCOMPARE(int(Run({'i', 3, 10.0 / 3, Result::Stored}).result), int(Result::Stored));
    QCOMPARE(int(Run({'s', 1, 9, Result::Stored}).result), int(Result::Stored));
    QCOMPARE(book.Value(QStringLiteral("select 物品价格 from 销售记录")), QStringLiteral("3.33"));
    QCOMPARE(
        book.Value(QStringLiteral("select %1 from 销售记录").arg(Db().KindOf(QStringLiteral("销售金额")))),
        QStringLiteral("real"));
    QCOMPARE(book.Value(QStringLiteral("select %1 from 销售记录").arg(Db().KindOf(QStringLiteral("数量")))),
             QStringLiteral("integer"));
  }

  // Refusals: the book's own rules give the kind of refusal, with the
  // engine's words kept; nothing of the row stays.
  void refusals() {
    // The third argument to Refuse sets a condition, so a ledger update is refused only when the
    // new quantity exceeds 100; the first stock-in of 10 passes.
    Book book;
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"));
    book.Refuse(QStringLiteral("库存记录"), QStringLiteral("update"), QStringLiteral("new.数量 > 100"));
    QCOMPARE(int(Run({'i', 10, 1, Result::Stored}).result), int(Result::Stored));
    const booking::Outcome refusedInsert = Run({'o', 1, 0, Result::MovementRefused});
    QCOMPARE(int(refusedInsert.result), int(Result::MovementRefused));
    QCOMPARE(refusedInsert.fault, store::Fault::Refused);
    QVERIFY(refusedInsert.engineText.contains(QStringLiteral("refused")));
    QVERIFY(!Db().InTransaction());  // told after the roll-back
    // 200 units would lift the ledger above 100, so the ledger update is refused and the stock-in
    // row is rolled back with it: 入库记录 keeps one row and the ledger stays at 10.
    const booking::Outcome refusedLedger = Run({'i', 200, 1, Result::LedgerFailed});
    QCOMPARE(int(refusedLedger.result), int(Result::LedgerFailed));
    QVERIFY(!Db().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
    QCOMPARE(Ledger()->quantity, 10);
  }

  // A booking by a signed-in user records who and when, and writes one log
  // entry in its own transaction; an issue keeps the unit value it left at.
  void trailAndLogGoWithTheRow() {
    // The clerk entry carries a user and a window name; each booking made with it adds one log
    // entry.
    Book book;
    const store::Entry clerk{QStringLiteral("张三"), QStringLiteral("物品入库"), {}};
    store::StockIn in{.date = kDay,
                      .supplier = QStringLiteral("文汇商行"),
                      .code = QStringLiteral("0102"),
                      .price = 10.0 / 3,
                      .quantity = 3,
                      .receiver = QStringLiteral("李四")};
    in.entry = clerk;
    QCOMPARE(int(booking::Book(Db(), in).result), int(Result::Stored));
    store::StockOut out{.date = kDay,
                        .code = QStringLiteral("0102"),
                        .quantity = 1,
                        .department = QStringLiteral("办公室"),
                        .person = QStringLiteral("王五")};
    out.entry = clerk;
    QCOMPARE(int(booking::Book(Db(), out).result), int(Result::Stored));
    // The issue's unit cost keeps full double precision, unlike the sale price rounded to 2
    // decimals.
    QCOMPARE(book.Value(QStringLiteral("select 单位成本 from 出库记录")).toDouble(), 10.0 / 3);
    QCOMPARE(book.Value(QStringLiteral("select 录入人员 from 出库记录")), QStringLiteral("张三"));
    QVERIFY(!book.Value(QStringLiteral("select 录入时间 from 入库记录")).isEmpty());
    QList<store::LogEntry> entries;
    QVERIFY(store::ReadLog(Db(), {}, [&entries](const store::LogEntry& e) { entries.append(e); }));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].action, QStringLiteral("出库"));  // newest first
    QCOMPARE(entries[0].record, QStringLiteral("出库记录 1"));
    QCOMPARE(entries[1].user, QStringLiteral("张三"));
    QCOMPARE(entries[1].window, QStringLiteral("物品入库"));
    QVERIFY(entries[1].text.contains(QStringLiteral("数量 3")));

    // A refused row leaves no entry; a refused entry leaves no row.
    book.Refuse(QStringLiteral("销售记录"), QStringLiteral("insert"));
    store::Sale sale;
    sale.date = kDay;
    sale.code = QStringLiteral("0102");
    sale.quantity = 1;
    sale.amount = 4;
    sale.entry = clerk;
    // The refused sale adds no log entry, so the log still holds only two.
    QCOMPARE(int(booking::Book(Db(), sale).result), int(Result::MovementRefused));
    book.Refuse(QStringLiteral("操作日志"), QStringLiteral("insert"));
    // Once log inserts are refused, repeating the same stock-out fails as LedgerFailed and leaves
    // no second 出库记录 row; the ledger stays at 3−1 = 2.
    QCOMPARE(int(booking::Book(Db(), out).result), int(Result::LedgerFailed));
    QCOMPARE(book.Count(QStringLiteral("操作日志")), 2);
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 1);
    QCOMPARE(Ledger()->quantity, 2);
  }

  // The engine refuses the commit itself: a failed row, rolled back.
  void refusedCommit() {
    // The engine refuses the commit of a 入库记录 row; the booking reports LedgerFailed, and neither
    // the movement row nor a ledger row remains.
    Book book;
    book.RefuseCommit(QStringLiteral("入库记录"));
    const booking::Outcome outcome = Run({'i', 1, 1, Result::LedgerFailed});
    QCOMPARE(int(outcome.result), int(Result::LedgerFailed));
    QVERIFY(!Db().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 0);
    QVERIFY(!Ledger().has_value());
  }

  void closedBookIsUnavailable() {
    Book book;
    // Closing the database before booking must give Unavailable with Fault::Closed.
    Db().Close();
    const booking::Outcome outcome = Run({'i', 1, 1, Result::Unavailable});
    QCOMPARE(int(outcome.result), int(Result::Unavailable));
    QCOMPARE(outcome.fault, store::Fault::Closed);
  }

  // Bookings inside a caller's transaction join it: they stand or fall
  // with it, and one refused row fails the whole.
  void bookingsJoinTheCallersTransaction_data() {
    // A second quantity of 500 meets the refusal condition set below; kept is the number of
    // stock-in rows expected after the caller's transaction ends.
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<int>("kept");
    QTest::newRow("all kept") << qint64(5) << true << 2;
    QTest::newRow("caller rolls back") << qint64(5) << false << 0;
    QTest::newRow("second refused") << qint64(500) << true << 0;
  }
  void bookingsJoinTheCallersTransaction() {
    QFETCH(qint64, second);
    QFETCH(bool, outerCommits);
    QFETCH(int, kept);
    Book book;
    book.Refuse(QStringLiteral("入库记录"), QStringLiteral("insert"), QStringLiteral("new.数量 > 100"));
    {
      store::Transaction caller(Db());
      QVERIFY(caller.Begun());
      const booking::Outcome first = Run({'i', 3, 2, Result::Stored});
      QCOMPARE(int(first.result), int(Result::Stored));
      // The booking joins the open transaction instead of ending it.
      QVERIFY(Db().InTransaction());
      const booking::Outcome next = Run({'i', second, 1, Result::Stored});
      QCOMPARE(int(next.result), int(second > 100 ? Result::MovementRefused : Result::Stored));
      // The number of the second booking is higher than the first, even though both are still
      // uncommitted.
      if (second <= 100) QVERIFY(next.number > first.number);
      QVERIFY(Db().InTransaction());  // the caller's to end
      // Commit is expected to return false when a booking inside was refused; without a commit,
      // leaving the scope is expected to roll everything back.
      if (outerCommits) QCOMPARE(caller.Commit(), kept > 0);
    }
    QVERIFY(!Db().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), kept);
    // For example, in "all kept" the ledger holds 3 + 5 = 8 units.
    if (kept > 0)
      QCOMPARE(Ledger()->quantity, 3 + second);
    else
      QVERIFY(!Ledger().has_value());
  }

  void purchaseAmountKeepsThirteenDigits() {
    // 3 × 0.1 compares equal to 0.3, so the product is rounded; two negative factors give a
    // positive amount, and an overflowing product is returned as infinity.
    QCOMPARE(booking::PurchaseAmount(3, 0.1), 0.3);  // not 0.30000000000000004
    QCOMPARE(booking::PurchaseAmount(-2, -3), 6.0);
    QVERIFY(std::isinf(booking::PurchaseAmount(10, 1e308)));
    // UnitValue gives 0 when there is no row and when the quantity is 0, so it never divides by
    // zero; otherwise it is value ÷ quantity, for example 10 ÷ 4 = 2.5.
    QCOMPARE(booking::UnitValue(std::nullopt), 0.0);
    QCOMPARE(booking::UnitValue(store::LedgerRow{0, 5}), 0.0);
    QCOMPARE(booking::UnitValue(store::LedgerRow{4, 10}), 2.5);
  }
};

// The GUI-less main provides only a core application, which is enough because no window is created
// here.
QTEST_GUILESS_MAIN(BookingTest)
#include "test_booking.moc"
