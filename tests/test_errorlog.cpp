// Failed engine calls go to tessaryn.log beside the book: the engine's
// words, the statement and the function that sent it, never the values;
// the log is moved aside at its size limit, and a log that cannot be
// written changes nothing for the user.
#include <QDir>
#include <QFile>
#include <QTest>

#include "booking/Booking.h"
#include "movements/StockInWindow.h"
#include "store/book/Database.h"
#include "store/engine/ErrorLog.h"
#include "store/statements/Movements.h"
#include "store/statements/Reference.h"
#include "tests/registration_helpers.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

using testing_support::TestSession;

using testing_support::Book;

namespace {

QString LogOf(const Book& book) {
  return book.Directory() + QStringLiteral("/data/tessaryn.log");
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log's lines, each split into time, function, statement, engine text.
QList<QStringList> Lines(const QString& path) {
  QList<QStringList> lines;
  for (const QByteArray& line : Contents(path).split('\n'))
    if (!line.isEmpty()) lines << QString::fromUtf8(line).split(QLatin1Char('\t'));
  return lines;
}

store::StockIn Purchase(const QString& code) {
  return {QDateTime(QDate(2026, 3, 4), QTime(9, 0)),
          QStringLiteral("文汇商行"),
          code,
          2.5,
          4,
          QStringLiteral("张三")};
}

const QString kSecret = QStringLiteral("口令-s3cret");

}  // namespace

class ErrorLogTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  // A statement the book's own trigger refuses, sent by a store function.
  void refusedStatementIsLogged_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("statement");
    QTest::newRow("a user with a password")
        << QStringLiteral("用户表") << QStringLiteral("insert") << QStringLiteral("store::InsertUser")
        << QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)");
    QTest::newRow("an item deleted") << QStringLiteral("物品编码") << QStringLiteral("delete")
                                     << QStringLiteral("store::DeleteItem")
                                     << QStringLiteral("delete from 物品编码 where 编码=?");
    QTest::newRow("a stock-in's row")
        << QStringLiteral("入库记录") << QStringLiteral("insert") << QStringLiteral("store::InsertStockIn")
        << QStringLiteral("insert into 入库记录");
  }

  void refusedStatementIsLogged() {
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, function);
    QFETCH(QString, statement);
    Book book;
    registration_tests::FillBook(book);
    book.Refuse(table, event);
    QVERIFY(!QFile::exists(LogOf(book)));  // nothing failed yet
    if (table == QStringLiteral("用户表"))
      QVERIFY(!store::InsertUser(
          Db(), {QStringLiteral("王五"), QStringLiteral("办公室"), kSecret, QStringLiteral("操作员")}));
    else if (table == QStringLiteral("物品编码"))
      QVERIFY(!store::DeleteItem(Db(), QStringLiteral("0102")));
    else
      QCOMPARE(booking::Book(Db(), Purchase(QStringLiteral("0102"))).result,
               booking::Result::MovementRefused);
    const QList<QStringList> lines = Lines(LogOf(book));
    QCOMPARE(lines.size(), 1);
    const QStringList& line = lines[0];
    QCOMPARE(line.size(), 4);
    QVERIFY(QDateTime::fromString(line[0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    QVERIFY2(line[1].contains(function + QLatin1Char('(')), qPrintable(line[1]));
    QVERIFY2(line[2].startsWith(statement), qPrintable(line[2]));
    QCOMPARE(line[3], QStringLiteral("refused"));  // the trigger's own words
    QVERIFY(!Contents(LogOf(book)).contains(kSecret.toUtf8()));
  }

  // Begin inside a transaction, a commit the engine refuses (a deferred
  // key checked only then) and a book that cannot be opened.
  void failedTransactionCommandsAndOpeningAreLogged() {
    Book book;
    registration_tests::FillBook(book);
    auto& connection = Db();
    QVERIFY(connection.BeginTrans());
    QVERIFY(!connection.BeginTrans());
    QVERIFY(connection.RollbackTrans());
    QList<QStringList> lines = Lines(LogOf(book));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0][1].contains(QStringLiteral("failedTransactionCommandsAndOpeningAreLogged")),
             qPrintable(lines[0][1]));
    QCOMPARE(lines[0][2], QStringLiteral("begin"));
    QVERIFY2(lines[0][3].contains(QStringLiteral("transaction")), qPrintable(lines[0][3]));

    book.Exec(QStringLiteral("pragma foreign_keys=on"));
    book.Exec(QStringLiteral("create table 守卫父 (键 text primary key)"));
    book.Exec(
        QStringLiteral("create table 守卫子 (键 text references 守卫父(键) deferrable initially deferred)"));
    book.Exec(QStringLiteral(
        "create trigger 提交时拒绝 after insert on 入库记录 begin insert into 守卫子 values ('无'); end"));
    QCOMPARE(booking::Book(Db(), Purchase(QStringLiteral("0102"))).result, booking::Result::LedgerFailed);
    lines = Lines(LogOf(book));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1][1].contains(QStringLiteral("booking::Book(")), qPrintable(lines[1][1]));
    QCOMPARE(lines[1][2], QStringLiteral("commit"));
    QVERIFY2(lines[1][3].contains(QStringLiteral("FOREIGN KEY")), qPrintable(lines[1][3]));

    QTemporaryDir elsewhere;
    const QString notABook = elsewhere.filePath(QStringLiteral("wupinku.mdb"));
    QFile junk(notABook);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    store::Connection other;
    QVERIFY(!other.Open(notABook).isEmpty());
    lines = Lines(elsewhere.filePath(QStringLiteral("tessaryn.log")));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0][1].contains(QStringLiteral("failedTransactionCommandsAndOpeningAreLogged")),
             qPrintable(lines[0][1]));
    QCOMPARE(lines[0][2], QStringLiteral("open ") + notABook);
    QVERIFY(!lines[0][3].isEmpty());
    QCOMPARE(Lines(LogOf(book)).size(), 2);  // the program's own book's log is not touched
  }

  // At 4 MB the log becomes tessaryn.log.1 before the next line; the one
  // before becomes .2 and the oldest is dropped.
  void logIsMovedAsideAtItsLimit() {
    Book book;
    registration_tests::FillBook(book);
    book.Refuse(QStringLiteral("物品编码"), QStringLiteral("delete"));
    const QByteArray full(store::kLogRotateBytes - 20, 'f');
    {
      QFile log(LogOf(book));
      QVERIFY(log.open(QIODevice::WriteOnly));
      log.write(full);
    }
    QVERIFY(!store::DeleteItem(Db(), QStringLiteral("0102")));
    QCOMPARE(Contents(LogOf(book) + QStringLiteral(".1")), full);
    QCOMPARE(Lines(LogOf(book)).size(), 1);
    QVERIFY(!QFile::exists(LogOf(book) + QStringLiteral(".2")));
    QVERIFY(!store::DeleteItem(Db(), QStringLiteral("0103")));  // well under the limit: appended
    QCOMPARE(Lines(LogOf(book)).size(), 2);

    // With a small limit, each line moves the last one aside.
    const QString path = book.Path();
    for (const char* text : {"one", "two", "three", "four"})
      QVERIFY(store::LogFailure(path, QStringLiteral("f"), QStringLiteral("s"), QString::fromLatin1(text), {},
                                10));
    QCOMPARE(Lines(LogOf(book))[0][3], QStringLiteral("four"));
    QCOMPARE(Lines(LogOf(book) + QStringLiteral(".1"))[0][3], QStringLiteral("three"));
    QCOMPARE(Lines(LogOf(book) + QStringLiteral(".2"))[0][3], QStringLiteral("two"));
    QVERIFY(!QFile::exists(LogOf(book) + QStringLiteral(".3")));
  }

  // Lines stay lines, the embedded engine's copy of the statement is not
  // repeated, and an engine that quotes the refused row loses its values.
  void lineFields() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("wupinku.mdb"));
    QVERIFY(store::LogFailure(book, QStringLiteral("bool f()"), QStringLiteral("select 1\n from\tx"),
                              QStringLiteral("no such table: x [select 1\n from\tx]")));
    QVERIFY(
        store::LogFailure(book, QStringLiteral("bool g()"), QStringLiteral("insert into 用户表 values (?,?)"),
                          QStringLiteral("Failing row contains (王五, ") + kSecret + QStringLiteral(", 3)."),
                          {QStringLiteral("王五"), kSecret, 3}));
    const QList<QStringList> lines = Lines(dir.filePath(QStringLiteral("tessaryn.log")));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].mid(1), QStringList({"bool f()", "select 1  from x", "no such table: x"}));
    QCOMPARE(lines[1][3], QStringLiteral("Failing row contains (?, ?, 3)."));
    QVERIFY(!store::LogFailure(QString(), QStringLiteral("f"), QStringLiteral("s"), QStringLiteral("e")));
  }

  // The log's place is taken by a folder, which no one can write a line
  // into (root included): the save goes on and the user reads the window's
  // own message only.
  void unwritableLogLeavesTheSaveAlone() {
    Book book;
    registration_tests::FillBook(book);
    QVERIFY(QDir().mkpath(LogOf(book)));
    book.Refuse(QStringLiteral("入库记录"), QStringLiteral("insert"), QStringLiteral("new.数量=1"));
    registration_tests::Opened<StockInWindow> in;
    for (const char* quantity : {"1", "2"}) {
      registration_tests::Pick(&in.window, QStringLiteral("0102"));
      testing_support::Type(&in.window, QStringLiteral("编辑框价格"), QStringLiteral("2"));
      testing_support::Type(&in.window, QStringLiteral("编辑框数量"), QString::fromLatin1(quantity));
      testing_support::Click(&in.window, QStringLiteral("按钮添加"));
    }
    testing_support::Messages messages;
    messages.Answer(true);
    testing_support::Click(&in.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts().mid(1), QStringList({QStringLiteral("对不起，保存失败了，请检查")}));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
    QCOMPARE(registration_tests::Ledger(book, QStringLiteral("0102")), QStringLiteral("2/4"));
    QVERIFY(QFileInfo(LogOf(book)).isDir());
    QVERIFY(!store::LogFailure(book.Path(), QStringLiteral("f"), QStringLiteral("s"), QStringLiteral("e")));
  }
};

QTEST_MAIN(ErrorLogTest)
#include "test_errorlog.moc"
