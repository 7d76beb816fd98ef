// The stock-in window: its controls, the checks of "新增" and "修改", the
// remembered row, and the batch save into 入库记录 and the ledger.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "movements/Registration.h"
#include "movements/StockInWindow.h"
#include "tests/registration_helpers.h"
#include "ui/Look.h"

using testing_support::Db;

using testing_support::TestSession;

using namespace registration_tests;
using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::Type;

namespace {

// Shown when the cursor row of the batch grid holds a different item code from the double-clicked
// row, for both "修改" and "删除", with no title.
const QString kOtherCode = QStringLiteral("编号不同，请双击购进登记流水表格中要修改的数据，再进行修改..");
// Raised by any format rule of "新增" or "修改". The rules are listed row by row in formatTest_data
// and changeMakesTheChecksOfAdd_data.
const QString kBadFormat = QStringLiteral("对不起，输入格式存在错误，请检查后继续...");
// Raised when price or quantity is blank. Text made only of spaces, including the full-width
// space, counts as blank. Only the code check runs before this one.
const QString kEmpty = QStringLiteral("物品价格或数量，不能为空，请填写后继续...");

// Picks the code first because every successful "新增" clears the code box, so each added row needs
// a fresh pick. Then it types price and quantity and clicks "新增". A refused row leaves the grid
// unchanged and shows one message.
void AddRow(StockInWindow& w, const QString& code, const QString& price, const QString& quantity) {
  Pick(&w, code);
  Type(&w, QStringLiteral("编辑框价格"), price);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Click(&w, QStringLiteral("按钮添加"));
}

// The ledger amount of one item, read as a double so the tests can compare sums such as 2.5×4 =
// 10.0 directly.
double LedgerValue(Book& book, const QString& code) {
  return book.Value(QStringLiteral("select 金额 from 库存记录 where 物品编码=?"), {code}).toDouble();
}

}  // namespace

