// A book made by the first version is upgraded when it is opened: every
// row kept, numbers in entry order, the trail and the 操作日志 added; a book
// that cannot be upgraded is left exactly as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "booking/Booking.h"
#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Upgrade.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/SqliteEngine.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

namespace {

// Time stamp of the stock-in booked after the upgrade.
const QDateTime kDay(QDate(2015, 2, 1), QTime(9, 0, 0));

// The first version's book, as its tool made it, with rows in every table.
QString MakeFirstVersionBook(const QTemporaryDir& dir) {
  // The book lives under data/ in a temporary directory, which goes away with the QTemporaryDir.
  const QString path = dir.path() + QStringLiteral("/data/wupinku.mdb");
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  std::unique_ptr<store::SqliteEngine> engine;
  // CreateFile returns an error text; a non-empty one yields an empty path, and callers check for
  // that with QVERIFY.
  if (!store::SqliteEngine::CreateFile(path, &engine).isEmpty()) return {};
  QStringList statements = store::SchemaStatements();
  statements
      << QStringLiteral("insert into 用户表 values ('admin','办公室','x','超级管理员')")
      << QStringLiteral("insert into 物品编码 values ('0102','文具','铅笔','HB','支')")
      << QStringLiteral("insert into 物品编码 values ('0103','文具','橡皮','','块')")
      << QStringLiteral(
             "insert into 入库记录 values ('2015-01-02 00:00:00','文汇商行','0102',1.25,10,'张三')")
      << QStringLiteral("insert into 入库记录 values ('2015-01-01 00:00:00','文汇商行','0103',0.5,4,'张三')")
      << QStringLiteral("insert into 入库记录 values ('2015-01-03 00:00:00','文汇商行','0102',1.5,10,'李四')")
      << QStringLiteral("insert into 出库记录 values ('2015-01-04 00:00:00','0102',3,'办公室','王五')")
      << QStringLiteral("insert into 销售记录 values ('2015-01-05 00:00:00','0102',2,1.38,5,'门市')")
      << QStringLiteral("insert into 库存记录 values ('0102',15,20.625)")
      << QStringLiteral("insert into 库存记录 values ('0103',4,2)");
  // The first rows go in and out again so the row numbers have a gap.
  statements << QStringLiteral("delete from 入库记录 where 物品编码='0103'");
  // The first statement that fails ends the build, and the helper returns an empty path.
  for (const QString& statement : statements)
    if (!engine->Run(statement, {}, nullptr)) return {};
  engine->Close();
  return path;
}

// Returns the first column of the last row read as text: "null" for SQL NULL, and empty when no
// row comes back.
QString One(const QString& sql) {
  QString value;
  store::ReadRows(Db(), sql, {}, [&value](const store::Record& r) {
    value = r.IsNull(0) ? QStringLiteral("null") : r.Text(0);
  });
  return value;
}

// Opens the file through an engine of its own, apart from Db(), and gives -1 when the file cannot
// be opened or its version cannot be read.
int VersionOf(const QString& path) {
  std::unique_ptr<store::Engine> engine = store::MakeEngine(path);
  int version = 0;
  if (!engine->Open(path).isEmpty() || !store::ReadBookVersion(*engine, &version)) return -1;
  return version;
}

}  // namespace

class UpgradeTest : public QObject {
  Q_OBJECT

 private slots:
  // Db() is shared by every test; closing it after each one lets the next test open a book of its
  // own.
  void cleanup() { Db().Close(); }

