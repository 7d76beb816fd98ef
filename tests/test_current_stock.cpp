// The current-stock window: listing the ledger by category tree and by a
// typed or picked code, with average unit prices.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "queries/CurrentStockWindow.h"
#include "tests/query_cases.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::RowTexts;

namespace {

// Builds a book in which each listing case appears. 全部分类 lists 0101, 0102 and 0201. 0201 shows
// even at zero quantity. 0301 has no ledger row and 9999 is not in the catalogue, so neither is
// listed. 空类 is a category with no items.
void AddStockBook(Book& book) {
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具'),('纸品'),('电器'),('空类')"));
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0101','文具','铅笔','HB','支'),('0102','文具','橡皮','大号','块'),"
                     "('0201','纸品','复印纸','A4','包'),('0301','电器','台灯','小','台')"));
  // 0301 has no ledger row; 9999 has one but is not in the catalogue.
  book.Exec(
      QStringLiteral("insert into 库存记录(物品编码,数量,金额) values "
                     "('0101',3,10),('0102',3,7.5),('0201',0,0),('9999',5,5)"));
}

// Clicks the item's visual centre instead of calling setCurrentItem, so the window's own click
// handling runs. The window must already be shown and exposed for visualItemRect to give a usable
// point. A failed QVERIFY2 here returns from this helper only, so the caller goes on.
void SelectCategory(CurrentStockWindow& window, const QString& text) {
  const auto items = window.树型框库存类别->findItems(text, Qt::MatchExactly);
  QVERIFY2(items.size() == 1, qPrintable(text));
  const QRect place = window.树型框库存类别->visualItemRect(items.first());
  QTest::mouseClick(window.树型框库存类别->viewport(), Qt::LeftButton, {}, place.center());
  QCOMPARE(window.树型框库存类别->currentItem(), items.first());
}

// Column 1 holds the code. Sorting makes the comparison independent of the order in which rows
// come.
QStringList SortedCodes(const ui::Grid* grid) {
  QStringList codes = query_cases::Column(grid, 1);
  codes.sort();
  return codes;
}

// Nothing promised to requests: all of the stock is available.
const QStringList k0101 = {"0101", "文具", "铅笔", "HB", "支", "3.33", "3", "0", "3", "10"};
// 7.5 / 3 = 2.5, shown without trailing zeros.
const QStringList k0102 = {"0102", "文具", "橡皮", "大号", "块", "2.5", "3", "0", "3", "7.5"};
// With a balance of 0 there is nothing to divide by, so the average price cell stays empty rather
// than showing a number.
const QStringList k0201 = {"0201", "纸品", "复印纸", "A4", "包", "", "0", "0", "0", "0"};

}  // namespace

class CurrentStockTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before any window is built, so every window in these cases is laid out under the
  // same look that the geometry checks compare against.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Runs after each case, so a modal hook set during one case cannot answer dialogs in the next.
  void cleanup() { ui::SetModalHook(nullptr); }

  void opensWithTreeAndEmptyGrid() {
    Book book;
    AddStockBook(book);
    CurrentStockWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("当前库存情况"));
    QCOMPARE(window.size(), QSize(810, 535));
    QCOMPARE(window.分组框4->title(), QStringLiteral("物品类别"));
    QCOMPARE(window.分组框1->title(), QStringLiteral("物品库存信息"));
    // The totals row takes the listing's last lines, right under it.
    QCOMPARE(window.高级表格物品清单->geometry(), QRect(8, 20, 626, 338));
    // The listing spans y 20 to 358, and the totals grid starts at 357, so the two share one pixel
    // line.
    QCOMPARE(window.高级表格合计->geometry(), QRect(8, 357, 626, 24));
    // Eleven columns of 70, the same as the listing, so each total sits under its own column.
    QCOMPARE(query_cases::Widths(window.高级表格合计), QList<int>(11, 70));
    QCOMPARE(window.按钮2->text(), QStringLiteral("..."));
    QCOMPARE(window.按钮3->text(), QStringLiteral("查询"));
    QCOMPARE(window.按钮1->text(), QStringLiteral("退出"));
    QCOMPARE(window.标签1->text(), QStringLiteral("查找物品编码"));
    QStringList tree;
    for (int i = 0; i < window.树型框库存类别->topLevelItemCount(); ++i)
      tree << window.树型框库存类别->topLevelItem(i)->text(0);
    // Categories come in entry order after 全部分类, and 空类 is shown even though no item uses it.
    QCOMPARE(tree, QStringList({"全部分类", "文具", "纸品", "电器", "空类"}));
    QCOMPARE(query_cases::Headers(window.高级表格物品清单),
             QStringList({"序号", "物品编码", "物品类别", "物品名称", "规格型号", "计量单位", "平均单价",
                          "结余数量", "已批未发", "可用数量", "结余金额"}));
    QCOMPARE(query_cases::Widths(window.高级表格物品清单), QList<int>(11, 70));
    QCOMPARE(window.高级表格物品清单->RowCount(), 1);  // not filled until asked
    // The picture box must have loaded an image at construction.
    QVERIFY(!window.图片框1->pixmap().isNull());
  }

  // Showing the window and the tree taking the focus list nothing: the grid
  // waits for the user.
  void focusAloneListsNothing() {
    Book book;
    AddStockBook(book);
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The event loop is run so the focus change is actually delivered before the grid is checked.
    window.树型框库存类别->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(window.高级表格物品清单->RowCount(), 1);
  }

  // Back to the list after a code query: a click on the category already
  // chosen lists it again.
  void clickOnTheChosenCategoryListsAgain_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all") << "全部分类" << QStringList{"0101", "0102", "0201"};
    QTest::newRow("one category") << "文具" << QStringList{"0101", "0102"};
  }
  void clickOnTheChosenCategoryListsAgain() {
    QFETCH(QString, category);
    QFETCH(QStringList, codes);
    Book book;
    AddStockBook(book);
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SelectCategory(window, category);
    QCOMPARE(SortedCodes(window.高级表格物品清单), codes);
    testing_support::Type(&window, QStringLiteral("编辑框1"), QStringLiteral("0201"));
    Click(&window, QStringLiteral("按钮3"));
    QCOMPARE(SortedCodes(window.高级表格物品清单), QStringList{"0201"});
    // The item is already current, so no change of current item happens. The relisting has to come
    // from the click itself.
    SelectCategory(window, category);
    QCOMPARE(SortedCodes(window.高级表格物品清单), codes);
  }

  void categoryLists_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all") << "全部分类" << QStringList{"0101", "0102", "0201"};
    QTest::newRow("one category") << "文具" << QStringList{"0101", "0102"};
    // 0301 is catalogued under 电器 but has no ledger row, so the category lists nothing.
    QTest::newRow("item without ledger row") << "电器" << QStringList{};
    QTest::newRow("no items") << "空类" << QStringList{};
  }
  void categoryLists() {
    QFETCH(QString, category);
    QFETCH(QStringList, codes);
    Book book;
    AddStockBook(book);
    testing_support::Messages messages;
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SelectCategory(window, category);
    QCOMPARE(SortedCodes(window.高级表格物品清单), codes);
    // Column 0 numbers the rows from 1 upward. For the empty cases this compares against an empty
    // list.
    QCOMPARE(query_cases::Column(window.高级表格物品清单, 0), query_cases::Numbers(int(codes.size())));
    // An empty listing raises no message box.
    QVERIFY(messages.All().isEmpty());
  }

  void rowsShowAveragesAndBalances() {
    Book book;
    AddStockBook(book);
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SelectCategory(window, QStringLiteral("全部分类"));
    QMap<QString, QStringList> rows;
    // Row 0 is the header. Rows are keyed by code because this case checks contents, not order.
    for (int row = 1; row < window.高级表格物品清单->RowCount(); ++row)
      rows[window.高级表格物品清单->Text(row, 1)] = RowTexts(window.高级表格物品清单, row).mid(1);
    QCOMPARE(rows.value("0101"), k0101);
    QCOMPARE(rows.value("0102"), k0102);
    QCOMPARE(rows.value("0201"), k0201);
    // Records the filled window as a picture under the name current_stock.
    testing_support::Snapshot(&window, QStringLiteral("current_stock"));
  }

  void findByCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("row");  // empty: nothing found
    QTest::newRow("code") << "0101" << k0101;
    // Half-width spaces are dropped anywhere in the typed code, so " 01 02 " finds 0102.
    QTest::newRow("half-width spaces") << " 01 02 " << k0102;
    // A trailing full-width space is dropped as well.
    QTest::newRow("full-width space") << "0201\u3000" << k0201;
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no ledger row") << "0301" << QStringList{};
    QTest::newRow("not in catalogue") << "9999" << QStringList{};
    // A quote finds no row and, as checked below, raises no message.
    QTest::newRow("a quote") << "01'01" << QStringList{};
  }
  void findByCode() {
    QFETCH(QString, typed);
    QFETCH(QStringList, row);
    Book book;
    AddStockBook(book);
    testing_support::Messages messages;
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The grid is filled first, so an empty result proves the code query cleared it.
    SelectCategory(window, QStringLiteral("全部分类"));
    testing_support::Type(&window, QStringLiteral("编辑框1"), typed);
    Click(&window, QStringLiteral("按钮3"));
    if (row.isEmpty()) {
      // Only the header row is left.
      QCOMPARE(window.高级表格物品清单->RowCount(), 1);
    } else {
      QCOMPARE(window.高级表格物品清单->RowCount(), 2);
      // A single hit is numbered 1, followed by the expected columns.
      QCOMPARE(RowTexts(window.高级表格物品清单, 1), QStringList{"1"} + row);
    }
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(window.编辑框1->text(), typed);  // the box keeps what was typed
  }

  void pickerFillsCodeBoxAndQueryFinds() {
    Book book;
    AddStockBook(book);
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SelectCategory(window, QStringLiteral("纸品"));
    // 纸品 holds only 0201, giving header plus one row.
    QCOMPARE(window.高级表格物品清单->RowCount(), 2);
    // Sets up the next picker dialog to choose the item named 橡皮. 按钮2 opens that dialog.
    query_cases::PickByNameNext(QStringLiteral("橡皮"));
    Click(&window, QStringLiteral("按钮2"));
    QCOMPARE(window.编辑框1->text(), QStringLiteral("0102"));
    QCOMPARE(window.高级表格物品清单->Text(1, 1), QStringLiteral("0201"));  // not refilled yet
    Click(&window, QStringLiteral("按钮3"));
    // The query on the picked code replaces the category listing with the one 0102 row.
    QCOMPARE(RowTexts(window.高级表格物品清单, 1), QStringList{"1"} + k0102);
    // Back to a category from the code search.
    SelectCategory(window, QStringLiteral("文具"));
    QCOMPARE(SortedCodes(window.高级表格物品清单), QStringList({"0101", "0102"}));
  }

  void exitCloses() {
    // No rows are added, because closing needs nothing from the book.
    Book book;
    CurrentStockWindow window(TestSession());
    window.show();
    Click(&window, QStringLiteral("按钮1"));
    QVERIFY(!window.isVisible());
  }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(CurrentStockTest)
#include "test_current_stock.moc"