// Each test opens a fresh book and window. In the batch grid, row 0 is the header, so added rows
// start at 1. A selectedRow of 0 means no row is remembered.
class StockInTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test function. It empties the session's remembered pick, so the picker can
  // only hand back a code picked earlier in the same test.
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  // Checks the window's fixed size, each control's place inside its parent, the static texts and
  // the starting state of the boxes, grids and combo boxes.
  void layout() {
    Book book;
    FillBook(book);
    StockInWindow w(TestSession());
    QCOMPARE(w.windowTitle(), QStringLiteral("物品入库登记"));
    QCOMPARE(w.size(), QSize(766, 633));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Each rectangle is the control's geometry relative to its parent widget. For example, 按钮保存 at
    // (448,16) lies inside 分组框4, not inside the window's top left corner.
    const struct {
      QWidget* control;
      QRect where;
    } placed[] = {
        {w.图片框1, {0, 0, 808, 64}},
        {w.分组框3, {6, 64, 746, 104}},
        {w.日期框入库, {69, 16, 112, 24}},
        {w.组合框供货单位, {321, 17, 100, 20}},
        {w.编辑框编码_入库, {69, 42, 139, 24}},
        {w.按钮查询, {207, 40, 32, 24}},
        {w.编辑框名称, {321, 42, 97, 24}},
        {w.编辑框类别, {485, 43, 82, 24}},
        {w.编辑框型号, {72, 74, 82, 24}},
        {w.编辑框单位, {234, 72, 59, 24}},
        {w.编辑框价格, {350, 72, 68, 24}},
        {w.编辑框数量, {486, 72, 64, 24}},
        {w.组合框验收人员, {632, 76, 100, 20}},
        {w.分组框4, {6, 172, 746, 64}},
        {w.按钮添加, {20, 16, 80, 32}},
        {w.按钮修改, {148, 16, 80, 32}},
        {w.按钮删除, {252, 16, 80, 32}},
        {w.按钮保存, {448, 16, 80, 32}},
        {w.按钮退出, {620, 16, 80, 32}},
        {w.分组框2, {6, 242, 746, 240}},
        {w.高级表格购进流水, {9, 20, 729, 212}},
        {w.分组框1, {6, 488, 746, 109}},
        {w.高级表格库存, {8, 20, 730, 81}},
    };
    // Besides its place, each control must be found by its object name. The Type and Click helpers
    // look controls up by name, so a renamed control would break every later test.
    for (const auto& p : placed) {
      QVERIFY(p.control);
      QCOMPARE(p.control->geometry(), p.where);
      QCOMPARE(testing_support::Find<QWidget>(&w, p.control->objectName()), p.control);
    }
    QCOMPARE(w.标签8->parentWidget(), w.分组框3);
    QCOMPARE(w.高级表格购进流水->parentWidget(), w.分组框2);
    QCOMPARE(w.按钮保存->parentWidget(), w.分组框4);
    // Lists the labels in their on-screen reading order, left to right and then down, not in the
    // order of their numbers.
    const QStringList labels = {w.标签8->text(),  w.标签9->text(), w.标签7->text(), w.标签1->text(),
                                w.标签10->text(), w.标签2->text(), w.标签3->text(), w.标签4->text(),
                                w.标签5->text(),  w.标签6->text()};
    QCOMPARE(labels, QStringList({"入库日期", "购进单位", "物品编码", "物品名称", "物品类别", "规格型号",
                                  "计量单位", "购进价格", "购进数量", "验收人员"}));
    QCOMPARE(w.按钮保存->text(), QStringLiteral("批量保存"));
    QCOMPARE(w.分组框2->title(), QStringLiteral("本次登记流水"));
    QCOMPARE(w.分组框1->title(), QStringLiteral("产品库存"));
    QVERIFY(w.分组框3->title().isEmpty());

    // The code box is read-only yet stays white, unlike the grey item boxes. The code comes only
    // from a pick, while name, category, model and unit are filled from the catalogue.
    QVERIFY(w.编辑框编码_入库->isReadOnly());
    QCOMPARE(w.编辑框编码_入库->Background(), QColor(Qt::white));
    for (ui::EditBox* box : {w.编辑框名称, w.编辑框类别, w.编辑框型号, w.编辑框单位}) {
      QVERIFY(box->isReadOnly());
      QCOMPARE(box->Background(), ui::kLockedGrey);
    }
    // Only price and quantity take typing, and both start empty.
    for (ui::EditBox* box : {w.编辑框价格, w.编辑框数量}) {
      QVERIFY(!box->isReadOnly());
      QCOMPARE(box->Background(), QColor(Qt::white));
      QVERIFY(box->text().isEmpty());
    }

    ui::Grid* batch = w.高级表格购进流水;
    // One row means the header alone, so no purchase is in the batch yet.
    QCOMPARE(batch->RowCount(), 1);
    QCOMPARE(RowTexts(batch, 0),
             QStringList({"日期", "物品编码", "物品类别", "物品名称", "规格型号", "计量单位", "购进价格",
                          "购进数量", "购进金额", "验收人员", "进货单位"}));
    // The widths are pixels, checked column by column in the header order above.
    const QList<int> widths = {60, 80, 60, 80, 60, 60, 60, 60, 60, 60, 60};
    for (int c = 0; c < widths.size(); ++c) QCOMPARE(batch->ColumnWidthPx(c), widths[c]);
    // Eight columns: a row number, the code, the four item fields, then quantity and amount, as
    // later stock rows show. The grid starts with its header only.
    QCOMPARE(w.高级表格库存->ColumnCount(), 8);
    QCOMPARE(w.高级表格库存->RowCount(), 1);

    // Both combo boxes hold two entries from the test book, and the first entry is selected when
    // the window opens.
    QCOMPARE(w.组合框供货单位->count(), 2);
    QCOMPARE(w.组合框供货单位->currentText(), QStringLiteral("文汇商行"));
    QCOMPARE(w.组合框验收人员->count(), 2);
    QCOMPARE(w.组合框验收人员->currentText(), QStringLiteral("张三"));
    QVERIFY(!w.图片框1->pixmap().isNull());
    // The date box starts at the current time. The check allows ten minutes (600 seconds) of
    // slack.
    QVERIFY(std::abs(w.日期框入库->dateTime().secsTo(QDateTime::currentDateTime())) < 600);
  }

  // Drives the picker dialog for real. The pick fills the item boxes and shows that item's ledger
  // row in the stock grid.
  void pickThroughThePicker() {
    Book book;
    FillBook(book);
    // A ledger row for 0103 (quantity 12, amount 6) gives the stock grid something to show after
    // the pick.
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',12,6)"));
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    // Drive the picker as a user does: search by a part of the name, double-click, confirm.
    ui::SetModalHook([](QDialog& d) {
      auto* picker = qobject_cast<ItemPickerWindow*>(&d);
      QVERIFY(picker);
      Type(picker, QStringLiteral("编辑框物品查名"), QStringLiteral("字"));
      Click(picker, QStringLiteral("按钮查询"));
      QCOMPARE(picker->高级表格查询编码列表->RowCount(), 2);
      testing_support::DoubleClickRow(picker->高级表格查询编码列表, 1);
      Click(picker, QStringLiteral("按钮确定"));
    });
    Click(&w, QStringLiteral("按钮查询"));
    // Clears the hook so later dialogs in this test are not driven by the lambda above.
    ui::SetModalHook(nullptr);
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0103"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("签字笔"));
    QCOMPARE(w.编辑框类别->text(), QStringLiteral("文具"));
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("0.5mm"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("支"));
    // Header plus one ledger row. The last two cells, 12 and 6, are the figures inserted at the
    // start of this test.
    QCOMPARE(w.高级表格库存->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0103", "文具", "签字笔", "0.5mm", "支", "12", "6"}));

    // Leaving the picker without a choice hands back the last pick all the same.
    w.编辑框编码_入库->clear();
    // Leaves the picker at once, without choosing anything.
    ui::SetModalHook([](QDialog& d) { Click(&d, QStringLiteral("按钮退出")); });
    Click(&w, QStringLiteral("按钮查询"));
    ui::SetModalHook(nullptr);
    // The code box is refilled with 0103 even though the box was cleared and nothing was chosen.
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0103"));

    // A code that the catalogue does not hold leaves the item boxes as they were.
    Pick(&w, QStringLiteral("0999"));
    // An unknown code is taken into the code box as typed. The item boxes keep the previous item,
    // and the stock grid drops back to its header alone.
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0999"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("签字笔"));
    QCOMPARE(w.高级表格库存->RowCount(), 1);
  }

  // The checks of "新增" run in a fixed order, one message per click. First a missing code, then
  // blank price or quantity, then format.
  void addChecksInOrder() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    Messages messages;
    // Bad values in both boxes, but with no code picked the code message comes first, and it has
    // no title.
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("x"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("y"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), QStringLiteral("请输入物品编码，并导入编码信息"));
    QCOMPARE(messages.LastTitle(), QString());
    Pick(&w, QStringLiteral("0102"));
    // A half-width space followed by a full-width space counts as blank.
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral(" 　"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), kEmpty);
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("2"));
    Type(&w, QStringLiteral("编辑框数量"), QString());
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), kEmpty);
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("abc"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), kBadFormat);
    // Four clicks give four messages and no row. The code and the bad quantity stay in their boxes
    // so the user can correct them.
    QCOMPARE(messages.All().size(), 4);
    QCOMPARE(w.高级表格购进流水->RowCount(), 1);
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0102"));
    QCOMPARE(w.编辑框数量->text(), QStringLiteral("abc"));
  }

  // The format rules of price and quantity. Numbers are plain: no leading '+', no leading or
  // trailing dot, no leading zero before other digits, no trailing zero after the point, no
  // surrounding blanks, and no full-width digits. A quantity is a whole number that fits 32 bits,
  // so 2^32 = 4294967296 fails. A price has at most 13 significant digits. The product may not be
  // negative: 3×-2 fails, but -3×-2 = 6 passes.
  void formatTest_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("amount");
    QTest::newRow("5 at 2.5") << "2.5"
                              << "5" << true << "12.5";
    QTest::newRow("price 2.50") << "2.50"
                                << "5" << false << "";
    QTest::newRow("quantity 05") << "2.5"
                                 << "05" << false << "";
    QTest::newRow("quantity 5.0") << "2.5"
                                  << "5.0" << false << "";
    QTest::newRow("quantity with a leading blank") << "2.5"
                                                   << " 5" << false << "";
    QTest::newRow("price .5") << ".5"
                              << "5" << false << "";
    QTest::newRow("price 2.") << "2."
                              << "5" << false << "";
    QTest::newRow("price 03") << "03"
                              << "5" << false << "";
    QTest::newRow("price +3") << "+3"
                              << "5" << false << "";
    QTest::newRow("13 significant digits") << "1.234567890123"
                                           << "1" << true << "1.234567890123";
    QTest::newRow("14 significant digits") << "1.2345678901234"
                                           << "1" << false << "";
    QTest::newRow("-2 at 3") << "3"
                             << "-2" << false << "";
    QTest::newRow("-2 at -3") << "-3"
                              << "-2" << true << "6";
    // A lone zero before the point is allowed, and a zero quantity gives amount 0.
    QTest::newRow("quantity 0") << "0.35"
                                << "0" << true << "0";
    QTest::newRow("price 0") << "0"
                             << "7" << true << "0";
    QTest::newRow("quantity past 32 bits") << "1"
                                           << "4294967296" << false << "";
    QTest::newRow("full-width digits") << "２"
                                       << "5" << false << "";
  }

  // A passing row keeps price and quantity exactly as typed in columns 6 and 7, with the amount in
  // column 8 (2.5×5 shows 12.5). A failing row gives exactly one format message and leaves both
  // boxes as typed.
  void formatTest() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(bool, passes);
    QFETCH(QString, amount);
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    Messages messages;
    AddRow(w, QStringLiteral("0102"), price, quantity);
    QCOMPARE(w.高级表格购进流水->RowCount(), passes ? 2 : 1);
    if (passes) {
      QVERIFY(messages.All().isEmpty());
      QCOMPARE(w.高级表格购进流水->Text(1, 6), price);
      QCOMPARE(w.高级表格购进流水->Text(1, 7), quantity);
      QCOMPARE(w.高级表格购进流水->Text(1, 8), amount);
    } else {
      QCOMPARE(messages.Texts(), QStringList({kBadFormat}));
      QCOMPARE(w.编辑框价格->text(), price);
      QCOMPARE(w.编辑框数量->text(), quantity);
    }
  }

  // Index 1 of each combo box gives the second person and the supplier with an apostrophe. Both
  // must reach the row unchanged.
  void addWritesTheRow() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    Messages messages;
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    w.组合框供货单位->setCurrentIndex(1);
    w.组合框验收人员->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("5"));
    // The date is written out in Chinese with hours, minutes and seconds. The amount is 2.5×5 =
    // 12.5.
    QCOMPARE(RowTexts(w.高级表格购进流水, 1),
             QStringList({"2015年2月1日14时30分12秒", "0102", "文具", "复印纸", "A4", "包", "2.5", "5",
                          "12.5", "李四", "O'Brien 商贸"}));
    // After a successful add, the code, price and quantity boxes are emptied, while the item's
    // name, category, model and unit stay.
    QVERIFY(w.编辑框编码_入库->text().isEmpty());
    QVERIFY(w.编辑框价格->text().isEmpty());
    QVERIFY(w.编辑框数量->text().isEmpty());
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("复印纸"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("包"));
    // The item boxes still show the item, but the code has to be picked again.
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("1"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("1"));
    Click(&w, QStringLiteral("按钮添加"));
    // Only the code message appears, and the grid still holds its one added row.
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("请输入物品编码，并导入编码信息")}));
    QCOMPARE(w.高级表格购进流水->RowCount(), 2);
  }

  // Double-clicking a batch row remembers it and loads every field back into the controls,
  // including both combo boxes. "修改" then rewrites that row in place.
  void doubleClickLoadsAndChangeWrites() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    Messages messages;
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(0, 0)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 3, 9), QTime(8, 0)));
    w.组合框供货单位->setCurrentIndex(1);
    w.组合框验收人员->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0201"), QStringLiteral("7"), QStringLiteral("2"));
    // Resets both combo boxes so that the double-click's restoring of them is visible.
    w.组合框供货单位->setCurrentIndex(0);
    w.组合框验收人员->setCurrentIndex(0);

    testing_support::DoubleClickRow(w.高级表格购进流水, 2);
    // The double-clicked row becomes the remembered row.
    QCOMPARE(w.selectedRow, 2);
    QCOMPARE(w.日期框入库->dateTime(), QDateTime(QDate(2015, 3, 9), QTime(8, 0)));
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0201"));
    QCOMPARE(w.编辑框类别->text(), QStringLiteral("清洁用品"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("洗手液"));
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("500ml"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("瓶"));
    QCOMPARE(w.编辑框价格->text(), QStringLiteral("7"));
    QCOMPARE(w.编辑框数量->text(), QStringLiteral("2"));
    QCOMPARE(w.组合框验收人员->currentText(), QStringLiteral("李四"));
    QCOMPARE(w.组合框供货单位->currentText(), QStringLiteral("O'Brien 商贸"));

    // The supplier does not change with "修改"; date, price, quantity and person do.
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 3, 10), QTime(0, 0)));
    w.组合框供货单位->setCurrentIndex(0);
    w.组合框验收人员->setCurrentIndex(0);
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("1.25"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("3"));
    Click(&w, QStringLiteral("按钮修改"));
    QVERIFY(messages.All().isEmpty());
    // The changed row shows the new date alone for this midnight time. The amount is recomputed as
    // 1.25×3 = 3.75, and the supplier stays O'Brien 商贸 although index 0 was chosen.
    QCOMPARE(RowTexts(w.高级表格购进流水, 2),
             QStringList({"2015年3月10日", "0201", "清洁用品", "洗手液", "500ml", "瓶", "1.25", "3", "3.75",
                          "张三", "O'Brien 商贸"}));
    // Row 1 is untouched: 2.5×4 = 10.
    QCOMPARE(w.高级表格购进流水->Text(1, 8), QStringLiteral("10"));
    QVERIFY(w.编辑框编码_入库->text().isEmpty());
    QVERIFY(w.编辑框价格->text().isEmpty());
    QVERIFY(w.编辑框数量->text().isEmpty());
    // Unlike "删除", "修改" keeps the row remembered while clearing the code, price and quantity
    // boxes.
    QCOMPARE(w.selectedRow, 2);
  }

  // "修改" applies the same checks as "新增". A fractional quantity and a negative product (3×-1) are
  // format errors. A blank box, empty or spaces, is reported as blank.
  void changeMakesTheChecksOfAdd_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("price abc") << "abc"
                               << "2" << kBadFormat;
    QTest::newRow("quantity 2.5") << "3"
                                  << "2.5" << kBadFormat;
    QTest::newRow("negative product") << "3"
                                      << "-1" << kBadFormat;
    QTest::newRow("empty quantity") << "3"
                                    << " " << kEmpty;
    QTest::newRow("empty price") << ""
                                 << "2" << kEmpty;
  }

  // The messages are watched only after the double-click, so each case must give exactly one
  // message. The row must stay as added, and the code box must keep 0102.
  void changeMakesTheChecksOfAdd() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    const QStringList before = RowTexts(w.高级表格购进流水, 1);
    testing_support::DoubleClickRow(w.高级表格购进流水, 1);
    Messages messages;
    Type(&w, QStringLiteral("编辑框价格"), price);
    Type(&w, QStringLiteral("编辑框数量"), quantity);
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList({message}));
    QCOMPARE(RowTexts(w.高级表格购进流水, 1), before);
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0102"));
  }

  // "修改" and "删除" need a row remembered by double-click and lying within the grid. Otherwise each
  // shows its own titled message and the grid is left alone.
  void changeAndDeleteNeedARememberedRow() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    const QStringList header = RowTexts(w.高级表格购进流水, 0);
    const QStringList row = RowTexts(w.高级表格购进流水, 1);
    Messages messages;
    // Nothing double-clicked yet: the cursor row alone is not enough.
    w.高级表格购进流水->SetCursorRow(1);
    Pick(&w, QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("9"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("9"));
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    // A remembered row that lies past the last row.
    w.selectedRow = 5;
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    const QString change = QStringLiteral("对不起，你没有选择需要修改的数据，请双击选择后，再进行修改");
    const QString remove = QStringLiteral("对不起，你没有选择需要删除的数据，请双击选择后，再选择删除");
    // Each click gives one message, alternating between the change and delete wording.
    QCOMPARE(messages.Texts(), QStringList({change, remove, change, remove}));
    for (const ui::Message& m : messages.All()) QCOMPARE(m.title, QStringLiteral("温馨提示"));
    QCOMPARE(w.高级表格购进流水->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格购进流水, 0), header);
    QCOMPARE(RowTexts(w.高级表格购进流水, 1), row);
  }

  // The cursor row's code is compared with the remembered row's. Here 0103 and 0102 differ, so
  // both buttons refuse with kOtherCode and no title.
  void cursorRowOfAnotherItem() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("10"));
    testing_support::DoubleClickRow(w.高级表格购进流水, 1);
    w.高级表格购进流水->SetCursorRow(2);
    Messages messages;
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kOtherCode, kOtherCode}));
    QCOMPARE(messages.LastTitle(), QString());
    QCOMPARE(w.高级表格购进流水->RowCount(), 3);
    // Row 1 still holds its quantity of 4, so nothing was changed.
    QCOMPARE(w.高级表格购进流水->Text(1, 7), QStringLiteral("4"));
  }

  // Deleting asks first. A yes removes the remembered row, not the cursor row, provided the cursor
  // row holds the same item. It then forgets the row.
  void deleteRemovesTheRememberedRowAndForgetsIt() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("2"), QStringLiteral("2"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"), QStringLiteral("3"));
    testing_support::DoubleClickRow(w.高级表格购进流水, 3);
    Messages messages;
    // No to the question keeps the row.
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(w.高级表格购进流水->RowCount(), 4);
    // A no keeps both the row and the remembered row 3.
    QCOMPARE(w.selectedRow, 3);
    // A click (not a double-click) on another row of the same item: row 3 goes.
    w.高级表格购进流水->SetCursorRow(1);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    // Both delete clicks asked the same untitled question.
    QCOMPARE(messages.Texts(), QStringList({"确定要删除么？", "确定要删除么？"}));
    QVERIFY(messages.All().last().question);
    QCOMPARE(messages.LastTitle(), QString());
    QCOMPARE(w.高级表格购进流水->RowCount(), 3);
    // Rows 1 and 2 (prices 1 and 2) remain. Row 3 (price 3) is the one removed, although the
    // cursor sat on row 1.
    QCOMPARE(w.高级表格购进流水->Text(1, 6), QStringLiteral("1"));
    QCOMPARE(w.高级表格购进流水->Text(2, 6), QStringLiteral("2"));
    // Zero here means no row is remembered any more. The code box still shows 0102.
    QCOMPARE(w.selectedRow, 0);
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0102"));
    // Forgotten: the next "删除" needs a new double-click.
    messages.Clear();
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(),
             QStringList({QStringLiteral("对不起，你没有选择需要删除的数据，请双击选择后，再选择删除")}));
    QCOMPARE(w.高级表格购进流水->RowCount(), 3);
  }

  // A save goes row by row and does not stop at a row the book refuses. Stored rows leave the
  // grid, and only the refused row stays behind.
  void saveWithARefusedMiddleRow() {
    Book book;
    FillBook(book);
    // The book refuses any purchase insert for code 0103, the middle of three rows.
    book.Refuse(QStringLiteral("入库记录"), QStringLiteral("insert"), QStringLiteral("new.物品编码='0103'"));
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("10"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("7.2"), QStringLiteral("3"));
    const QStringList refused = RowTexts(w.高级表格购进流水, 2);
    testing_support::DoubleClickRow(w.高级表格购进流水, 1);
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    // Two messages appear: the untitled question before saving, then one titled failure message
    // for the refused row.
    QCOMPARE(messages.All().size(), 2);
    QVERIFY(messages.All()[0].question);
    QCOMPARE(messages.All()[0].text,
             QStringLiteral("即将添加记录，批量导入，需要一些时间，请检查后确认保存后继续...？"));
    QCOMPARE(messages.All()[0].title, QString());
    QCOMPARE(messages.All()[1].text, QStringLiteral("对不起，保存失败了，请检查"));
    QCOMPARE(messages.All()[1].title, QStringLiteral("温馨提示"));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 2);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 入库记录 where 物品编码='0103'")),
             QStringLiteral("0"));
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='0102'")),
             QStringLiteral("4"));
    // Ledger amounts are price×quantity: 2.5×4 = 10 for 0102 and 7.2×3 = 21.6 for 0201. The
    // refused 0103 has no ledger row at all.
    QCOMPARE(LedgerValue(book, QStringLiteral("0102")), 10.0);
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='0201'")),
             QStringLiteral("3"));
    QCOMPARE(LedgerValue(book, QStringLiteral("0201")), 21.6);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 库存记录 where 物品编码='0103'")),
             QStringLiteral("0"));
    // Only the refused row is left, for correction.
    QCOMPARE(w.高级表格购进流水->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格购进流水, 1), refused);
    // The save forgets the row remembered before it.
    QCOMPARE(w.selectedRow, 0);
    // The stock grid shows the last stored item.
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0201", "清洁用品", "洗手液", "500ml", "瓶", "3", "21.6"}));
  }

  // Two rows of the same item. The first creates the ledger row and the second adds to it:
  // quantity 4+2 = 6, amount 2.5×4 + 4×2 = 18. A save with no failure shows no message after the
  // question.
  void saveStoresTheRowsAsTyped() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    w.组合框供货单位->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    w.日期框入库->setDateTime(QDateTime(QDate(2015, 2, 2), QTime(0, 0)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("4"), QStringLiteral("2"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);  // the question alone: no success message
    QCOMPARE(w.高级表格购进流水->RowCount(), 1);
    // The first row created the ledger row, the second raised it.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='0102'")),
             QStringLiteral("6"));
    QCOMPARE(LedgerValue(book, QStringLiteral("0102")), 18.0);
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0102", "文具", "复印纸", "A4", "包", "6", "18"}));

    // Reads the stored purchase rows directly to check their stored form: the date as text to the
    // second, the apostrophe kept, the price stored as real and the quantity as integer.
    store::ResultSet rs(Db());
    QVERIFY(rs.Open(
        QStringLiteral("select 入库日期,购进单位,物品编码,价格,数量,验收人员,typeof(价格),typeof(数量) "
                       "from 入库记录 order by 入库日期")));
    QCOMPARE(rs.RecordCount(), 2);
    rs.MoveFirst();
    QCOMPARE(rs.Text(0), QStringLiteral("2015-02-01 14:30:12"));
    QCOMPARE(rs.DateTime(QStringLiteral("入库日期")), QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    QCOMPARE(rs.Text(1), QStringLiteral("O'Brien 商贸"));
    QCOMPARE(rs.Text(2), QStringLiteral("0102"));
    QCOMPARE(rs.Real(3), 2.5);
    QCOMPARE(rs.Integer(4), 4);
    QCOMPARE(rs.Text(5), QStringLiteral("张三"));
    QCOMPARE(rs.Text(6), QStringLiteral("real"));
    QCOMPARE(rs.Text(7), QStringLiteral("integer"));
    rs.MoveNext();
    QCOMPARE(rs.Text(0), QStringLiteral("2015-02-02 00:00:00"));
    // A price typed as "4" is still stored as real, 4.0.
    QCOMPARE(rs.Text(6), QStringLiteral("real"));
    QCOMPARE(rs.Real(3), 4.0);
  }

  // 0103 already has a ledger row, so its row needs an update, which the book refuses. 0102 and
  // 0201 have no ledger row yet and are created. The refusal undoes the whole row, purchase
  // included, before the failure message shows.
  void saveWithARefusedLedgerStatement() {
    Book book;
    FillBook(book);
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',1,1)"));
    book.Refuse(QStringLiteral("库存记录"), QStringLiteral("update"));
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("10"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("7"), QStringLiteral("3"));
    SaveWatch watch;
    Click(&w, QStringLiteral("按钮保存"));
    // For each message it shows, the watch notes whether a transaction was open when that message
    // appeared.
    const auto& [shown, openAtMessage] = watch.Stop();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"));
    QCOMPARE(shown[1].title, QString());
    // Rolled back before the message: the row's purchase is gone too.
    QCOMPARE(openAtMessage, QList<bool>({false, false}));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 2);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 入库记录 where 物品编码='0103'")),
             QStringLiteral("0"));
    // The 0103 ledger row keeps its starting quantity of 1.
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='0103'")),
             QStringLiteral("1"));
    // Three ledger rows: the starting 0103 row plus new rows for 0102 and 0201.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 3);
    QCOMPARE(w.高级表格购进流水->RowCount(), 2);
    QCOMPARE(w.高级表格购进流水->Text(1, 1), QStringLiteral("0103"));
    // Corrected or not, the refused row can be saved again once the book takes it.
    book.StopRefusing();
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(w.高级表格购进流水->RowCount(), 1);
    // The second save raises 0103 from 1 to 1+10 = 11, and the grid is left with its header alone.
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='0103'")),
             QStringLiteral("11"));
  }

  // Answering no to the save question stores nothing and leaves both the grid and the remembered
  // row as they were.
  void noToTheQuestionChangesNothing() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    testing_support::DoubleClickRow(w.高级表格购进流水, 1);
    Messages messages;
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 0);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 0);
    QCOMPARE(w.高级表格购进流水->RowCount(), 2);
    QCOMPARE(w.selectedRow, 1);
  }

  // No book rows are needed, because closing must work on an empty window.
  void exitCloses() {
    Book book;
    Opened<StockInWindow> o;
    QVERIFY(o.window.isVisible());
    Click(&o.window, QStringLiteral("按钮退出"));
    QVERIFY(!o.window.isVisible());
  }

  // The batch's amount total follows every change of the grid, to be
  // checked against the supplier's invoice.
  void amountTotalOfTheBatch_data() {
    // Each entry is price×quantity, split at the '×' sign.
    QTest::addColumn<QStringList>("rows");  // price×quantity
    QTest::addColumn<QString>("total");
    QTest::newRow("none") << QStringList{} << "本批合计金额：0.00";
    QTest::newRow("three rows") << QStringList{"2.5×4", "1×10", "7.2×3"} << "本批合计金额：41.60";
    // 0.1×3 + 0.2×3 + 0.7×1 = 0.3+0.6+0.7. In binary floating point this need not be exactly 1.6,
    // but the line must still show 1.60.
    QTest::newRow("tenths that do not add up in binary")
        << QStringList{"0.1×3", "0.2×3", "0.7×1"} << "本批合计金额：1.60";
    // 1234.567×3 = 3703.701, plus 0.005 gives 3703.706, shown rounded to 3703.71.
    QTest::newRow("to the cent") << QStringList{"1234.567×3", "0.005×1"} << "本批合计金额：3703.71";
  }
  // Every row uses item 0102. The total label must show the sum with two decimals and must not
  // overlap any other control.
  void amountTotalOfTheBatch() {
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    auto* line = testing_support::Find<QLabel>(&w, QStringLiteral("标签合计金额"));
    QVERIFY(line);
    for (const QString& row : rows)
      AddRow(w, QStringLiteral("0102"), row.section(u'×', 0, 0), row.section(u'×', 1, 1));
    QCOMPARE(line->text(), total);
    QCOMPARE(Overlapping(&w, line), QStringList());
  }

  // 2.5×4 + 1.25×2 = 12.50. Changing row 2 to quantity 10 gives 10 + 12.5 = 22.50. Deleting row 1
  // leaves 12.50. Saving the rest empties the batch, so the total is 0.00.
  void amountTotalFollowsChangesAndTheSave() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    QLabel* line = w.标签合计金额;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1.25"), QStringLiteral("2"));
    QCOMPARE(line->text(), QStringLiteral("本批合计金额：12.50"));
    testing_support::DoubleClickRow(w.高级表格购进流水, 2);
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("10"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(line->text(), QStringLiteral("本批合计金额：22.50"));
    Messages messages;
    testing_support::DoubleClickRow(w.高级表格购进流水, 1);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(line->text(), QStringLiteral("本批合计金额：12.50"));
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(w.高级表格购进流水->RowCount(), 1);
    QCOMPARE(line->text(), QStringLiteral("本批合计金额：0.00"));
    QCOMPARE(w.标签保存结果->text(), QStringLiteral("已保存 1 行。"));
  }

  // A stock-in that takes goods out (a negative quantity) may be short at
  // the save: its row is named in the line with the figures.
  void reportLineNamesTheShortRow() {
    // Applies the program's style and font so the overlap and cut-off checks measure the text the
    // user sees.
    ui::ApplyLook(*qApp);
    Book book;
    FillBook(book);
    // 0201 starts with 5 in stock, one short of the 6 the fourth row takes out.
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0201',5,10)"));
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("10"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"), QStringLiteral("1"));
    // A price of 0 makes the product 0×-6 = 0, so the negative quantity passes the format check
    // and reaches the save.
    AddRow(w, QStringLiteral("0201"), QStringLiteral("0"), QStringLiteral("-6"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(),
             QStringList({QStringLiteral("即将添加记录，批量导入，需要一些时间，请检查后确认保存后继续...？"),
                          QStringLiteral("编号为0201的物品，库存数量不足，将不再继续保存，")}));
    // The result line counts the three rows stored before the short row. It then names the short
    // row by grid row, code, amount needed and stock held.
    QCOMPARE(w.标签保存结果->text(),
             QStringLiteral("已保存 3 行；第 4 行未保存：0201 库存不足（需要 6，库存 5）"));
    // The short row's amount is 0, so the total reads 0.00 after the save whether or not that row
    // stays in the grid.
    QCOMPARE(w.标签合计金额->text(), QStringLiteral("本批合计金额：0.00"));
    QCOMPARE(Overlapping(&w, w.标签保存结果), QStringList());
    QCOMPARE(testing_support::CutOffTexts(&w), QStringList());
    testing_support::Snapshot(&w, QStringLiteral("stockin_report"));
  }

  // The words of the line for every outcome a row can have; a save that
  // stops names the rows it left.
  void reportWording_data() {
    // The stored ints are cast back to booking::Result in reportWording. The grid there holds
    // 0102, 0201 and 0103 in rows 1 to 3, and the expected wordings name those codes.
    QTest::addColumn<QList<int>>("results");  // booking::Result of each row, in order
    QTest::addColumn<QString>("line");
    using R = booking::Result;
    QTest::newRow("all stored") << QList<int>{int(R::Stored), int(R::Stored)} << "已保存 2 行。";
    QTest::newRow("none") << QList<int>{} << "已保存 0 行。";
    QTest::newRow("refused and failed")
        << QList<int>{int(R::MovementRefused), int(R::Stored), int(R::LedgerFailed)}
        << "已保存 1 行；第 1 行未保存：0102 账本拒绝保存这一行；第 3 行未保存：0103 "
           "库存未能更新，这一行已全部回滚";
    QTest::newRow("stored before") << QList<int>{int(R::Stored), int(R::AlreadyStored)}
                                   << "已保存 1 行；第 2 行此前已保存，这次没有重复保存";
    // A busy book stops the save. The line names every row from the stopped one to the grid's
    // last, here rows 2 to 3.
    QTest::newRow("stopped busy") << QList<int>{int(R::Stored), int(R::Unavailable)}
                                  << "已保存 1 行；第 2 至 3 行未保存：另一处正在保存账本，保存已停止";
    QTest::newRow("stopped unsure at the last row")
        << QList<int>{int(R::Stored), int(R::Stored), int(R::Unsure)}
        << "已保存 2 行；第 3 行未保存：与服务器的连接中断，无法确认是否已保存，保存已停止";
  }
  // Builds the report without a window or book. A three-row grid gives the codes, and a fake
  // booking function returns the chosen result for each row.
  void reportWording() {
    QFETCH(QList<int>, results);
    QFETCH(QString, line);
    ui::Grid batch;
    batch.SetLayout({QStringLiteral("日期"), QStringLiteral("物品编码")}, {60, 60});
    for (const char* code : {"0102", "0201", "0103"}) batch.AppendRow({QString(), QString::fromUtf8(code)});
    registration::SaveReport report(&batch);
    // The callable is handed a grid row and a qint64, which the fake ignores. Rows count from 1,
    // hence results[row - 1].
    const auto book = report.Watch([&results](int row, qint64) {
      booking::Outcome outcome;
      outcome.result = booking::Result(results[row - 1]);
      // Unavailable comes with the Busy fault, which the "stopped busy" wording describes as
      // another place saving the book.
      if (outcome.result == booking::Result::Unavailable) outcome.fault = store::Fault::Busy;
      return outcome;
    });
    // Row by row as the save goes, up to a row that stops it.
    for (int row = 1; row <= int(results.size()); ++row) book(row, 0);
    QCOMPARE(report.Text(), line);
  }

  // The window is snapshotted with a filled batch and a half-entered row, and no text may be cut
  // off by its control.
  void looksRight() {
    ui::ApplyLook(*qApp);  // the program's style and font, as a user sees it
    Book book;
    FillBook(book);
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',12,30)"));
    Opened<StockInWindow> o;
    StockInWindow& w = o.window;
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1.5"), QStringLiteral("10"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("12"), QStringLiteral("2"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2.5"), QStringLiteral("4"));
    // Picks and types without clicking "新增", so the snapshot also shows the entry boxes filled in.
    Pick(&w, QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("2.5"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("6"));
    testing_support::Snapshot(&w, QStringLiteral("stockin"));
    QCOMPARE(testing_support::CutOffTexts(&w), QStringList());
    // Rows alternate white and green, the batch grid's as every grid's.
    for (int row = 1; row <= 3; ++row)
      QCOMPARE(testing_support::RowColour(w.高级表格购进流水, row),
               row % 2 ? QColor(Qt::white) : ui::kGridAlternate);
  }
};

// Widgets need a full application object, which this macro provides once QApplication is included.
QTEST_MAIN(StockInTest)
#include "test_stockin.moc"
