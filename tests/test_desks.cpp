// Two desks on one book, each with a connection of its own and working from
// a thread of its own. Desk A is stopped just before its first change of the
// ledger, after its reads; desk B then books a stock-out of the same item.
// Whatever the order the book lets them through in, no ledger row goes
// below zero, the ledger equals the movements and the loser is told.
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "booking/Booking.h"
#include "booking/CountBooking.h"
#include "booking/Csv.h"
#include "booking/Importer.h"
#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/statements/Import.h"
#include "store/statements/Movements.h"
#include "store/statements/Stocktake.h"
#include "tests/support/Desks.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"

using testing_support::Book;
using testing_support::Db;
using testing_support::Desk;
using testing_support::Stop;
using testing_support::TestingOnServer;

namespace {

const QDateTime kDay(QDate(2024, 3, 1), QTime(9, 0));
const QString kCode = QStringLiteral("0102");

void AddItem(Book& book) {
  book.Exec(
      QStringLiteral(
          "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,'测试','复印纸','A4','包')"),
      {kCode});
}

booking::Outcome Purchase(store::Connection& db, qint64 quantity, double price) {
  return booking::Book(
      db, store::StockIn{kDay, QStringLiteral("文汇商行"), kCode, price, quantity, QStringLiteral("张三")});
}

booking::Outcome Issue(store::Connection& db, qint64 quantity) {
  return booking::Book(
      db, store::StockOut{kDay, kCode, quantity, QStringLiteral("后勤"), QStringLiteral("李四")});
}

booking::Outcome Sell(store::Connection& db, qint64 quantity) {
  store::Sale sale;
  sale.date = kDay;
  sale.code = kCode;
  sale.quantity = quantity;
  sale.amount = 100;
  sale.department = QStringLiteral("门市");
  return booking::Book(db, sale);
}

booking::Outcome Reversed(const booking::ReversalOutcome& done) {
  if (done.refusal == booking::Refusal::None) return {booking::Result::Stored, {}, {}, done.number};
  if (done.refusal == booking::Refusal::WouldGoNegative) return {.result = booking::Result::StockShort};
  return done.refusal == booking::Refusal::Failed
             ? done.outcome
             : booking::Outcome{.result = booking::Result::MovementRefused};
}

const booking::Reverser kAdministrator{{QStringLiteral("admin"), QStringLiteral("测试"), {}}, true};

struct Ledger {
  qint64 quantity = 0;
  double value = 0;
  qint64 movements = 0;  // in - out - sold
};

Ledger Figures(Book& book) {
  Ledger l;
  l.quantity =
      book.Value(QStringLiteral("select coalesce(sum(数量),0) from 库存记录 where 物品编码=?"), {kCode})
          .toLongLong();
  l.value = book.Value(QStringLiteral("select coalesce(sum(金额),0) from 库存记录 where 物品编码=?"), {kCode})
                .toDouble();
  const auto sum = [&book](const char* table) {
    return book
        .Value(QStringLiteral("select coalesce(sum(数量),0) from %1 where 物品编码=?")
                   .arg(QString::fromUtf8(table)),
               {kCode})
        .toLongLong();
  };
  l.movements = sum("入库记录") - sum("出库记录") - sum("销售记录");
  return l;
}

using Work = std::function<booking::Outcome(store::Connection&)>;

struct Race {
  booking::Outcome a, b;
  bool aReachedTheLedger = false;
};

// Desk A does its work and is held at its first ledger change; desk B
// issues `issued` meanwhile; then A goes on.
Race Run(Book& book, const Work& a, qint64 issued) {
  Desk deskA(book), deskB(book);
  Race race;
  std::atomic<bool> aDone = false, bDone = false;
  {
    Stop stop(deskA.db);
    std::thread first([&] {
      race.a = a(deskA.db);
      aDone = true;
    });
    race.aReachedTheLedger = stop.WaitUntilReached(aDone);
    std::thread second([&] {
      race.b = Issue(deskB.db, issued);
      bDone = true;
    });
    // B has every chance to slip in while A waits between its read and its write.
    for (int i = 0; i < 30 && !bDone; ++i) QThread::msleep(10);
    stop.Release();
    first.join();
    second.join();
  }
  return race;
}

void CheckTheBook(Book& book) {
  const Ledger l = Figures(book);
  QVERIFY2(l.quantity >= 0, qPrintable(QString::number(l.quantity)));
  QVERIFY2(l.value >= -0.005, qPrintable(QString::number(l.value)));
  QCOMPARE(l.quantity, l.movements);
}

bool Told(const booking::Outcome& outcome) {
  return outcome.result == booking::Result::StockShort;
}

}  // namespace

