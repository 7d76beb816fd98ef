// 采购建议: the listing's figures against a small book worked out by hand
// (usage over the months, the suggestion, the order multiple, the last
// supplier and price), the quantities the buyer changes going to the
// exports and the 采购单, and the catalogue keeping each item's multiple.
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "queries/PurchaseListWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "store/statements/PurchaseList.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

// The cut-off for every query here; the sales on 16 June and the issue on 20 June fall after it
// and must not count as usage.
const QDate kToday(2026, 6, 15);

// Worked out in the tests' comments; the three months before 15 June 2026
// run from 16 March.
void Fill(Book& book) {
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
      "('0101','文具','铅笔','HB','支'),('0102','纸品','复印纸','A4','包'),('0201','清洁','洗手液','','瓶'),"
      "('0301','文具','订书机','12号','个'),('0302','文具','回形针','','盒')");
  // Only 0101 and 0301 get a multiple; every other row shows an empty multiple cell and is rounded
  // only to a whole unit.
  book.Exec("insert into 订货倍数(物品编码,倍数) values ('0101',12),('0301',5)");
  // 0201 has no stock row, and the listing still shows it with a balance of 0.
  book.Exec(
      "insert into 库存记录(物品编码,数量,金额) values ('0101',10,13.5),('0102',5,117.5),('0301',2,15),"
      "('0302',100,200)");
  // 0102 has no minimum row, so its minimum cell is blank; it is listed only because its usage
  // over the lead time exceeds its stock.
  book.Exec("insert into 最低库存(物品编码,数量) values ('0101',30),('0201',4),('0301',2),('0302',10)");
  // 0101: a purchase reversed (3 and its reversal 4) is no purchase; 0301:
  // two on one day, the later entry counts; 0201: only a stocktake's surplus.
  book.Exec(
      "insert into 入库记录(编号,入库日期,购进单位,物品编码,价格,数量,冲销编号) values "
      "(1,'2026-01-05 09:00:00','城南文具','0101',1.2,100,null),"
      "(2,'2026-02-10 09:00:00','市百货公司','0101',1.35,50,null),"
      "(3,'2026-03-01 09:00:00','宏达商贸','0101',1.5,20,null),"
      "(4,'2026-03-02 09:00:00','宏达商贸','0101',1.5,-20,3),"
      "(5,'2026-01-20 09:00:00','城南文具','0102',23.5,10,null),"
      "(6,'2026-02-01 09:00:00','城南文具','0301',8,10,null),"
      "(7,'2026-02-01 09:00:00','宏达商贸','0301',7.5,10,null),"
      "(8,'2026-05-01 09:00:00','','0201',0,3,null),"
      "(9,'2026-01-03 09:00:00','宏达商贸','0302',2,200,null)");
  // 0101: 20 + 15 inside, 50 before and 40 after; 0102: 3 on the first day,
  // 100 the evening before, 30, and 6 reversed; 0201: a stocktake's shortage.
  book.Exec(
      "insert into 出库记录(编号,出库日期,物品编码,数量,领用部门,领用人员,冲销编号) values "
      "(1,'2026-03-01 09:00:00','0101',50,'办公室','张三',null),"
      "(2,'2026-04-10 09:00:00','0101',20,'办公室','张三',null),"
      "(3,'2026-05-20 09:00:00','0101',15,'办公室','张三',null),"
      "(4,'2026-06-20 09:00:00','0101',40,'办公室','张三',null),"
      "(5,'2026-03-15 18:00:00','0102',100,'办公室','张三',null),"
      "(6,'2026-03-16 08:00:00','0102',3,'办公室','张三',null),"
      "(7,'2026-04-15 09:00:00','0102',30,'办公室','张三',null),"
      "(8,'2026-04-16 09:00:00','0102',6,'办公室','张三',null),"
      "(9,'2026-04-20 09:00:00','0102',-6,'办公室','张三',8),"
      "(10,'2026-05-05 09:00:00','0201',3,'办公室','张三',null),"
      "(11,'2026-04-01 09:00:00','0302',6,'办公室','张三',null)");
  // Sales count as usage: 0301's 9 on 10 May is its only use in the window, and its 100 on 16 June
  // lies past kToday.
  book.Exec(
      "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
      "('2026-06-01 09:00:00','0101',10,2,20,'门市'),('2026-05-10 09:00:00','0301',9,10,90,'门市'),"
      "('2026-06-16 09:00:00','0301',100,10,1000,'门市')");
  // The two count rows point at 入库 8 and 出库 10, which is what sets the surplus and the shortage of
  // 0201 apart from a purchase and an issue.
  book.Exec(
      "insert into 盘点明细(盘点编号,序号,物品编码,账面数量,账面金额,实盘数量,入库编号,出库编号) values "
      "(1,1,'0201',0,0,3,8,null),(2,1,'0201',3,0,0,null,10)");
}

