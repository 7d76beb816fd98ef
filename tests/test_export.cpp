// Getting a grid's listing out: the cell texts read back as values, the
// clipboard text, CSV and xlsx files read back, the printed pages read
// back from a PDF, cut-off cells' tool tips, and cancelled work that
// leaves no file.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "store/engine/TextForms.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/CellText.h"
#include "ui/Grid.h"
#include "ui/GridExport.h"
#include "ui/GridMenu.h"
#include "ui/GridPrint.h"
#include "ui/Look.h"

using ui::ExportResult;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file from inside an xlsx, as the unzip tool reads it.
QString Unzipped(const QString& xlsx, const QString& member) {
  // With -p the unzip tool writes the named member to standard output; a 30-second timeout or a
  // non-zero exit gives an empty string, which the callers' emptiness and contains checks then
  // reject.
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

using testing_support::PdfInfo;
using testing_support::PdfText;

// The small purchase listing every file test writes, with a totals grid.
struct Purchases {
  // The grid whose rows are exported; its sixth column has width 0, and the xlsx test expects its
  // "hidden" texts to stay out of the file.
  ui::Grid grid;
  // One row of sums with six columns, so that each sum falls under the same heading as in the
  // grid.
  ui::Grid totals;
  // Title, filter-text callback, totals grid and column kinds, handed with the grid to ui::Table
  // by each file test.
  ui::Listing listing;
  Purchases() {
    // Five visible columns plus one of width 0; the CSV and clipboard texts expected below have
    // five fields per line, so the zero-width column is left out.
    grid.SetLayout({"日期", "物品编码", "物品名称", "购进数量", "购进金额", "类别"},
                   {90, 60, 120, 60, 60, 0});
    // The rows cover the awkward cases: a comma in a name, embedded double quotes, negative
    // numbers, a date with a time, and codes with a leading zero.
    grid.AppendRow({"2015年2月1日", "0102", "复印纸, A4", "3", "37.5", "hidden"});
    grid.AppendRow({"2015年2月1日14时30分", "0103", "签字笔 \"黑\"", "12", "18", "hidden"});
    grid.AppendRow({"2016年12月31日", "0201", "O'Brien 洗手液", "-2", "-9.25", "hidden"});
    // No fixed rows, so the single row set below holds the sums themselves.
    totals.SetFixedRows(0);
    totals.SetColumnCount(6);
    totals.SetRowCount(1);
    totals.SetText(0, 0, QStringLiteral("合计"));
    totals.SetText(0, 3, QStringLiteral("13"));
    totals.SetText(0, 4, QStringLiteral("46.25"));
    // Only these three columns get kinds: the date column is written as an ISO date, the quantity
    // as an integer and the amount with two decimals (the xlsx styles carry "0.00").
    listing = {QStringLiteral("入库情况查询"),
               [] { return QStringLiteral("验收人员 张三，明细情况"); },
               &totals,
               {{QStringLiteral("日期"), ui::DateColumn()},
                {QStringLiteral("购进数量"), ui::IntegerColumn()},
                {QStringLiteral("购进金额"), ui::RealColumn(2)}}};
  }
};

// Enough rows for progress to be reported more than once.
void FillMany(ui::Grid& grid, int rows) {
  // Three columns with no zero-width column, so every row is written out.
  grid.SetLayout({"日期", "物品编码", "数量"}, {90, 60, 60});
  ui::Grid::Bulk bulk(&grid);
  for (int r = 0; r < rows; ++r)
    grid.AppendRow({"2020年3月4日", QString::number(r), QString::number(r % 97)});
}

}  // namespace

// Each slot builds its own grid and temporary folder, so the tests do not depend on one another's
// order.
class ExportTest : public QObject {
  Q_OBJECT
 private slots:
  // The program's own font: the PDF's text is read back as the program writes it.
  void initTestCase() { ui::ApplyLook(*qApp); }

