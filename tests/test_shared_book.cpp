// The tools for a book shared by several desks, run as a user runs them,
// against the test's own server: making a server book, moving a whole book
// to the server and back, and several clerks booking at once on each engine.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "booking/Booking.h"
#include "store/book/Database.h"
#include "store/book/Schema.h"
#include "tests/support/PgServer.h"

using namespace store;
using testing_support::PgServer;

namespace {

struct Ran {
  int code = -1;
  QString output;
};

Ran RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(TOOLS_DIR "/") + tool, arguments);
  Ran ran;
  if (!process.waitForFinished(240000)) {
    process.kill();
    ran.output = QStringLiteral("did not finish");
    return ran;
  }
  ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  ran.output = QString::fromLocal8Bit(process.readAll());
  return ran;
}

QString NewDatabase() {
  QString problem;
  const QString url = PgServer::Shared().NewDatabase(&problem);
  if (url.isEmpty()) qWarning("%s", qPrintable(problem));
  return url;
}

QByteArray Digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every row of every table as text, in entry order.
QStringList Contents(const QString& book) {
  Connection connection;
  const QString problem = connection.Open(book);
  if (!problem.isEmpty()) return {problem};
  QStringList rows;
  for (const QString& table : RequiredTables()) {
    QStringList columns;
    connection.EngineForTools()->Columns(table, &columns);
    ResultSet set(connection);
    if (!set.Open(QStringLiteral("select %1 from %2 order by %3")
                      .arg(columns.join(QLatin1Char(',')), table, connection.EntryOrder(table))))
      return {connection.LastError()};
    for (set.MoveFirst(); !set.Eof(); set.MoveNext()) {
      QStringList cells{table};
      for (int c = 0; c < set.FieldCount(); ++c) cells << (set.IsNull(c) ? QStringLiteral("∅") : set.Text(c));
      rows << cells.join(QLatin1Char('|'));
    }
  }
  return rows;
}

// The first cell of the statement's answer, or what went wrong.
QString ServerValue(const QString& book, const QString& sql) {
  Connection connection;
  const QString problem = connection.Open(book);
  if (!problem.isEmpty()) return problem;
  ResultSet set(connection);
  if (!set.Open(sql)) return connection.LastError();
  set.MoveFirst();
  return set.Eof() ? QStringLiteral("no row") : set.Text(0);
}