class DesksTest : public QObject {
  Q_OBJECT
 private slots:
  // Each path that changes the ledger against a stock-out of the same item;
  // with 10 on hand, both cannot have what they ask.
  void pathsAgainstAnIssue_data() {
    QTest::addColumn<QString>("path");
    for (const char* path :
         {"issue", "sale", "reverse stock-in", "reverse issue", "reverse sale", "stocktake", "opening stock"})
      QTest::newRow(path) << QString::fromLatin1(path);
  }
  void pathsAgainstAnIssue() {
    QFETCH(QString, path);
    Book book;
    AddItem(book);
    Work work;
    qint64 issued = 10;
    bool bothMay = false;
    if (path == QLatin1String("opening stock")) {
      // The item has no stock yet: the opening brings it, the issue races it.
      const QString file = book.Directory() + QStringLiteral("/opening.csv");
      QFile csv(file);
      QVERIFY(csv.open(QIODevice::WriteOnly));
      csv.write(QStringLiteral("物品编码,数量,单价,金额,日期\n0102,10,2,,2024-03-01\n").toUtf8());
      csv.close();
      store::ImportFacts facts;
      QVERIFY(store::ReadImportFacts(Db(), &facts));
      const importing::Plan plan =
          importing::MakePlan(importing::Kind::Opening, csv::Read(file), facts, {false, QDate(2024, 1, 1)});
      QCOMPARE(plan.problem, QString());
      work = [plan](store::Connection& db) {
        const importing::Stored done =
            importing::Store(db, plan, QStringLiteral("opening.csv"), QStringLiteral("admin"), false);
        return done.stored ? booking::Outcome{} : booking::Outcome{.result = booking::Result::LedgerFailed};
      };
      bothMay = true;
    } else {
      const booking::Outcome bought = Purchase(Db(), 10, 2.5);
      QCOMPARE(int(bought.result), int(booking::Result::Stored));
      if (path == QLatin1String("issue")) {
        work = [](store::Connection& db) { return Issue(db, 10); };
      } else if (path == QLatin1String("sale")) {
        work = [](store::Connection& db) { return Sell(db, 10); };
      } else if (path == QLatin1String("reverse stock-in")) {
        work = [number = bought.number](store::Connection& db) {
          return Reversed(booking::ReverseStockIn(db, number, QStringLiteral("录错"), kAdministrator));
        };
      } else if (path == QLatin1String("stocktake")) {
        qint64 count = 0;
        QVERIFY(booking::StartCount(Db(), QStringLiteral("测试"), {QStringLiteral("admin"), {}, {}}, &count));
        QList<store::CountLine> lines;
        QVERIFY(store::ReadCountLines(Db(), count, &lines));
        QCOMPARE(lines.size(), 1);
        QVERIFY(booking::KeepCounted(Db(), count, {{lines[0].line, 3}}));
        work = [count](store::Connection& db) {
          const booking::CountPosting posting = booking::PostCount(
              db, count, {QStringLiteral("admin"), {}, {}}, booking::MovedItems::TakeCount);
          return posting.posted ? booking::Outcome{} : posting.stop;
        };
        bothMay = true;  // the count says what is on hand, whatever came before
      } else {
        // The goods went out once already and come back while the issue races.
        const booking::Outcome out = path == QLatin1String("reverse issue") ? Issue(Db(), 4) : Sell(Db(), 4);
        QCOMPARE(int(out.result), int(booking::Result::Stored));
        const store::Movement kind =
            path == QLatin1String("reverse issue") ? store::Movement::StockOut : store::Movement::Sale;
        work = [kind, number = out.number](store::Connection& db) {
          return Reversed(booking::Reverse(db, kind, number, QStringLiteral("退回"), kAdministrator));
        };
        bothMay = true;  // 6 on hand, 4 come back: the issue of 10 wins only after them
      }
    }
    const Race race = Run(book, work, issued);
    QVERIFY(race.aReachedTheLedger);
    CheckTheBook(book);
    const bool aStored = race.a.result == booking::Result::Stored;
    const bool bStored = race.b.result == booking::Result::Stored;
    QVERIFY2(aStored || Told(race.a), qPrintable(race.a.engineText));
    QVERIFY2(bStored || Told(race.b), qPrintable(race.b.engineText));
    if (!bothMay) QVERIFY2(aStored != bStored, "both or neither got the same ten");
    QVERIFY(!Db().InTransaction());
  }

