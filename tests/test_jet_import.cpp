// Bringing an old Jet-format book over: the values as stored, the counts and
// sums of both sides, a failure that leaves every file as it was, and the
// start-up question with the sign-in and a query on the converted book.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "booking/Session.h"
#include "queries/StockInQueryWindow.h"
#include "shell/ConversionSummaryWindow.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/transfer/BookConversion.h"
#include "store/transfer/JetBook.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

using namespace testing_support;

// Registers both types, so QTest::addColumn and QFETCH can carry a damage function and a
// wanted-column list as test data.
Q_DECLARE_METATYPE(std::function<void(QByteArray&)>)
Q_DECLARE_METATYPE(QList<store::WantedColumn>)

namespace {

QString SmallJet() {
  // QFINDTESTDATA gives an empty string when the file cannot be found, which initTestCase checks
  // first.
  return QFINDTESTDATA("data/jet-book-small.mdb");
}

QByteArray Checksum(const QString& path) {
  QFile file(path);
  // A file that cannot be opened, such as one that does not exist, hashes to an empty array.
  // Comparing before and after therefore also proves that a missing file stayed missing.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList Files(const QString& dir) {
  // Hidden files are listed too, and names come back sorted, so whole lists can be compared.
  return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A program directory whose data/wupinku.mdb is a copy of the small Jet book,
// changed by damage() when given.
struct JetProgramDir {
  QTemporaryDir dir;
  // This runs in a constructor, where QVERIFY cannot report a failure, so setup problems abort
  // with qFatal.
  explicit JetProgramDir(const std::function<void(QByteArray&)>& damage = {}) {
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    QFile source(SmallJet());
    if (!source.open(QIODevice::ReadOnly)) qFatal("no small Jet book");
    QByteArray bytes = source.readAll();
    // damage edits the bytes in memory before they are written, so the test data file itself is
    // never changed.
    if (damage) damage(bytes);
    QFile target(Book());
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
      qFatal("cannot copy the Jet book");
  }
  QString Data() const { return dir.path() + QStringLiteral("/data"); }
  QString Book() const { return Data() + QStringLiteral("/wupinku.mdb"); }
};

// Replaces every copy of a text as Jet stores it uncompressed (UTF-16LE).
void Patch(QByteArray& bytes, const QString& from, const QString& to) {
  // Takes the UTF-16 code units of each text as raw bytes, two per character.
  const QByteArray a(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
  const QByteArray b(reinterpret_cast<const char*>(to.utf16()), to.size() * 2);
  // Both texts must be the same length so every later byte keeps its offset. A QVERIFY failure
  // here returns from Patch only, but it still fails the running test.
  QVERIFY(a.size() == b.size() && bytes.contains(a));
  bytes.replace(a, b);
}

// Reads a whole result as text, with cells joined by "|", rows by newlines and NULL shown as
// "<null>". A refused query returns the error text instead, so the comparison shows the cause.
QString Value(const QString& sql) {
  store::ResultSet rs(Db());
  if (!rs.Open(sql)) return QStringLiteral("refused: ") + Db().LastError();
  QStringList rows;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < rs.FieldCount(); ++c) cells << (rs.IsNull(c) ? QStringLiteral("<null>") : rs.Text(c));
    rows << cells.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char('\n'));
}

// Every bit of a stored real, not the few digits a grid shows.
QString Exact(double value) {
  // Seventeen significant digits tell any two doubles apart, so equal text means equal bits.
  return QString::number(value, 'g', 17);
}
QString ExactValue(const QString& sql) {
  store::ResultSet rs(Db());
  if (!rs.Open(sql)) return QStringLiteral("refused: ") + Db().LastError();
  rs.MoveFirst();
  // Only the first row is read; an empty result gives "no row".
  return rs.Eof() ? QStringLiteral("no row") : Exact(rs.Real(0));
}

}  // namespace

class JetImportTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(!SmallJet().isEmpty());
    store::SetJetConverter(QStringLiteral(JET_CONVERTER), 20000);
    // The small book is converted once into converted_, and its report is kept in conversion_ for
    // the data-driven checks below.
    store::Conversion done =
        store::ConvertJetFile(SmallJet(), converted_.path() + QStringLiteral("/book.mdb"));
    QVERIFY2(done.problem.isEmpty(), qPrintable(done.problem));
    conversion_ = done;
  }
  void init() { ClearSession(); }
  void cleanup() {
    // Clears the modal hook and closes the book after each test, so neither leaks into the next
    // one.
    ui::SetModalHook(nullptr);
    Db().Close();
  }

  void valuesComeOverAsStored_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The digests must arrive exactly as the old book held them, not recomputed.
    QTest::newRow("users with their digests")
        << "select 姓名,单位,密码,权限 from 用户表 order by rowid"
        << QStringLiteral(
               "管理员|办公室|21232f297a57a5a743894a0e4a801fc3|超级管理员\n"
               "张会计|财务科|202cb962ac59075b964b07152d234b70|一般操作员");
    // The full-width space and the apostrophe must survive the conversion unchanged.
    QTest::newRow("suppliers: full-width space, apostrophe")
        << "select 内容 from 供货单位 order by rowid"
        << QStringLiteral("华东文具公司\n城东　五金店\nO'Hara 贸易");
    QTest::newRow("people") << "select 姓名,所属单位 from 常用人员 order by rowid"
                            << QStringLiteral("张三|办公室\n李四|后勤科\n王'五|财务科");
    // The unit table holds only the five old units; the conversion adds no default units.
    QTest::newRow("only the old units, none seeded")
        << "select group_concat(内容,',') from 计量单位" << QStringLiteral("包,支,瓶,把,个");
    QTest::newRow("items") << "select 编码,类别,名称,规格型号,计量单位 from 物品编码 order by rowid"
                           << QStringLiteral(
                                  "0101|办公用品|打印纸|A4 70g|包\n0102|办公用品|签字笔 红|0.5mm|支\n"
                                  "0201|清洁用品|洗手液|500ml|瓶\n0301|五金工具|螺丝刀|十字|把");
    // Dates become text to the second. The row for 0999, a code with no entry in the item table,
    // is kept rather than dropped.
    QTest::newRow("stock-in to the second, missing code kept")
        << "select 入库日期,购进单位,物品编码,数量,验收人员 from 入库记录 where 物品编码 in ('0101','0999') "
           "order by rowid"
        << QStringLiteral(
               "2015-02-01 00:00:00|华东文具公司|0101|10|张三\n"
               "2015-02-03 14:30:12|华东文具公司|0101|4|张三\n"
               "2015-03-09 09:05:00|城东　五金店|0999|2|李四");
    QTest::newRow("stock-out")
        << "select 出库日期,物品编码,数量,领用部门,领用人员 from 出库记录 order by rowid"
        << QStringLiteral(
               "2015-02-10 08:00:00|0101|5|办公室|张三\n"
               "2015-02-11 23:59:59|0102|30|后勤科|李四\n"
               "2015-03-10 08:00:00|0301|3|后勤科|李四");
    QTest::newRow("sales") << "select 销售日期,物品编码,数量,销售部门 from 销售记录 order by rowid"
                           << QStringLiteral(
                                  "2015-02-12 16:00:00|0101|2|财务科\n2015-04-02 16:00:00|0201|1|办公室");
    // The ledger is copied as stored: no row is made up for 0301, and 0999 keeps its row.
    QTest::newRow("ledger as stored, no row for 0301") << "select 物品编码,数量 from 库存记录 order by rowid"
                                                       << QStringLiteral("0101|7\n0102|70\n0201|2\n0999|2");
    // Dates must be stored as text, prices as reals and quantities as integers.
    QTest::newRow("column types as the windows expect them")
        << "select typeof(入库日期)||typeof(价格)||typeof(数量) from 入库记录 limit 1"
        << QStringLiteral("textrealinteger");
  }
  void valuesComeOverAsStored() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Each test opens the converted book afresh, and cleanup closes it again.
    QCOMPARE(Db().Open(converted_.path() + QStringLiteral("/book.mdb")), QString());
    QCOMPARE(Value(sql), expected);
  }

  void realsKeepEveryBit_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    // The file holds the double nearest ten thirds, which prints as
    // 3.333333333333333 in sixteen digits; the ledger's 6.666666666666666 is
    // a different double from the one nearest twenty thirds.
    QTest::newRow("third of ten") << "select 价格 from 入库记录 where 物品编码='0201'" << 10.0 / 3.0;
    QTest::newRow("ledger 0201") << "select 金额 from 库存记录 where 物品编码='0201'" << 6.666666666666666;
    QTest::newRow("ledger 0101") << "select 金额 from 库存记录 where 物品编码='0101'" << 182.0;
    QTest::newRow("ledger 0102") << "select 金额 from 库存记录 where 物品编码='0102'" << 84.0;
    QTest::newRow("ledger 0999") << "select 金额 from 库存记录 where 物品编码='0999'" << 10.0;
    QTest::newRow("price 28.5") << "select 价格 from 入库记录 where 入库日期='2015-02-03 14:30:12'" << 28.5;
    QTest::newRow("sale price") << "select 物品价格 from 销售记录 where 物品编码='0201'" << 3.33;
  }
  void realsKeepEveryBit() {
    QFETCH(QString, sql);
    QFETCH(double, expected);
    QCOMPARE(Db().Open(converted_.path() + QStringLiteral("/book.mdb")), QString());
    // Comparing the 17-digit texts is exact. QCOMPARE on two doubles would use a fuzzy comparison
    // and could hide a last-bit difference.
    QCOMPARE(ExactValue(sql), Exact(expected));
  }

  void sixteenDigitsAsTheOldBookShowedThem() {
    QCOMPARE(Db().Open(converted_.path() + QStringLiteral("/book.mdb")), QString());
    store::ResultSet rs(Db());
    // union all keeps the price row first and the ledger amount second, the order the expected
    // list assumes.
    QVERIFY(
        rs.Open(QStringLiteral("select 价格 from 入库记录 where 物品编码='0201' "
                               "union all select 金额 from 库存记录 where 物品编码='0201'")));
    QStringList shown;
    // 'g' with 16 digits is how the old book showed reals, and both values must print in that
    // form.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) shown << QString::number(rs.Real(0), 'g', 16);
    QCOMPARE(shown, QStringList({"3.333333333333333", "6.666666666666666"}));
  }

  void oldPasswordsStillSignIn() {
    QCOMPARE(Db().Open(converted_.path() + QStringLiteral("/book.mdb")), QString());
    // The stored digests equal what store::PasswordDigest makes of each user's old password, so
    // sign-in keeps working without a reset.
    QCOMPARE(Value(QStringLiteral("select 密码 from 用户表 where 姓名='张会计'")),
             store::PasswordDigest("123"));
    QCOMPARE(Value(QStringLiteral("select 密码 from 用户表 where 姓名='管理员'")),
             store::PasswordDigest("admin"));
  }

  void summaryCountsAndSumsBothSides_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("figure");
    // Eleven table counts plus the eight column sums below make the 19 figures the summary must
    // hold.
    const char* counts[][2] = {{"用户表", "2"},   {"常用人员", "3"}, {"供货单位", "3"}, {"物品类别", "3"},
                               {"所属单位", "3"}, {"计量单位", "5"}, {"物品编码", "4"}, {"库存记录", "4"},
                               {"入库记录", "6"}, {"出库记录", "3"}, {"销售记录", "2"}};
    for (const auto& [table, count] : counts)
      QTest::newRow(table) << QString::fromUtf8(table) << QString() << QString::fromUtf8(count);
    // The ledger quantity is 7 + 70 + 2 + 2 = 81, over the four ledger rows checked above.
    QTest::newRow("ledger quantity") << "库存记录"
                                     << "数量"
                                     << "81";
    // Sums as the correctly rounded total prints in its shortest form.
    QTest::newRow("ledger amount") << "库存记录"
                                   << "金额"
                                   << "282.6666666666667";
    QTest::newRow("stock-in quantity") << "入库记录"
                                       << "数量"
                                       << "122";
    QTest::newRow("stock-in price") << "入库记录"
                                    << "价格"
                                    << "75.03333333333333";
    // The stock-out quantity is 5 + 30 + 3 = 38, over the three rows checked above.
    QTest::newRow("stock-out quantity") << "出库记录"
                                        << "数量"
                                        << "38";
    QTest::newRow("sales quantity") << "销售记录"
                                    << "数量"
                                    << "3";
    QTest::newRow("sales price") << "销售记录"
                                 << "物品价格"
                                 << "29.33";
    QTest::newRow("sales amount") << "销售记录"
                                  << "销售金额"
                                  << "75";
  }
  void summaryCountsAndSumsBothSides() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, figure);
    // Same() must report that every figure matches before a single figure is checked.
    QCOMPARE(conversion_.figures.size(), 19);  // every table, every number column
    QVERIFY(conversion_.Same());
    for (const store::ConversionFigure& f : conversion_.figures) {
      // Only the figure for this table and column counts here; an empty column name picks the
      // table's row count.
      if (f.table != table || f.column != column) continue;
      // before is the old book's figure and after is the new book's; the two must agree.
      QCOMPARE(f.before, figure);
      QCOMPARE(f.after, f.before);
      QVERIFY(f.same);
      return;
    }
    // Reached only when no figure matches the data row.
    QFAIL("figure missing from the summary");
  }

  void readerNamesTableRowAndReason_data() {
    using K = store::ColumnKind;
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<store::WantedColumn>>("columns");
    QTest::addColumn<QString>("problem");
    // The five stock-out columns with the kinds the reader must find; each case below changes one
    // thing.
    const QList<store::WantedColumn> stockOut = {{"出库日期", K::DateTime},
                                                 {"物品编码", K::Text},
                                                 {"数量", K::Integer},
                                                 {"领用部门", K::Text},
                                                 {"领用人员", K::Text}};
    QTest::newRow("all there") << "出库记录" << stockOut << QString();
    QList<store::WantedColumn> textQuantity = stockOut;
    // Asking for text where the old column holds a long integer is refused at row 1, with the
    // column and both kinds named.
    textQuantity[2].kind = K::Text;
    QTest::newRow("wrong type") << "出库记录" << textQuantity
                                << "数据表“出库记录”第 1 行：列“数量”是长整型，应为文本";
    QList<store::WantedColumn> dateAsReal = stockOut;
    dateAsReal[0].kind = K::Real;
    QTest::newRow("date where a number belongs")
        << "出库记录" << dateAsReal << "数据表“出库记录”第 1 行：列“出库日期”是日期/时间，应为数字";
    QTest::newRow("column missing") << "出库记录"
                                    << (stockOut + QList<store::WantedColumn>{{"备注", K::Text}})
                                    << "数据表“出库记录”：缺少列“备注”";
    // Leaving out a column the old table has is also refused, so every old column must be wanted.
    QTest::newRow("column the book lacks")
        << "出库记录" << stockOut.mid(0, 4) << "数据表“出库记录”：列“领用人员”在新格式的账本中没有对应的列";
    QTest::newRow("table missing") << "盘点记录" << stockOut << "数据表“盘点记录”：旧账本中没有这个数据表";
  }
  void readerNamesTableRowAndReason() {
    QFETCH(QString, table);
    QFETCH(QList<store::WantedColumn>, columns);
    QFETCH(QString, problem);
    store::JetBook jet;
    QCOMPARE(jet.Open(SmallJet()), QString());
    int rows = 0;
    // The taker gets each row's 1-based number and its values, and returning true accepts the row
    // and reads on. rows ends at the last number seen, 3 for a full read.
    const QString got = jet.ReadTable(table, columns, [&](int row, const QVariantList& values, QString*) {
      rows = row;
      return values.size() == columns.size();
    });
    QCOMPARE(got, problem);
    if (problem.isEmpty()) QCOMPARE(rows, 3);
  }

  void takerRefusalStopsAtItsRow() {
    store::JetBook jet;
    QCOMPARE(jet.Open(SmallJet()), QString());
    const QString got =
        jet.ReadTable(QStringLiteral("计量单位"), {{QStringLiteral("内容"), store::ColumnKind::Text}},
                      [](int row, const QVariantList& values, QString* why) {
                        *why = values[0].toString() + QStringLiteral("不收");
                        // Rows 1 and 2 are taken and row 3 is refused. The reason written through
                        // why goes into the message after the table and the row.
                        return row < 3;
                      });
    QCOMPARE(got, QStringLiteral("数据表“计量单位”第 3 行：瓶不收"));
  }

  void jetDateTimes_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("epoch") << 0.0 << "1899-12-30 00:00:00";
    // The fraction is the part of a day: 0.60430555556 × 86400 ≈ 52212 seconds, which is 14:30:12.
    QTest::newRow("to the second") << 42038.60430555556 << "2015-02-03 14:30:12";
    // 0.99999999 of a day is about 86399.9991 seconds, which rounds up to a full day and so to the
    // next midnight.
    QTest::newRow("just short of midnight rounds up") << 42038.99999999 << "2015-02-04 00:00:00";
    // Before the epoch the whole part counts back and the fraction counts forward: -1.25 is one
    // day back plus a quarter day, 06:00 and not 18:00.
    QTest::newRow("before the epoch counts forward") << -1.25 << "1899-12-29 06:00:00";
    QTest::newRow("last day") << 2958465.5 << "9999-12-31 12:00:00";
    // A day past the last one that can be shown, and NaN, both give an empty string.
    QTest::newRow("past the last day") << 2958466.0 << "";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
  }
  void jetDateTimes() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(store::JetDateTimeText(value), text);
  }

  void signatureTellsJetFromBook() {
    Book book;
    QVERIFY(store::HasJetSignature(SmallJet()));
    // The program's own book file and a missing file both answer false.
    QVERIFY(!store::HasJetSignature(book.Path()));
    QVERIFY(!store::HasJetSignature(book.Directory() + QStringLiteral("/none.mdb")));
    store::JetBook jet;
    // Opening a new-format book with the Jet reader is refused with a message.
    QVERIFY(jet.Open(book.Path()).contains(QStringLiteral("不是旧格式")));
  }

  void toolRefusesAnExistingTarget() {
    Book book;
    const QByteArray before = Checksum(book.Path());
    // The target already exists, so the conversion is refused, and the checksum shows the book was
    // left as it was.
    const store::Conversion done = store::ConvertJetFile(SmallJet(), book.Path());
    QVERIFY(done.problem.contains(QStringLiteral("不会覆盖")));
    QCOMPARE(Checksum(book.Path()), before);
  }

  void failureLeavesOldFileAndNoBook_data() {
    QTest::addColumn<std::function<void(QByteArray&)>>("damage");
    QTest::addColumn<bool>("keptNameTaken");
    QTest::addColumn<QStringList>("said");
    // Each row gives the damage, whether the kept .jet name is taken beforehand, and the pieces
    // the refusal must contain.
    QTest::newRow("cut short") << std::function<void(QByteArray&)>([](QByteArray& b) { b.truncate(100000); })
                               << false << QStringList{"数据表“用户表”", "文件可能已损坏"};
    // The reader would end the walk at the missing page without a word.
    QTest::newRow("data pages cut off")
        << std::function<void(QByteArray&)>([](QByteArray& b) { b.truncate(250000); }) << false
        << QStringList{"数据表“库存记录”：只读出 0 行，表中记有 4 行"};
    // The same-length rename gives the second user the first user's name, a duplicate that must be
    // refused at row 2.
    QTest::newRow("two users of one name")
        << std::function<void(QByteArray&)>([](QByteArray& b) { Patch(b, "张会计", "管理员"); }) << false
        << QStringList{"数据表“用户表”第 2 行", "与前面的行重复"};
    // Renaming the table in the file's bytes makes it look absent to the reader.
    QTest::newRow("table missing") << std::function<void(QByteArray&)>([](QByteArray& b) {
      Patch(b, "销售记录", "销售帐目");
    }) << false << QStringList{"数据表“销售记录”：旧账本中没有这个数据表"};
    // No damage here: the book is sound, but the name the old file would be kept under already
    // exists.
    QTest::newRow("old file's new name taken")
        << std::function<void(QByteArray&)>() << true << QStringList{"wupinku.mdb.jet 已经存在"};
  }
  void failureLeavesOldFileAndNoBook() {
    QFETCH(std::function<void(QByteArray&)>, damage);
    QFETCH(bool, keptNameTaken);
    QFETCH(QStringList, said);
    JetProgramDir program(damage);
    // The name the old file would be moved to on success.
    const QString kept = store::KeptJetPath(program.Book());
    if (keptNameTaken) {
      QFile other(kept);
      QVERIFY(other.open(QIODevice::WriteOnly) && other.write("someone else's") > 0);
    }
    const QByteArray before = Checksum(program.Book());
    // Empty when the kept name does not exist, so the later comparison also proves nothing was
    // created there.
    const QByteArray keptBefore = Checksum(kept);
    const QStringList filesBefore = Files(program.Data());
    const store::Conversion done = store::ReplaceJetBook(program.Book());
    for (const QString& part : said) QVERIFY2(done.problem.contains(part), qPrintable(done.problem));
    QCOMPARE(Checksum(program.Book()), before);
    QCOMPARE(Checksum(kept), keptBefore);
    QStringList left = Files(program.Data());
    // A failed conversion may write the log, so it is left out of the comparison.
    left.removeAll(QStringLiteral("tessaryn.log"));
    QCOMPARE(left, filesBefore);
  }

  void replaceKeepsOldFileUnderItsNewName() {
    JetProgramDir program;
    const QByteArray before = Checksum(program.Book());
    const store::Conversion done = store::ReplaceJetBook(program.Book());
    QVERIFY2(done.problem.isEmpty(), qPrintable(done.problem));
    // Success leaves exactly two files: the new book under the old name and the old bytes under
    // the .jet name.
    QCOMPARE(Files(program.Data()), QStringList({"wupinku.mdb", "wupinku.mdb.jet"}));
    QCOMPARE(Checksum(program.Data() + QStringLiteral("/wupinku.mdb.jet")), before);
    // The file at the book's name is no longer a Jet file, and it opens as an ordinary book
    // holding the six stock-in rows.
    QVERIFY(!store::HasJetSignature(program.Book()));
    QCOMPARE(Db().Open(program.Book()), QString());
    QCOMPARE(Value(QStringLiteral("select count(*) from 入库记录")), QStringLiteral("6"));
  }

  // Damage the reading library would follow through a null pointer: the
  // table's page map is checked first, so it is refused in words that name
  // the place, and only the old file (and the log) stays.
  void damagedPageMapsAreRefusedBeforeReading_data() {
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<char>("byte");
    QTest::addColumn<QString>("named");
    QTest::newRow("supplier table definition, while copying")
        << qsizetype(114743) << char(0x18) << QStringLiteral("数据表“供货单位”：表的页面索引已损坏");
    QTest::newRow("catalogue, while opening")
        << qsizetype(8247) << char(0x2d) << QStringLiteral("旧格式的账本已损坏，读不出数据表目录");
  }
  void damagedPageMapsAreRefusedBeforeReading() {
    QFETCH(qsizetype, offset);
    QFETCH(char, byte);
    QFETCH(QString, named);
    // Writes one byte at one offset. The lambda runs inside the constructor, so the captured
    // offset and byte are still live.
    JetProgramDir program([&](QByteArray& b) { b[offset] = byte; });
    const QByteArray before = Checksum(program.Book());
    const store::Conversion done = store::ReplaceJetBook(program.Book());
    QVERIFY2(done.problem.contains(named), qPrintable(done.problem));
    QCOMPARE(Checksum(program.Book()), before);
    QStringList left = Files(program.Data());
    left.removeAll(QStringLiteral("tessaryn.log"));
    // Only the old book remains.
    QCOMPARE(left, QStringList({"wupinku.mdb"}));
  }

  // Damage no check foresaw may still bring the reader down: the child
  // dies, the parent refuses in its own words, logs the child's end and
  // leaves nothing of the half-made book.
  void aReaderThatDiesIsRefusedInTheProgramsWords() {
    JetProgramDir program;
    const QString dying = program.dir.path() + QStringLiteral("/dying.sh");
    QFile script(dying);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Leaves a half-made book at the name it was given, then dies as a crash does.
    script.write("#!/bin/sh\necho half > \"$3\"\necho 'page 28: bad map' >&2\nkill -SEGV $$\n");
    script.close();
    // The owner must be able to execute the script for it to start.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    store::SetJetConverter(dying, 60000);
    const QByteArray before = Checksum(program.Book());
    const store::Conversion done = store::ReplaceJetBook(program.Book());
    // The real converter is restored before any check. A failing check returns early and would
    // otherwise leave the dying script in place for later tests.
    store::SetJetConverter(QStringLiteral(JET_CONVERTER), 20000);
    // Whatever the child printed, the user sees only the program's fixed message.
    QCOMPARE(done.problem, QStringLiteral("旧账本文件已损坏，无法转换。"));
    QCOMPARE(Checksum(program.Book()), before);
    QStringList left = Files(program.Data());
    // Exactly one log file exists, and it carries the child's standard-error line.
    QVERIFY(left.removeAll(QStringLiteral("tessaryn.log")) == 1);
    QCOMPARE(left, QStringList({"wupinku.mdb"}));
    QFile log(program.Data() + QStringLiteral("/tessaryn.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("page 28: bad map")));
  }

  // A damaged old file may convert into figures that do not hold together:
  // the new book is checked first, and takes the old one's place only when
  // the user, told what the check found, says so.
  void aNewBookThatFailsItsCheckIsNotPutInPlaceUnasked_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("declined") << false;
    QTest::newRow("accepted") << true;
  }
  void aNewBookThatFailsItsCheckIsNotPutInPlaceUnasked() {
    QFETCH(bool, accepted);
    // This byte changes a movement's quantity: two items' ledgers no longer
    // equal their movements.
    JetProgramDir program([](QByteArray& b) { b[184454] = char(b[184454] ^ 0x07); });
    const QByteArray before = Checksum(program.Book());
    int asked = 0;
    // The callback is asked once, with the conversion's findings, and its answer decides whether
    // the new book replaces the old one.
    const store::Conversion done = store::ReplaceJetBook(program.Book(), [&](const store::Conversion& found) {
      ++asked;
      // QCOMPARE returns without a value on failure, which a callback returning bool cannot do, so
      // the check runs inside an immediately called void lambda.
      [&] { QCOMPARE(found.findings.size(), 2); }();
      return accepted;
    });
    QCOMPARE(asked, 1);
    QCOMPARE(done.findings.size(), 2);
    QVERIFY2(done.findings.first().contains(QStringLiteral("库存数量与出入库记录不符")),
             qPrintable(done.findings.first()));
    QStringList left = Files(program.Data());
    left.removeAll(QStringLiteral("tessaryn.log"));
    if (accepted) {
      // Accepted: no problem is reported, the old bytes are kept under the .jet name, and the new
      // book stands beside them.
      QVERIFY(done.problem.isEmpty());
      QCOMPARE(Checksum(program.Data() + QStringLiteral("/wupinku.mdb.jet")), before);
      QCOMPARE(left, QStringList({"wupinku.mdb", "wupinku.mdb.jet"}));
    } else {
      // Declined: the message counts the findings, and the original stays the only file apart from
      // the log.
      QCOMPARE(done.problem, QStringLiteral("转换后的账本检查未通过（2 处问题），没有替换原文件。"));
      QCOMPARE(Checksum(program.Book()), before);
      QCOMPARE(left, QStringList({"wupinku.mdb"}));
    }
  }

  void importToolRefusesCrashingDamage() {
    QTemporaryDir dir;
    QFile source(SmallJet());
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // The same byte change as the supplier-table case above, here through ConvertJetFileApart with
    // a separate target.
    bytes[114743] = char(0x18);
    const QString damaged = dir.path() + QStringLiteral("/damaged.mdb");
    QFile target(damaged);
    QVERIFY(target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size());
    target.close();
    const store::Conversion done =
        store::ConvertJetFileApart(damaged, dir.path() + QStringLiteral("/new.mdb"));
    QVERIFY2(done.problem.contains(QStringLiteral("数据表“供货单位”：表的页面索引已损坏")),
             qPrintable(done.problem));
    QStringList left = Files(dir.path());
    left.removeAll(QStringLiteral("tessaryn.log"));
    // The refused conversion leaves only the damaged input.
    QCOMPARE(left, QStringList({"damaged.mdb"}));
  }

  void leftoversOfACutShortConversionGoAtStart() {
    JetProgramDir program;
    // Leftovers of an interrupted conversion of this book: its -shm and -wal files, .converting
    // files named after it, and their companions.
    const QStringList leftovers = {"wupinku.mdb-shm",
                                   "wupinku.mdb-wal",
                                   "wupinku.mdb.Ab12Cd.converting",
                                   "wupinku.mdb.Ab12Cd.converting-shm",
                                   "wupinku.mdb.Ab12Cd.converting-wal",
                                   "wupinku.mdb.Ab12Cd.converting.Ef34Gh.converting"};
    for (const QString& name : leftovers) {
      QFile file(program.Data() + QLatin1Char('/') + name);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write("half") == 4);
    }
    // A .converting file named after a different book must survive.
    QFile other(program.Data() + QStringLiteral("/other.mdb.converting"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    store::RemoveConversionLeftovers(program.Book());
    // Only the book and the other book's file remain.
    QCOMPARE(Files(program.Data()), QStringList({"other.mdb.converting", "wupinku.mdb"}));
  }

  // Seeded, so a failure can be repeated: every damaged copy ends as a
  // conversion or a refusal in the program's words, with nothing left over.
  void damagedCopiesConvertOrAreRefused() {
    const int kMutants = 200;
    // The fixed seed makes the same 200 mutants on every run.
    QRandomGenerator random(39);
    QFile source(SmallJet());
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    int converted = 0;
    int refused = 0;
    int crashed = 0;
    for (int m = 0; m < kMutants; ++m) {
      QByteArray bytes = original;
      // One to four byte changes per copy.
      const int changes = 1 + int(random.bounded(4));
      // Half the changes fall on the first pages: the header, the catalogue
      // and the table definitions, where damage matters most to the reader.
      for (int c = 0; c < changes; ++c) {
        // bounded(2) chooses between the whole file and its first 32 pages of 4096 bytes, that is
        // 131072 bytes.
        const int span = random.bounded(2) ? int(bytes.size()) : 32 * 4096;
        bytes[random.bounded(span)] = char(random.bounded(256));
      }
      QTemporaryDir dir;
      const QString jet = dir.path() + QStringLiteral("/old.mdb");
      QFile file(jet);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
      file.close();
      const store::Conversion done = store::ConvertJetFileApart(jet, dir.path() + QStringLiteral("/new.mdb"));
      QStringList left = Files(dir.path());
      left.removeAll(QStringLiteral("tessaryn.log"));
      if (done.problem.isEmpty()) {
        ++converted;
        // A conversion leaves the old file beside the new one.
        QCOMPARE(left, QStringList({"new.mdb", "old.mdb"}));
      } else {
        ++refused;
        // This fixed message is the one the child's abnormal end produced in the dying-reader test
        // above, so these refusals are counted apart.
        if (done.problem == QStringLiteral("旧账本文件已损坏，无法转换。")) ++crashed;
        // The mutant's index goes into the failure text so the case can be found and run again.
        QVERIFY2(left == QStringList({"old.mdb"}), qPrintable(QString::number(m) + left.join(' ')));
      }
    }
    qInfo(
        "damaged copies: %d converted, %d refused (%d of them by the child ending), 0 crashes of the program",
        converted, refused, crashed);
    // Every copy is either converted or refused; reaching this line also means none of them
    // brought the test process down.
    QCOMPARE(converted + refused, kMutants);
  }

  void startUpAnsweredNoTouchesNothing() {
    JetProgramDir program;
    // Startup looks for the book under the program directory set here.
    store::SetProgramDirectory(program.dir.path());
    const QByteArray before = Checksum(program.Book());
    Messages messages;
    messages.Answer(false);
    EndCatcher ends;
    // Any dialog after the answer fails the test. It is rejected first so it cannot block; QFAIL
    // returns only from the lambda but still marks the test failed.
    ui::SetModalHook([](QDialog& dialog) {
      dialog.reject();
      QFAIL("no window may open after No");
    });
    {
      // Startup lives in its own scope, so it is destroyed before the checks run.
      shell::Startup start;
      QVERIFY(!start.Book().IsOpen());
    }
    // The only message is the conversion question.
    QCOMPARE(messages.All().size(), 1);
    QVERIFY(messages.All()[0].question);
    QCOMPARE(messages.LastText(),
             QStringLiteral("发现旧格式的账本，是否转换为新格式？原文件将保留为 wupinku.mdb.jet"));
    QCOMPARE(messages.LastTitle(), QStringLiteral("Tessaryn"));
    QCOMPARE(ends.Count(), 1);
    QCOMPARE(ends.LastCode(), 0);  // the user's own choice
    // Nothing was converted: the data directory still holds only the old file, byte for byte.
    QCOMPARE(Files(program.Data()), QStringList({"wupinku.mdb"}));
    QCOMPARE(Checksum(program.Book()), before);
  }

  void startUpFailedConversionSaysWhyAndTouchesNothing() {
    // Cut short as in the failure cases above, so the conversion is refused.
    JetProgramDir program([](QByteArray& b) { b.truncate(100000); });
    store::SetProgramDirectory(program.dir.path());
    const QByteArray before = Checksum(program.Book());
    Messages messages;
    messages.Answer(true);
    EndCatcher ends;
    ui::SetModalHook([](QDialog& dialog) {
      dialog.reject();
      QFAIL("no window may open after a failed conversion");
    });
    {
      shell::Startup start;
      QVERIFY(!start.Book().IsOpen());
    }
    // Two messages: the question, then the refusal, which begins with the fixed sentence and
    // carries the reader's reason.
    QCOMPARE(messages.All().size(), 2);
    QVERIFY(messages.LastText().startsWith(QStringLiteral("旧格式的账本未能转换，原文件没有改动。")));
    QVERIFY(messages.LastText().contains(QStringLiteral("文件可能已损坏")));
    QCOMPARE(ends.Count(), 1);
    // A failed conversion ends with code 1, unlike the user's own No, which ends with 0.
    QCOMPARE(ends.LastCode(), 1);
    QStringList left = Files(program.Data());
    left.removeAll(QStringLiteral("tessaryn.log"));
    QCOMPARE(left, QStringList({"wupinku.mdb"}));
    QCOMPARE(Checksum(program.Book()), before);
  }

  void startUpAnsweredYesConvertsThenSignsIn() {
    JetProgramDir program;
    store::SetProgramDirectory(program.dir.path());
    const QByteArray before = Checksum(program.Book());
    Messages messages;
    messages.Answer(true);
    EndCatcher ends;
    QStringList seen;
    QStringList users;
    QStringList summaryRow;
    // The hook sees each modal dialog in turn: it reads and closes the conversion summary, then
    // signs in on the login window.
    ui::SetModalHook([&](QDialog& dialog) {
      seen << dialog.metaObject()->className();
      if (auto* summary = qobject_cast<ConversionSummaryWindow*>(&dialog)) {
        auto* grid = Find<ui::Grid>(summary, QStringLiteral("表格结果"));
        QVERIFY(grid);
        // Twenty rows: the 19 figures plus the grid's first row, which the loop below skips.
        QCOMPARE(grid->RowCount(), 20);
        for (int row = 1; row < grid->RowCount(); ++row)
          if (grid->Text(row, 0) == QStringLiteral("入库记录") &&
              grid->Text(row, 1) == QStringLiteral("数量合计"))
            summaryRow = RowTexts(grid, row);
        QCOMPARE(Find<QLabel>(summary, QStringLiteral("标签检查"))->text(),
                 QStringLiteral("新账本检查通过：库存与进出记录一致。"));
        Snapshot(summary, QStringLiteral("jet_summary"));
        Click(summary, QStringLiteral("按钮确定"));
      } else if (auto* login = qobject_cast<LoginWindow*>(&dialog)) {
        for (int i = 0; i < login->组合框登录名->count(); ++i) users << login->组合框登录名->itemText(i);
        // Signs in as the second user with that user's old password, which proves the kept digests
        // still work.
        login->组合框登录名->setCurrentText(QStringLiteral("张会计"));
        login->编辑框密码->setText(QStringLiteral("123"));
        Click(login, QStringLiteral("超级按钮登录"));
      }
      if (dialog.isVisible()) dialog.done(QDialog::Rejected);  // keep the test from hanging
    });
    shell::Startup start;
    MainWindow& window = start.Window();
    QCOMPARE(seen, QStringList({"ConversionSummaryWindow", "LoginWindow"}));
    // The summary row shows the stock-in quantity sum before and after the conversion, both 122.
    QCOMPARE(summaryRow, QStringList({"入库记录", "数量合计", "122", "122"}));
    QCOMPARE(users, QStringList({"管理员", "张会计"}));
    QCOMPARE(messages.All().size(), 1);  // the question, and no complaint after it
    QCOMPARE(ends.Count(), 0);
    QCOMPARE(start.Context().User().name, QStringLiteral("张会计"));
    QCOMPARE(start.Context().User().role, QStringLiteral("一般操作员"));
    // The status bar's second panel shows the signed-in user's unit, taken from the converted user
    // table.
    QCOMPARE(window.StatusPanel(1), QStringLiteral("财务科"));
    QCOMPARE(Checksum(program.Data() + QStringLiteral("/wupinku.mdb.jet")), before);

    // An ordinary book from here on: the stock-in query shows the old movements.
    StockInQueryWindow query(start.Context());
    Click(&query, QStringLiteral("按钮查询"));
    QStringList rows;
    // Row 0 is skipped, and only the rows for item 0101 are collected.
    for (int row = 1; row < query.高级表格入库->RowCount(); ++row)
      if (query.高级表格入库->Text(row, 1) == QStringLiteral("0101"))
        rows << RowTexts(query.高级表格入库, row).join('|');
    // The amount column is price times quantity: 25 × 10 = 250 and 28.5 × 4 = 114.
    QCOMPARE(rows, QStringList({"2015年2月1日|0101|办公用品|打印纸|A4 70g|包|25|10|250|张三|华东文具公司",
                                "2015年2月3日|0101|办公用品|打印纸|A4 70g|包|28.5|4|114|张三|华东文具公司"}));
  }

 private:
  // Holds the book that initTestCase converts once; it is removed together with the test object.
  QTemporaryDir converted_;
  // The report of that conversion, read by summaryCountsAndSumsBothSides.
  store::Conversion conversion_;
};

QTEST_MAIN(JetImportTest)
#include "test_jet_import.moc"