// A small book with every kind of row, booked through the booking layer.
void FillBook(const QString& path) {
  QVERIFY(CreateBook(path, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
              .isEmpty());
  Connection db;
  QCOMPARE(db.Open(path), QString());
  QVERIFY(db.Execute(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0102','文具','签字笔「黑」','0.5mm','支'),('0103','纸','复印纸',null,'包')")));
  QVERIFY(db.Execute(
      QStringLiteral("insert into 常用人员(姓名,所属单位) values ('张三','后勤'),('O''Brien','财务科')")));
  const QDateTime day(QDate(2015, 2, 1), QTime(14, 30, 12));
  QCOMPARE(int(booking::Book(db, StockIn{day, QStringLiteral("文汇商行"), QStringLiteral("0102"), 10.0 / 3, 3,
                                         QStringLiteral("张三")})
                   .result),
           int(booking::Result::Stored));
  QCOMPARE(int(booking::Book(db, StockIn{day.addDays(1), QStringLiteral("文汇商行"), QStringLiteral("0103"),
                                         25.5, 10, QStringLiteral("张三")})
                   .result),
           int(booking::Result::Stored));
  QCOMPARE(int(booking::Book(db, StockOut{day.addDays(2), QStringLiteral("0102"), 1, QStringLiteral("后勤"),
                                          QStringLiteral("张三")})
                   .result),
           int(booking::Result::Stored));
  Sale sale;
  sale.date = day.addDays(3);
  sale.code = QStringLiteral("0103");
  sale.quantity = 4;
  sale.amount = 120.4;
  sale.department = QStringLiteral("门市");
  QCOMPARE(int(booking::Book(db, sale).result), int(booking::Result::Stored));
  db.Close();
}

}  // namespace

class SharedBookTest : public QObject {
  Q_OBJECT

 private slots:
  void makeBookOnTheServer() {
    const QString url = NewDatabase();
    const Ran made = RunTool(QStringLiteral("make_book"), {QStringLiteral("--to"), url});
    QVERIFY2(made.code == 0, qPrintable(made.output));
    Connection connection;
    QCOMPARE(connection.Open(url), QString());
    QStringList tables;
    QVERIFY(connection.EngineForTools()->Tables(&tables));
    for (const QString& table : RequiredTables()) QVERIFY2(tables.contains(table), qPrintable(table));
    ResultSet rows(connection);
    QVERIFY(rows.Open(QStringLiteral("select 姓名,权限 from 用户表")));
    QCOMPARE(rows.RecordCount(), 1);
    rows.MoveFirst();
    QCOMPARE(rows.Text(1), QStringLiteral("超级管理员"));
    connection.Close();
    const Ran again = RunTool(QStringLiteral("make_book"), {QStringLiteral("--to"), url});
    QVERIFY(again.code != 0);
    QVERIFY2(again.output.contains(QStringLiteral("已经有数据表")), qPrintable(again.output));
  }

  // File to server and back: the same rows in the same order, every figure
  // checked by the tool, the source untouched.
  void moveToTheServerAndBack() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.mdb"));
    FillBook(file);
    if (QTest::currentTestFailed()) return;
    const QByteArray before = Digest(file);
    const QString url = NewDatabase();
    const Ran there = RunTool(QStringLiteral("move_book"), {file, url});
    QVERIFY2(there.code == 0, qPrintable(there.output));
    QVERIFY2(there.output.contains(QStringLiteral("库存记录  行数 2  数量合计 8  金额合计 159.666666666667")),
             qPrintable(there.output));
    QCOMPARE(Digest(file), before);
    // The server knows how many rows came over, so its first plans fit them.
    QCOMPARE(ServerValue(url, QStringLiteral("select reltuples from pg_class where relname='库存记录'")),
             QStringLiteral("2"));
    const QString back = dir.filePath(QStringLiteral("back.mdb"));
    const Ran home = RunTool(QStringLiteral("move_book"), {url, back});
    QVERIFY2(home.code == 0, qPrintable(home.output));
    const QStringList original = Contents(file);
    QVERIFY(original.size() > 20);
    QCOMPARE(Contents(url), original);
    QCOMPARE(Contents(back), original);
    // Never over a book that is there.
    const Ran refused = RunTool(QStringLiteral("move_book"), {file, url});
    QVERIFY(refused.code != 0);
    QCOMPARE(Contents(url), original);
  }

  void clerksAtOnce_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("mix");
    QTest::newRow("book file") << false << "plain";
    QTest::newRow("server") << true << "plain";
    // Reversals and stocktake postings among the bookings.
    QTest::newRow("book file, all kinds") << false << "all";
    QTest::newRow("server, all kinds") << true << "all";
  }
  void clerksAtOnce() {
    QFETCH(bool, server);
    QFETCH(QString, mix);
    QTemporaryDir dir;
    const QString book = server ? NewDatabase() : dir.filePath(QStringLiteral("book.mdb"));
    QVERIFY(CreateBook(book, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
                .isEmpty());
    const Ran ran = RunTool(QStringLiteral("clerks"),
                            {QStringLiteral("--book"), book, QStringLiteral("--clerks"), QStringLiteral("3"),
                             QStringLiteral("--bookings"), QStringLiteral("200"), QStringLiteral("--seed"),
                             QStringLiteral("7"), QStringLiteral("--mix"), mix});
    QVERIFY2(ran.code == 0, qPrintable(ran.output));
    // Every clerk had its turn on the file as on the server: none was told the book was busy.
    QVERIFY2(ran.output.contains(QStringLiteral("账本忙 0，")), qPrintable(ran.output));
    QVERIFY2(ran.output.contains(QStringLiteral("检查全部通过")), qPrintable(ran.output));
    QVERIFY2(ran.output.contains(QStringLiteral("3 个记账员 × 200 笔")), qPrintable(ran.output));
  }

  // The checks fail a broken book: a ledger that no longer matches.
  void clerksFindADriftedLedger() {
    const QString url = NewDatabase();
    QVERIFY(CreateBook(url, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
                .isEmpty());
    Connection db;
    QCOMPARE(db.Open(url), QString());
    // A book from before the ledger refused rows below zero.
    QVERIFY(db.Execute(QStringLiteral("alter table 库存记录 drop constraint 库存记录_数量")));
    QVERIFY(db.Execute(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('热01',-3,1)")));
    db.Close();
    const Ran ran = RunTool(QStringLiteral("clerks"),
                            {QStringLiteral("--book"), url, QStringLiteral("--clerks"), QStringLiteral("1"),
                             QStringLiteral("--bookings"), QStringLiteral("0")});
    QCOMPARE(ran.code, 1);
    QVERIFY2(ran.output.contains(QStringLiteral("热01 的库存数量为负")), qPrintable(ran.output));
    QVERIFY2(ran.output.contains(QStringLiteral("不符")), qPrintable(ran.output));
  }
};

QTEST_GUILESS_MAIN(SharedBookTest)
#include "test_shared_book.moc"
