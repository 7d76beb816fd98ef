// The data layer against a fresh book: bound values, the shared result set,
// transactions, dates, opening checks, the delivered tables and the lookups.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"
#include "ui/Combo.h"

using testing_support::Db;

using namespace store;
using testing_support::Book;
using testing_support::NewBookLocation;
using testing_support::TestingOnServer;

// Most slots open a fresh Book and then work through Db(), the connection they share; the opening
// checks instead make their own files in a QTemporaryDir and open a Connection of their own, so no
// slot depends on rows that another slot left behind.
class StoreTest : public QObject {
  Q_OBJECT
 private slots:
  void apostrophesRoundTrip() {
    Book book;
    ResultSet rows(Db());
    // The value carries quotes, a semicolon and a comment marker. Passed as a bound value, it is
    // stored and matched as plain text. The count of one at the end shows that no second statement
    // ran and that the table still exists.
    const QString name = QStringLiteral("O'Brien '); drop table 常用人员; --");
    QVERIFY(Db().Execute(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,?)"),
                         {name, QStringLiteral("办公室")}));
    // Matching on the same bound value finds the row only if the text was stored exactly as given.
    QVERIFY(rows.Open(QStringLiteral("select * from 常用人员 where 姓名=?"), {name}));
    QCOMPARE(rows.RecordCount(), 1);
    rows.MoveFirst();
    QCOMPARE(rows.Text(QStringLiteral("姓名")), name);
    QCOMPARE(book.Count(QStringLiteral("常用人员")), 1);
  }

  void failedQueryLeavesResultSetClosed() {
    Book book;
    ResultSet rows(Db());
    // The first Open succeeds, so the set holds rows; the failing Open that follows must drop them
    // rather than keep the earlier snapshot.
    QVERIFY(rows.Open(QStringLiteral("select 内容 from 计量单位")));
    QVERIFY(rows.RecordCount() > 0);
    QVERIFY(!rows.Open(QStringLiteral("select * from 没有这个表")));
    // Once closed, the test expects every read to return an empty value rather than fail: Eof is
    // true, the count is zero, moving does nothing and Text gives an empty string.
    QVERIFY(!rows.IsOpen());
    QVERIFY(rows.Eof());
    QCOMPARE(rows.RecordCount(), 0);
    rows.MoveFirst();
    rows.MoveNext();
    QVERIFY(rows.Eof());
    QCOMPARE(rows.Text(0), QString());
    // The failed statement's error text stays on the connection, where the caller can read it to
    // show or log.
    QVERIFY(!Db().LastError().isEmpty());
  }

  void walkAndReadForms() {
    Book book;
    ResultSet rows(Db());
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',3,10)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',4,2.5)"));
    QVERIFY(rows.Open(QStringLiteral("select 物品编码,数量,金额 from 库存记录 order by 物品编码")));
    QCOMPARE(rows.RecordCount(), 2);
    QStringList seen;
    // Fields are read both by position and by column name. The money column goes through RealText,
    // so 10 reads back as "10" and 2.5 as "2.5", the same as the plain Text of column 2.
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
      seen << rows.Text(0) + "|" + rows.Text(QStringLiteral("数量")) + "|" +
                  RealText(rows.Real(QStringLiteral("金额"))) + "|" + rows.Text(2);
    QCOMPARE(seen, QStringList({"0102|3|10|10", "0103|4|2.5|2.5"}));
    // Opening a query first closes the one held: the snapshot is replaced.
    QVERIFY(rows.Open(QStringLiteral("select count(*) from 库存记录")));
    rows.MoveFirst();
    // count(*) read with Integer gives 2, and a FieldCount of 1 confirms that the earlier
    // three-column shape is gone.
    QCOMPARE(rows.Integer(0), 2);
    QCOMPARE(rows.FieldCount(), 1);
  }

  // A streamed row's fields, numbers among them, all read before any is
  // used, as a listing builds its grid row.
  void streamedRowHoldsEveryFieldUntilItEnds() {
    Book book;
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',3,10.5)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',40,2.25)"));
    QStringList rows;
    QVERIFY(ReadRows(
        Db(), QStringLiteral("select 物品编码,数量,金额,数量*2,null from 库存记录 order by 物品编码"), {},
        [&rows](const Record& r) {
          // Utf8 returns views, and all five are taken before any is converted. This checks that
          // reading a later field leaves the earlier views readable for the whole callback.
          const QByteArrayView fields[] = {r.Utf8(0), r.Utf8(1), r.Utf8(2), r.Utf8(3), r.Utf8(4)};
          QStringList texts;
          for (QByteArrayView field : fields) texts << QString::fromUtf8(field);
          rows << texts.join(QLatin1Char('|'));
        }));
    // The null column reads as an empty field, and the computed column gives 3*2=6 and 40*2=80 as
    // whole numbers.
    QCOMPARE(rows, QStringList({"0102|3|10.5|6|", "0103|40|2.25|80|"}));
  }

  void snapshotIsStatic() {
    Book book;
    ResultSet rows(Db());
    // The ResultSet holds its own copy of the rows: after every unit entry is deleted, the count
    // and the first row still read as before.
    QVERIFY(rows.Open(QStringLiteral("select 内容 from 计量单位")));
    const int before = rows.RecordCount();
    book.Exec(QStringLiteral("delete from 计量单位"));
    QCOMPARE(rows.RecordCount(), before);
    rows.MoveFirst();
    QVERIFY(!rows.Text(0).isEmpty());
  }

  void rollbackLeavesNothing() {
    Book book;
    Db().BeginTrans();
    QVERIFY(Db().Execute(QStringLiteral("insert into 供货单位(内容) values (?)"), {QStringLiteral("甲")}));
    // The rolled-back insert leaves the table empty. The committed insert after it gives one row,
    // so a rollback leaves the connection able to begin again.
    Db().RollbackTrans();
    QCOMPARE(book.Count(QStringLiteral("供货单位")), 0);
    Db().BeginTrans();
    QVERIFY(Db().Execute(QStringLiteral("insert into 供货单位(内容) values (?)"), {QStringLiteral("乙")}));
    Db().CommitTrans();
    QCOMPARE(book.Count(QStringLiteral("供货单位")), 1);
  }

  // Guards nest: the outermost alone holds the engine's transaction, and
  // an inner part given up, or refused by the book, fails the whole.
  void nestedGuards_data() {
    // Each row names how the inner guard ends, whether the outer guard commits, what the outer
    // Commit must return, and how many rows remain.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("kept");
    // Only "both commit" keeps the outer's 甲 and the inner's 乙, giving 2; in every other row both
    // rows are lost.
    QTest::newRow("both commit") << "commit" << true << true << 2;
    QTest::newRow("outer rolls back") << "commit" << false << false << 0;
    QTest::newRow("inner rolls back") << "rollback" << true << false << 0;
    QTest::newRow("inner left without commit") << "leave" << true << false << 0;
    QTest::newRow("inner statement refused") << "refused" << true << false << 0;
  }
  void nestedGuards() {
    QFETCH(QString, inner);
    QFETCH(bool, outerCommits);
    QFETCH(bool, committed);
    QFETCH(int, kept);
    Book book;
    // The refusal fires only on the value 坏, so the "refused" row fails one inner statement while
    // 甲 and the later 丙 are still accepted.
    book.Refuse(QStringLiteral("供货单位"), QStringLiteral("insert"), QStringLiteral("new.内容 = '坏'"));
    const QString insert = QStringLiteral("insert into 供货单位(内容) values (?)");
    {
      Transaction outer(Db());
      QVERIFY(outer.Begun());
      QVERIFY(outer.Outermost());
      QVERIFY(Db().Execute(insert, {QStringLiteral("甲")}));
      {
        // An inner guard begins without taking the engine's transaction, so Outermost is false
        // while the connection stays in the transaction the outer guard began.
        Transaction part(Db());
        QVERIFY(part.Begun());
        QVERIFY(!part.Outermost());
        QVERIFY(Db().InTransaction());
        if (inner == QLatin1String("refused")) {
          QVERIFY(!Db().Execute(insert, {QStringLiteral("坏")}));
        } else {
          QVERIFY(Db().Execute(insert, {QStringLiteral("乙")}));
          if (inner == QLatin1String("commit")) QVERIFY(part.Commit());
          if (inner == QLatin1String("rollback")) part.Rollback();
        }
      }
      QVERIFY(Db().InTransaction());  // only the outermost ends it
      if (inner != QLatin1String("commit")) {
        // Once an inner part has failed or was left open, a new guard does not begin at all.
        Transaction late(Db());  // nothing more joins a doomed transaction
        QVERIFY(!late.Begun());
      }
      if (outerCommits) {
        // In the failing rows, the outer Commit returns false with Fault::Refused and a message
        // saying the whole transaction was not saved. In "outer rolls back", Commit is never
        // called, and the checks below show that the scope ending leaves no transaction and no
        // rows.
        QCOMPARE(outer.Commit(), committed);
        if (!committed) {
          QCOMPARE(outer.CommitFault(), Fault::Refused);
          QVERIFY2(outer.CommitError().contains(QStringLiteral("整个事务没有保存")),
                   qPrintable(outer.CommitError()));
        }
      }
    }
    // Whichever path was taken, leaving the outer scope has ended the engine's transaction.
    QVERIFY(!Db().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("供货单位")), kept);
    // The next transaction starts afresh.
    Transaction next(Db());
    // The next guard is outermost again and commits exactly one more row, so a failed transaction
    // leaves nothing behind that blocks the next one.
    QVERIFY(next.Begun());
    QVERIFY(next.Outermost());
    QVERIFY(Db().Execute(insert, {QStringLiteral("丙")}));
    QVERIFY(next.Commit());
    QCOMPARE(book.Count(QStringLiteral("供货单位")), kept + 1);
  }

  // A guard from before the book was closed and opened again is no part of
  // the new book's transactions.
  void guardOutlivingItsConnection() {
    Book book;
    Transaction old(Db());
    QVERIFY(old.Begun());
    // old begins on the first connection. Closing and opening the same path then gives a new one
    // that old did not begin on.
    Db().Close();
    QCOMPARE(Db().Open(book.Path()), QString());
    {
      Transaction fresh(Db());
      QVERIFY(fresh.Begun());
      QVERIFY(fresh.Outermost());
      QVERIFY(Db().Execute(QStringLiteral("insert into 供货单位(内容) values ('甲')")));
      QVERIFY(fresh.Commit());
    }
    // old's Commit fails with Fault::Closed and leaves fresh's committed row in place. The guard
    // made afterwards is outermost, so old is not counted as an open outer guard.
    QVERIFY(!old.Commit());
    QCOMPARE(old.CommitFault(), Fault::Closed);
    QCOMPARE(book.Count(QStringLiteral("供货单位")), 1);
    Transaction after(Db());
    QVERIFY(after.Outermost());
  }

  void refusedStatementReturnsFalse() {
    Book book;
    QVERIFY(Db().Execute(QStringLiteral("insert into 物品编码(编码) values (?)"), {QStringLiteral("0102")}));
    // The second insert of the same code breaks the key, and Execute reports this as false.
    QVERIFY(!Db().Execute(QStringLiteral("insert into 物品编码(编码) values (?)"), {QStringLiteral("0102")}));
    // Without a condition, Refuse rejects every insert into the table, and the engine's message,
    // which contains "refused", is kept in LastError.
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"));
    QVERIFY(!Db().Execute(QStringLiteral("insert into 出库记录(物品编码) values ('0102')")));
    QVERIFY(Db().LastError().contains(QStringLiteral("refused")));
  }

  void batchDateFoundByOneDayRange() {
    Book book;
    ResultSet rows(Db());
    const QString batchText = QString::fromUtf8("2015年2月1日14时30分12秒");
    // The batch text is parsed by DateFromText and stored in the engine's form through DbDateTime.
    QVERIFY(Db().Execute(QStringLiteral("insert into 入库记录(入库日期,物品编码,价格,数量) values (?,?,?,?)"),
                         {DbDateTime(DateFromText(batchText)), QStringLiteral("0102"), 2.5, 4}));
    // The two rows below fall just outside the day, one at the first second after it and one at
    // the last second before it, so both ends of the range are checked.
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,物品编码) values ('2015-02-02 00:00:00','0102')"));
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,物品编码) values ('2015-01-31 23:59:59','0102')"));
    const QDate day(2015, 2, 1);
    // DayStart and DayEnd bound one day inclusively, so only the batch row matches. It reads back
    // as that time, and DateToText turns it back into the original text.
    QVERIFY(rows.Open(QStringLiteral("select 入库日期 from 入库记录 where 1=1 and 入库日期 between ? and ?"),
                      {DayStart(day), DayEnd(day)}));
    QCOMPARE(rows.RecordCount(), 1);
    rows.MoveFirst();
    QCOMPARE(rows.DateTime(QStringLiteral("入库日期")), QDateTime(day, QTime(14, 30, 12)));
    QCOMPARE(DateToText(rows.DateTime(0)), batchText);
    // With the start after the end, between matches nothing, and Open still succeeds with an empty
    // result.
    QVERIFY(rows.Open(QStringLiteral("select 入库日期 from 入库记录 where 入库日期 between ? and ?"),
                      {DayStart(day.addDays(1)), DayEnd(day)}));
    QCOMPARE(rows.RecordCount(), 0);
  }

  void numberColumnsTakeQuotedText() {
    Book book;
    // The quantity is bound as the text "12". KindOf reads the column back as integer, and sum+1
    // gives 13, so a number column stores quoted digits as a number.
    book.Exec(QStringLiteral("insert into 出库记录(物品编码,数量) values (?,?)"),
              {QStringLiteral("0102"), QStringLiteral("12")});
    QCOMPARE(book.Value(QStringLiteral("select %1 from 出库记录").arg(Db().KindOf(QStringLiteral("数量")))),
             QStringLiteral("integer"));
    QCOMPARE(book.Value(QStringLiteral("select sum(数量)+1 from 出库记录")), QStringLiteral("13"));
  }

  void openingNeverCreatesABook() {
    QTemporaryDir dir;
    const QString missing = TestingOnServer()
                                ? testing_support::PgServer::Shared().Url(QStringLiteral("nobook"))
                                : dir.path() + "/data/wupinku.mdb";
    // Opening a place that holds no book returns a problem that names the location in the form
    // LocationForPeople gives.
    const QString problem = Connection().Open(missing);
    QVERIFY2(problem.contains(LocationForPeople(missing)), qPrintable(problem));
    // On the server a second Open still fails; on the file engine the file was never created.
    if (TestingOnServer())
      QVERIFY(!Connection().Open(missing).isEmpty());
    else
      QVERIFY(!QFile::exists(missing));
  }

  void openingRefusesStrangers_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("words");
    // Text repeated 200 times gives a file that is not empty but is not a database either. An
    // empty file is instead reported as missing its tables.
    QTest::newRow("not a database") << QByteArray("just some text, not a stock book\n").repeated(200)
                                    << QStringLiteral("不是本程序的数据库");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("缺少数据表");
  }
  void openingRefusesStrangers() {
    QFETCH(QByteArray, content);
    QFETCH(QString, words);
    QTemporaryDir dir;
    // A server database holds tables or none; only a file can hold something else.
    if (TestingOnServer() && !content.isEmpty()) QSKIP("only a file can hold what is not a database");
    const QString path = NewBookLocation(dir, QStringLiteral("wupinku.mdb"));
    // On the file engine the content is written at the path before opening; on the server nothing
    // is written, so only the empty case runs there.
    if (!TestingOnServer()) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
      file.close();
    }
    Connection connection;
    const QString problem = connection.Open(path);
    // The problem names both the reason and the path, and the connection stays closed.
    QVERIFY2(problem.contains(words), qPrintable(problem));
    QVERIFY(problem.contains(path));
    QVERIFY(!connection.IsOpen());
  }

  void openingRefusesMissingTables() {
    QTemporaryDir dir;
    const QString path = NewBookLocation(dir, QStringLiteral("book.mdb"));
    // CreateBook returns an empty string on success. One required table is then dropped through a
    // connection that closes at the brace, and reopening the book must name that table.
    QVERIFY(CreateBook(path, {"admin", "办公室", "admin"}).isEmpty());
    {
      Connection dropping;
      QCOMPARE(dropping.Open(path), QString());
      QVERIFY(dropping.Execute(QStringLiteral("drop table 销售记录")));
    }
    Connection connection;
    const QString problem = connection.Open(path);
    QVERIFY2(problem.contains(QStringLiteral("销售记录")), qPrintable(problem));
  }

  void deliveredBook() {
    QTemporaryDir dir;
    const QString path = NewBookLocation(dir, QStringLiteral("wupinku.mdb"));
    // Spaces are removed: " 管理 员 " is stored as 管理员, and "pa ss" is checked below as "pass".
    QVERIFY(CreateBook(path, {QStringLiteral(" 管理 员 "), QStringLiteral("财务科"), QStringLiteral("pa ss")})
                .isEmpty());
    QVERIFY(!CreateBook(path, {"x", "y", "z"}).isEmpty());  // never overwrites
    Connection connection;
    QCOMPARE(connection.Open(path), QString());
    ResultSet rs(connection);
    const QHash<QString, QStringList> columns = {
        {"用户表", {"姓名", "单位", "密码", "权限"}},
        {"常用人员", {"姓名", "所属单位"}},
        {"供货单位", {"内容"}},
        {"物品类别", {"内容"}},
        {"所属单位", {"内容"}},
        {"计量单位", {"内容"}},
        {"物品编码", {"编码", "类别", "名称", "规格型号", "计量单位"}},
        {"库存记录", {"物品编码", "数量", "金额"}},
        {"入库记录", {"入库日期", "购进单位", "物品编码", "价格", "数量", "验收人员"}},
        {"出库记录", {"出库日期", "物品编码", "数量", "领用部门", "领用人员"}},
        {"销售记录", {"销售日期", "物品编码", "数量", "物品价格", "销售金额", "销售部门"}}};
    // The sizes must match RequiredTables, so a required table with no entry here makes the test
    // fail.
    QCOMPARE(columns.size(), RequiredTables().size());
    for (auto it = columns.begin(); it != columns.end(); ++it) {
      QStringList names;
      QVERIFY(connection.EngineForTools()->Columns(it.key(), &names));
      // Later versions add their columns after these, never between them.
      QCOMPARE(names.mid(0, it.value().size()), it.value());
    }
    QVERIFY(rs.Open(QStringLiteral("select 姓名,单位,密码,权限 from 用户表")));
    QCOMPARE(rs.RecordCount(), 1);
    rs.MoveFirst();
    QCOMPARE(rs.Text(0), QStringLiteral("管理员"));
    QCOMPARE(rs.Text(1), QStringLiteral("财务科"));
    // The first password, spaces removed, as a hash its user must change.
    QVERIFY2(rs.Text(2).startsWith(QStringLiteral("!$argon2id$")), qPrintable(rs.Text(2)));
    // Only the whole password with its spaces removed matches; a prefix such as "pa" does not.
    QVERIFY(PasswordMatches(rs.Text(2), QStringLiteral("pass")));
    QVERIFY(!PasswordMatches(rs.Text(2), QStringLiteral("pa")));
    // The only user created is given the super administrator role.
    QCOMPARE(rs.Text(3), QStringLiteral("超级管理员"));
    QVERIFY(rs.Open(QStringLiteral("select 内容 from 所属单位")));
    QCOMPARE(rs.RecordCount(), 1);
    QVERIFY(rs.Open(QStringLiteral("select 内容 from 计量单位")));
    // At least five units of measure are delivered with the book.
    QVERIFY(rs.RecordCount() >= 5);
    if (TestingOnServer()) return;  // the rest are the file engine's settings
    // The file engine's book opens in WAL journal mode with synchronous set to 2.
    QVERIFY(rs.Open(QStringLiteral("pragma journal_mode")));
    rs.MoveFirst();
    QCOMPARE(rs.Text(0), QStringLiteral("wal"));
    QVERIFY(rs.Open(QStringLiteral("pragma synchronous")));
    rs.MoveFirst();
    QCOMPARE(rs.Integer(0), 2);  // full
    connection.Close();
  }

  void keysRefuseDuplicates_data() {
    QTest::addColumn<QString>("sql");
    // Each statement must fail as a whole: a user name already present, a person or code repeated
    // within one statement, a unit entry already delivered, a repeated ledger code, and a null
    // amount.
    QTest::newRow("user name") << "insert into 用户表(姓名) values ('admin')";
    QTest::newRow("person") << "insert into 常用人员(姓名) values ('甲'),('甲')";
    QTest::newRow("unit entry") << "insert into 计量单位(内容) values ('个')";
    QTest::newRow("item code") << "insert into 物品编码(编码) values ('0101'),('0101')";
    QTest::newRow("ledger code")
        << "insert into 库存记录(物品编码,数量,金额) values ('0101',1,1),('0101',1,1)";
    QTest::newRow("ledger null") << "insert into 库存记录(物品编码,数量,金额) values ('0101',1,null)";
  }
  void keysRefuseDuplicates() {
    QFETCH(QString, sql);
    Book book;
    QVERIFY(!Db().Execute(sql));
  }

  void fillComboFromList() {
    Book book;
    book.Exec(QStringLiteral("insert into 所属单位(内容) values ('财务科'),('后勤')"));
    QComboBox combo;
    // AppendItems adds the entries and leaves the selection alone. The count of 3 is the entry
    // held before plus the two inserted.
    ui::AppendItems(&combo, ListEntries(Db(), QStringLiteral("所属单位")));
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), -1);  // selection untouched
    combo.setCurrentIndex(2);
    ui::AppendItems(&combo, ListEntries(Db(), QStringLiteral("所属单位")));
    QCOMPARE(combo.count(), 6);  // twice lists twice
    QCOMPARE(combo.currentIndex(), 2);
    // A table that is not a list table adds nothing.
    ui::AppendItems(&combo, ListEntries(Db(), QStringLiteral("用户表")));  // not a list table
    QCOMPARE(combo.count(), 6);
    QComboBox people;
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('张三','后勤'),('李四','后勤')"));
    // PersonnelNames lists both people, with 张三 first.
    ui::AppendItems(&people, PersonnelNames(Db()));
    QCOMPARE(people.itemText(0), QStringLiteral("张三"));
    QCOMPARE(people.count(), 2);
  }

  void selectComboItemByText() {
    QComboBox combo;
    combo.addItems({"甲", "乙", "甲", "丙"});
    combo.setCurrentIndex(3);
    // With no match, the current index stays as it was; with two matches, the later one is chosen.
    ui::SelectComboItemByText(&combo, QStringLiteral("丁"));
    QCOMPARE(combo.currentIndex(), 3);
    ui::SelectComboItemByText(&combo, QStringLiteral("甲"));
    QCOMPARE(combo.currentIndex(), 2);  // the later one
  }

  void loadBanner() {
    Book book;
    QDialog window;
    auto* box = new QLabel(&window);
    // LoadBanner is given only the window, and the label is found by this object name; the checks
    // read its pixmap.
    box->setObjectName(QStringLiteral("图片框1"));
    // Removing the file first makes the missing case hold even when an earlier run left a banner
    // behind.
    QFile::remove(BannerPath());
    ui::LoadBanner(&window, BannerPath());  // missing: empty and silent
    QVERIFY(box->pixmap().isNull());
    QPixmap picture(40, 20);
    picture.fill(Qt::green);
    QVERIFY(picture.save(BannerPath(), "JPG"));
    ui::LoadBanner(&window, BannerPath());
    // After a 40x20 JPG is saved, the label shows the picture at that size.
    QCOMPARE(box->pixmap().size(), QSize(40, 20));
  }
};

// QTEST_MAIN creates the application object and runs each private slot; the moc include supplies
// the Q_OBJECT code for the class defined in this .cpp.
QTEST_MAIN(StoreTest)
#include "test_store.moc"
