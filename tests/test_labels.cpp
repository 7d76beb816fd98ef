// 标签打印: every printed label, rendered from the PDF the print path makes,
// scans back to its item's code, each at the place its sheet gives it, and
// the stock-in 扫码 box finds the item from what the scanner read.
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "movements/StockInWindow.h"
#include "queries/CurrentStockWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemList.h"
#include "reference/LabelWindow.h"
#include "store/book/Settings.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/GridMenu.h"
#include "ui/LabelSheet.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::TestSession;

namespace {

// Used both for pdftoppm's rendering and for turning millimetres into pixels; the two must match,
// or the crop boxes miss the labels.
constexpr int kDpi = 300;

// Copies 3+2+1+2 give 8 labels in all. One item has an empty spec and one has a code with letters
// and a dash.
QList<ui::LabelItem> Items() {
  return {{QStringLiteral("0101"), QStringLiteral("铅笔"), QStringLiteral("HB"), QStringLiteral("支"), 3},
          {QStringLiteral("0102"), QStringLiteral("复印纸"), QStringLiteral("A4 70g 500张"),
           QStringLiteral("包"), 2},
          {QStringLiteral("0201"), QStringLiteral("洗手液"), QString(), QStringLiteral("瓶"), 1},
          {QStringLiteral("ZX-7b"), QStringLiteral("USB3.0数据线"), QStringLiteral("1.5m"),
           QStringLiteral("根"), 2}};
}

// Each label's code, in print order.
QStringList Codes(const QList<ui::LabelItem>& items) {
  // Expands copies in order, giving 0101×3, 0102×2, 0201, ZX-7b×2, which is 8 codes. The label at
  // place q on page p is entry p×perPage+q.
  QStringList codes;
  for (const ui::LabelItem& item : items)
    for (int i = 0; i < item.copies; ++i) codes << item.code;
  return codes;
}

// Tests that scan skip when zbarimg is not on the PATH.
bool HaveScanner() {
  return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// The symbols zbarimg reads in the image, as "CODE-128:0101", sorted.
QStringList Scan(const QImage& image, const QString& folder) {
  // Each call overwrites the same scan.png in the folder. On failure it returns a one-entry note,
  // which never equals an expected list, so the test fails showing that note.
  const QString path = folder + QStringLiteral("/scan.png");
  if (!image.save(path)) return {QStringLiteral("cannot save")};
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path});
  if (!zbar.waitForFinished(60000)) return {QStringLiteral("zbarimg hung")};
  // With -q zbarimg prints only "TYPE:data" lines. Sorting lets the Code 128 and QR results
  // compare in any order.
  QStringList symbols = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  symbols.sort();
  return symbols;
}

// The PDF's pages as greyscale images at kDpi.
QList<QImage> Render(const QString& pdf, const QString& folder) {
  // A failed or non-zero run returns no pages, which makes the page-count checks fail.
  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                pdf, folder + QStringLiteral("/page")});
  if (!render.waitForFinished(120000) || render.exitCode() != 0) return {};
  QList<QImage> pages;
  // pdftoppm writes one png per page under the "page" prefix; name order puts them in page order
  // for the page counts used here.
  QStringList files = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
  for (const QString& file : files) pages << QImage(folder + u'/' + file);
  return pages;
}

QRect Pixels(const QRectF& mm) {
  // 300/25.4 ≈ 11.81 px per mm, so a 70 mm label is about 827 px wide. toAlignedRect rounds
  // outward, so the box covers every pixel the label touches.
  const double px = kDpi / 25.4;
  return QRectF(mm.left() * px, mm.top() * px, mm.width() * px, mm.height() * px).toAlignedRect();
}

bool Blank(const QImage& page, const QRect& area) {
  // The area is clipped to the page; an area wholly outside it counts as blank.
  const QRect inside = area.intersected(page.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (qGray(page.pixel(x, y)) < 200) return false;
  return true;
}

// Copies the grid and margins of a saved sheet into a layout; the sheet's name is not carried.
ui::LabelLayout SheetOf(const store::LabelSheetSetting& sheet) {
  ui::LabelLayout layout;
  layout.rows = sheet.rows;
  layout.columns = sheet.columns;
  layout.top = sheet.top;
  layout.bottom = sheet.bottom;
  layout.left = sheet.left;
  layout.right = sheet.right;
  layout.rowGap = sheet.rowGap;
  layout.columnGap = sheet.columnGap;
  return layout;
}

// Three items, with stock rows for 0101 and 0102 only.
void Catalogue(Book& book) {
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
      "('0101','文具','铅笔','HB','支'),('0102','纸品','复印纸','A4 70g 500张','包'),"
      "('0201','清洁','洗手液','','瓶')");
  book.Exec("insert into 库存记录(物品编码,数量,金额) values ('0101',10,12),('0102',4,94)");
}

}  // namespace

