// Importing a spreadsheet's CSV: the reading and writing of real files in
// each encoding, the check of every line against the book and the file,
// the all-or-nothing store, opening stock in the ledger, the window, and an
// export that imports back to the same bytes.
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include "booking/Csv.h"
#include "booking/ImportPlan.h"
#include "booking/Importer.h"
#include "booking/Session.h"
#include "reference/ImportWindow.h"
#include "store/book/Database.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "store/statements/Queries.h"
#include "store/statements/Reference.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

using testing_support::TestSession;

using importing::Kind;
using testing_support::Book;
using testing_support::Messages;

// Tests run from raw text and bytes through csv::Parse, Format, Read and Write, then through
// importing::MapHeader and MakePlan, which check each line against facts read from the book, then
// through importing::Store, which writes a whole plan or nothing, and finally through Export and
// ImportWindow. Each test builds its own Book and reaches it through Db(). The helpers below write
// files and turn plans and the log into strings that one comparison can check. Declaring Kind as a
// metatype lets QTest data tables hold it as a column.
Q_DECLARE_METATYPE(importing::Kind)

namespace {

// Succeeds only if the file opens and every byte is written, so a short write counts as failure.
// An empty array writes nothing and leaves an empty file.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file can't be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The book a refusal table checks against: a category, an item with and
// one without a ledger row, a person.
void Seed(Book& book) {
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('办公用品')"));
  // Code 0101 is what the "duplicate of the book" rows hit, and 0102 is the item with no ledger
  // row that opening-stock lines can use.
  book.Exec(QStringLiteral("insert into 物品编码 values ('0101','办公用品','铅笔','HB','支')"));
  book.Exec(QStringLiteral("insert into 物品编码 values ('0102','办公用品','橡皮','','块')"));
  // This ledger row for 0101 is why an opening line for 0101 is refused with "该物品已有库存记录".
  book.Exec(QStringLiteral("insert into 库存记录 values ('0101', 5, 10)"));
  book.Exec(QStringLiteral("insert into 常用人员 values ('张三','办公室')"));
}

// Facts are read again on every call, so a plan sees the book as it is at that moment. A failed
// read only warns, and the plan is made from default facts. The fixed date 2024-01-01 is what an
// opening line without a date gets.
importing::Plan PlanOf(Kind kind, const QString& path, bool addMissing = false) {
  store::ImportFacts facts;
  if (!store::ReadImportFacts(Db(), &facts)) qWarning("facts not read");
  return importing::MakePlan(kind, csv::Read(path), facts, {addMissing, QDate(2024, 1, 1)});
}

QString Refusals(const importing::Plan& plan) {
  QStringList reasons;
  for (const importing::Line& line : plan.lines)
    if (!line.reason.isEmpty()) reasons << QStringLiteral("%1:%2").arg(line.number).arg(line.reason);
  return reasons.join(u'|');
}

// Only the fourth filter field, the action, is set; the other three are left default-constructed.
QList<store::LogEntry> Log(const QString& action) {
  QList<store::LogEntry> entries;
  store::ReadLog(Db(), {{}, {}, {}, action}, [&entries](const store::LogEntry& e) { entries << e; });
  return entries;
}

}  // namespace

class CsvImportTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls init before every test function, so each one runs signed in as admin with the
  // super-administrator role in 办公室.
  void init() {
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
  }

  void parsesWhatSpreadsheetsWrite_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    // Rows cover line-end styles, quoting and blanks. In "line break in quotes" the CR LF inside
    // quotes comes back as a bare \n. Empty fields survive, wholly blank lines vanish, and empty
    // text gives no records.
    QTest::newRow("plain, CR LF") << QStringLiteral("a,b\r\n1,2\r\n")
                                  << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("no last line end")
        << QStringLiteral("a,b\n1,2") << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("comma in quotes") << QStringLiteral("\"铅笔,HB\",x\n")
                                     << QList<QStringList>{{QStringLiteral("铅笔,HB"), "x"}};
    QTest::newRow("line break in quotes") << QStringLiteral("\"一\r\n二\",3\r\n4,5\r\n")
                                          << QList<QStringList>{{QStringLiteral("一\n二"), "3"}, {"4", "5"}};
    QTest::newRow("doubled quote") << QStringLiteral("\"5\"\"寸\",\"\"\n")
                                   << QList<QStringList>{{QStringLiteral("5\"寸"), ""}};
    QTest::newRow("empty fields kept") << QStringLiteral(",a,\n") << QList<QStringList>{{"", "a", ""}};
    QTest::newRow("blank lines dropped")
        << QStringLiteral("a\n\n\r\nb\n") << QList<QStringList>{{"a"}, {"b"}};
    QTest::newRow("empty") << QString() << QList<QStringList>{};
  }
  void parsesWhatSpreadsheetsWrite() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, records);
    // The second comparison makes Format quote whatever Parse needs quoted, such as the comma, \n
    // and '"' in these rows.
    QCOMPARE(csv::Parse(text), records);
    // Written out and read again, every field comes back.
    QCOMPARE(csv::Parse(csv::Format(records)), records);
  }

  void readsEachEncodingFromAFile_data() {
    // The encoding travels as an int and is cast back, so csv::Encoding needs no metatype.
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8") << int(csv::Encoding::Utf8);
    QTest::newRow("UTF-8 with BOM") << int(csv::Encoding::Utf8Bom);
    QTest::newRow("GBK") << int(csv::Encoding::Gbk);
  }
  void readsEachEncodingFromAFile() {
    // A Qt build without a GBK decoder makes this test fail rather than skip.
    QVERIFY2(QStringDecoder("GBK").isValid(), "this machine's Qt has no GBK");
    QFETCH(int, encoding);
    const auto kind = csv::Encoding(encoding);
    // The name mixes full-width punctuation, an ASCII comma and a line break, so the writer must
    // quote correctly in each encoding.
    const QList<QStringList> records{{QStringLiteral("编码"), QStringLiteral("名称")},
                                     {QStringLiteral("0101"), QStringLiteral("铅笔，“中华”,HB")},
                                     {QStringLiteral("0102"), QStringLiteral("橡皮\n两块")}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("物品.csv"));
    // Write returns an empty string on success and a message otherwise.
    QCOMPARE(csv::Write(path, records, kind), QString());
    const QByteArray bytes = ReadBytes(path);
    // Only Utf8Bom may start with EF BB BF; plain UTF-8 and GBK files must not.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), kind == csv::Encoding::Utf8Bom);
    const csv::File file = csv::Read(path);
    QCOMPARE(file.problem, QString());
    // Read works out the encoding from the bytes alone and must report the one that was written.
    QCOMPARE(file.encoding, kind);
    QCOMPARE(file.records, records);
  }

  // Each of the three cases sets plan.problem instead of refusing single lines, and none of them
  // leaves a log entry.
  void emptyOrUnreadableFileIsAProblemOfTheWholeFile() {
    Book book;
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    QVERIFY(WriteBytes(empty, {}));
    importing::Plan plan = PlanOf(Kind::Items, empty);
    QCOMPARE(plan.problem, QStringLiteral("文件是空的，没有可导入的内容。"));
    // Even when refused lines may be skipped (the last argument), a plan with a whole-file problem
    // is not stored.
    QCOMPARE(importing::Store(Db(), plan, "empty.csv", "admin", true).stored, false);
    plan = PlanOf(Kind::Items, dir.filePath(QStringLiteral("absent.csv")));
    QVERIFY(plan.problem.startsWith(QStringLiteral("不能打开文件")));
    const QString headless = dir.filePath(QStringLiteral("headless.csv"));
    QVERIFY(WriteBytes(headless, "0101,办公用品,铅笔\n"));
    // The first line is data, so no header name matches. Only 编码, 类别 and 名称 are demanded for
    // items, as later files without 规格型号 or 计量单位 import fine.
    QCOMPARE(PlanOf(Kind::Items, headless).problem,
             QStringLiteral("文件第一行中找不到这些列：编码、类别、名称"));
    QCOMPARE(book.Count(QStringLiteral("操作日志")), 0);
  }

  // fileColumn gives, in book column order, the file index that feeds each column. Here 编号(3)
  // feeds 编码, 类别(5), "名 称"(1) with its inner space ignored, 规格(4), and 单位(0); 备注 is unused. In the
  // personnel header, 所属单位 at index 2 beats the synonym 部门 at 0, giving {1, 2}.
  void mapsColumnsByNameAndSynonym() {
    const importing::Mapping items = importing::MapHeader(
        Kind::Items, {QStringLiteral("单位"), QStringLiteral("名 称"), QStringLiteral("备注"),
                      QStringLiteral("编号"), QStringLiteral("规格"), QStringLiteral("类别")});
    QCOMPARE(items.fileColumn, QList<int>({3, 5, 1, 4, 0}));
    QVERIFY(items.missing.isEmpty());
    // The book's own name wins over a synonym in the same file.
    QCOMPARE(importing::MapHeader(Kind::Personnel, {QStringLiteral("部门"), QStringLiteral("姓名"),
                                                    QStringLiteral("所属单位")})
                 .fileColumn,
             QList<int>({1, 2}));
    // With only 编码 and 数量, the one demand reported missing is the either-or 单价或金额; a price or an
    // amount alone satisfies it.
    QCOMPARE(importing::MapHeader(Kind::Opening, {QStringLiteral("编码"), QStringLiteral("数量")}).missing,
             QStringList({QStringLiteral("单价或金额")}));
  }

  void refusesEachKindOfBadLine_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("refusals");
    // The header uses the book's own names; each row adds one bad line after it.
    const QString items = QStringLiteral("编码,类别,名称,规格型号,计量单位\n");
    QTest::newRow("code too short") << Kind::Items << items + "012,办公用品,尺子,,个\n"
                                    << "2:编码长度必须是4位";
    QTest::newRow("code too long") << Kind::Items << items + "01234,办公用品,尺子,,个\n"
                                   << "2:编码长度必须是4位";
    QTest::newRow("code not digits") << Kind::Items << items + "01A3,办公用品,尺子,,个\n"
                                     << "2:编码必须为纯数字";
    // Full-width digits are refused, not turned into ASCII ones.
    QTest::newRow("code of full-width digits") << Kind::Items << items + "０１,办公用品,尺子,,个\n"
                                               << "2:编码必须为纯数字";
    QTest::newRow("duplicate in file")
        << Kind::Items << items + "0201,办公用品,尺子,,个\n0201,办公用品,刀,,把\n"
        << "3:与第2行重复";
    QTest::newRow("duplicate of the book") << Kind::Items << items + "0101,办公用品,尺子,,个\n"
                                           << "2:编码已经存在";
    // A name of one space counts as empty, so fields are trimmed before the check.
    QTest::newRow("name empty") << Kind::Items << items + "0201,办公用品, ,,个\n"
                                << "2:名称不能为空";
    QTest::newRow("category not in list") << Kind::Items << items + "0201,五金,锤子,,个\n"
                                          << "2:物品类别中没有“五金”";
    QTest::newRow("unit not in list") << Kind::Items << items + "0201,办公用品,尺子,,把\n"
                                      << "2:计量单位中没有“把”";
    const QString people = QStringLiteral("姓名,部门\n");
    QTest::newRow("person twice") << Kind::Personnel << people + "李四,办公室\n李四 ,办公室\n"
                                  << "3:与第2行重复";
    QTest::newRow("person in book") << Kind::Personnel << people + "张三,办公室\n"
                                    << "2:姓名已经存在";
    QTest::newRow("department not in list") << Kind::Personnel << people + "李四,仓库\n"
                                            << "2:所属单位中没有“仓库”";
    QTest::newRow("list entry in book") << Kind::Categories << QStringLiteral("内容\n办公用品\n五金\n五金\n")
                                        << "2:内容已经存在|4:与第3行重复";
    const QString opening = QStringLiteral("物品编码,数量,单价,金额,日期\n");
    QTest::newRow("quantity not a number") << Kind::Opening << opening + "0102,十,1,,\n"
                                           << "2:数量不是数字";
    QTest::newRow("quantity not whole") << Kind::Opening << opening + "0102,1.5,1,,\n"
                                        << "2:数量必须是正整数";
    QTest::newRow("price not a number") << Kind::Opening << opening + "0102,3,一元,,\n"
                                        << "2:单价不是数字";
    QTest::newRow("amount not a number") << Kind::Opening << opening + "0102,3,,一百,\n"
                                         << "2:金额不是数字";
    // With neither price nor amount, the value of the line can't be derived.
    QTest::newRow("neither price nor amount") << Kind::Opening << opening + "0102,3,,,\n"
                                              << "2:单价和金额都没有";
    QTest::newRow("bad date") << Kind::Opening << opening + "0102,3,1,,2024-13-40\n"
                              << "2:日期无法识别";
    QTest::newRow("item unknown") << Kind::Opening << opening + "0999,3,1,,\n"
                                  << "2:物品编码不存在";
    QTest::newRow("item has a ledger row") << Kind::Opening << opening + "0101,3,1,,\n"
                                           << "2:该物品已有库存记录";
    QTest::newRow("opening twice") << Kind::Opening << opening + "0102,3,1,,\n0102,1,1,,\n"
                                   << "3:与第2行重复";
    // A slash date and a fractional price pass, so this row stores.
    QTest::newRow("all good") << Kind::Opening << opening + "0102,3,1.5,,2024/3/1\n"
                              << "";
  }
  void refusesEachKindOfBadLine() {
    QFETCH(Kind, kind);
    QFETCH(QString, body);
    QFETCH(QString, refusals);
    Book book;
    Seed(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.csv"));
    QVERIFY(WriteBytes(path, body.toUtf8()));
    const importing::Plan plan = PlanOf(kind, path);
    QCOMPARE(plan.problem, QString());
    QCOMPARE(Refusals(plan), refusals);
    const int before = book.Count(QStringLiteral("物品编码")) + book.Count(QStringLiteral("常用人员"));
    // The last argument false means refused lines block the import instead of being skipped.
    const importing::Stored stored = importing::Store(Db(), plan, "lines.csv", "admin", false);
    QCOMPARE(stored.stored, refusals.isEmpty());
    if (!refusals.isEmpty()) {
      // Refused() counts lines with a reason, and the message gives that count while nothing is
      // written.
      QCOMPARE(stored.problem, QStringLiteral("有 %1 行不能导入，没有导入任何数据。").arg(plan.Refused()));
      QCOMPARE(book.Count(QStringLiteral("物品编码")) + book.Count(QStringLiteral("常用人员")), before);
      QCOMPARE(book.Count(QStringLiteral("操作日志")), 0);
    }
  }

  // Files made to hurt: each refused in the preview with its line, and the
  // book as it was after a try to store it.
  void refusesHostileFiles_data() {
    // Each row sets either a whole-file problem or line refusals, and in every row Store must
    // leave the book untouched.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("refusals");
    const QByteArray items = QStringLiteral("编码,类别,名称,规格型号,计量单位\n").toUtf8();
    const QByteArray opening = QStringLiteral("物品编码,数量,单价,金额,日期\n").toUtf8();
    // Round-tripping through QString keeps these literals valid UTF-8. The "neither UTF-8 nor GBK"
    // row skips it so its raw 0xFF bytes survive.
    const auto u = [](const char* text) { return QString::fromUtf8(text).toUtf8(); };
    QTest::newRow("quote never closed")
        << Kind::Items << items + u("0201,办公用品,\"尺子,,个\n0202,办公用品,刀,,把\n")
        << QStringLiteral("第2行的引号没有结束，文件不能读取。") << "";
    // The NUL is appended as QByteArray(1, '\0') because a C string literal would end there. The
    // name is refused for a control character, not as empty.
    QTest::newRow("name of one NUL") << Kind::Items
                                     << items + u("0201,办公用品,") + QByteArray(1, '\0') + ",,个\n"
                                     << "" << QStringLiteral("2:名称含有控制字符");
    QTest::newRow("NUL in a code") << Kind::Items
                                   << items + u("02") + QByteArray(1, '\0') + u("1,办公用品,尺子,,个\n") << ""
                                   << QStringLiteral("2:编码含有控制字符");
    QTest::newRow("bell in a person")
        << Kind::Personnel << u("姓名,部门\n李\a四,办公室\n") << "" << QStringLiteral("2:姓名含有控制字符");
    QTest::newRow("neither UTF-8 nor GBK")
        << Kind::Items << items + "0201,\xff\xfe,\xff,,\n"
        << QStringLiteral("文件既不是UTF-8也不是GBK文本，不能读取。") << "";
    // A byte-order mark inside a field is a control character; only at the start of the file does
    // it mark the encoding.
    QTest::newRow("byte-order mark in the middle")
        << Kind::Items << items + u("0201,办公用品,\xEF\xBB\xBF尺子,,个\n") << ""
        << QStringLiteral("2:名称含有控制字符");
    QTest::newRow("CR-only line ends counted as lines")
        << Kind::Items
        << u("编码,类别,名称,规格型号,计量单位\r0201,办公用品,尺子,,个\r0201,办公用品,刀,,个\r") << ""
        << QStringLiteral("3:与第2行重复");
    // 1 << 20 is 1048576 characters in one cell, far over the 32767 limit.
    QTest::newRow("a 1 MB cell") << Kind::Items << items + "0201," + QByteArray(1 << 20, 'a') + ",,,\n"
                                 << QStringLiteral("第2行有一格超过32767个字符，文件不能读取。") << "";
    QByteArray wide = items + "0201,x,y";
    for (int c = 0; c < 100000; ++c) wide += ",z";
    QTest::newRow("100,000 columns") << Kind::Items << wide + "\n"
                                     << QStringLiteral("第2行超过16384列，文件不能读取。") << "";
    // A price of 1e300 parses but is out of the book's range on its own.
    QTest::newRow("price 1e300") << Kind::Opening << opening + "0102,2147483647,1e300,,\n"
                                 << "" << QStringLiteral("2:单价或金额超出账本能记的范围");
    // Quantity and price each pass, but their product, 21474836470000000, is refused as an amount.
    QTest::newRow("quantity times price beyond exact")
        << Kind::Opening << opening + "0102,2147483647,10000000,,\n"
        << "" << QStringLiteral("2:金额超出账本能记的范围");
    // 1e309 overflows a double, so it is refused as not a number, unlike 1e300.
    QTest::newRow("1e309") << Kind::Opening << opening + "0102,3,1e309,,\n"
                           << "" << QStringLiteral("2:单价不是数字");
    // -0 and -0.0 equal zero but carry a minus sign, and both are refused as negative.
    QTest::newRow("minus zero price") << Kind::Opening << opening + "0102,3,-0,,\n"
                                      << "" << QStringLiteral("2:单价和金额不能是负数");
    QTest::newRow("minus zero amount") << Kind::Opening << opening + "0102,3,,-0.0,\n"
                                       << "" << QStringLiteral("2:单价和金额不能是负数");
    // 9223372036854775808 is one past the largest qint64. As a quantity it fails the
    // positive-integer rule; as an amount it is out of range.
    QTest::newRow("2^63 quantity") << Kind::Opening << opening + "0102,9223372036854775808,1,,\n"
                                   << "" << QStringLiteral("2:数量必须是正整数");
    QTest::newRow("2^63 amount") << Kind::Opening << opening + "0102,3,,9223372036854775808,\n"
                                 << "" << QStringLiteral("2:单价或金额超出账本能记的范围");
    // A five-digit year is not a recognised date.
    QTest::newRow("year 10000") << Kind::Opening << opening + "0102,3,1,,10000-01-01\n"
                                << "" << QStringLiteral("2:日期无法识别");
  }
  void refusesHostileFiles() {
    QFETCH(Kind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(QString, refusals);
    Book book;
    Seed(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.csv"));
    QVERIFY(WriteBytes(path, bytes));
    const importing::Plan plan = PlanOf(kind, path);
    QCOMPARE(plan.problem, problem);
    QCOMPARE(Refusals(plan), refusals);
    QStringList counts;
    const QStringList tables = {"物品编码", "常用人员", "库存记录", "入库记录", "操作日志"};
    for (const QString& table : tables) counts << QString::number(book.Count(table));
    // The skip flag is false, so any refusal or problem makes Store fail.
    QVERIFY(!importing::Store(Db(), plan, "hostile.csv", "admin", false).stored);
    QStringList after;
    for (const QString& table : tables) after << QString::number(book.Count(table));
    QCOMPARE(after, counts);
    // The folder must hold only the input file, so the read and the failed store leave no other
    // files beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"hostile.csv"}));
  }

  // Without addMissing, both 五金 lines are refused and plan.missing holds two entries, one category
  // and one unit; 把 appears twice but is counted once. The header uses the synonym 单位 and has no
  // 规格型号.
  void missingListEntriesAreAddedWhenAsked() {
    Book book;
    Seed(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("items.csv"));
    QVERIFY(WriteBytes(
        path,
        QStringLiteral("编码,类别,名称,单位\n0201,五金,锤子,把\n0202,五金,钳子,把\n0203,办公用品,尺子,个\n")
            .toUtf8()));
    const importing::Plan refused = PlanOf(Kind::Items, path);
    QCOMPARE(refused.Refused(), 2);
    QCOMPARE(refused.missing.size(), 2);
    const importing::Plan plan = PlanOf(Kind::Items, path, true);
    QCOMPARE(plan.Refused(), 0);
    const importing::Stored stored = importing::Store(Db(), plan, "items.csv", "admin", false);
    QVERIFY2(stored.stored, qPrintable(stored.problem));
    // CountsText lists list tables before items, each with its added row count.
    QCOMPARE(importing::CountsText(stored.added),
             QStringLiteral("物品类别 1 行，计量单位 1 行，物品编码 3 行"));
    QVERIFY(store::ListEntryExists(Db(), QStringLiteral("物品类别"), QStringLiteral("五金")));
    QVERIFY(store::ListEntryExists(Db(), QStringLiteral("计量单位"), QStringLiteral("把")));
    QCOMPARE(store::FindItem(Db(), QStringLiteral("0202"))->name, QStringLiteral("钳子"));
    // One log entry covers the whole import; its record is the file name passed to Store, and its
    // text is the kind name, the file name and the counts.
    const QList<store::LogEntry> log = Log(QStringLiteral("导入"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.front().record, QStringLiteral("items.csv"));
    QCOMPARE(log.front().user, QStringLiteral("admin"));
    QCOMPARE(log.front().text,
             QStringLiteral("物品编码 items.csv：物品类别 1 行，计量单位 1 行，物品编码 3 行"));
  }

  void skippedLinesAreCountedAndLogged() {
    Book book;
    Seed(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.csv"));
    QVERIFY(
        WriteBytes(path, QStringLiteral("姓名,所属单位\n李四,办公室\n张三,办公室\n王五,仓库\n").toUtf8()));
    const importing::Plan plan = PlanOf(Kind::Personnel, path);
    QCOMPARE(plan.Refused(), 2);
    // The last argument true lets Store skip the two refused lines and store only 李四.
    const importing::Stored stored = importing::Store(Db(), plan, "people.csv", "admin", true);
    QVERIFY(stored.stored);
    QCOMPARE(stored.skipped, 2);
    QCOMPARE(store::PersonnelNames(Db()), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    // A skipped line's missing department is not added behind its back.
    QVERIFY(!store::ListEntryExists(Db(), QStringLiteral("所属单位"), QStringLiteral("仓库")));
    // The log text ends with the skipped count.
    QCOMPARE(Log(QStringLiteral("导入")).front().text,
             QStringLiteral("常用人员 people.csv：常用人员 1 行，跳过 2 行"));
  }

  // A row the book refuses halfway leaves nothing: no list entry, no row
  // before it, no log entry.
  void aRefusedRowLeavesNothingStored_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("table");
    QTest::newRow("items") << Kind::Items
                           << QStringLiteral("编码,类别,名称\n0201,五金,锤子\n0202,五金,钳子\n0203,五金,锯\n")
                           << QStringLiteral("物品编码");
    QTest::newRow("opening stock") << Kind::Opening
                                   << QStringLiteral("物品编码,数量,金额\n0101,1,2\n0102,3,4\n0103,5,6\n")
                                   << QStringLiteral("入库记录");
  }
  void aRefusedRowLeavesNothingStored() {
    QFETCH(Kind, kind);
    QFETCH(QString, body);
    QFETCH(QString, table);
    Book book;
    // All three items exist, so the opening lines pass the known-item check. For Items the codes
    // 0201–0203 are new, and 五金 is added because addMissing is true.
    book.Exec(QStringLiteral("insert into 物品类别(内容) values ('办公用品')"));
    for (const char* code : {"0101", "0102", "0103"})
      book.Exec(QStringLiteral("insert into 物品编码 values (?,'办公用品','x','','个')"),
                {QString::fromLatin1(code)});
    // Refuse makes the table reject inserts matching the condition. The code column is 编码 in 物品编码
    // and 物品编码 in 入库记录.
    book.Refuse(table, QStringLiteral("insert"),
                QStringLiteral("new.%1 in ('0203','0103')")
                    .arg(kind == Kind::Items ? QStringLiteral("编码") : QStringLiteral("物品编码")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    QVERIFY(WriteBytes(path, body.toUtf8()));
    const importing::Plan plan = PlanOf(kind, path, true);
    QCOMPARE(plan.Refused(), 0);
    const QStringList tables{QStringLiteral("物品编码"), QStringLiteral("物品类别"),
                             QStringLiteral("入库记录"), QStringLiteral("库存记录"),
                             QStringLiteral("操作日志")};
    QList<int> before;
    for (const QString& t : tables) before << book.Count(t);
    const importing::Stored stored = importing::Store(Db(), plan, "f.csv", "admin", false);
    QVERIFY(!stored.stored);
    QVERIFY2(stored.problem.startsWith(QStringLiteral("第 4 行没能保存，没有导入任何数据。")),
             qPrintable(stored.problem));
    QList<int> after;
    for (const QString& t : tables) after << book.Count(t);
    QCOMPARE(after, before);
    // The failed store must not leave a transaction open on the connection.
    QVERIFY(!Db().InTransaction());
  }

  // Seed leaves 0102 without a ledger row, and 0103 is added here, so both opening lines can pass.
  void openingStockReachesTheLedgerAndTheQueries() {
    Book book;
    Seed(book);
    book.Exec(QStringLiteral("insert into 物品编码 values ('0103','办公用品','尺子','','个')"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opening.csv"));
    QVERIFY(WriteBytes(
        path, QStringLiteral("编码,数量,单价,金额,日期\n0102,3,,100,2023-12-31\n0103,4,2.5,,\n").toUtf8()));
    const importing::Plan plan = PlanOf(Kind::Opening, path);
    QCOMPARE(Refusals(plan), QString());
    QCOMPARE(plan.lines.at(1).values, QStringList({"0103", "4", "2.5", "10", "2024-01-01"}));
    const importing::Stored stored = importing::Store(Db(), plan, "opening.csv", "admin", false);
    QVERIFY2(stored.stored, qPrintable(stored.problem));
    QCOMPARE(importing::CountsText(stored.added), QStringLiteral("入库记录 2 行"));
    const QList<store::ItemStock> stock = store::ItemStockOf(Db(), QStringLiteral("0102"));
    QCOMPARE(stock.size(), 1);
    QCOMPARE(stock.front().quantity, qint64(3));
    QCOMPARE(stock.front().value, 100.0);  // the amount itself, not price × quantity rounded
    QCOMPARE(store::ItemStockOf(Db(), QStringLiteral("0103")).front().value, 10.0);
    // The opening is stored as a stock-in from supplier 期初, dated at midnight of its day.
    QCOMPARE(
        book.Value(QStringLiteral("select count(*) from 入库记录 where 购进单位='期初' and 物品编码='0102' "
                                  "and 入库日期='2023-12-31 00:00:00' and 数量=3")),
        QStringLiteral("1"));
    // The stock-in query finds the opening under the supplier "期初" on its day.
    QStringList found;
    // Only 0102's row falls on 2023-12-31; 0103's row is dated 2024-01-01 and so lies outside.
    // Field 1 of a detail record holds the code and field 7 the quantity.
    store::MovementFilter filter;
    filter.partner = QStringLiteral("期初");
    filter.days = std::pair{QDate(2023, 12, 31), QDate(2023, 12, 31)};
    QVERIFY(store::MovementDetail(Db(), store::Movement::StockIn, filter, [&found](const store::Record& r) {
      found << r.Text(1) + u':' + r.Text(7);
    }));
    QCOMPARE(found, QStringList({QStringLiteral("0102:3")}));
    QStringList onHand;
    // Field 0 of a stock record holds the code and field 5 the quantity on hand.
    QVERIFY(store::CurrentStock(Db(), store::StockWhere::All, {}, [&onHand](const store::Record& r) {
      onHand << r.Text(0) + u':' + r.Text(5);
    }));
    QVERIFY(onHand.contains(QStringLiteral("0102:3")) && onHand.contains(QStringLiteral("0103:4")));
    // Each stock-in has its trail, and the import its own entry.
    QCOMPARE(Log(QStringLiteral("入库")).size(), 2);
    QCOMPARE(Log(QStringLiteral("导入")).size(), 1);
    // Opening stock twice is refused: the item now has its ledger row.
    QCOMPARE(Refusals(PlanOf(Kind::Opening, path)),
             QStringLiteral("2:该物品已有库存记录|3:该物品已有库存记录"));
  }

  // Book a is exported in this order and imported into an empty book b in the same order with
  // addMissing on, so each file finds the entries the earlier ones added: items need categories,
  // and opening needs items. Exporting b must then give the same bytes. The data has commas,
  // quotes, a line break, an empty department and the value 12.35.
  void exportImportsBackToTheSameBytes() {
    QTemporaryDir dir;
    const QList<Kind> order{Kind::Categories, Kind::Suppliers, Kind::Personnel, Kind::Items, Kind::Opening};
    // The file name joins the kind's name and a book label, so the a and b files sit side by side.
    const auto file = [&dir](Kind kind, const QString& book) {
      return dir.filePath(QStringLiteral("%1-%2.csv").arg(importing::KindName(kind), book));
    };
    {
      // Each Book lives in its own block, so the two books never exist at once.
      Book a;
      a.Exec(QStringLiteral("insert into 物品类别(内容) values ('办公用品'),('五金, 工具')"));
      a.Exec(QStringLiteral("insert into 供货单位(内容) values ('文汇商行'),('“大华”公司')"));
      a.Exec(QStringLiteral("insert into 常用人员 values ('张三','办公室'),('李四','')"));
      a.Exec(
          QStringLiteral("insert into 物品编码 values ('0201','五金, 工具','锤子','\"8\"寸','个'),"
                         "('0101','办公用品','铅笔','HB\n软','支')"));
      a.Exec(QStringLiteral("insert into 库存记录 values ('0101', 3, 100), ('0201', 7, 12.35)"));
      for (const Kind kind : order) QCOMPARE(importing::Export(Db(), kind, file(kind, "a")), QString());
    }
    {
      Book b;
      for (const Kind kind : order) {
        const importing::Plan plan = PlanOf(kind, file(kind, "a"), true);
        QCOMPARE(Refusals(plan), QString());
        const importing::Stored stored = importing::Store(Db(), plan, "a", "admin", false);
        QVERIFY2(stored.stored, qPrintable(stored.problem));
      }
      for (const Kind kind : order) {
        QCOMPARE(importing::Export(Db(), kind, file(kind, "b")), QString());
        QCOMPARE(ReadBytes(file(kind, "b")), ReadBytes(file(kind, "a")));
      }
      // The value 100 for quantity 3 comes back exactly; it is not rebuilt from a rounded unit
      // price.
      QCOMPARE(store::ItemStockOf(Db(), QStringLiteral("0101")).front().value, 100.0);
    }
    // The exported item file keeps the line break inside a quoted field.
    QVERIFY(ReadBytes(file(Kind::Items, "a")).contains("\"HB\n软\""));
  }

  // The codes run from 0000 to 9999, zero-padded to four digits, and every model holds a comma, so
  // every line needs quoting. The file is GBK, and all 10000 rows go through one Store.
  void tenThousandItemsInOneGo() {
    Book book;
    book.Exec(QStringLiteral("insert into 物品类别(内容) values ('办公用品')"));
    QTemporaryDir dir;
    QList<QStringList> records{{QStringLiteral("编码"), QStringLiteral("类别"), QStringLiteral("名称"),
                                QStringLiteral("规格型号"), QStringLiteral("计量单位")}};
    for (int i = 0; i < 10000; ++i)
      records.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("办公用品"),
                      QStringLiteral("物品%1").arg(i), QStringLiteral("型号,%1").arg(i),
                      QStringLiteral("个")});
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QCOMPARE(csv::Write(path, records, csv::Encoding::Gbk), QString());
    const importing::Plan plan = PlanOf(Kind::Items, path);
    QCOMPARE(plan.encoding, csv::Encoding::Gbk);
    QCOMPARE(plan.Refused(), 0);
    QVERIFY(importing::Store(Db(), plan, "big.csv", "admin", false).stored);
    QCOMPARE(book.Count(QStringLiteral("物品编码")), 10000);
    QCOMPARE(store::FindItem(Db(), QStringLiteral("9999"))->model, QStringLiteral("型号,9999"));
  }

  void theWindowPreviewsRefusesAndImports() {
    Book book;
    Seed(book);
    Messages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("物品.csv"));
    QVERIFY(
        WriteBytes(path, csv::Encode(QStringLiteral("编号,分类,名称,规格,单位\n0201,五金,锤子,,把\n"
                                                    "0202,办公用品,尺子,30cm,个\n0101,办公用品,铅笔,,支\n"),
                                     csv::Encoding::Gbk)));
    ImportWindow window(TestSession());
    QCOMPARE(window.组合框种类->currentText(), QStringLiteral("物品编码"));
    window.编辑框文件->setText(path);
    testing_support::Click(&window, QStringLiteral("按钮读取"));
    QVERIFY(
        window.标签信息->text().startsWith(QStringLiteral("文件编码：GBK。列：编码←编号，类别←分类，名称")));
    QVERIFY(window.标签信息->text().contains(QStringLiteral("共 3 行，可导入 1 行，不能导入 2 行。")));
    QCOMPARE(window.表格预览->RowCount(), 2);
    QCOMPARE(testing_support::RowTexts(window.表格预览, 1),
             QStringList({"3", "0202", QStringLiteral("办公用品"), QStringLiteral("尺子"), "30cm",
                          QStringLiteral("个")}));
    QCOMPARE(window.表格问题->RowCount(), 3);
    QCOMPARE(window.表格问题->Text(2, 1), QStringLiteral("编码已经存在"));
    testing_support::Snapshot(&window, QStringLiteral("import-window"));
    // CutOffTexts must find no widget whose text is cut off.
    QCOMPARE(testing_support::CutOffTexts(&window), QStringList());
    // Refused lines stop the import until the user chooses to skip them.
    testing_support::Click(&window, QStringLiteral("按钮导入"));
    QVERIFY(messages.LastText().startsWith(QStringLiteral("有 2 行不能导入")));
    QVERIFY(!store::ItemExists(Db(), QStringLiteral("0202")));
    // Checking "add" plans again with missing entries allowed, so the problems table shrinks to
    // two rows.
    window.复选框添加->setChecked(true);
    QCOMPARE(window.表格问题->RowCount(), 2);
    window.复选框跳过->setChecked(true);
    testing_support::Click(&window, QStringLiteral("按钮导入"));
    QCOMPARE(
        messages.LastText(),
        QStringLiteral("导入完成：物品类别 1 行，计量单位 1 行，物品编码 2 行。\n跳过不能导入的 1 行。"));
    QVERIFY(store::ItemExists(Db(), QStringLiteral("0201")));
    // No message box other than the ones this test checked may have appeared.
    QVERIFY(messages.Unexpected().isEmpty());
  }
};

// QTEST_MAIN creates the application and runs every slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(CsvImportTest)
#include "test_csv_import.moc"