  void upgradeKeepsEveryRowAndNumbersThemInEntryOrder() {
    QTemporaryDir dir;
    const QString path = MakeFirstVersionBook(dir);
    QVERIFY(!path.isEmpty());
    QCOMPARE(VersionOf(path), 1);
    store::SetProgramDirectory(dir.path());
    QList<std::pair<int, int>> heard;
    // Records each (done, all) pair the upgrade reports while Db().Open runs.
    Db().SetUpgradeProgress([&heard](int done, int all) { heard.append({done, all}); });
    QCOMPARE(Db().Open(path), QString());
    // Cleared because the lambda captures a local list that is gone once the test returns.
    Db().SetUpgradeProgress({});
    // Every statement of every step is heard, in order, ending at all of them.
    QVERIFY(heard.size() >= store::kBookVersion - 1);
    // Reports count 1, 2, … up to the total, and every report carries that same final total.
    for (int i = 0; i < heard.size(); ++i) QCOMPARE(heard[i], std::make_pair(i + 1, int(heard.size())));
    Db().Close();
    // Read back through a separate engine, the file itself now holds the current version.
    QCOMPARE(VersionOf(path), store::kBookVersion);
    QCOMPARE(Db().Open(path), QString());

    // Of the three stock-ins, the second was deleted, so numbers 1 and 3 remain with their gap
    // kept; the amounts add to 10 × 1.25 + 10 × 1.5 = 27.5.
    QCOMPARE(One("select count(*) from 入库记录"), QString("2"));
    QCOMPARE(One("select group_concat(编号||':'||验收人员, ',') from (select * from 入库记录 order by 编号)"),
             QString("1:张三,3:李四"));
    QCOMPARE(One("select sum(数量*价格) from 入库记录"), QString("27.5"));
    QCOMPARE(One("select 金额 from 库存记录 where 物品编码='0102'"), QString("20.625"));
    QCOMPARE(One("select 单位成本 from 出库记录"), QString("null"));  // stored before: no cost known
    QCOMPARE(One("select 录入人员 from 销售记录"), QString("null"));
    QCOMPARE(One("select count(*) from 操作日志"), QString("0"));
    QCOMPARE(One("select count(*) from 盘点记录, 盘点明细"), QString("0"));  // the count tables, empty
    QCOMPARE(One("select count(*) from 退库记录"), QString("0"));            // no returns
    QCOMPARE(One("select count(*) from 退货记录"), QString("0"));

    // A new row goes after the old ones, and opening again changes nothing.
    store::StockIn in{.date = kDay,
                      .supplier = QStringLiteral("文汇商行"),
                      .code = QStringLiteral("0102"),
                      .price = 2,
                      .quantity = 1,
                      .receiver = QStringLiteral("张三")};
    // The new row takes number 4, after the highest kept number; it does not reuse the freed 2.
    QCOMPARE(booking::Book(Db(), in).result, booking::Result::Stored);
    QCOMPARE(One("select max(编号) from 入库记录"), QString("4"));
    // Opening a book that is already current succeeds and changes no rows.
    QCOMPARE(Db().Open(path), QString());
    QCOMPARE(One("select count(*) from 入库记录"), QString("3"));
  }