  // Desk B holds the book in a write of its own: desk A's issue waits a
  // bounded time, is told the book is busy, stores nothing, and goes
  // through once B is done.
  void aBusyBookIsToldAndWaitsNoLonger() {
    Book book;
    AddItem(book);
    QCOMPARE(int(Purchase(Db(), 10, 2).result), int(booking::Result::Stored));
    Desk deskB(book);
    store::Transaction holding(deskB.db);
    QVERIFY(holding.Begun());
    QVERIFY(deskB.db.Execute(QStringLiteral("update 库存记录 set 数量=数量 where 物品编码=?"), {kCode}));
    QElapsedTimer waited;
    waited.start();
    const booking::Outcome refused = Issue(Db(), 3);
    const qint64 ms = waited.elapsed();
    qInfo("the busy book was waited for %lld ms", ms);
    QCOMPARE(int(refused.result), int(booking::Result::Unavailable));
    QCOMPARE(refused.fault, store::Fault::Busy);
    // Bounded: it came back instead of waiting for B for ever.
    QVERIFY2(ms < 60000, qPrintable(QString::number(ms)));
    const QString told = store::SaveStoppedMessage(refused.fault, Db().Path());
    QVERIFY2(told.contains(QStringLiteral("正在保存")) && !told.contains(QStringLiteral("关闭")),
             qPrintable(told));
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 0);
    QVERIFY(holding.Commit());
    QCOMPARE(int(Issue(Db(), 3).result), int(booking::Result::Stored));
    CheckTheBook(book);
  }

  // Two batches of a thousand at once: both complete, taking turns row by
  // row, with nothing lost or doubled.
  void twoBatchesTakeTurns() {
    Book book;
    AddItem(book);
    Desk deskA(book), deskB(book);
    constexpr int kRows = 1000;
    QList<qint64> numbersA, numbersB;
    int failedA = 0, failedB = 0;
    const auto batch = [](store::Connection& db, QList<qint64>* numbers, int* failed) {
      for (int i = 0; i < kRows; ++i) {
        const booking::Outcome done = Purchase(db, 1, 1);
        if (done.result == booking::Result::Stored)
          *numbers << done.number;
        else
          ++*failed;
      }
    };
    std::thread a([&] { batch(deskA.db, &numbersA, &failedA); });
    std::thread b([&] { batch(deskB.db, &numbersB, &failedB); });
    a.join();
    b.join();
    QCOMPARE(failedA, 0);
    QCOMPARE(failedB, 0);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 2 * kRows);
    CheckTheBook(book);
    QCOMPARE(Figures(book).quantity, 2 * kRows);
    // Interleaved: each batch stored rows before the other had finished.
    QVERIFY(numbersA.first() < numbersB.last() && numbersB.first() < numbersA.last());
  }

  // The book itself refuses a ledger row below zero, whoever sends it.
  void theBookRefusesNegativeStock() {
    Book book;
    AddItem(book);
    QCOMPARE(int(Purchase(Db(), 2, 1).result), int(booking::Result::Stored));
    QVERIFY(!Db().Execute(QStringLiteral("update 库存记录 set 数量=-1 where 物品编码=?"), {kCode}));
    QVERIFY(!Db().Execute(QStringLiteral("update 库存记录 set 金额=-1 where 物品编码=?"), {kCode}));
    QVERIFY(Db().Execute(QStringLiteral("update 库存记录 set 金额=-0.004 where 物品编码=?"), {kCode}));
    // A purchase that would take stock out below zero is a shortage, never stored.
    const booking::Outcome back = Purchase(Db(), -3, 1);
    QCOMPARE(int(back.result), int(booking::Result::StockShort));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
  }
};

QTEST_GUILESS_MAIN(DesksTest)
#include "test_desks.moc"
