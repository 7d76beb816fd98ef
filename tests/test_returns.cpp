// Returns in the booking layer, on both engines: goods a department brings
// back against one of its issues (退库) at the unit value they left at, and
// goods sent back to a supplier against one of its purchases (退货) at their
// price. Per kind: partial and full returns, an over-return refused, a
// return after a reversal refused, the moving average, and the ledger equal
// to the movements after every case; then two desks returning against the
// same row at once, the closed month, the log and the retry key, the
// stocktake, and an old book upgraded with no returns.
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "booking/Booking.h"
#include "booking/CountBooking.h"
#include "booking/MonthClose.h"
#include "booking/Returns.h"
#include "booking/Reversal.h"
#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "store/statements/Reversals.h"
#include "store/statements/Stocktake.h"
#include "tests/support/Desks.h"
#include "tests/support/Fixture.h"

using booking::ReturnRefusal;
using testing_support::Book;
using testing_support::Db;
using testing_support::Desk;
using testing_support::Stop;

namespace {

// kDay dates every purchase and issue. kLaterDay dates the returns, so by default a return is not
// earlier than its original row. Both fall in March 2024, the month that the closed-month cases
// close.
const QDateTime kDay(QDate(2024, 3, 1), QTime(9, 0));
const QDateTime kLaterDay(QDate(2024, 3, 20), QTime(10, 0));
const QString kCode = QStringLiteral("0102");
// The second field, true, gives the administrator's rights. In the reversal tests that flag lets
// the reverser undo rows entered by anyone.
const booking::Reverser kAdministrator{{QStringLiteral("admin"), QStringLiteral("测试"), {}}, true};

// Every test adds the single item first, because all purchases, issues and returns are booked
// against kCode.
void AddItem(Book& book) {
  book.Exec(
      QStringLiteral(
          "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,'测试','复印纸','A4','包')"),
      {kCode});
}

// Books a stock-in of the item on kDay and returns the number the outcome carries. A refusal only
// warns, so the test's own checks are what fail if the number is wrong.
qint64 Purchase(store::Connection& db, qint64 quantity, double price) {
  const booking::Outcome done = booking::Book(
      db, store::StockIn{kDay, QStringLiteral("文汇商行"), kCode, price, quantity, QStringLiteral("张三")});
  if (done.result != booking::Result::Stored) qWarning("purchase refused");
  return done.number;
}

// Issues to department 后勤 and person 李四, the names the expected 退库 log text repeats.
qint64 Issue(store::Connection& db, qint64 quantity) {
  const booking::Outcome done = booking::Book(
      db, store::StockOut{kDay, kCode, quantity, QStringLiteral("后勤"), QStringLiteral("李四")});
  if (done.result != booking::Result::Stored) qWarning("issue refused");
  return done.number;
}

// Builds a return of quantity against row `of`, entered by admin in window 物品退库 with reason 多领了.
// Each case then changes one field (reason, quantity, date, row, key or window) to get the refusal
// or path it wants.
booking::ReturnRequest Request(qint64 of, qint64 quantity, const QDateTime& date = kLaterDay) {
  return {.of = of,
          .date = date,
          .quantity = quantity,
          .reason = QStringLiteral("多领了"),
          .entry = {QStringLiteral("admin"), QStringLiteral("物品退库"), {}}};
}

// Quantity and value of the item's ledger row. Unit is the moving average and gives 0 for an empty
// ledger instead of dividing by zero. For example, 20 worth 45 gives 2.25.
struct Ledger {
  qint64 quantity = 0;
  double value = 0;
  double Unit() const { return quantity == 0 ? 0 : value / double(quantity); }
};

// A missing ledger row reads as zero quantity and zero value, the same as an emptied one.
Ledger Now() {
  std::optional<store::LedgerRow> row;
  if (!store::ReadLedgerRow(Db(), kCode, &row)) qWarning("ledger not read");
  return row ? Ledger{row->quantity, row->value} : Ledger{};
}

// in − out − sold + back − sent back, summed from the movement tables.
qint64 Movements(Book& book) {
  // The table name is spliced in with arg, while the item code stays a bound value. coalesce turns
  // the sum of an empty table into 0 instead of null.
  const auto sum = [&book](const char* table) {
    return book
        .Value(QStringLiteral("select coalesce(sum(数量),0) from %1 where 物品编码=?")
                   .arg(QString::fromUtf8(table)),
               {kCode})
        .toLongLong();
  };
  // Every row of each table is summed. Reversal rows carry negative quantities, so a reversal and
  // its original cancel in the total.
  return sum("入库记录") - sum("出库记录") - sum("销售记录") + sum("退库记录") - sum("退货记录");
}

// The ledger equals the movements, and the book check finds nothing.
void CheckTheBook(Book& book) {
  // Only the quantity is compared here. The value side is left to CheckBook's drifts.
  QCOMPARE(Now().quantity, Movements(book));
  const store::BookCheck check = store::CheckBook(Db());
  QVERIFY2(check.problem.isEmpty(), qPrintable(check.problem));
  // The ternary keeps first() from being called on an empty list. On failure, the message lists
  // the first drift's problems.
  QVERIFY2(check.drifts.isEmpty(),
           qPrintable(check.drifts.isEmpty() ? QString() : check.drifts.first().problems.join(',')));
}

}  // namespace