// The date and spin boxes must be set before the click, since the query reads them when the button
// is pressed.
void Ask(PurchaseListWindow& w, int months, int leadDays) {
  w.日期框终->setDate(kToday);
  w.数字框月数->setValue(months);
  w.数字框交货期->setValue(leadDays);
  Click(&w, QStringLiteral("按钮查询"));
}

// 物品编码|结余数量|最低库存|月均用量|订货倍数|建议数量|供货单位|末次价格|金额 of every row.
QStringList Shown(const PurchaseListWindow& w) {
  // Positions come from Column() rather than fixed numbers because the 已批未发 column, when present,
  // shifts the rest.
  const PurchaseListWindow::Columns& c = w.Column();
  QStringList rows;
  // Row 0 of the grid holds the headers (checked before the query), so data starts at row 1.
  for (int row = 1; row < w.高级表格采购->RowCount(); ++row) {
    QStringList cells;
    for (int column :
         {c.code, c.stock, c.minimum, c.usage, c.multiple, c.suggested, c.supplier, c.price, c.amount})
      cells << w.高级表格采购->Text(row, column);
    rows << cells.join(u'|');
  }
  return rows;
}

QString Unzipped(const QString& xlsx, const QString& member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
  // A missing unzip, a timeout of 30 s or a non-zero exit gives an empty string, so SheetCells
  // comes back empty and the comparisons fail instead of crashing.
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

QString Unescaped(QString text) {
  // &amp; is replaced last, so an escaped "&amp;lt;" ends as the text "&lt;" and is not turned
  // into "<".
  return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The sheet's cells by row number, each row's cells by column letter,
// strings and numbers alike as text.
QHash<int, QHash<QString, QString>> SheetCells(const QString& xlsx) {
  QStringList shared;
  static const QRegularExpression item(QStringLiteral("<si>(.*?)</si>"));
  static const QRegularExpression texts(QStringLiteral("<t[^>]*>(.*?)</t>"));
  // One <si> may hold several <t> runs of rich text, and they are joined into one string; the list
  // index is the number that t="s" cells refer to.
  for (const QRegularExpressionMatch& m :
       item.globalMatch(Unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml")))) {
    QString joined;
    for (const QRegularExpressionMatch& t : texts.globalMatch(m.captured(1))) joined += t.captured(1);
    shared << Unescaped(joined);
  }
  QHash<int, QHash<QString, QString>> cells;
  // Captures the column letters, the row digits, the attributes and the body; a self-closing cell
  // has no body and yields empty text.
  static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)([0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"));
  static const QRegularExpression value(QStringLiteral("<v>(.*?)</v>"));
  for (const QRegularExpressionMatch& m :
       cell.globalMatch(Unzipped(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")))) {
    const QString attributes = m.captured(3), body = m.captured(4);
    QString text;
    if (attributes.contains(QStringLiteral("t=\"s\"")))
      text = shared.value(value.match(body).captured(1).toInt());
    else if (attributes.contains(QStringLiteral("t=\"inlineStr\"")))
      text = Unescaped(texts.match(body).captured(1));
    else
      text = value.match(body).captured(1);
    // For example, r="C5" lands in cells[5]["C"].
    cells[m.captured(2).toInt()][m.captured(1)] = text;
  }
  return cells;
}

// The sheet stores numbers as numbers, so the grid's "48.60" may come back as "48.6"; two texts
// that both parse as numbers count as equal within 1e-9, and any other text must match exactly.
bool SameCell(const QString& shown, const QString& stored) {
  if (shown == stored) return true;
  bool a = false, b = false;
  const double x = shown.toDouble(&a), y = stored.toDouble(&b);
  return a && b && qAbs(x - y) < 1e-9;
}

}  // namespace

class PurchaseListTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }
  void cleanup() {
    // Each test's hooks capture its locals (paths, counters), so they are cleared after every test
    // before those locals are gone.
    ui::SetModalHook(nullptr);
    ui::SetPrintHandler(nullptr);
    PurchaseListWindow::SetApprovedNotIssuedSource(nullptr);
  }

  // 0101: 45 used in three months (15 a month); 30 + 45 × 15 / 90 − 10 =
  // 27.5, so 28, up to the multiple 12: 36 at 1.35 from 市百货公司. 0102: 33
  // used (11 a month); 5 is under 5.5 for 15 days: 0 + 5.5 − 5 = 0.5, so 1;
  // for 30 days 11 − 5 = 6. 0201: nothing used (the stocktake's shortage is
  // no usage), under its minimum of 4: 4, never bought. 0301: 9 sold (3 a
  // month), at its minimum of 2: listed for 30 days, 2 + 3 − 2 = 3, up to
  // 5, at 7.5 from the later entry of that day. 0302 has plenty. In one
  // month (16 May to 15 June) 0101 used 25: 30 + 12.5 − 10 = 32.5, so 36.
  void figuresMatchTheBookWorkedOutByHand_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("leadDays");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    // Total 48.60 + 23.50 + 0 = 72.10; 0201 has no price, so its amount is blank and adds nothing.
    // 0301 is left out because its 1.5 of use over 15 days stays under its stock of 2.
    QTest::newRow("three months, 15 days")
        << 3 << 15
        << QStringList{"0101|10|30|15.00|12|36|市百货公司|1.35|48.60", "0102|5||11.00||1|城南文具|23.5|23.50",
                       "0201|0|4|0.00||4|||"}
        << "72.10";
    // Total 48.60 + 141.00 + 0 + 37.50 = 227.10; 0102's 6 at 23.5 gives 141.00 and 0301's 5 at 7.5
    // gives 37.50.
    QTest::newRow("three months, 30 days")
        << 3 << 30
        << QStringList{"0101|10|30|15.00|12|36|市百货公司|1.35|48.60",
                       "0102|5||11.00||6|城南文具|23.5|141.00", "0201|0|4|0.00||4|||",
                       "0301|2|2|3.00|5|5|宏达商贸|7.5|37.50"}
        << "227.10";
    // From 16 May, 0102 has no issue and 0301's sale of 10 May is too early, so neither is listed.
    QTest::newRow("one month, 15 days")
        << 1 << 15 << QStringList{"0101|10|30|25.00|12|36|市百货公司|1.35|48.60", "0201|0|4|0.00||4|||"}
        << "48.60";
  }
  void figuresMatchTheBookWorkedOutByHand() {
    QFETCH(int, months);
    QFETCH(int, leadDays);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    Book book;
    Fill(book);
    Messages messages;
    PurchaseListWindow w(TestSession());
    // The header text is in place before any query has run.
    QCOMPARE(w.高级表格采购->Text(0, w.Column().suggested), QStringLiteral("建议数量"));
    Ask(w, months, leadDays);
    // A query on this book must raise no message box at all.
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(u',')));
    QCOMPARE(Shown(w), rows);
    QCOMPARE(w.高级表格合计->Text(0, w.Column().amount), total);
    // The count in the label follows the number of listed rows: 3, 4 or 1.
    QCOMPARE(w.标签说明->text(),
             QStringLiteral("共 %1 种物品需要采购。建议数量可以双击修改。").arg(rows.size()));
  }

  void suggestionRoundsUpToTheMultiple_data() {
    QTest::addColumn<qint64>("stock");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("usage");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("leadDays");
    QTest::addColumn<qint64>("promised");
    QTest::addColumn<qint64>("multiple");  // 0: none
    QTest::addColumn<qint64>("suggested");
    // 30 + 45 × 15 / 90 − 10 = 27.5, rounded up to 28.
    QTest::newRow("a fraction up to a whole unit") << 10ll << 30ll << 45ll << 3 << 15 << 0ll << 0ll << 28ll;
    QTest::newRow("then up to the multiple") << 10ll << 30ll << 45ll << 3 << 15 << 0ll << 12ll << 36ll;
    // 24 − 0 = 24 is already a multiple of 12 and stays 24.
    QTest::newRow("a multiple already") << 0ll << 24ll << 0ll << 3 << 15 << 0ll << 12ll << 24ll;
    QTest::newRow("a multiple of one") << 0ll << 7ll << 0ll << 3 << 15 << 0ll << 1ll << 7ll;
    // 30 + 7.5 − 50 is negative, which gives 0 and is not raised to the multiple.
    QTest::newRow("enough on hand") << 50ll << 30ll << 45ll << 3 << 15 << 0ll << 12ll << 0ll;
    // The promised 5 is added: 30 + 7.5 + 5 − 10 = 32.5, so 33.
    QTest::newRow("promised, not issued") << 10ll << 30ll << 45ll << 3 << 15 << 5ll << 0ll << 33ll;
    QTest::newRow("exact, no rounding") << 0ll << 0ll << 90ll << 3 << 30 << 0ll << 0ll << 30ll;
    // Negative usage counts as none: 3 + 0 − 1 = 2, not 3 − 10 − 1.
    QTest::newRow("more returned than used") << 1ll << 3ll << -20ll << 2 << 30 << 0ll << 0ll << 2ll;
    // With no lead days only the minimum is left: 5 − 4 = 1, raised to the multiple 10.
    QTest::newRow("no lead time") << 4ll << 5ll << 300ll << 1 << 0 << 0ll << 10ll << 10ll;
  }
  void suggestionRoundsUpToTheMultiple() {
    QFETCH(qint64, stock);
    QFETCH(qint64, minimum);
    QFETCH(qint64, usage);
    QFETCH(int, months);
    QFETCH(int, leadDays);
    QFETCH(qint64, promised);
    QFETCH(qint64, multiple);
    QFETCH(qint64, suggested);
    const store::PurchaseAsk ask{kToday, months, leadDays};
    // A multiple of 0 in the data stands for no multiple and is passed as nullopt.
    QCOMPARE(store::SuggestedOrder(stock, minimum, usage, ask, promised,
                                   multiple > 0 ? std::optional<qint64>(multiple) : std::nullopt),
             suggested);
  }

  // A changed quantity changes its amount and the total, and the exports
  // read back as the rows shown.
  void changedQuantitiesGoToTheExports() {
    Book book;
    Fill(book);
    Messages messages;
    PurchaseListWindow w(TestSession());
    Ask(w, 3, 30);
    const PurchaseListWindow::Columns& c = w.Column();
    QAbstractItemModel* model = w.高级表格采购->model();
    // Model row 0 is grid row 1 (0101), since the grid's header row is no model row; 48 × 1.35 =
    // 64.80.
    QVERIFY(model->setData(model->index(0, c.suggested), QStringLiteral("48")));
    // The model refuses a negative quantity and an edit of the supplier; the later figures show
    // that neither changed anything.
    QVERIFY(!model->setData(model->index(1, c.suggested), QStringLiteral("-1")));
    QVERIFY(!model->setData(model->index(1, c.supplier), QStringLiteral("别处")));
    QCOMPARE(w.高级表格采购->Text(1, c.amount), QStringLiteral("64.80"));
    // 227.10 − 48.60 + 64.80 = 243.30.
    QCOMPARE(w.高级表格合计->Text(0, c.amount), QStringLiteral("243.30"));

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("采购建议.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("采购建议.xlsx"));
    // Both export buttons open a file dialog; its default suffix tells which of the two paths to
    // choose.
    ui::SetModalHook([&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      QVERIFY(files);
      files->selectFile(files->defaultSuffix() == QStringLiteral("csv") ? csv : xlsx);
      static_cast<QDialog*>(files)->accept();
    });
    Click(&w, QStringLiteral("按钮导出CSV"));
    Click(&w, QStringLiteral("按钮导出Excel"));
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(u',')));

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The CSV is UTF-8 with a byte-order mark and CRLF line ends; the mark is stripped before
    // comparing.
    QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    // The final CRLF leaves an empty last element, which is dropped here.
    lines.removeAll(QString());
    // The lines are the grid's rows, header included, plus the totals line.
    QCOMPARE(lines.size(), w.高级表格采购->RowCount() + 1);
    for (int row = 0; row < w.高级表格采购->RowCount(); ++row)
      QCOMPARE(lines[row], RowTexts(w.高级表格采购, row).join(u','));
    QCOMPARE(lines.last(), RowTexts(w.高级表格合计, 0).join(u','));

    // Title, filter line and header above the rows.
    const QHash<int, QHash<QString, QString>> cells = SheetCells(xlsx);
    // Sheet row 1 holds the title and row 2 the filter line; the grid's header row sits at sheet
    // row 3, so grid row r goes to sheet row 3 + r.
    QCOMPARE(cells.value(1).value(QStringLiteral("A")), QStringLiteral("采购建议"));
    QVERIFY(cells.value(2)
                .value(QStringLiteral("A"))
                .contains(QStringLiteral("截止日期 2026-06-15，用量按最近 3 个月，交货期 30 天")));
    for (int row = 0; row < w.高级表格采购->RowCount(); ++row) {
      const QStringList shown = RowTexts(w.高级表格采购, row);
      for (int column = 0; column < shown.size(); ++column) {
        // Column letters are made as 'A' + column, which holds while the grid has no more than 26
        // columns.
        const QString stored = cells.value(3 + row).value(QString(QChar(u'A' + column)));
        QVERIFY2(
            SameCell(shown[column], stored),
            qPrintable(
                QStringLiteral("row %1 column %2: %3 ≠ %4").arg(row).arg(column).arg(shown[column], stored)));
      }
    }
    // The totals row follows the last grid row, and its amount is stored as a number, hence the
    // comparison as a double.
    QCOMPARE(cells.value(3 + w.高级表格采购->RowCount()).value(QString(QChar(u'A' + c.amount))).toDouble(),
             243.3);
  }

  // One 采购单 for each last supplier, by name, the never-bought last;
  // each with its amounts and total, the grand total at the end.
  void theOrderGoesOutBySupplier() {
    Book book;
    Fill(book);
    Messages messages;
    PurchaseListWindow w(TestSession());
    Ask(w, 3, 30);
    QAbstractItemModel* model = w.高级表格采购->model();
    QVERIFY(model->setData(model->index(0, w.Column().suggested), QStringLiteral("48")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
    int jobs = 0;
    // The print handler takes the place of the printer: the order is expected as a preview, and
    // its job is written to a PDF for reading back.
    ui::SetPrintHandler([&](const ui::PrintJob& job, ui::PrintMode mode) {
      ++jobs;
      QCOMPARE(int(mode), int(ui::PrintMode::Preview));
      QCOMPARE(ui::WritePdf(pdf, job), ui::ExportResult::Written);
    });
    Click(&w, QStringLiteral("按钮打印采购单"));
    // All suppliers go out in one job, one page each.
    QCOMPARE(jobs, 1);
    const QStringList pages = testing_support::PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 4);
    const QStringList suppliers{"城南文具", "宏达商贸", "市百货公司", "（无购进记录）"};
    // " +" lets the columns be any distance apart in the PDF text; 0201 has no price, so its line
    // ends at the quantity and its total is 0.00.
    const QStringList lines{"0102 +复印纸 +A4 +包 +6 +23.5 +141.00", "0301 +订书机 +12号 +个 +5 +7.5 +37.50",
                            "0101 +铅笔 +HB +支 +48 +1.35 +64.80", "0201 +洗手液 +瓶 +4"};
    const QStringList totals{"141.00", "37.50", "64.80", "0.00"};
    for (int i = 0; i < 4; ++i) {
      const QString& page = pages[i];
      QVERIFY2(page.contains(QStringLiteral("采购单")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("供货单位：") + suppliers[i]), qPrintable(page));
      QVERIFY2(page.contains(QRegularExpression(lines[i])), qPrintable(page));
      QVERIFY2(page.contains(QRegularExpression(QStringLiteral("合计 +") + totals[i])), qPrintable(page));
    }
    // 141.00 + 37.50 + 64.80 = 243.30 across the four orders.
    QVERIFY2(pages.last().contains(QStringLiteral("总计：243.30（共 4 张采购单）")),
             qPrintable(pages.last()));
    // A line set to none leaves its supplier out.
    QVERIFY(model->setData(model->index(1, w.Column().suggested), QStringLiteral("0")));
    Click(&w, QStringLiteral("按钮打印采购单"));
    QCOMPARE(testing_support::PdfText(pdf).split(u'\f', Qt::SkipEmptyParts).size(), 3);
    QVERIFY(messages.All().isEmpty());
  }

  // Once the requisitions tell what they hold back, the list shows it and
  // orders it too: 0201 needs 4 + 3.
  void approvedButNotIssuedJoinsTheSuggestion() {
    Book book;
    Fill(book);
    // The source fills the map by item code and returns true; set before the window is built, it
    // makes the window add the 已批未发 column.
    PurchaseListWindow::SetApprovedNotIssuedSource([](store::Connection&, QHash<QString, qint64>* byCode) {
      byCode->insert(QStringLiteral("0201"), 3);
      return true;
    });
    PurchaseListWindow w(TestSession());
    const PurchaseListWindow::Columns& c = w.Column();
    QVERIFY(c.approved > 0);
    QCOMPARE(w.高级表格采购->Text(0, c.approved), QStringLiteral("已批未发"));
    Ask(w, 3, 15);
    // With the header at row 0, rows 1 to 3 are 0101, 0102 and 0201.
    QCOMPARE(w.高级表格采购->Text(3, c.code), QStringLiteral("0201"));
    QCOMPARE(w.高级表格采购->Text(3, c.approved), QStringLiteral("3"));
    QCOMPARE(w.高级表格采购->Text(3, c.suggested), QStringLiteral("7"));
    // An item missing from the source's map shows 0, not a blank.
    QCOMPARE(w.高级表格采购->Text(1, c.approved), QStringLiteral("0"));
    // Resetting the source before building a second window gives the layout without the column,
    // where approved is -1.
    PurchaseListWindow::SetApprovedNotIssuedSource(nullptr);
    PurchaseListWindow without(TestSession());
    QCOMPARE(without.Column().approved, -1);
    QVERIFY(!RowTexts(without.高级表格采购, 0).contains(QStringLiteral("已批未发")));
  }

  // Added, changed and cleared in the catalogue with the item.
  void theCatalogueKeepsTheOrderMultiple() {
    Book book;
    Fill(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    // The multiple field is read-only while browsing; the first click on 按钮添加 opens the form and
    // the second saves it.
    QVERIFY(w.编辑框订货倍数->isReadOnly());
    Click(&w, QStringLiteral("按钮添加"));
    w.编辑框编码->setText(QStringLiteral("0401"));
    w.编辑框名称->setText(QStringLiteral("档案盒"));
    w.编辑框订货倍数->setText(QStringLiteral("10"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), QStringLiteral("保存成功！"));
    QCOMPARE(book.Value("select 倍数 from 订货倍数 where 物品编码='0401'"), QStringLiteral("10"));
    // A successful save clears the field for the next item.
    QVERIFY(w.编辑框订货倍数->text().isEmpty());

    Click(&w, QStringLiteral("按钮全显"));
    int row = 0;
    // Column 1 holds the code; row stays 0 if 0301 is not found, and the check that follows fails.
    for (int r = 1; r < w.高级表格编码清单->RowCount(); ++r)
      if (w.高级表格编码清单->Text(r, 1) == QStringLiteral("0301")) row = r;
    QVERIFY(row > 0);
    testing_support::DoubleClickRow(w.高级表格编码清单, row);
    QCOMPARE(w.编辑框订货倍数->text(), QStringLiteral("5"));
    // As with adding, the first click opens the record for editing and the second saves it.
    Click(&w, QStringLiteral("按钮修改"));
    w.编辑框订货倍数->setText(QStringLiteral("6"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.LastText(), QStringLiteral("修改成功！"));
    QCOMPARE(book.Value("select 倍数 from 订货倍数 where 物品编码='0301'"), QStringLiteral("6"));
    // A new code takes it along; a deleted item leaves none behind.
    Click(&w, QStringLiteral("按钮修改"));
    w.编辑框编码->setText(QStringLiteral("0303"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.LastText(), QStringLiteral("修改成功！"));
    QCOMPARE(book.Value("select 物品编码||':'||倍数 from 订货倍数 where 物品编码 in ('0301','0303')"),
             QStringLiteral("0303:6"));
    // The edited record keeps its grid row, so the same row now holds 0303.
    testing_support::DoubleClickRow(w.高级表格编码清单, row);
    QCOMPARE(w.编辑框编码->text(), QStringLiteral("0303"));
    // The delete asks for confirmation, which is answered yes in advance.
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.LastText(), QStringLiteral("指定记录成功删除"));
    QCOMPARE(book.Value("select count(*) from 订货倍数 where 物品编码='0303'"), QStringLiteral("0"));
    // Cleared, or 0, it is none.
    testing_support::DoubleClickRow(w.高级表格编码清单, 1);
    QCOMPARE(w.编辑框订货倍数->text(), QStringLiteral("12"));
    Click(&w, QStringLiteral("按钮修改"));
    // A multiple of 0 removes the item's row from 订货倍数 instead of storing 0.
    w.编辑框订货倍数->setText(QStringLiteral("0"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.LastText(), QStringLiteral("修改成功！"));
    QCOMPARE(book.Value("select count(*) from 订货倍数 where 物品编码='0101'"), QStringLiteral("0"));
  }
};

QTEST_MAIN(PurchaseListTest)
#include "test_purchase_list.moc"