  void bookThatCannotBeUpgradedIsLeftAsItWas_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("newer version") << "newer";
    QTest::newRow("locked by another program") << "locked";
    QTest::newRow("a step refused") << "refused";
  }

  void bookThatCannotBeUpgradedIsLeftAsItWas() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = MakeFirstVersionBook(dir);
    QVERIFY(!path.isEmpty());
    // A second engine on the same file sets up each case before Db() tries to open it.
    std::unique_ptr<store::Engine> other = store::MakeEngine(path);
    QCOMPARE(other->Open(path), QString());
    int expected = 1;
    if (how == "newer") {
      // A version table holding 99 makes the book newer than the program.
      QVERIFY(other->Run("create table 数据版本 (版本 integer not null)", {}, nullptr));
      QVERIFY(other->Run("insert into 数据版本 values (99)", {}, nullptr));
      expected = 99;
    } else if (how == "locked") {
      // The open write transaction keeps the file locked while Db() tries to upgrade it.
      QVERIFY(other->Begin());
      QVERIFY(other->Run("insert into 供货单位 values ('锁')", {}, nullptr));
    } else {
      // The table is created beforehand, so the upgrade's own create of it fails with the engine's
      // "already exists" message.
      QVERIFY(other->Run("create table 销售记录_新 (x integer)", {}, nullptr));
    }
    const QString problem = Db().Open(path);
    QVERIFY(!problem.isEmpty());
    // The message names the book's path, and Db() is left closed.
    QVERIFY2(problem.contains(path), qPrintable(problem));
    QVERIFY(!Db().IsOpen());
    if (how == "newer") QVERIFY2(problem.contains("较新版本"), qPrintable(problem));
    if (how == "locked") QCOMPARE(Db().LastFault(), store::Fault::Busy);
    if (how == "refused") {
      // The engine's own words go to the log beside the book, not on the screen.
      QVERIFY2(!problem.contains("already exists"), qPrintable(problem));
      QFile log(store::LogPathFor(path));
      QVERIFY(log.open(QIODevice::ReadOnly));
      QVERIFY(log.readAll().contains("already exists"));
    }
    // The lock is released before the version is read back.
    if (other->InTransaction()) QVERIFY(other->Rollback());
    other->Close();
    QCOMPARE(VersionOf(path), expected);
    std::unique_ptr<store::Engine> check = store::MakeEngine(path);
    QCOMPARE(check->Open(path), QString());
    QStringList tables;
    QVERIFY(check->Tables(&tables));
    // The 操作日志 table that the upgrade adds must be absent, so no step was left behind; only the
    // newer book skips this check.
    QVERIFY(!tables.contains("操作日志") || how == "newer");
  }

  // A book whose ledger already holds a row below zero keeps it as it was;
  // the row is named, the check lists it, and nothing may take any row below
  // zero from now on.
  void aNegativeLedgerRowIsKeptNamedAndNoNewOneIsTaken() {
    QTemporaryDir dir;
    const QString path = MakeFirstVersionBook(dir);
    QVERIFY(!path.isEmpty());
    {
      // The negative row is written with a plain engine before the upgrade, so no rule of the
      // current version can refuse it.
      std::unique_ptr<store::Engine> old = store::MakeEngine(path);
      QCOMPARE(old->Open(path), QString());
      QVERIFY(old->Run("insert into 库存记录 values ('0104',-3,-1.5)", {}, nullptr));
      old->Close();
    }
    store::SetProgramDirectory(dir.path());
    QCOMPARE(Db().Open(path), QString());
    // The upgrade keeps the row exactly as it was.
    QCOMPARE(One("select 数量||'|'||金额 from 库存记录 where 物品编码='0104'"), QString("-3|-1.5"));
    QList<store::LedgerBreach> breaches;
    QVERIFY(store::ReadLedgerBreaches(Db(), &breaches));
    QCOMPARE(breaches.size(), 1);
    QCOMPARE(breaches[0].code, QString("0104"));
    QCOMPARE(breaches[0].quantity, -3);
    const store::BookCheck check = store::CheckBook(Db());
    const auto drift = std::find_if(check.drifts.cbegin(), check.drifts.cend(),
                                    [](const store::LedgerDrift& d) { return d.code == QString("0104"); });
    QVERIFY(drift != check.drifts.cend());
    QVERIFY(drift->problems.contains(QString("库存数量为负")));
    QVERIFY(drift->problems.contains(QString("金额为负")));
    // Each of these would leave a row below zero: lowering the negative row further, setting a
    // good row negative, or inserting a negative amount.
    QVERIFY(!Db().Execute("update 库存记录 set 数量=数量-1 where 物品编码='0104'"));
    QVERIFY(!Db().Execute("update 库存记录 set 数量=-1 where 物品编码='0102'"));
    QVERIFY(!Db().Execute("insert into 库存记录 values ('0105',0,-1)"));
    // A change that raises the row from -3 to 2 is accepted, and afterwards no breach remains.
    QVERIFY(Db().Execute("update 库存记录 set 数量=数量+5,金额=金额+10 where 物品编码='0104'"));
    QCOMPARE(One("select 数量 from 库存记录 where 物品编码='0104'"), QString("2"));
    QVERIFY(store::ReadLedgerBreaches(Db(), &breaches));
    QVERIFY(breaches.isEmpty());
  }

  void newBookIsTheCurrentVersion() {
    testing_support::Book book;
    // A freshly made book is already at the current version, with an empty 操作日志.
    QCOMPARE(VersionOf(book.Path()), store::kBookVersion);
    QCOMPARE(book.Count("操作日志"), 0);
  }
};

// The tests run under a QCoreApplication, as none of them needs widgets.
QTEST_GUILESS_MAIN(UpgradeTest)
#include "test_upgrade.moc"