class ReturnsTest : public QObject {
  Q_OBJECT
 private slots:
  // 10 issued of a stock bought at one or two prices; the returns one after
  // the other, each with the refusal it gets.
  void departmentReturns_data() {
    // bought and prices pair by index into purchases. returns and refusals pair by index too,
    // giving one expected refusal for each return, in order.
    QTest::addColumn<QList<qint64>>("bought");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<bool>("reversedFirst");
    QTest::addColumn<QList<qint64>>("returns");
    QTest::addColumn<QList<int>>("refusals");
    // One purchase of 20, of which the test issues 10. The returns run against those 10.
    const QList<qint64> ten{20};
    const QList<double> one{2.5};
    // Refusals travel through the data table as int and are compared as int.
    const int none = int(ReturnRefusal::None);
    QTest::newRow("partial") << ten << one << false << QList<qint64>{3} << QList<int>{none};
    QTest::newRow("up to the full quantity")
        << ten << one << false << QList<qint64>{3, 7} << QList<int>{none, none};
    // 3 accepted, then 8 more would make 11 of the 10 issued, so the second is TooMany.
    QTest::newRow("over-return after a partial")
        << ten << one << false << QList<qint64>{3, 8} << QList<int>{none, int(ReturnRefusal::TooMany)};
    QTest::newRow("over-return at once")
        << ten << one << false << QList<qint64>{11} << QList<int>{int(ReturnRefusal::TooMany)};
    QTest::newRow("after the full quantity")
        << ten << one << false << QList<qint64>{10, 1} << QList<int>{none, int(ReturnRefusal::TooMany)};
    // The issue is reversed before any return, so even one unit is refused as Reversed.
    QTest::newRow("after a reversal of the row")
        << ten << one << true << QList<qint64>{1} << QList<int>{int(ReturnRefusal::Reversed)};
    // 3×1.37 + 8×2.99 + 9×0.7 = 34.33 over 20 makes an average of 1.7165, which a double does not
    // hold exactly. The issue of 10 takes that unit value, and the returns of 2, 4 and 4 must each
    // give it back to the bit.
    QTest::newRow("a unit value of many digits")
        << QList<qint64>{3, 8, 9} << QList<double>{1.37, 2.99, 0.7} << false << QList<qint64>{2, 4, 4}
        << QList<int>{none, none, none};
  }
  void departmentReturns() {
    QFETCH(QList<qint64>, bought);
    QFETCH(QList<double>, prices);
    QFETCH(bool, reversedFirst);
    QFETCH(QList<qint64>, returns);
    QFETCH(QList<int>, refusals);
    Book book;
    AddItem(book);
    for (qsizetype i = 0; i < bought.size(); ++i) Purchase(Db(), bought[i], prices[i]);
    const qint64 issue = Issue(Db(), 10);
    std::optional<store::Booked> issued;
    // The expected return value comes from the unit value the issue stored, so the issue must have
    // one.
    QVERIFY(store::ReadBooked(Db(), store::Movement::StockOut, issue, &issued) && issued &&
            issued->unitValue);
    const double unit = *issued->unitValue;
    // Reversed by the administrator before the returns begin. The reversal itself must be
    // accepted.
    if (reversedFirst)
      QCOMPARE(int(booking::ReverseStockOut(Db(), issue, QStringLiteral("录错"), kAdministrator).refusal),
               int(booking::Refusal::None));
    // back sums only the accepted returns. The returnable quantity left is always 10 − back.
    qint64 back = 0;
    for (qsizetype i = 0; i < returns.size(); ++i) {
      // Ledger and row count are taken before each return, so a refusal can be shown to change
      // nothing.
      const Ledger before = Now();
      const int rows = book.Count(QStringLiteral("退库记录"));
      const booking::ReturnOutcome done = booking::ReturnFromDepartment(Db(), Request(issue, returns[i]));
      QCOMPARE(int(done.refusal), refusals[i]);
      const Ledger after = Now();
      if (done.refusal == ReturnRefusal::None) {
        back += returns[i];
        // left is what may still come back. For 3 then 7 it reads 7, then 0.
        QCOMPARE(done.left, 10 - back);
        QCOMPARE(done.unitValue, unit);
        // Back at the value the issue took them out at: the sum the book makes, to the bit.
        QCOMPARE(after.quantity, before.quantity + returns[i]);
        QCOMPARE(after.value, before.value + booking::IssueValue(returns[i], unit));
        // So the moving average stays where it was.
        QVERIFY2(std::fabs(after.Unit() - before.Unit()) < 1e-9,
                 qPrintable(
                     QStringLiteral("%1 → %2").arg(before.Unit(), 0, 'g', 17).arg(after.Unit(), 0, 'g', 17)));
        // The new 退库记录 row points back at the issue through 出库编号.
        QCOMPARE(book.Value(QStringLiteral("select 出库编号 from 退库记录 where 编号=?"), {done.number}),
                 QString::number(issue));
      } else {
        // A refused return adds no row, leaves quantity and value untouched, and still has a text
        // for the user.
        QCOMPARE(book.Count(QStringLiteral("退库记录")), rows);
        QCOMPARE(after.quantity, before.quantity);
        QCOMPARE(after.value, before.value);
        QVERIFY(!booking::ReturnRefusalText(done, store::Movement::StockOut).isEmpty());
      }
      // The book is checked after every return, whether accepted or refused.
      CheckTheBook(book);
    }
    // The original row shows what came back against it.
    QVERIFY(store::ReadBooked(Db(), store::Movement::StockOut, issue, &issued) && issued);
    // returned counts accepted returns only. In the "over-return after a partial" case it is 3,
    // not 11.
    QCOMPARE(issued->returned, back);
  }

