// The server engine on its own: how it reports an unreachable server and
// the server's refusals, a server that dies in the middle of a booking, and
// values read back exactly as the file engine reads them.
#include <QTest>
#include <cmath>
#include <limits>

#include "booking/Booking.h"
#include "store/book/Database.h"
#include "store/book/Schema.h"
#include "store/engine/TextForms.h"
#include "store/statements/Movements.h"
#include "store/statements/Reference.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"

using testing_support::Db;

using namespace store;
using testing_support::PgServer;

namespace {

const FirstUser kAdmin{QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")};

QString NewServerBook(PgServer& server) {
  QString problem;
  const QString url = server.NewDatabase(&problem);
  if (url.isEmpty()) qWarning("%s", qPrintable(problem));
  const QString made = CreateBook(url, kAdmin);
  if (!made.isEmpty()) qWarning("%s", qPrintable(made));
  return url;
}

// Every cell of a query as the program reads it: kind and text.
QStringList Cells(Connection& connection, const QString& sql, const QVariantList& values = {}) {
  ResultSet rows(connection);
  if (!rows.Open(sql, values)) return {connection.LastError()};
  QStringList cells;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
    for (int c = 0; c < rows.FieldCount(); ++c)
      cells << (rows.IsNull(c) ? QStringLiteral("null")
                               : rows.Text(c) + QLatin1Char('|') + QString::number(rows.Real(c), 'g', 17) +
                                     QLatin1Char('|') + DbDateTime(rows.DateTime(c)));
  return cells;
}

// The first cell of a query, as text.
QString First(Connection& connection, const QString& sql) {
  ResultSet rows(connection);
  if (!rows.Open(sql)) return connection.LastError();
  rows.MoveFirst();
  return rows.Text(0);
}

}  // namespace

Q_DECLARE_METATYPE(store::Fault)

class PgEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void unreachableServerIsNamed() {
    const int port = testing_support::FreePort();
    QVERIFY(port > 0);
    const QString url = QStringLiteral("postgresql://tessaryn@127.0.0.1:%1/账本").arg(port);
    Connection connection;
    const QString problem = connection.Open(url);
    QVERIFY2(problem.contains(QStringLiteral("无法连接账本所在的服务器")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("127.0.0.1:%1").arg(port)), qPrintable(problem));
    QCOMPARE(connection.LastFault(), Fault::Unreachable);
    QVERIFY(!connection.IsOpen());
  }

  void passwordIsNeverInTheMessage() {
    const QString url = QStringLiteral("postgresql://clerk:secret@127.0.0.1:1/book");
    QVERIFY(!LocationForPeople(url).contains(QStringLiteral("secret")));
    QVERIFY(!Connection().Open(url).contains(QStringLiteral("secret")));
  }

  void makingRefusesADatabaseWithTables() {
    const QString url = NewServerBook(PgServer::Shared());
    const QString again = CreateBook(url, kAdmin);
    QVERIFY2(again.contains(QStringLiteral("已经有数据表")), qPrintable(again));
    Connection connection;
    QCOMPARE(connection.Open(url), QString());
    QCOMPARE(First(connection, QStringLiteral("select count(*) from 用户表")), QStringLiteral("1"));
  }

