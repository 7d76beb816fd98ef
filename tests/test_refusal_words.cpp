// A book that refuses, for real, a line of an import, a row of a stock-in
// save or the reads of the book check: the user reads the program's own
// Chinese sentence naming the line or row, and the engine's words go to
// tessaryn.log once, without the values the statement carried.
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "booking/Csv.h"
#include "movements/StockInWindow.h"
#include "reference/ImportWindow.h"
#include "shell/BookCheckWindow.h"
#include "store/book/Database.h"
#include "tests/registration_helpers.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Db;
using testing_support::Messages;
using testing_support::TestSession;
using testing_support::Type;

namespace {

QString LogOf(const Book& book) {
  return book.Directory() + QStringLiteral("/data/tessaryn.log");
}

QStringList LogLines(const Book& book) {
  QFile file(LogOf(book));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool WriteText(const QString& path, const QString& text) {
  QFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the file into the import window as the kind and presses 导入.
void Import(const QString& kind, const QString& text) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("导入.csv"));
  QVERIFY(WriteText(path, text));
  ImportWindow window(TestSession());
  window.组合框种类->setCurrentText(kind);
  window.编辑框文件->setText(path);
  Click(&window, QStringLiteral("按钮读取"));
  QCOMPARE(window.CurrentPlan().Refused(), 0);
  Click(&window, QStringLiteral("按钮导入"));
}

void SaveStockIn(QStringList* read) {
  registration_tests::Opened<StockInWindow> in;
  const QList<std::pair<QString, QString>> rows{{QStringLiteral("0102"), QStringLiteral("1")},
                                                {QStringLiteral("0103"), QStringLiteral("2")}};
  for (const auto& [code, quantity] : rows) {
    registration_tests::Pick(&in.window, code);
    Type(&in.window, QStringLiteral("编辑框价格"), QStringLiteral("2"));
    Type(&in.window, QStringLiteral("编辑框数量"), quantity);
    Click(&in.window, QStringLiteral("按钮添加"));
  }
  Click(&in.window, QStringLiteral("按钮保存"));
  *read << in.window.findChild<QLabel*>(QStringLiteral("标签保存结果"))->text();
}

void CheckBook(QStringList* read) {
  BookCheckWindow window(TestSession());
  Click(&window, QStringLiteral("按钮检查"));
  *read << window.标签完整性->text() << window.标签结果->text();
}

}  // namespace

class RefusalWordsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  void theUserReadsTheProgramsWordsAndTheLogTheEngines_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("place");   // where the user is told it stopped
    QTest::addColumn<QString>("reason");  // the program's own words for why
    QTest::addColumn<QString>("value");   // bound to the refused statement, never logged
    QTest::newRow("an item line of an import")
        << "import items" << QStringLiteral("第 3 行没能保存，没有导入任何数据。")
        << QStringLiteral("账本拒绝保存这一行") << QStringLiteral("卷尺");
    QTest::newRow("an opening-stock line refused by the ledger")
        << "import opening" << QStringLiteral("第 3 行没能保存，没有导入任何数据。")
        << QStringLiteral("账本拒绝保存这一行") << QStringLiteral("0103");
    QTest::newRow("an opening-stock line in a closed month")
        << "import closed" << QStringLiteral("第 2 行没能保存，没有导入任何数据。")
        << QStringLiteral("日期所在的月份已结账（已结账至2024年2月），不能再登记") << QStringLiteral("0102");
    QTest::newRow("a row of a stock-in save")
        << "stock-in" << QStringLiteral("第 2 行未保存：0103") << QStringLiteral("账本拒绝保存这一行")
        << QStringLiteral("0103");
    QTest::newRow("the book check's reads")
        << "book check" << QStringLiteral("检查没有完成：")
        << QStringLiteral("账本有一部分读不出来。详细原因已记入日志文件") << QString();
  }

  void theUserReadsTheProgramsWordsAndTheLogTheEngines() {
    QFETCH(QString, path);
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QFETCH(QString, value);
    Book book;
    registration_tests::FillBook(book);
    QString engineWords = QStringLiteral("refused");  // the fixture's trigger says so
    Messages messages;
    QStringList read;
    if (path == QStringLiteral("import items")) {
      book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具')"));
      book.Refuse(QStringLiteral("物品编码"), QStringLiteral("insert"), QStringLiteral("new.编码='0202'"));
      Import(
          QStringLiteral("物品编码"),
          QStringLiteral("编码,类别,名称,规格型号,计量单位\n0104,文具,铅笔,HB,支\n0202,文具,卷尺,3m,包\n"));
    } else if (path == QStringLiteral("import opening")) {
      book.Refuse(QStringLiteral("库存记录"), QStringLiteral("insert"),
                  QStringLiteral("new.物品编码='0103'"));
      Import(QStringLiteral("期初库存"),
             QStringLiteral("物品编码,数量,单价,金额,日期\n0102,3,2,,2024-03-01\n0103,4,2.5,,2024-03-01\n"));
    } else if (path == QStringLiteral("import closed")) {
      book.Exec(QStringLiteral("insert into 已结账月份(月份,结账人) values ('2024-02','admin')"));
      engineWords = QStringLiteral("日期所在的月份已结账");
      Import(QStringLiteral("期初库存"),
             QStringLiteral("物品编码,数量,单价,金额,日期\n0102,3,2,,2024-02-10\n"));
    } else if (path == QStringLiteral("stock-in")) {
      book.Refuse(QStringLiteral("入库记录"), QStringLiteral("insert"), QStringLiteral("new.数量=2"));
      messages.Answer(true);
      SaveStockIn(&read);
    } else {
      // A table gone from under the check: the engine cannot read it.
      book.Exec(QStringLiteral("alter table 销售记录 rename to 旧销售记录"));
      engineWords = testing_support::TestingOnServer() ? QStringLiteral("does not exist")
                                                       : QStringLiteral("no such table");
      CheckBook(&read);
    }
    QVERIFY(messages.Unexpected().isEmpty());
    read << messages.Texts();
    const QString all = read.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(place), qPrintable(all));
    QVERIFY2(all.contains(reason), qPrintable(all));
    // No engine's words: the texts hold no Latin letters at all (the item codes are digits).
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QVERIFY2(!all.contains(latin), qPrintable(all));

    // The engine's words are in the log, once, and the values are not.
    const QStringList lines = LogLines(book);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(engineWords), qPrintable(lines.first()));
    if (!value.isEmpty()) QVERIFY2(!lines.first().contains(value), qPrintable(lines.first()));
  }
};

QTEST_MAIN(RefusalWordsTest)
#include "test_refusal_words.moc"