  // 10 bought at 2.5 besides what the case buys; the returns against that row.
  void supplierReturns_data() {
    // issued is taken out of stock after the purchases, leaving less on hand than the purchase row
    // holds.
    QTest::addColumn<QList<qint64>>("bought");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<qint64>("issued");
    QTest::addColumn<bool>("reversedFirst");
    QTest::addColumn<QList<qint64>>("returns");
    QTest::addColumn<QList<int>>("refusals");
    const int none = int(ReturnRefusal::None);
    QTest::newRow("partial") << QList<qint64>{} << QList<double>{} << qint64(0) << false << QList<qint64>{4}
                             << QList<int>{none};
    QTest::newRow("up to the full quantity") << QList<qint64>{} << QList<double>{} << qint64(0) << false
                                             << QList<qint64>{4, 6} << QList<int>{none, none};
    QTest::newRow("over-return") << QList<qint64>{} << QList<double>{} << qint64(0) << false
                                 << QList<qint64>{7, 4} << QList<int>{none, int(ReturnRefusal::TooMany)};
    QTest::newRow("after a reversal of the row")
        << QList<qint64>{} << QList<double>{} << qint64(0) << true << QList<qint64>{1}
        << QList<int>{int(ReturnRefusal::Reversed)};
    // 10 at 2.5 plus 7 at 3.7 make 17 worth 50.9. Returning 3 at 2.5 leaves 14 worth 43.4, an
    // average of 3.1, so the average rises because the return goes at the row's price.
    QTest::newRow("next to a dearer purchase") << QList<qint64>{7} << QList<double>{3.7} << qint64(0) << false
                                               << QList<qint64>{3, 2} << QList<int>{none, none};
    // 20 at an average of 2.25 less 15 issued leave 5 worth 11.25: 5 at 2.5 are 12.50.
    QTest::newRow("the ledger cannot give the value")
        << QList<qint64>{10} << QList<double>{2.0} << qint64(15) << false << QList<qint64>{5}
        << QList<int>{int(ReturnRefusal::WouldGoNegative)};
    // 10 bought, 8 issued, 2 on hand: returning 3 would go below zero. Returning 2 is then
    // accepted and empties the ledger.
    QTest::newRow("fewer on hand than the row")
        << QList<qint64>{} << QList<double>{} << qint64(8) << false << QList<qint64>{3, 2}
        << QList<int>{int(ReturnRefusal::WouldGoNegative), none};
  }
  void supplierReturns() {
    QFETCH(QList<qint64>, bought);
    QFETCH(QList<double>, prices);
    QFETCH(qint64, issued);
    QFETCH(bool, reversedFirst);
    QFETCH(QList<qint64>, returns);
    QFETCH(QList<int>, refusals);
    Book book;
    AddItem(book);
    // The purchase returned against is always 10 at 2.5. Any extra purchases and issues come after
    // it and only change what is on hand and its average.
    const qint64 purchase = Purchase(Db(), 10, 2.5);
    for (qsizetype i = 0; i < bought.size(); ++i) Purchase(Db(), bought[i], prices[i]);
    if (issued > 0) Issue(Db(), issued);
    if (reversedFirst)
      QCOMPARE(int(booking::ReverseStockIn(Db(), purchase, QStringLiteral("录错"), kAdministrator).refusal),
               int(booking::Refusal::None));
    for (qsizetype i = 0; i < returns.size(); ++i) {
      const Ledger before = Now();
      const int rows = book.Count(QStringLiteral("退货记录"));
      const booking::ReturnOutcome done = booking::ReturnToSupplier(Db(), Request(purchase, returns[i]));
      QCOMPARE(int(done.refusal), refusals[i]);
      const Ledger after = Now();
      if (done.refusal == ReturnRefusal::None) {
        // At the purchase price, exactly; the average is what is left over what is left.
        const double amount = booking::PurchaseAmount(returns[i], 2.5);
        QCOMPARE(done.value, amount);
        QCOMPARE(after.quantity, before.quantity - returns[i]);
        // A return that empties the ledger must leave exactly 0.0 value, whatever the subtraction
        // would give.
        QCOMPARE(after.value, after.quantity == 0 ? 0.0 : before.value - amount);
        // Worked with the dearer-purchase row: (50.9 − 7.5) / 14 = 3.1 after the first return.
        if (after.quantity > 0)
          QCOMPARE(after.Unit(), (before.value - amount) / double(before.quantity - returns[i]));
      } else {
        QCOMPARE(book.Count(QStringLiteral("退货记录")), rows);
        QCOMPARE(after.quantity, before.quantity);
        QCOMPARE(after.value, before.value);
        QVERIFY(!booking::ReturnRefusalText(done, store::Movement::StockIn).isEmpty());
      }
      CheckTheBook(book);
    }
  }