// Needed so QTest::addColumn and QFETCH can carry a LabelLayout.
Q_DECLARE_METATYPE(ui::LabelLayout)

class LabelsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Resets both hooks, which capture the finished test's locals.
  void cleanup() {
    ui::SetModalHook(nullptr);
    ui::SetPrintHandler(nullptr);
  }

  // The two sheets given before the user saves any, to the millimetre.
  void theGivenSheetsPlaceTheirLabels_data() {
    // Sheet 0 has 3 columns of 70 mm across 210 mm and 8 rows of 37 mm. The last place starts at
    // 140 and 0.5 + 7×37 = 259.5, leaving 0.5 mm at top and bottom.
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QSizeF>("label");
    QTest::addColumn<QRectF>("last");
    QTest::newRow("24 edge to edge") << 0 << 24 << QSizeF(70, 37) << QRectF(140, 259.5, 70, 37);
    QTest::newRow("21 with gaps") << 1 << 21 << QSizeF(63.5, 38.1) << QRectF(139.25, 243.75, 63.5, 38.1);
  }
  void theGivenSheetsPlaceTheirLabels() {
    QFETCH(int, sheet);
    QFETCH(int, perPage);
    QFETCH(QSizeF, label);
    QFETCH(QRectF, last);
    Book book;
    const QList<store::LabelSheetSetting> sheets = store::LabelSheets();
    // Before anything is saved, exactly the two given sheets are listed.
    QCOMPARE(sheets.size(), 2);
    const ui::LabelLayout layout = SheetOf(sheets[sheet]);
    QCOMPARE(layout.PerPage(), perPage);
    // Sizes are doubles, so they are compared within 1e-9.
    QVERIFY(qAbs(layout.Label().width() - label.width()) < 1e-9);
    QVERIFY(qAbs(layout.Label().height() - label.height()) < 1e-9);
    // Place 0 must start at the top and left margins, and the last place at the expected
    // rectangle.
    const QRectF first = layout.Place(0), end = layout.Place(perPage - 1);
    QVERIFY2(qAbs(first.left() - sheets[sheet].left) < 1e-9 && qAbs(first.top() - sheets[sheet].top) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(first.left()).arg(first.top())));
    QVERIFY2(qAbs(end.left() - last.left()) < 1e-9 && qAbs(end.top() - last.top()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(end.left()).arg(end.top())));
    // The last label ends at the far margins.
    QVERIFY(qAbs(210 - end.right() - sheets[sheet].right) < 1e-9);
    // A4 is 210 × 297 mm.
    QVERIFY(qAbs(297 - end.bottom() - sheets[sheet].bottom) < 1e-9);
  }

  // Rendered at 300 dpi: each place of the sheet holds its label, which
  // scans to its item's code (and its QR code too); the margins, the gaps
  // and the places after the last label stay blank.
  void everyLabelScansToItsCode_data() {
    QTest::addColumn<ui::LabelLayout>("layout");
    QTest::addColumn<bool>("qr");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSizeF>("pagePoints");
    // A4 in points is 210 and 297 mm times 72/25.4.
    const QSizeF a4(595.28, 841.89);
    Book book;
    const QList<store::LabelSheetSetting> sheets = store::LabelSheets();
    // The 8 labels fit on one page of either given sheet.
    QTest::newRow("24 a sheet") << SheetOf(sheets[0]) << false << 1 << a4;
    QTest::newRow("21 a sheet, QR") << SheetOf(sheets[1]) << true << 1 << a4;
    // A 2×2 sheet holds 4 labels a page, so 8 labels need 2 pages.
    ui::LabelLayout small = SheetOf(sheets[1]);
    small.rows = 2;
    small.columns = 2;
    small.top = 20;
    small.left = 15;
    small.rowGap = 8;
    small.columnGap = 6;
    QTest::newRow("4 a sheet, two pages") << small << false << 2 << a4;
    // One label a page gives 8 pages. The page is the label itself: 60 mm × 72/25.4 ≈ 170.08 pt.
    QTest::newRow("label printer 60×40")
        << ui::SingleLabelLayout({60, 40}) << false << 8 << QSizeF(170.08, 113.39);
    QTest::newRow("label printer 50×30, QR")
        << ui::SingleLabelLayout({50, 30}) << true << 8 << QSizeF(141.73, 85.04);
  }
  void everyLabelScansToItsCode() {
    QFETCH(ui::LabelLayout, layout);
    QFETCH(bool, qr);
    QFETCH(int, pages);
    QFETCH(QSizeF, pagePoints);
    // Nothing is written or checked without the scanner.
    if (!HaveScanner()) QSKIP("zbarimg is not installed (Debian's zbar-tools; tools/setup.sh installs it)");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QCOMPARE(ui::WritePdf(pdf, ui::LabelPrintJob(Items(), layout, {qr, false})), ui::ExportResult::Written);
    const QString info = testing_support::PdfInfo(pdf);
    // The PdfInfo text must report the page count and a page size within 0.5 pt of the expected
    // one.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(pages))), qPrintable(info));
    const QRegularExpression size(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match = size.match(info);
    QVERIFY2(match.hasMatch(), qPrintable(info));
    QVERIFY2(qAbs(match.captured(1).toDouble() - pagePoints.width()) < 0.5 &&
                 qAbs(match.captured(2).toDouble() - pagePoints.height()) < 0.5,
             qPrintable(info));

    const QList<QImage> images = Render(pdf, dir.path());
    QCOMPARE(images.size(), pages);
    const QStringList codes = Codes(Items());
    const int perPage = layout.PerPage();
    for (int page = 0; page < pages; ++page) {
      // A copy that is painted over; the scans and the blank checks on places use the untouched
      // image.
      QImage ink = images[page].convertToFormat(QImage::Format_RGB32);
      for (int place = 0; place < perPage; ++place) {
        const int label = page * perPage + place;
        const QRect box = Pixels(layout.Place(place));
        // Places past the last label must scan to nothing. On a 24-place sheet, places 9 to 24
        // expect an empty list.
        const QStringList read = Scan(images[page].copy(box), dir.path());
        QStringList expected;
        if (label < codes.size()) {
          expected << QStringLiteral("CODE-128:") + codes[label];
          if (qr) expected << QStringLiteral("QR-Code:") + codes[label];
        }
        expected.sort();
        QVERIFY2(read == expected, qPrintable(QStringLiteral("page %1 place %2: %3")
                                                  .arg(page + 1)
                                                  .arg(place + 1)
                                                  .arg(read.join(QStringLiteral(", ")))));
        if (label < codes.size()) QVERIFY(!Blank(images[page], box));
        // Whatever lies outside the places is margin or gap.
        QPainter blank(&ink);
        blank.fillRect(box, Qt::white);
      }
      QVERIFY2(Blank(ink, ink.rect()),
               qPrintable(QStringLiteral("ink outside the labels on page %1").arg(page + 1)));
    }
  }

  // The window's sheets are the settings' own: a sheet saved in it is in
  // the user's settings file, never in the book, and one deleted is gone.
  void sheetsAreKeptInTheSettings() {
    Book book;
    Messages messages;
    {
      // A new window shows the first sheet: 8×3 places, 8 labels on one page.
      LabelWindow w(Items());
      QCOMPARE(w.组合框版式->count(), 2);
      QCOMPARE(w.数字框行数->value(), 8);
      QCOMPARE(w.数字框列数->value(), 3);
      QCOMPARE(w.标签说明->text(), QStringLiteral("每页 24 个标签，每个 70 × 37 毫米；共 8 个标签，1 页。"));
      w.组合框版式->setEditText(QStringLiteral("货架小标签"));
      w.数字框行数->setValue(10);
      w.数字框列数->setValue(4);
      w.数字框上边距->setValue(10);
      w.数字框下边距->setValue(10);
      w.数字框左边距->setValue(5);
      w.数字框右边距->setValue(5);
      w.数字框行间距->setValue(2);
      w.数字框列间距->setValue(2);
      // (210−5−5−3×2)/4 = 48.5 mm wide and (297−10−10−9×2)/10 = 25.9 mm high, with 10×4 = 40
      // places.
      QCOMPARE(w.标签说明->text(),
               QStringLiteral("每页 40 个标签，每个 48.5 × 25.9 毫米；共 8 个标签，1 页。"));
      Click(&w, QStringLiteral("按钮保存版式"));
      QCOMPARE(messages.LastText(), QStringLiteral("版式“货架小标签”已保存。"));
    }
    // Read after the window is destroyed, from the settings rather than from the window.
    const QList<store::LabelSheetSetting> sheets = store::LabelSheets();
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[2].name, QStringLiteral("货架小标签"));
    QCOMPARE(sheets[2].rows, 10);
    QCOMPARE(sheets[2].columnGap, 2.0);
    QFile ini(store::SettingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("货架小标签")));
    {
      LabelWindow w(Items());
      QCOMPARE(w.组合框版式->count(), 3);
      w.组合框版式->setCurrentIndex(2);
      // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
      // signal is emitted by hand to load the sheet.
      emit w.组合框版式->activated(2);
      QCOMPARE(w.数字框列数->value(), 4);
      // The delete asks first; the queued Yes lets it go ahead.
      messages.Answer(true);
      Click(&w, QStringLiteral("按钮删除版式"));
      QCOMPARE(w.组合框版式->count(), 2);
    }
    QCOMPARE(store::LabelSheets().size(), 2);
  }

  // From the catalogue's and the current stock's menus, for the rows
  // chosen: the window lists them once each, and its PDF holds what it shows.
  void theListingsOpenTheWindowForTheirRows_data() {
    QTest::addColumn<bool>("catalogue");
    QTest::newRow("catalogue") << true;
    QTest::newRow("current stock") << false;
  }
  void theListingsOpenTheWindowForTheirRows() {
    QFETCH(bool, catalogue);
    if (!HaveScanner()) QSKIP("zbarimg is not installed (Debian's zbar-tools; tools/setup.sh installs it)");
    Book book;
    Catalogue(book);
    Messages messages;
    std::unique_ptr<QDialog> window;
    ui::Grid* grid = nullptr;
    // The catalogue lists its rows only after 按钮全显 is clicked.
    if (catalogue) {
      auto* w = new ItemCatalogueWindow(TestSession());
      window.reset(w);
      Click(w, QStringLiteral("按钮全显"));
      grid = w->高级表格编码清单;
    } else {
      auto* w = new CurrentStockWindow(TestSession());
      window.reset(w);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      // The all-categories entry must exist exactly once in the tree. The window is shown first so
      // the click lands on the item's visual rectangle.
      const auto all = w->树型框库存类别->findItems(kAllCategories, Qt::MatchExactly | Qt::MatchRecursive);
      QCOMPARE(all.size(), 1);
      QTest::mouseClick(w->树型框库存类别->viewport(), Qt::LeftButton, {},
                        w->树型框库存类别->visualItemRect(all.first()).center());
      grid = w->高级表格物品清单;
    }
    QVERIFY(grid->RowCount() >= 3);
    // The first and the second row.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QAction* entry = nullptr;
    // Finds the menu entry by its text; if several match, the last one wins.
    for (QAction* action : ui::MenuOf(grid)->Entries())
      if (action->text() == QStringLiteral("打印标签…")) entry = action;
    QVERIFY(entry);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("标签.pdf"));
    QStringList shown, opened;
    // Dialogs nest here. The LabelWindow's PDF export opens the file dialog, which gets the path
    // and is accepted; the LabelWindow is then accepted. Any other dialog is rejected.
    ui::SetModalHook([&](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        files->selectFile(pdf);
        static_cast<QDialog*>(files)->accept();
        return;
      }
      auto* labels = qobject_cast<LabelWindow*>(&dialog);
      if (!labels) return dialog.reject();
      for (int row = 1; row < labels->高级表格标签->RowCount(); ++row)
        shown << testing_support::RowTexts(labels->高级表格标签, row).join(u'|');
      // Sets 2 copies for 0102 in row 2, column 5, so the PDF holds 1+2 = 3 labels.
      labels->高级表格标签->SetText(2, 5, QStringLiteral("2"));
      labels->单选框标签机->setChecked(true);
      Click(labels, QStringLiteral("按钮导出PDF"));
      labels->accept();
    });
    entry->trigger();
    // The order shows that the file dialog opened from inside the label window.
    QCOMPARE(opened, QStringList({"LabelWindow", "QFileDialog"}));
    // Each chosen row is listed once, with 1 copy.
    QCOMPARE(shown, QStringList({"1|0101|铅笔|HB|支|1", "2|0102|复印纸|A4 70g 500张|包|1"}));
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(u',')));
    // One label a page on the label printer, as the window was left.
    const QList<QImage> pages = Render(pdf, dir.path());
    // With one label a page, 3 labels make 3 pages: page 1 is 0101, and pages 2 and 3 are 0102.
    QCOMPARE(pages.size(), 3);
    QCOMPARE(Scan(pages[0], dir.path()), QStringList({"CODE-128:0101"}));
    QCOMPARE(Scan(pages[2], dir.path()), QStringList({"CODE-128:0102"}));
    QVERIFY(testing_support::PdfText(pdf).contains(QStringLiteral("复印纸")));
    // The label-printer choice is remembered in the settings.
    QVERIFY(store::LabelPrinterLast());
  }

  // What the scanner reads off a printed label, typed by it into the
  // stock-in 扫码 box, brings up the item.
  void aScannedLabelFindsTheItem() {
    if (!HaveScanner()) QSKIP("zbarimg is not installed (Debian's zbar-tools; tools/setup.sh installs it)");
    Book book;
    Catalogue(book);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("one.pdf"));
    const QList<ui::LabelItem> one{{QStringLiteral("0102"), QStringLiteral("复印纸"),
                                    QStringLiteral("A4 70g 500张"), QStringLiteral("包"), 1}};
    // One copy of one item on a 40×25 mm label gives a single page.
    QCOMPARE(ui::WritePdf(pdf, ui::LabelPrintJob(one, ui::SingleLabelLayout({40, 25}), {})),
             ui::ExportResult::Written);
    const QList<QImage> pages = Render(pdf, dir.path());
    QCOMPARE(pages.size(), 1);
    QProcess zbar;
    // pdftoppm names the only page of this PDF page-1.png.
    const QString image = dir.filePath(QStringLiteral("page-1.png"));
    QVERIFY(QFile::exists(image));
    // --raw prints only the decoded data, the exact text a scanner would type.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), image});
    QVERIFY(zbar.waitForFinished(60000));
    const QString scanned = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    QCOMPARE(scanned, QStringLiteral("0102"));

    Messages messages;
    StockInWindow w(TestSession());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.编辑框扫码->setFocus();
    QTest::keyClicks(w.编辑框扫码, scanned);
    QTest::keyClick(w.编辑框扫码, Qt::Key_Return);
    // No message may appear while the scanned code is looked up.
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(u',')));
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0102"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("复印纸"));
    // The code, name and spec boxes are filled from the catalogue row for 0102.
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("A4 70g 500张"));
  }

  // Nothing is printed from a layout that leaves no room or with no copies.
  void nothingPrintsWithoutRoomOrCopies() {
    Book book;
    Messages messages;
    int jobs = 0;
    // Counts print jobs; none may start while the layout or copies are rejected.
    ui::SetPrintHandler([&](const ui::PrintJob&, ui::PrintMode) { ++jobs; });
    LabelWindow w(Items());
    w.数字框左边距->setValue(110);
    // Margins of 110 + 110 mm exceed the 210 mm width, so no label fits.
    w.数字框右边距->setValue(110);
    QCOMPARE(w.标签说明->text(), QStringLiteral("边距和间距太大，纸上放不下标签。"));
    Click(&w, QStringLiteral("按钮打印"));
    QCOMPARE(messages.LastText(), QStringLiteral("边距和间距太大，纸上放不下标签，请检查版式。"));
    w.数字框左边距->setValue(5);
    w.数字框右边距->setValue(5);
    // Row 0 is skipped; every label row's copies in column 5 are set to 0.
    for (int row = 1; row < w.高级表格标签->RowCount(); ++row)
      w.高级表格标签->SetText(row, 5, QStringLiteral("0"));
    Click(&w, QStringLiteral("按钮预览"));
    QCOMPARE(messages.LastText(), QStringLiteral("请填写要打印的份数。"));
    QCOMPARE(jobs, 0);
    w.高级表格标签->SetText(1, 5, QStringLiteral("1"));
    ui::PrintMode mode = ui::PrintMode::Print;
    // Replaces the counting handler. The job must be full-page and sent in Preview mode.
    ui::SetPrintHandler([&](const ui::PrintJob& job, ui::PrintMode m) {
      ++jobs;
      mode = m;
      QVERIFY(job.fullPage);
    });
    Click(&w, QStringLiteral("按钮预览"));
    QCOMPARE(jobs, 1);
    QCOMPARE(int(mode), int(ui::PrintMode::Preview));
  }
};

// Builds a QApplication and runs each private slot, once for each data row.
QTEST_MAIN(LabelsTest)
#include "test_labels.moc"
