// The right-click menu on every grid a user reads, driven through the real
// windows: exports named by the save dialog, the filters of the last query,
// the totals, print jobs handed to the printer, and the progress window.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/GridMenu.h"
#include "ui/GridPrint.h"
#include "ui/Look.h"
#include "ui/Program.h"
#include "ui/ProgressWindow.h"

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::PdfText;

namespace {

// These are the entries every grid menu starts with, in this order, and each window's own entries
// follow them.
const QStringList kEntries = {"复制", "导出到 Excel…", "导出为 CSV…", "打印预览…", "打印…", "导出为 PDF…"};

// Separators carry no text, so they are skipped to compare only the entries a user reads.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions)
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

// Looks the action up by its visible text in the grid's GridMenu. It gives nullptr for a null
// grid, a grid without a menu, or text that matches no entry, and a caller triggering that null
// would crash.
QAction* Entry(ui::Grid* grid, const QString& text) {
  ui::GridMenu* menu = grid ? ui::MenuOf(grid) : nullptr;
  if (!menu) return nullptr;
  for (QAction* action : menu->Entries())
    if (action->text() == text) return action;
  return nullptr;
}

// Chooses the file in the save dialog the export opens.
void SaveAs(const QString& path) {
  // The hook answers the next modal dialog. Any dialog that is not a file dialog fails the test
  // and is rejected so the export does not block. The file dialog must be in save mode, and it is
  // accepted with the given path chosen.
  ui::SetModalHook([path](QDialog& d) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    if (!files) {
      QTest::qFail("an unexpected window opened", __FILE__, __LINE__);
      d.reject();
      return;
    }
    QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
    files->selectFile(path);
    static_cast<QDialog*>(files)->accept();
  });
}

// Runs the external unzip tool with -p, which prints one archive member to standard output. It
// waits up to 30 seconds and returns an empty string if the tool or the member is missing, so the
// checks that follow then fail.
QString Unzipped(const QString& xlsx, const QString& member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
  unzip.waitForFinished(30000);
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Adds two catalogue items, 0102 and 0103, in different units, for the queries below to join
// against.
void AddItems(Book& book) {
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0102','文具','复印纸','A4','包'),('0103','文具','签字笔','0.5mm','支')"));
}

// One window under test: a factory that opens it, the object names of its grids, and the menu
// entries its grids add after kEntries.
struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> open;
  QStringList grids;
  QStringList ownEntries;  // after the common ones
};

QList<WindowCase> Windows() {
  // The typed null pointer only carries the window type into the generic lambda. The factory it
  // returns builds a fresh window bound to the test session each time it is called.
  auto make = [](auto* tag) {
    using W = std::remove_pointer_t<decltype(tag)>;
    return [] { return std::unique_ptr<QWidget>(new W(TestSession())); };
  };
  return {{"stock-in query", make((StockInQueryWindow*)nullptr), {"高级表格入库"}, {"冲销此记录…"}},
          {"stock-out query",
           make((StockOutQueryWindow*)nullptr),
           {"高级表格出库"},
           {"打印领用单…", "冲销此记录…"}},
          {"sales query", make((SalesQueryWindow*)nullptr), {"高级表格销售"}, {"冲销此记录…"}},
          {"current stock", make((CurrentStockWindow*)nullptr), {"高级表格物品清单"}, {"打印标签…"}},
          {"catalogue", make((ItemCatalogueWindow*)nullptr), {"高级表格编码清单"}, {"打印标签…"}},
          {"picker", make((ItemPickerWindow*)nullptr), {"高级表格查询编码列表"}, {}},
          {"stock-in", make((StockInWindow*)nullptr), {"高级表格购进流水", "高级表格库存"}, {}},
          {"stock-out", make((StockOutWindow*)nullptr), {"高级表格领用流水", "高级表格库存"}, {}},
          {"sales", make((SalesWindow*)nullptr), {"高级表格销售流水", "高级表格库存"}, {}}};
}

}  // namespace

class GridMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }

  // Clears both hooks after every test so a handler from one test cannot answer dialogs or print
  // jobs in the next.
  void cleanup() {
    ui::SetModalHook(nullptr);
    ui::SetPrintHandler(nullptr);
  }

  void everyGridOffersTheMenu_data() {
    QTest::addColumn<int>("index");
    // Each call to Windows() builds the list anew, and its rows are indexed in the same order
    // every time.
    for (int i = 0; i < Windows().size(); ++i) QTest::newRow(Windows()[i].name) << i;
  }
  void everyGridOffersTheMenu() {
    QFETCH(int, index);
    Book book;
    const WindowCase c = Windows()[index];
    std::unique_ptr<QWidget> window = c.open();
    for (const QString& name : c.grids) {
      auto* grid = testing_support::Find<ui::Grid>(window.get(), name);
      QVERIFY(grid);
      QVERIFY(ui::MenuOf(grid));
      // The grid must use a custom context-menu policy, so right-clicks go to the grid's own menu
      // rather than a default one.
      QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
      std::unique_ptr<QMenu> menu(ui::MenuOf(grid)->Build(grid));
      QCOMPARE(Texts(menu->actions()), kEntries + c.ownEntries);
      // Ctrl+C is the copy entry's, on the grid alone.
      QVERIFY(grid->actions().contains(Entry(grid, "复制")));
      // WidgetShortcut makes Ctrl+C fire only while this grid has focus, so two grids in one
      // window do not both claim it.
      QCOMPARE(Entry(grid, "复制")->shortcut(), QKeySequence(QKeySequence::Copy));
      QCOMPARE(Entry(grid, "复制")->shortcutContext(), Qt::WidgetShortcut);
    }
  }

  void xlsxNamesTheFiltersOfTheLastQuery() {
    Book book;
    AddItems(book);
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                       "('2025-12-01 00:00:00','文汇商行','0102',2.5,4,'张三'),"
                       "('2025-12-02 09:30:00','文汇商行','0103',1.25,10,'李四')"));
    StockInQueryWindow w(TestSession());
    w.选择框编码->setChecked(true);
    w.编辑框编码->setText(QStringLiteral("0102"));
    Click(&w, QStringLiteral("按钮查询"));
    // The count includes the header row, so 2 means the single 0102 record matched the filter.
    QCOMPARE(w.高级表格入库->RowCount(), 2);
    // Changed after the query: the listing still is of 0102.
    w.选择框编码->setChecked(false);
    w.选择框时间->setChecked(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("入库.xlsx");
    SaveAs(path);
    Entry(w.高级表格入库, "导出到 Excel…")->trigger();
    // The sheet and its shared strings are joined so that text is found whichever part stores it.
    const QString sheet = Unzipped(path, "xl/worksheets/sheet1.xml") + Unzipped(path, "xl/sharedStrings.xml");
    QVERIFY2(sheet.contains("条件：物品编码 0102，明细情况"), qPrintable(sheet.left(2000)));
    QVERIFY(sheet.contains(">入库情况查询<"));
    QVERIFY(!sheet.contains("入库时间"));
    // 日期 a date, 购进价格 / 购进数量 / 购进金额 numbers.
    QVERIFY(QRegularExpression(R"(<c r="A4" s="\d+"><v>45992</v></c>)").match(sheet).hasMatch());
    // I4 holds 10, which is price 2.5 times quantity 4 from G4 and H4.
    QVERIFY(QRegularExpression(R"(<c r="G4"( s="\d+")?><v>2.5</v></c><c r="H4"( s="\d+")?><v>4</v></c>)"
                               R"(<c r="I4" s="\d+"><v>10</v></c>)")
                .match(sheet)
                .hasMatch());
  }

  void csvCarriesTheSalesTotals() {
    Book book;
    AddItems(book);
    book.Exec(
        QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
                       "('2025-12-01 00:00:00','0102',3,2.5,12.5,'办公室'),"
                       "('2025-12-03 00:00:00','0103',2,1,4.25,'办公室')"));
    SalesQueryWindow w(TestSession());
    Click(&w, QStringLiteral("按钮查询"));
    QTemporaryDir dir;
    const QString path = dir.filePath("销售.csv");
    SaveAs(path);
    Entry(w.高级表格销售, "导出为 CSV…")->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file has CRLF line ends, so splitting on '\n' leaves '\r' at the end of each line.
    QCOMPARE(lines.size(), 5);  // header, two rows, totals, and the empty rest after the last line end
    QCOMPARE(
        lines[0],
        QByteArray(
            "\xEF\xBB\xBF日期,物品编码,物品类别,物品名称,规格型号,计量单位,销售数量,销售金额,销售部门\r"));
    QCOMPARE(lines[1], QByteArray("2025-12-01,0102,文具,复印纸,A4,包,3,12.5,办公室\r"));
    // 包 and 支 do not add up: the quantity total stays empty.
    QCOMPARE(lines[3], QByteArray("销售汇总,,,,,,,16.75,\r"));
  }

  void cancelledSaveDialogWritesNothing() {
    Book book;
    StockInQueryWindow w(TestSession());
    QTemporaryDir dir;
    // Every dialog is rejected, so both exports stop at their save dialog.
    ui::SetModalHook([](QDialog& d) { d.reject(); });
    testing_support::Messages messages;
    Entry(w.高级表格入库, "导出为 CSV…")->trigger();
    Entry(w.高级表格入库, "导出为 PDF…")->trigger();
    // A cancelled save is expected to stay silent, with no message shown.
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  void failedExportSaysSo() {
    Book book;
    CurrentStockWindow w(TestSession());
    // The folder does not exist, so the write must fail and report itself.
    SaveAs(QStringLiteral("/nonexistent-folder/库存.xlsx"));
    testing_support::Messages messages;
    Entry(w.高级表格物品清单, "导出到 Excel…")->trigger();
    // Exactly one message is expected, and it names the file the export tried to write.
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY(messages.LastText().startsWith("导出失败，请检查文件是否被其他程序打开："));
    QVERIFY(messages.LastText().endsWith("/nonexistent-folder/库存.xlsx"));
  }

  void previewAndPrintHandTheJobOn_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mode");
    QTest::newRow("preview") << "打印预览…" << int(ui::PrintMode::Preview);
    QTest::newRow("print") << "打印…" << int(ui::PrintMode::Print);
  }
  void previewAndPrintHandTheJobOn() {
    QFETCH(QString, entry);
    QFETCH(int, mode);
    Book book;
    AddItems(book);
    // With 7 units at an amount of 17.5, the listing shows a price of 2.5.
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',7,17.5)"));
    CurrentStockWindow w(TestSession());
    // Choosing the tree's first top-level category fills the listing with the header plus one row.
    w.树型框库存类别->setCurrentItem(w.树型框库存类别->topLevelItem(0));
    QCOMPARE(w.高级表格物品清单->RowCount(), 2);
    QTemporaryDir dir;
    int handed = 0;
    // The handler stands in for the printer. It checks the mode and title, then writes the job to
    // a PDF whose text is read back below, once for each of the two modes.
    ui::SetPrintHandler([&](const ui::PrintJob& job, ui::PrintMode how) {
      ++handed;
      QCOMPARE(int(how), mode);
      QCOMPARE(job.title, QStringLiteral("当前库存情况"));
      QCOMPARE(ui::WritePdf(dir.filePath("p.pdf"), job), ui::ExportResult::Written);
    });
    Entry(w.高级表格物品清单, entry)->trigger();
    QCOMPARE(handed, 1);
    const QString text = PdfText(dir.filePath("p.pdf"));
    QVERIFY2(text.contains("条件：物品类别 全部分类"), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("0102 +文具 +复印纸 +A4 +包 +2.5 +7 +0 +7 +17.5")),
             qPrintable(text));
    // The optional spaces let the page footer match however PdfText spaces the extracted
    // characters.
    QVERIFY(text.contains(QRegularExpression("第 ?1 ?页 ?/ ?共 ?1 ?页")));
  }

  // The picture of the guide: the open menu over a filled listing.
  void menuOverTheListing() {
    Book book;
    AddItems(book);
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                       "('2025-12-01 00:00:00','文汇商行','0102',2.5,4,'张三'),"
                       "('2025-12-02 00:00:00','文汇商行','0103',1.25,10,'李四'),"
                       "('2025-12-05 00:00:00','文汇商行','0102',2.4,20,'张三')"));
    StockInQueryWindow w(TestSession());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Click(&w, QStringLiteral("按钮查询"));
    ui::Grid* grid = w.高级表格入库;
    grid->selectRow(1);
    // The menu opens over the centre of the cell in row 1, column 3, the row just selected.
    const QPoint at = grid->visualRect(grid->model()->index(1, 3)).center();
    std::unique_ptr<QMenu> menu(ui::MenuOf(grid)->Build(grid));
    menu->popup(grid->viewport()->mapToGlobal(at));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    QCOMPARE(Texts(menu->actions()), kEntries + QStringList{"冲销此记录…"});
    // The popup menu is its own top-level window and does not appear in the window's grab. It is
    // therefore painted onto the picture at its own position.
    QPixmap picture = w.grab();
    QPainter painter(&picture);
    painter.drawPixmap(w.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    // The picture is saved to a screenshots folder under the working directory, which is created
    // when missing.
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    QVERIFY(picture.save(dir + QStringLiteral("/export-menu.png")));
  }

  void progressWindowTellsOfTheCancel() {
    QWidget window;
    ui::ProgressWindow progress(&window, QStringLiteral("正在导出…"));
    // The callback returns true while the export may go on and false once the user has cancelled.
    const ui::Progress callback = progress.Callback();
    QVERIFY(callback(10, 100));
    // The dialog is looked up by its object name under the parent window and appears only after
    // 500 ms of work.
    auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("进度"));
    QVERIFY(dialog);
    QCOMPARE(dialog->minimumDuration(), 500);
    QCOMPARE(dialog->value(), 100);
    dialog->cancel();
    QVERIFY(!callback(20, 100));
  }
};

QTEST_MAIN(GridMenuTest)
#include "test_grid_menus.moc"