  // Midnight is the only row with no time part; the other rows add hour, minute and second in
  // turn.
  void datesReadAsTheGridsWriteThem_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::newRow("midnight") << QDateTime(QDate(2015, 2, 1), QTime(0, 0));
    QTest::newRow("hour") << QDateTime(QDate(2015, 2, 1), QTime(14, 0));
    QTest::newRow("minute") << QDateTime(QDate(1999, 12, 31), QTime(23, 59));
    QTest::newRow("second") << QDateTime(QDate(2024, 2, 29), QTime(7, 0, 5));
  }
  // Round trip: the engine's date text must parse back to the same moment and print as ISO, for
  // example 2024-02-29 07:00:05 with its time and 2015-02-01 without.
  void datesReadAsTheGridsWriteThem() {
    QFETCH(QDateTime, when);
    const QByteArray text = store::DateToText(when).toUtf8();
    ui::DateParts date;
    QVERIFY2(ui::ParseDateText(text, date), text.constData());
    QCOMPARE(QDateTime(QDate(date.year, date.month, date.day), QTime(date.hour, date.minute, date.second)),
             when);
    // hasTime is false only at exactly 00:00, which matches the "midnight" row.
    QCOMPARE(date.hasTime, when.time() != QTime(0, 0));
    // The longest ISO form, "yyyy-MM-dd hh:mm:ss", has 19 characters, so 24 leaves room;
    // IsoDateChars returns how many it wrote.
    char iso[24];
    QCOMPARE(QByteArray(iso, ui::IsoDateChars(date, iso)),
             when.toString(date.hasTime ? "yyyy-MM-dd hh:mm:ss" : "yyyy-MM-dd").toUtf8());
  }

  void notDatesOrNumbers() {
    ui::DateParts date;
    // Rejected: empty text, 30 February, a missing day, the ISO form, trailing text, hour 25, a
    // non-date word, and minutes with no hour.
    for (const char* text : {"", "2015年2月30日", "2015年2月", "2015-02-01", "2015年2月1日x",
                             "2015年2月1日25时", "销售汇总", "2015年2月1日14分"})
      QVERIFY2(!ui::ParseDateText(QByteArrayView(text), date), text);
    double value = 0;
    QVERIFY(ui::ParseNumberText("37.5", value) && value == 37.5);
    QVERIFY(ui::ParseNumberText("-2", value) && value == -2);
    QVERIFY(ui::ParseNumberText("1e+20", value) && value == 1e20);
    // A trailing space, a comma as decimal mark, trailing letters and non-numeric words all fail;
    // an exponent form does parse.
    for (const char* text : {"", "0102x", "合计", "3 ", "1,5"})
      QVERIFY2(!ui::ParseNumberText(text, value), text);
  }

  void csvByteForByte() {
    Purchases p;
    QTemporaryDir dir;
    const QString path = dir.filePath("入库.csv");
    // ui::Table pairs the grid with the listing; the result must be Written before the bytes are
    // compared.
    QCOMPARE(ui::WriteCsv(path, ui::Table(&p.grid, p.listing)), ExportResult::Written);
    // A byte order mark, then CRLF lines; fields holding a comma or quotes are quoted with the
    // quotes doubled, dates become ISO (14时30分 becomes 14:30:00), and 0102 keeps its zero.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "日期,物品编码,物品名称,购进数量,购进金额\r\n"
        "2015-02-01,0102,\"复印纸, A4\",3,37.5\r\n"
        "2015-02-01 14:30:00,0103,\"签字笔 \"\"黑\"\"\",12,18\r\n"
        "2016-12-31,0201,O'Brien 洗手液,-2,-9.25\r\n"
        "合计,,,13,46.25\r\n";
    QCOMPARE(FileBytes(path), expected);
    // Only the finished file may be in the folder, with no temporary or hidden file left beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"入库.csv"}));
  }

  void xlsxReadBack() {
    Purchases p;
    QTemporaryDir dir;
    const QString path = dir.filePath("入库.xlsx");
    QCOMPARE(ui::WriteXlsx(path, ui::Table(&p.grid, p.listing)), ExportResult::Written);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"入库.xlsx"}));
    const QString sheet = Unzipped(path, "xl/worksheets/sheet1.xml");
    QVERIFY(!sheet.isEmpty());
    // Strings may be inline in the sheet or shared, so the text checks search both together.
    QString strings = Unzipped(path, "xl/sharedStrings.xml");
    const QString texts = sheet + strings;
    // Title, filter line and the header, frozen under them.
    QVERIFY(texts.contains(">入库情况查询<"));
    QVERIFY(texts.contains("条件：验收人员 张三，明细情况"));
    QVERIFY(texts.contains(">物品名称<"));
    QVERIFY(!texts.contains("hidden"));  // hidden columns stay out
    // Three frozen rows (title, filter, header) put the first data row at row 4 and the third at
    // row 6, so the totals land on row 7.
    QVERIFY(sheet.contains(QRegularExpression(R"(<pane [^>]*ySplit="3")")));
    // 2015-02-01 is day 42036 of the sheet's calendar; 14:30 is 0.6041666.
    QVERIFY(QRegularExpression(R"(<c r="A4" s="\d+"><v>42036</v></c>)").match(sheet).hasMatch());
    QVERIFY(QRegularExpression(R"(<c r="A5" s="\d+"><v>42036\.60416)").match(sheet).hasMatch());
    // Numbers are numbers, not text; the code 0102 stays text.
    QVERIFY(QRegularExpression(R"(<c r="D4"( s="\d+")?><v>3</v></c>)").match(sheet).hasMatch());
    QVERIFY(QRegularExpression(R"(<c r="E6" s="\d+"><v>-9.25</v></c>)").match(sheet).hasMatch());
    // The code column is stored as a string cell, shared or inline, so 0102 keeps its leading
    // zero.
    QVERIFY(QRegularExpression(R"re(<c r="B4" [^>]*t="(s|inlineStr)")re").match(sheet).hasMatch());
    // The totals row after the last data row.
    QVERIFY(QRegularExpression(R"(<c r="E7" s="\d+"><v>46.25</v></c>)").match(sheet).hasMatch());
    QVERIFY(QRegularExpression(R"re(<c r="A7" [^>]*t="(s|inlineStr)")re").match(sheet).hasMatch());
    QVERIFY(texts.contains(">合计<"));
    const QString styles = Unzipped(path, "xl/styles.xml");
    QVERIFY(styles.contains("formatCode=\"yyyy-mm-dd\""));
    QVERIFY(styles.contains("formatCode=\"0.00\""));
    // The grid's 120-pixel column is about 17 characters wide.
    QVERIFY(sheet.contains(QRegularExpression("<col min=\"3\" max=\"3\" width=\"17[.]")));
  }

  // 150 rows are more than one page holds, so the header repeat, page numbers and totals placement
  // can be checked across pages.
  void pdfReadBack() {
    ui::Grid grid;
    grid.SetLayout({"日期", "物品编码", "物品名称", "购进数量"}, {90, 60, 120, 60});
    for (int r = 1; r <= 150; ++r)
      grid.AppendRow({"2015年2月1日", QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')),
                      QStringLiteral("物品%1").arg(r), QString::number(r)});
    ui::Grid totals;
    totals.SetFixedRows(0);
    totals.SetColumnCount(4);
    totals.SetRowCount(1);
    totals.SetText(0, 0, QStringLiteral("销售汇总"));
    // The sum of 1 to 150, 150 × 151 / 2 = 11325.
    totals.SetText(0, 3, QStringLiteral("11325"));
    const ui::Listing listing{
        QStringLiteral("物品销售查询"), [] { return QStringLiteral("销售单位 办公室"); }, &totals, {}};
    QTemporaryDir dir;
    const QString path = dir.filePath("销售.pdf");
    const ui::PrintJob job = ui::TablePrintJob(ui::Table(&grid, listing));
    // Four columns fit the portrait width.
    QCOMPARE(job.orientation, QPageLayout::Portrait);
    QCOMPARE(ui::WritePdf(path, job), ExportResult::Written);
    const QString text = PdfText(path);
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    const int count = int(pages.size());
    QVERIFY2(count >= 2, qPrintable(text.left(400)));
    // The page count reported by PdfInfo must match the split, so a missing page cannot pass
    // unnoticed.
    QVERIFY(PdfInfo(path).contains(QStringLiteral("Pages:           %1").arg(count)));
    for (int n = 1; n <= count; ++n) {
      const QString& page = pages[n - 1];
      QVERIFY(page.contains("物品销售查询"));
      QVERIFY(page.contains("条件：销售单位 办公室"));
      QVERIFY(page.contains("制表时间："));
      // pdftotext leaves out the spaces between the characters and the numbers.
      QVERIFY2(
          page.contains(QRegularExpression(QStringLiteral("第 ?%1 ?页 ?/ ?共 ?%2 ?页").arg(n).arg(count))),
          qPrintable(page.left(600)));
      QVERIFY(page.contains(QRegularExpression("物品编码 +物品名称")));  // the header on every page
    }
    QVERIFY(pages.first().contains(QRegularExpression("0001 +物品1 ")));
    QVERIFY(pages.last().contains(QRegularExpression("0150 +物品150 ")));
    QVERIFY(pages.last().contains(QRegularExpression("销售汇总 +11325")));
    // The totals appear only after the last data row, never on the first page.
    QVERIFY(!pages.first().contains("销售汇总"));
  }

  void wideTablesPrintLandscape() {
    ui::Grid grid;
    QStringList headers;
    for (int c = 0; c < 12; ++c) headers << QStringLiteral("很长的列标题第%1列").arg(c);
    // Twelve long headers and an empty width list make the table too wide for portrait.
    grid.SetLayout(headers, {});
    grid.AppendRow(headers);
    QTemporaryDir dir;
    const ui::PrintJob job = ui::TablePrintJob(ui::Table(&grid, {QStringLiteral("宽表"), {}, nullptr, {}}));
    QCOMPARE(job.orientation, QPageLayout::Landscape);
    QCOMPARE(ui::WritePdf(dir.filePath("wide.pdf"), job), ExportResult::Written);
    const QString info = PdfInfo(dir.filePath("wide.pdf"));
    // 842 × 595 points is A4 turned sideways.
    QVERIFY2(info.contains(QRegularExpression(R"(Page size: +842 x 595 )")), qPrintable(info));
  }

  void cancelledWorkLeavesNoFile_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("csv") << "csv";
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("pdf") << "pdf";
  }
  void cancelledWorkLeavesNoFile() {
    QFETCH(QString, suffix);
    ui::Grid grid;
    // Three progress steps of rows, so the callback is reached at least twice before the write
    // ends.
    FillMany(grid, 3 * int(ui::kProgressStep));
    const ui::Table table(
        &grid, {QStringLiteral("入库"), {}, nullptr, {{QStringLiteral("日期"), ui::DateColumn()}}});
    QTemporaryDir dir;
    const QString path = dir.filePath("out." + suffix);
    int calls = 0;
    // Returns true on the first call and false on the second, which asks the writer to stop.
    const ui::Progress cancelSecond = [&](qint64 done, qint64 total) {
      // QVERIFY returns void on failure, so it runs in its own lambda inside this bool-returning
      // one.
      [&] { QVERIFY(done > 0 && done < total); }();
      return ++calls < 2;
    };
    auto write = [&](const QString& target, const ui::Progress& progress) {
      if (suffix == "csv") return ui::WriteCsv(target, table, progress);
      if (suffix == "xlsx") return ui::WriteXlsx(target, table, progress);
      return ui::WritePdf(target, ui::TablePrintJob(table), progress);
    };
    QCOMPARE(write(path, cancelSecond), ExportResult::Cancelled);
    QCOMPARE(calls, 2);
    // A cancelled write leaves nothing behind, not even a partial or temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // An existing file stays as it was.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    calls = 0;
    QCOMPARE(write(path, cancelSecond), ExportResult::Cancelled);
    // After cancelling, the existing file keeps its three bytes.
    QCOMPARE(FileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out." + suffix}));
    // Not cancelled, it replaces the old file.
    QCOMPARE(write(path, {}), ExportResult::Written);
    QVERIFY(FileBytes(path).size() > 1000);
  }

  // Every export is made as any new file of the user is: 0666 less the umask.
  void filesFollowTheUmask_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("mask");
    for (const char* suffix : {"csv", "xlsx", "pdf"}) {
      QTest::newRow(QByteArray(suffix) + " 022") << QString::fromLatin1(suffix) << 022;
      QTest::newRow(QByteArray(suffix) + " 077") << QString::fromLatin1(suffix) << 077;
    }
  }
  void filesFollowTheUmask() {
    QFETCH(QString, suffix);
    QFETCH(int, mask);
    Purchases p;
    const ui::Table table(&p.grid, p.listing);
    QTemporaryDir dir;
    const QString path = dir.filePath("out." + suffix);
    // The old mask is put back right after the write and before any QCOMPARE, so a failing check
    // cannot leave the process with the test's mask.
    const mode_t before = ::umask(mode_t(mask));
    ExportResult result = ExportResult::Failed;
    if (suffix == "csv") result = ui::WriteCsv(path, table);
    if (suffix == "xlsx") result = ui::WriteXlsx(path, table);
    if (suffix == "pdf") result = ui::WritePdf(path, ui::TablePrintJob(table));
    ::umask(before);
    QCOMPARE(result, ExportResult::Written);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // For example, mask 022 gives 0644 and mask 077 gives 0600.
    QCOMPARE(int(info.st_mode & 0777), 0666 & ~mask);
  }

  // What a PDF reader extracts is what the cell shows: digits and Latin
  // letters beside ideographs, and ideographs that share a glyph with a radical.
  void pdfTextIsTheCellsText() {
    ui::Grid grid;
    grid.SetLayout({"规格型号", "物品名称", "数量"}, {120, 120, 60});
    // Six cells split into two rows of three by mid.
    const QStringList cells{"0.5mm黑色", "A5", "12", "B5活页本", "长尾夹 32mm", "7.25"};
    grid.AppendRow(cells.mid(0, 3));
    grid.AppendRow(cells.mid(3, 3));
    QTemporaryDir dir;
    const QString path = dir.filePath("t.pdf");
    QCOMPARE(
        ui::WritePdf(path, ui::TablePrintJob(ui::Table(&grid, {QStringLiteral("规格"), {}, nullptr, {}}))),
        ExportResult::Written);
    const QString text = PdfText(path);
    for (const QString& cell : cells) QVERIFY2(text.contains(cell), qPrintable(cell + " in\n" + text));
  }

  void unwritableFolderFails() {
    Purchases p;
    // The folder does not exist, so both writers must report Failed rather than Written.
    const QString path = QStringLiteral("/nonexistent-folder/out.xlsx");
    QCOMPARE(ui::WriteXlsx(path, ui::Table(&p.grid, p.listing)), ExportResult::Failed);
    QCOMPARE(ui::WriteCsv("/nonexistent-folder/out.csv", ui::Table(&p.grid, p.listing)),
             ExportResult::Failed);
  }

  // The grid is put in a shown, active window so that it receives the key and mouse events.
  void copySelectedRowsOrAll() {
    Purchases p;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    p.grid.setParent(&window);
    layout->addWidget(&p.grid);
    ui::InstallGridMenu(&p.grid, p.listing);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    p.grid.setFocus();
    // Nothing selected: the whole grid with the totals.
    QTest::keyClick(&p.grid, Qt::Key_C, Qt::ControlModifier);
    // The clipboard takes the cells' shown texts, not the ISO forms, separated by tabs with LF
    // line ends; the totals are included and the zero-width column is left out.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("日期\t物品编码\t物品名称\t购进数量\t购进金额\n"
                            "2015年2月1日\t0102\t复印纸, A4\t3\t37.5\n"
                            "2015年2月1日14时30分\t0103\t签字笔 \"黑\"\t12\t18\n"
                            "2016年12月31日\t0201\tO'Brien 洗手液\t-2\t-9.25\n"
                            "合计\t\t\t13\t46.25\n"));
    // Two rows picked with the mouse: those rows under the header.
    QTest::mouseClick(p.grid.viewport(), Qt::LeftButton, {},
                      p.grid.visualRect(p.grid.model()->index(0, 1)).center());
    QTest::mouseClick(p.grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      p.grid.visualRect(p.grid.model()->index(2, 1)).center());
    // Clearing first means an unchanged clipboard cannot pass the next comparison.
    QApplication::clipboard()->clear();
    QTest::keyClick(&p.grid, Qt::Key_C, Qt::ControlModifier);
    // With rows selected, only those rows follow the header, and the totals row is not copied.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("日期\t物品编码\t物品名称\t购进数量\t购进金额\n"
                            "2015年2月1日\t0102\t复印纸, A4\t3\t37.5\n"
                            "2016年12月31日\t0201\tO'Brien 洗手液\t-2\t-9.25\n"));
    // The window is destroyed before p and would delete its child widgets, including the grid that
    // p also owns, so the grid is detached first.
    p.grid.setParent(nullptr);
  }

  void cutOffCellsShowTheirText() {
    ui::Grid grid;
    grid.resize(400, 200);
    // At 60 pixels the long name is cut off, while the one-character unit fits.
    grid.SetLayout({"名称", "单位"}, {60, 60});
    const QString longName = QStringLiteral("一个很长很长的物品名称，放不下");
    grid.AppendRow({longName, QStringLiteral("包")});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The whole text, or "" when the cell shows all of it and the event is passed on.
    auto tipAt = [&](int column) {
      const QPoint at = grid.visualRect(grid.model()->index(0, column)).center();
      QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
      QApplication::sendEvent(grid.viewport(), &help);
      // A tip counts only if the event was accepted and the tool tip is actually showing.
      return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(0), longName);
    QCOMPARE(tipAt(1), QString());
    // At 400 pixels the whole name fits, so the cell no longer gives a tip.
    grid.SetColumnWidthPx(0, 400);
    QCOMPARE(tipAt(0), QString());
  }
};

QTEST_MAIN(ExportTest)
#include "test_export.moc"