  // The server's refusals, each as the kind of fault a batch save acts on.
  void refusals_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<store::Fault>("fault");
    QTest::newRow("duplicate key") << QStringList{"insert into 物品编码(编码) values ('0101')"}
                                   << "insert into 物品编码(编码) values ('0101')" << Fault::Refused;
    QTest::newRow("not a number") << QStringList{} << "insert into 出库记录(数量) values ('十二')"
                                  << Fault::Refused;
    QTest::newRow("no such table") << QStringList{} << "select * from 没有这个表" << Fault::Refused;
    QTest::newRow("read-only transaction") << QStringList{"begin", "set transaction read only"}
                                           << "insert into 供货单位(内容) values ('甲')" << Fault::ReadOnly;
    QTest::newRow("no right to write")
        << QStringList{"create role 只读 nologin", "grant select on 供货单位 to 只读", "set role 只读"}
        << "insert into 供货单位(内容) values ('甲')" << Fault::ReadOnly;
    QTest::newRow("server shutting down the session")
        << QStringList{} << "select pg_terminate_backend(pg_backend_pid())" << Fault::Unreachable;
  }
  void refusals() {
    QFETCH(QStringList, before);
    QFETCH(QString, sql);
    QFETCH(store::Fault, fault);
    Connection connection;
    QCOMPARE(connection.Open(NewServerBook(PgServer::Shared())), QString());
    for (const QString& statement : before)
      QVERIFY2(connection.Execute(statement), qPrintable(connection.LastError()));
    QVERIFY(!connection.Execute(sql));
    QCOMPARE(connection.LastFault(), fault);
    QVERIFY(connection.LastError().contains(sql));
    QCOMPARE(IsEnvironmental(fault), fault != Fault::Refused);
  }

  // A refused statement leaves the transaction good only for its roll-back;
  // a commit then is refused, never reported as done.
  void commitAfterARefusalIsRefused() {
    Connection connection;
    QCOMPARE(connection.Open(NewServerBook(PgServer::Shared())), QString());
    QVERIFY(connection.BeginTrans());
    QVERIFY(connection.Execute(QStringLiteral("insert into 供货单位(内容) values ('甲')")));
    QVERIFY(!connection.Execute(QStringLiteral("insert into 供货单位(内容) values ('甲')")));
    QVERIFY(!connection.CommitTrans());
    QCOMPARE(connection.LastFault(), Fault::Refused);
    QVERIFY(connection.RollbackTrans());
    QVERIFY(!connection.InTransaction());
    QCOMPARE(First(connection, QStringLiteral("select count(*) from 供货单位")), QStringLiteral("0"));
  }

  // The same values written through both engines read back the same way.
  void valuesReadBackAsOnTheFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.mdb"));
    QCOMPARE(CreateBook(file, kAdmin), QString());
    const QString url = NewServerBook(PgServer::Shared());
    const QVariantList rows[] = {
        {QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)), QStringLiteral("文汇商行（北京）「甲」𠀀"),
         QStringLiteral("0102"), 10.0 / 3, qint64(9007199254740993), QStringLiteral("O'Brien \\ ?")},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QString(), QStringLiteral("ä"), 0.1,
         qint64(-std::numeric_limits<qint64>::max()), QVariant()},
        {QVariant(), QStringLiteral(""), QStringLiteral("x"), 1e308, qint64(0), QStringLiteral("张三")},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QStringLiteral("12"), QStringLiteral("y"), -0.5,
         qint64(7), QStringLiteral("12.50")},
    };
    QList<QStringList> seen;
    for (const QString& book : {file, url}) {
      Connection connection;
      QCOMPARE(connection.Open(book), QString());
      for (const QVariantList& row : rows)
        QVERIFY2(connection.Execute(
                     QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                                    "values (?,?,?,?,?,?)"),
                     row),
                 qPrintable(connection.LastError()));
      seen << Cells(connection,
                    QStringLiteral("select 入库日期,购进单位,物品编码,价格,数量,验收人员 from 入库记录 "
                                   "order by 物品编码"));
      seen.last()
          << Cells(connection, QStringLiteral("select sum(数量),count(*) from 入库记录"))
          << Cells(connection,
                   QStringLiteral(
                       "select 购进单位 from 入库记录 where 入库日期 between ? and ? order by 入库日期"),
                   {DayStart(QDate(1999, 12, 31)), DayEnd(QDate(2015, 2, 1))});
    }
    QCOMPARE(seen[1], seen[0]);
    QVERIFY(seen[0].join(QString()).contains(QStringLiteral("文汇商行（北京）「甲」𠀀")));
  }

  // A part of a name finds the same items on both engines: ASCII letters in
  // either case, other letters exactly, % and _ as wild cards, \ as itself.
  void nameSearchMeansTheSame_data() {
    QTest::addColumn<QString>("part");
    for (const char* part : {"app", "APP", "ä", "Ä", "%", "_", "\\", "a_b", "苹果", "x%y"})
      QTest::newRow(part) << QString::fromUtf8(part);
  }
  void nameSearchMeansTheSame() {
    QFETCH(QString, part);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.mdb"));
    QCOMPARE(CreateBook(file, kAdmin), QString());
    const QString url = NewServerBook(PgServer::Shared());
    QList<QStringList> found;
    for (const QString& book : {file, url}) {
      if (!Db().Open(book).isEmpty()) QFAIL(qPrintable(Db().LastError()));
      int code = 0;
      for (const char* name :
           {"Apple", "apple", "ÄPFEL", "äpfel", "50%折扣", "a_b", "axb", "a\\b", "红苹果", "XxY"})
        QVERIFY(InsertItem(Db(), {QString::number(++code), {}, QString::fromUtf8(name), {}, {}}));
      QStringList names;
      QVERIFY(
          ListItems(Db(), ItemsWhere::NameContains, part, [&names](const Record& r) { names << r.Text(1); }));
      found << names;
      Db().Close();
    }
    QCOMPARE(found[1], found[0]);
  }

  // The server dies in the middle of a booking: the booking is unavailable,
  // nothing of it is stored, the message names the server, and once the
  // server is back the next booking goes through on a new connection.
  void serverKilledMidWork() {
    PgServer server;
    QCOMPARE(server.Start(), QString());
    const QString url = NewServerBook(server);
    QCOMPARE(Db().Open(url), QString());
    const QDateTime day(QDate(2015, 2, 1), QTime(9, 0));
    const StockIn first{day, QStringLiteral("甲"), QStringLiteral("0102"), 2.5, 4, QStringLiteral("张三")};
    QCOMPARE(int(booking::Book(Db(), first).result), int(booking::Result::Stored));

    // Killed between the movement and its ledger change.
    QVERIFY(Db().BeginTrans());
    qint64 number = 0;
    QVERIFY(InsertStockIn(Db(), first, &number));
    server.Kill();
    QVERIFY(!RaiseLedgerRow(Db(), QStringLiteral("0102"), 4, 10));
    QCOMPARE(Db().LastFault(), Fault::Unreachable);
    QVERIFY(IsEnvironmental(Db().LastFault()));
    QVERIFY(Db().LastError().contains(QStringLiteral("127.0.0.1:%1").arg(server.Port())));
    QVERIFY(Db().RollbackTrans());
    QVERIFY(!Db().InTransaction());

    const booking::Outcome gone = booking::Book(Db(), first);
    QCOMPARE(int(gone.result), int(booking::Result::Unavailable));
    QCOMPARE(gone.fault, Fault::Unreachable);
    const QString message = SaveStoppedMessage(gone.fault, Db().Path());
    QVERIFY2(message.contains(QStringLiteral("服务器")) && message.contains(QStringLiteral("127.0.0.1")),
             qPrintable(message));

    // Back at the same address: the next booking finds it again.
    QCOMPARE(server.Start(), QString());
    QCOMPARE(int(booking::Book(Db(), first).result), int(booking::Result::Stored));
    QCOMPARE(First(Db(), QStringLiteral("select count(*) from 入库记录")), QStringLiteral("2"));
    std::optional<LedgerRow> ledger;
    QVERIFY(ReadLedgerRow(Db(), QStringLiteral("0102"), &ledger));
    QCOMPARE(ledger->quantity, 8);
    QCOMPARE(ledger->value, 20.0);
    Db().Close();
  }
};

QTEST_GUILESS_MAIN(PgEngineTest)
#include "test_pg_engine.moc"