  // A row with returns against it is never reversed: the reversal would
  // count what came back a second time.
  void aRowWithReturnsTakesNoReversal() {
    Book book;
    AddItem(book);
    const qint64 purchase = Purchase(Db(), 10, 2);
    const qint64 issue = Issue(Db(), 4);
    // One unit comes back from the department and one goes back to the supplier, so each original
    // row has a return against it.
    QCOMPARE(int(booking::ReturnFromDepartment(Db(), Request(issue, 1)).refusal), int(ReturnRefusal::None));
    QCOMPARE(int(booking::ReturnToSupplier(Db(), Request(purchase, 1)).refusal), int(ReturnRefusal::None));
    // Both reversals are refused as HasReturns.
    QCOMPARE(int(booking::ReverseStockOut(Db(), issue, QStringLiteral("录错"), kAdministrator).refusal),
             int(booking::Refusal::HasReturns));
    QCOMPARE(int(booking::ReverseStockIn(Db(), purchase, QStringLiteral("录错"), kAdministrator).refusal),
             int(booking::Refusal::HasReturns));
    QCOMPARE(booking::RefusalText(booking::Refusal::HasReturns),
             QStringLiteral("这条记录已有退库或退货，不能冲销。"));
    // Still just the two original rows: the refused reversals wrote nothing.
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 1);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
    CheckTheBook(book);
  }

  // What is refused stores nothing and says why.
  void refusalsStoreNothing_data() {
    // Each case is added once per kind, and the expected message uses that kind's verb.
    QTest::addColumn<QString>("kind");  // back: 退库, sent: 退货
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("words");
    for (const char* kind : {"back", "sent"}) {
      const bool back = QLatin1String(kind) == QLatin1String("back");
      const QString verb = back ? QStringLiteral("退库") : QStringLiteral("退货");
      QTest::addRow("%s, no reason", kind) << kind << "no reason" << int(ReturnRefusal::NoReason)
                                           << QStringLiteral("请填写%1原因。").arg(verb);
      QTest::addRow("%s, nothing", kind) << kind << "zero" << int(ReturnRefusal::NoQuantity)
                                         << QStringLiteral("%1数量必须是大于 0 的整数。").arg(verb);
      QTest::addRow("%s, before the original", kind)
          << kind << "early" << int(ReturnRefusal::BeforeOriginal)
          << QStringLiteral("%1日期不能早于原%2的日期。")
                 .arg(verb, back ? QStringLiteral("出库") : QStringLiteral("入库"));
      // Only the part of the message naming the row as gone is matched.
      QTest::addRow("%s, no such row", kind)
          << kind << "gone" << int(ReturnRefusal::Gone) << QStringLiteral("已不在账中");
      QTest::addRow("%s, against a reversal", kind)
          << kind << "reversal" << int(ReturnRefusal::NotReturnable) << QStringLiteral("冲销记录或盘点记录");
      // March 2024 is closed, and the return dated kLaterDay falls inside it. The refusal comes
      // back as Failed, with the closed-to month in its text.
      QTest::addRow("%s, in a closed month", kind)
          << kind << "closed" << int(ReturnRefusal::Failed)
          << QStringLiteral("日期所在的月份已结账（已结账至2024年3月）");
    }
  }
  void refusalsStoreNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QFETCH(int, refusal);
    QFETCH(QString, words);
    Book book;
    AddItem(book);
    const bool back = kind == QLatin1String("back");
    const qint64 purchase = Purchase(Db(), 10, 2);
    const qint64 issue = Issue(Db(), 4);
    // A return of 2 against the issue of 4 or against the purchase of 10, depending on kind.
    booking::ReturnRequest request = Request(back ? issue : purchase, 2);
    // A reason of blanks only is refused as NoReason, the same as an empty one.
    if (what == QLatin1String("no reason")) request.reason = QStringLiteral("  ");
    if (what == QLatin1String("zero")) request.quantity = 0;
    // One day before the original's date.
    if (what == QLatin1String("early")) request.date = kDay.addDays(-1);
    // The test books only a few rows, so no row has number 999.
    if (what == QLatin1String("gone")) request.of = 999;
    if (what == QLatin1String("reversal")) {
      // 10 bought and 4 issued leave 6. Reversing the purchase takes 10 out, so 4 more are bought
      // first.
      Purchase(Db(), 4, 2);  // room for the stock-in's reversal
      const booking::ReversalOutcome undone =
          back ? booking::ReverseStockOut(Db(), issue, QStringLiteral("录错"), kAdministrator)
               : booking::ReverseStockIn(Db(), purchase, QStringLiteral("录错"), kAdministrator);
      QCOMPARE(int(undone.refusal), int(booking::Refusal::None));
      // The return is aimed at the reversal row itself, which is not returnable.
      request.of = undone.number;
    }
    if (what == QLatin1String("closed")) {
      // Closes March 2024 with super-administrator rights. The close must be accepted before the
      // return is tried.
      const booking::MonthActor actor{{QStringLiteral("admin"), QStringLiteral("月末结账"), {}},
                                      kSuperAdministratorRole};
      QCOMPARE(int(booking::CloseMonth(Db(), QDate(2024, 3, 1), actor, QDate(2024, 4, 2)).refusal),
               int(booking::MonthRefusal::None));
    }
    const Ledger before = Now();
    // The log is captured before the attempt, to show a refusal logs nothing.
    const QStringList logged = testing_support::LoggedActions();
    const booking::ReturnOutcome done =
        back ? booking::ReturnFromDepartment(Db(), request) : booking::ReturnToSupplier(Db(), request);
    QCOMPARE(int(done.refusal), refusal);
    const QString text =
        booking::ReturnRefusalText(done, back ? store::Movement::StockOut : store::Movement::StockIn);
    QVERIFY2(text.contains(words), qPrintable(text));
    // No return row of either kind exists after the refusal.
    QCOMPARE(book.Count(QStringLiteral("退库记录")) + book.Count(QStringLiteral("退货记录")), 0);
    QCOMPARE(Now().quantity, before.quantity);
    QCOMPARE(Now().value, before.value);
    QCOMPARE(testing_support::LoggedActions(), logged);
    // A refusal must not leave a transaction open on the connection.
    QVERIFY(!Db().InTransaction());
    // A day after the closed month is taken.
    if (what == QLatin1String("closed")) {
      // 1 April falls after the closed month, so the same request now goes through and the book
      // still checks out.
      request.date = QDateTime(QDate(2024, 4, 1), QTime(8, 0));
      const booking::ReturnOutcome later =
          back ? booking::ReturnFromDepartment(Db(), request) : booking::ReturnToSupplier(Db(), request);
      QCOMPARE(int(later.refusal), int(ReturnRefusal::None));
      CheckTheBook(book);
    }
  }

  // The book itself refuses a return row dated in a closed month, whoever sends it.
  void theBookRefusesAReturnInAClosedMonth_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("date");
    QTest::newRow("退库记录") << "退库记录"
                              << "退库日期";
    QTest::newRow("退货记录") << "退货记录"
                              << "退货日期";
  }
  void theBookRefusesAReturnInAClosedMonth() {
    QFETCH(QString, table);
    QFETCH(QString, date);
    Book book;
    AddItem(book);
    Purchase(Db(), 10, 2);
    const booking::MonthActor actor{{QStringLiteral("admin"), QStringLiteral("月末结账"), {}},
                                    kSuperAdministratorRole};
    QCOMPARE(int(booking::CloseMonth(Db(), QDate(2024, 3, 1), actor, QDate(2024, 4, 2)).refusal),
             int(booking::MonthRefusal::None));
    // The values in the insert line up as: original row 1, item '0102', quantity 1, unit cost or
    // price 2, and reason 'x'.
    const QString columns = table == QStringLiteral("退库记录")
                                ? QStringLiteral("出库编号,物品编码,数量,单位成本,退库原因")
                                : QStringLiteral("入库编号,物品编码,数量,价格,退货原因");
    // Writes straight through the engine, outside the booking layer, so any refusal comes from the
    // book itself. Run returns false when the statement is refused.
    const auto insert = [&](const char* when) {
      return Db().EngineForTools()->Run(QStringLiteral("insert into %1(%2,%3) values ('%4',1,'0102',1,2,'x')")
                                            .arg(table, date, columns, when),
                                        {}, nullptr);
    };
    // The last second of March is refused.
    QVERIFY(!insert("2024-03-31 23:59:59"));
    // The first second of April is accepted.
    QVERIFY2(insert("2024-04-01 00:00:00"), qPrintable(Db().EngineForTools()->LastError()));
    // Moving an accepted row back into March by update is refused as well.
    QVERIFY(!Db().EngineForTools()->Run(
        QStringLiteral("update %1 set %2='2024-03-30 00:00:00'").arg(table, date), {}, nullptr));
  }

  // Both kinds go to the 操作日志 with the original row; the same key a
  // second time stores nothing and names the row stored the first time.
  void theLogAndTheRetryKey() {
    Book book;
    AddItem(book);
    const qint64 purchase = Purchase(Db(), 10, 2);
    const qint64 issue = Issue(Db(), 4);
    booking::ReturnRequest back = Request(issue, 2);
    // A fresh row key is set, and the very same request is sent twice.
    back.entry.key = booking::NewRowKey();
    const booking::ReturnOutcome first = booking::ReturnFromDepartment(Db(), back);
    QCOMPARE(int(first.refusal), int(ReturnRefusal::None));
    const booking::ReturnOutcome again = booking::ReturnFromDepartment(Db(), back);
    QCOMPARE(int(again.refusal), int(ReturnRefusal::None));
    // The second send is not refused. It reports AlreadyStored with the first row's number, and
    // only one row exists.
    QCOMPARE(int(again.outcome.result), int(booking::Result::AlreadyStored));
    QCOMPARE(again.number, first.number);
    QCOMPARE(book.Count(QStringLiteral("退库记录")), 1);
    booking::ReturnRequest sent = Request(purchase, 3);
    // The supplier return is entered from window 物品退货.
    sent.entry.window = QStringLiteral("物品退货");
    QCOMPARE(int(booking::ReturnToSupplier(Db(), sent).refusal), int(ReturnRefusal::None));
    // LoggedActions gives "action by user" in the order logged.
    QCOMPARE(testing_support::LoggedActions(), QStringList({"退库 by admin", "退货 by admin"}));
    // The 退库 log text holds the return's date, the issue row, item, quantity, unit cost (10 bought
    // at 2, so 2), department, person and reason.
    QCOMPARE(book.Value(QStringLiteral("select 内容 from 操作日志 where 动作='退库'")),
             QStringLiteral("2024-03-20 10:00:00 出库记录 %1 物品编码 0102 数量 2 单位成本 2 领用部门 后勤 "
                            "领用人员 李四 原因 多领了")
                 .arg(issue));
    // In this fresh book the only 退货记录 row is number 1.
    QCOMPARE(book.Value(QStringLiteral("select 对象 from 操作日志 where 动作='退货'")),
             QStringLiteral("退货记录 1"));
    QCOMPARE(book.Value(QStringLiteral("select 内容 from 操作日志 where 动作='退货'")),
             QStringLiteral(
                 "2024-03-20 10:00:00 入库记录 %1 物品编码 0102 数量 3 价格 2 购进单位 文汇商行 原因 多领了")
                 .arg(purchase));
    CheckTheBook(book);
  }

  // Two desks return against the same row at once: desk A is held after its
  // reads, just before its ledger change; desk B's return meanwhile waits or
  // sees A's. Together they never exceed the row.
  void twoDesksReturnAgainstTheSameRow_data() {
    QTest::addColumn<QString>("race");
    QTest::newRow("two returns from a department") << "back";
    QTest::newRow("two returns to a supplier") << "sent";
    QTest::newRow("a return against a reversal") << "reversal";
  }
  void twoDesksReturnAgainstTheSameRow() {
    QFETCH(QString, race);
    Book book;
    AddItem(book);
    const qint64 purchase = Purchase(Db(), 10, 2);
    // For "sent" no issue is made and issue stays 0. The other races issue all 10 bought.
    const qint64 issue = race == QLatin1String("sent") ? 0 : Issue(Db(), 10);
    using Work = std::function<booking::ReturnOutcome(store::Connection&)>;
    Work a, b;
    if (race == QLatin1String("back")) {
      // Each desk returns 6 of the 10, so together they would exceed the row by 2.
      a = b = [issue](store::Connection& db) { return booking::ReturnFromDepartment(db, Request(issue, 6)); };
    } else if (race == QLatin1String("sent")) {
      // Nothing is issued, so all 10 purchased are on hand and 6 + 6 still exceeds the row.
      a = b = [purchase](store::Connection& db) {
        return booking::ReturnToSupplier(db, Request(purchase, 6));
      };
    } else {
      // Desk A reverses the issue. Any reversal refusal maps to Failed, so the check on doneA
      // covers it.
      a = [issue](store::Connection& db) {
        booking::ReturnOutcome out;
        const booking::ReversalOutcome undone =
            booking::ReverseStockOut(db, issue, QStringLiteral("录错"), kAdministrator);
        if (undone.refusal != booking::Refusal::None) out.refusal = ReturnRefusal::Failed;
        return out;
      };
      b = [issue](store::Connection& db) { return booking::ReturnFromDepartment(db, Request(issue, 6)); };
    }
    booking::ReturnOutcome doneA, doneB;
    bool reached = false;
    {
      // Two desks, each with its own connection to the same book. Both close when the block ends,
      // before the book is checked.
      Desk deskA(book), deskB(book);
      std::atomic<bool> aDone = false, bDone = false;
      // A is held at the stop on its connection. reached records whether it got there.
      Stop stop(deskA.db);
      std::thread first([&] {
        doneA = a(deskA.db);
        aDone = true;
      });
      reached = stop.WaitUntilReached(aDone);
      // B starts only once A is held.
      std::thread second([&] {
        doneB = b(deskB.db);
        bDone = true;
      });
      // B has every chance to slip in while A waits between its reads and its write.
      for (int i = 0; i < 30 && !bDone; ++i) QThread::msleep(10);
      // A is released and both threads are joined before any result is read.
      stop.Release();
      first.join();
      second.join();
    }
    QVERIFY(reached);
    // A, held first, always succeeds. B gets TooMany, or Reversed when A reversed the issue.
    QCOMPARE(int(doneA.refusal), int(ReturnRefusal::None));
    const int lost =
        int(race == QLatin1String("reversal") ? ReturnRefusal::Reversed : ReturnRefusal::TooMany);
    QVERIFY2(int(doneB.refusal) == lost,
             qPrintable(booking::ReturnRefusalText(doneB, store::Movement::StockOut)));
    // The reversal race leaves no return row. The other races leave exactly one.
    QCOMPARE(book.Count(QStringLiteral("退库记录")) + book.Count(QStringLiteral("退货记录")),
             race == QLatin1String("reversal") ? 0 : 1);
    CheckTheBook(book);
  }

  // A count finds an item returned after it began among the moved ones.
  void aCountSeesAReturnAfterItBegan() {
    Book book;
    AddItem(book);
    const qint64 purchase = Purchase(Db(), 10, 2);
    const qint64 issue = Issue(Db(), 4);
    QCOMPARE(int(booking::ReturnFromDepartment(Db(), Request(issue, 1)).refusal), int(ReturnRefusal::None));
    const store::Entry entry{QStringLiteral("admin"), QStringLiteral("库存盘点"), {}, 0};
    qint64 count = 0;
    // A count is started and its number is written to count.
    QVERIFY(booking::StartCount(Db(), {}, entry, &count));
    QSet<QString> moved;
    QVERIFY(store::ReadMovedCodes(Db(), count, &moved));
    // The department return booked before the count began does not mark the item as moved.
    QVERIFY(moved.isEmpty());
    // A supplier return booked after the count began makes the item show among the moved codes.
    QCOMPARE(int(booking::ReturnToSupplier(Db(), Request(purchase, 1)).refusal), int(ReturnRefusal::None));
    QVERIFY(store::ReadMovedCodes(Db(), count, &moved));
    QCOMPARE(moved, QSet<QString>{kCode});
  }

  // A book from before returns upgrades with none, and takes them after.
  void anOldBookUpgradesWithNoReturns() {
    Book book;
    AddItem(book);
    // Purchase and issue are booked while the book is current. Only the issue's number is kept.
    const qint64 issue = [] {
      Purchase(Db(), 10, 2);
      return Issue(Db(), 4);
    }();
    // The statements turn the book back to its earlier shape, marked version 8. Closing and
    // reopening runs the upgrade, and an empty string from Open means it succeeded.
    for (const QString& statement : testing_support::BeforeVersionNine()) book.Exec(statement);
    book.Exec("update 数据版本 set 版本=8");
    Db().Close();
    QCOMPARE(Db().Open(book.Path()), QString());
    QCOMPARE(book.Value("select max(版本) from 数据版本"), QString::number(store::kBookVersion));
    QCOMPARE(book.Count("退库记录"), 0);
    QCOMPARE(book.Count("退货记录"), 0);
    CheckTheBook(book);
    // All 4 issued come back, so 10 − 4 + 4 = 10 are on hand.
    QCOMPARE(int(booking::ReturnFromDepartment(Db(), Request(issue, 4)).refusal), int(ReturnRefusal::None));
    QCOMPARE(Now().quantity, 10);
    CheckTheBook(book);
  }
};

QTEST_GUILESS_MAIN(ReturnsTest)
#include "test_returns.moc"
