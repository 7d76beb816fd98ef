// The stock-out window: its controls, the checks of "新增" and "修改" with
// the stock test, the remembered row, and the batch save that lowers the
// ledger, tests the stock again inside each row and purges empty rows.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "movements/StockOutWindow.h"
#include "tests/registration_helpers.h"
#include "ui/Combo.h"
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

// Shown by 修改 and 删除 when the grid's cursor row holds a different code from the code box.
const QString kOtherCode = QStringLiteral("编号不同，请双击领用流水表格中要修改的数据，再进行修改..");
// Shown by 新增 when the code box is empty or holds only blanks, the full-width blank included.
const QString kNoCode = QStringLiteral("请输入物品编码，并导入编码信息");
const QString kNoQuantity = QStringLiteral("物品数量，不能为空，请填写后继续...");
// Shown for any quantity that is not plain digits: leading blanks, a leading zero, a sign, a
// decimal point, letters, or a value past 32 bits such as 4294967296.
const QString kBadQuantity = QStringLiteral("对不起，数量格式存在错误，请检查后继续...");
// Shown when the quantity exceeds the ledger stock; an item with no ledger row counts as stock 0.
const QString kShortStock = QStringLiteral("对不起，库存数量不足，请重新录入数量");
// The yes/no question batch save asks first; answering no leaves the book and the grid as they
// were.
const QString kQuestion = QStringLiteral("即将添加记录，批量导入，需要一些时间，请检查后确认保存后继续...？");

// The refusal told for one row at save time; it names the code as the row stored it, blanks
// included.
QString Refused(const QString& code) {
  return QStringLiteral("编号为") + code + QStringLiteral("的物品，库存数量不足，将不再继续保存，");
}

// A row through "查询", or with the code typed by hand when asked.
void AddRow(StockOutWindow& w, const QString& code, const QString& quantity, bool typed = false) {
  if (typed)
    Type(&w, QStringLiteral("编辑框编码_出库"), code);
  else
    Pick(&w, code);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  // 新增 runs the checks; a row that passes goes to the end of the batch grid.
  Click(&w, QStringLiteral("按钮添加"));
}

}  // namespace

class StockOutTest : public QObject {
  Q_OBJECT
 private slots:
  // The picked code is kept in the shared session and would otherwise carry from one test into the
  // next.
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  void layout() {
    Book book;
    FillBook(book);
    StockOutWindow w(TestSession());
    QCOMPARE(w.windowTitle(), QStringLiteral("物品出库出库登记"));
    QCOMPARE(w.size(), QSize(762, 648));
    // Minimum and maximum size are equal, so the window cannot be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const struct {
      QWidget* control;
      QRect where;
    } placed[] = {
        {w.图片框1, {0, 0, 808, 64}},
        {w.分组框3, {7, 66, 745, 120}},
        {w.标签1, {8, 16, 56, 24}},
        {w.日期框出库, {69, 16, 112, 24}},
        {w.标签4, {233, 12, 57, 24}},
        {w.组合框领用部门, {291, 16, 98, 20}},
        {w.标签6, {441, 12, 57, 24}},
        {w.组合框领取人, {499, 16, 94, 20}},
        {w.标签7, {8, 51, 56, 24}},
        {w.编辑框编码_出库, {69, 51, 139, 24}},
        {w.按钮查询, {206, 50, 32, 24}},
        {w.标签10, {8, 86, 49, 16}},
        {w.编辑框类别, {62, 83, 82, 24}},
        {w.标签9, {149, 84, 49, 24}},
        {w.编辑框名称, {206, 84, 116, 24}},
        {w.标签2, {329, 84, 50, 24}},
        {w.编辑框型号, {386, 84, 78, 24}},
        {w.标签3, {476, 84, 49, 24}},
        {w.编辑框单位, {540, 84, 60, 24}},
        {w.标签5, {609, 84, 53, 24}},
        {w.编辑框数量, {662, 84, 73, 24}},
        {w.分组框4, {8, 192, 746, 64}},
        {w.按钮添加, {20, 16, 80, 32}},
        {w.按钮修改, {148, 16, 80, 32}},
        {w.按钮删除, {252, 16, 80, 32}},
        {w.按钮保存, {448, 16, 80, 32}},
        {w.按钮退出, {620, 16, 80, 32}},
        {w.分组框2, {7, 259, 745, 240}},
        {w.高级表格领用流水, {9, 20, 728, 212}},
        {w.分组框1, {7, 505, 745, 109}},
        {w.高级表格库存, {8, 20, 729, 81}},
    };
    // Each control must exist, sit at its rectangle inside its parent, and be found by its object
    // name, which Click and Type rely on.
    for (const auto& p : placed) {
      QVERIFY(p.control);
      QCOMPARE(p.control->geometry(), p.where);
      QCOMPARE(testing_support::Find<QWidget>(&w, p.control->objectName()), p.control);
    }
    const QStringList labels = {w.标签1->text(), w.标签4->text(),  w.标签6->text(),
                                w.标签7->text(), w.标签10->text(), w.标签9->text(),
                                w.标签2->text(), w.标签3->text(),  w.标签5->text()};
    QCOMPARE(labels, QStringList({"领用日期", "领用部门", "领取人员", "物品编码", "物品类别", "物品名称",
                                  "规格型号", "计量单位", "领用数量"}));
    const QStringList buttons = {w.按钮查询->text(), w.按钮添加->text(), w.按钮修改->text(),
                                 w.按钮删除->text(), w.按钮保存->text(), w.按钮退出->text()};
    QCOMPARE(buttons, QStringList({"查询", "新增", "修改", "删除", "批量保存", "退出"}));
    QCOMPARE(w.分组框2->title(), QStringLiteral("本次登记流水"));
    QCOMPARE(w.分组框1->title(), QStringLiteral("产品实时库存"));
    // Every box takes typing; the catalogue fields are shaded grey.
    for (ui::EditBox* box :
         {w.编辑框编码_出库, w.编辑框类别, w.编辑框名称, w.编辑框型号, w.编辑框单位, w.编辑框数量}) {
      QVERIFY(!box->isReadOnly());
      QVERIFY(box->text().isEmpty());
    }
    // The catalogue boxes are shaded grey; the code and quantity boxes stay white.
    for (ui::EditBox* box : {w.编辑框类别, w.编辑框名称, w.编辑框型号, w.编辑框单位})
      QCOMPARE(box->Background(), ui::kLockedGrey);
    QCOMPARE(w.编辑框编码_出库->Background(), QColor(Qt::white));
    QCOMPARE(w.编辑框数量->Background(), QColor(Qt::white));

    ui::Grid* batch = w.高级表格领用流水;
    QCOMPARE(batch->RowCount(), 1);
    QCOMPARE(RowTexts(batch, 0), QStringList({"日期", "物品编码", "物品类别", "物品名称", "规格型号",
                                              "计量单位", "领用数量", "领用部门", "领用人员"}));
    // All nine batch columns start 60 pixels wide.
    for (int c = 0; c < 9; ++c) QCOMPARE(batch->ColumnWidthPx(c), 60);
    QCOMPARE(w.高级表格库存->ColumnCount(), 8);
    QCOMPARE(w.组合框领用部门->count(), 2);
    QCOMPARE(w.组合框领用部门->currentText(), QStringLiteral("办公室"));
    QCOMPARE(w.组合框领取人->count(), 2);
    QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("张三"));
    QVERIFY(!w.图片框1->pixmap().isNull());
    // The date box starts at the current time, allowed to be up to ten minutes off.
    QVERIFY(std::abs(w.日期框出库->dateTime().secsTo(QDateTime::currentDateTime())) < 600);
  }

  // A pick replaces text typed into the code box and fills the item boxes and the stock grid.
  void pickFillsTheItem() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    Type(&w, QStringLiteral("编辑框编码_出库"), QStringLiteral("typed"));
    PickByName(&w, QStringLiteral("洗手"), 1);
    QCOMPARE(w.编辑框编码_出库->text(), QStringLiteral("0201"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("洗手液"));
    QCOMPARE(w.编辑框类别->text(), QStringLiteral("清洁用品"));
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("500ml"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("瓶"));
    // The stock grid row is a running number, the item fields, then the two ledger figures passed
    // to Stock, here 4 and 10.
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0201", "清洁用品", "洗手液", "500ml", "瓶", "4", "10"}));
  }

  // Stock is 5 for 0102 while 0103 has no ledger row, so both stock cases can be tried.
  void addChecks_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");  // empty: the row is added
    QTest::newRow("no code") << ""
                             << "1" << kNoCode;
    QTest::newRow("code of blanks") << " 　"
                                    << "1" << kNoCode;
    QTest::newRow("no quantity") << "0102"
                                 << "" << kNoQuantity;
    QTest::newRow("quantity of blanks") << "0102"
                                        << "  " << kNoQuantity;
    QTest::newRow("blank before 5") << "0102"
                                    << " 5" << kBadQuantity;
    QTest::newRow("05") << "0102"
                        << "05" << kBadQuantity;
    QTest::newRow("+5") << "0102"
                        << "+5" << kBadQuantity;
    QTest::newRow("5.0") << "0102"
                         << "5.0" << kBadQuantity;
    QTest::newRow("2.5") << "0102"
                         << "2.5" << kBadQuantity;
    QTest::newRow("-1") << "0102"
                        << "-1" << kBadQuantity;
    QTest::newRow("abc") << "0102"
                         << "abc" << kBadQuantity;
    QTest::newRow("past 32 bits") << "0102"
                                  << "4294967296" << kBadQuantity;
    QTest::newRow("more than in stock") << "0102"
                                        << "6" << kShortStock;
    // A quantity equal to the stock passes, and so does 0.
    QTest::newRow("the whole stock") << "0102"
                                     << "5"
                                     << "";
    QTest::newRow("0") << "0102"
                       << "0"
                       << "";
    // With no ledger row, 0 passes but 1 is short.
    QTest::newRow("no ledger row, 0") << "0103"
                                      << "0"
                                      << "";
    QTest::newRow("no ledger row, 1") << "0103"
                                      << "1" << kShortStock;
    // A code with blanks inside still finds its item, and the row keeps the code as it was typed.
    QTest::newRow("code typed with blanks") << " 01 02"
                                            << "3"
                                            << "";
  }

  // On a refusal one message with an empty title appears, the grid keeps only its header and both
  // boxes keep what was typed; on success the row is appended and both boxes are emptied.
  void addChecks() {
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    Book book;
    FillBook(book);
    // Stock gives 0102 a quantity of 5 and an amount of 10, so issuing lowers the amount by 2 per
    // unit.
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    Messages messages;
    AddRow(w, code, quantity, true);
    if (message.isEmpty()) {
      QVERIFY(messages.All().isEmpty());
      QCOMPARE(w.高级表格领用流水->RowCount(), 2);
      QCOMPARE(w.高级表格领用流水->Text(1, 1), code);
      QCOMPARE(w.高级表格领用流水->Text(1, 6), quantity);
      QVERIFY(w.编辑框编码_出库->text().isEmpty());
      QVERIFY(w.编辑框数量->text().isEmpty());
    } else {
      QCOMPARE(messages.Texts(), QStringList({message}));
      QCOMPARE(messages.LastTitle(), QString());
      QCOMPARE(w.高级表格领用流水->RowCount(), 1);
      QCOMPARE(w.编辑框编码_出库->text(), code);
      QCOMPARE(w.编辑框数量->text(), quantity);
    }
  }

  // The row takes the date with hour and minute, the chosen department and person, and the item
  // fields from the catalogue.
  void addWritesTheRow() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30)));
    w.组合框领用部门->setCurrentIndex(1);
    w.组合框领取人->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    QCOMPARE(RowTexts(w.高级表格领用流水, 1), QStringList({"2015年2月1日14时30分", "0102", "文具", "复印纸",
                                                           "A4", "包", "3", "后勤'保障部", "李四"}));
    QVERIFY(w.编辑框编码_出库->text().isEmpty());
    QVERIFY(w.编辑框数量->text().isEmpty());
    // The emptied code box names no item, so the item boxes are empty too.
    QCOMPARE(w.编辑框名称->text(), QString());
    // The person box keeps its choice after the add.
    QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("李四"));
    // A code typed by hand brings its own item, never the one before it.
    AddRow(w, QStringLiteral("0201"), QStringLiteral("0"), true);
    QCOMPARE(RowTexts(w.高级表格领用流水, 2).mid(1, 6),
             QStringList({"0201", "清洁用品", "洗手液", "500ml", "瓶", "0"}));
  }

  // The item boxes and the stock grid describe the code in the code box,
  // however it got there.
  void itemBoxesFollowTheCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("item");   // category, name, model, unit
    QTest::addColumn<QStringList>("stock");  // the stock grid's row, empty: none
    QTest::newRow("item with stock") << "0102" << QStringList{"文具", "复印纸", "A4", "包"}
                                     << QStringList{"1", "0102", "文具", "复印纸", "A4", "包", "5", "10"};
    QTest::newRow("item without stock")
        << "0103" << QStringList{"文具", "签字笔", "0.5mm", "支"} << QStringList{};
    QTest::newRow("typed with blanks") << " 01 02" << QStringList{"文具", "复印纸", "A4", "包"}
                                       << QStringList{"1", "0102", "文具", "复印纸", "A4", "包", "5", "10"};
    // An unknown code, part of a code or an empty box each empty the item boxes and cut the stock
    // grid to its header.
    QTest::newRow("no such item") << "0999" << QStringList{"", "", "", ""} << QStringList{};
    QTest::newRow("part of a code") << "01" << QStringList{"", "", "", ""} << QStringList{};
    QTest::newRow("emptied") << "" << QStringList{"", "", "", ""} << QStringList{};
  }
  // 0201 is picked first so the boxes hold another item, then the code is typed key by key and the
  // boxes must follow the final text.
  void itemBoxesFollowTheCode() {
    QFETCH(QString, code);
    QFETCH(QStringList, item);
    QFETCH(QStringList, stock);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    Pick(&w, QStringLiteral("0201"));  // another item first
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("洗手液"));
    // Ctrl+A and Delete clear the box through key events, as a user would.
    QTest::keyClick(w.编辑框编码_出库, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.编辑框编码_出库, Qt::Key_Delete);
    QTest::keyClicks(w.编辑框编码_出库, code);
    QCOMPARE(w.编辑框编码_出库->text(), code);
    QCOMPARE(
        QStringList({w.编辑框类别->text(), w.编辑框名称->text(), w.编辑框型号->text(), w.编辑框单位->text()}),
        item);
    // Without a ledger row the stock grid keeps only its header.
    QCOMPARE(w.高级表格库存->RowCount(), stock.isEmpty() ? 1 : 2);
    if (!stock.isEmpty()) QCOMPARE(RowTexts(w.高级表格库存, 1), stock);
  }

  void loadedRowBringsItsItem() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"));
    Pick(&w, QStringLiteral("0201"));
    // Double-clicking reloads 0102's item and stock even though 0201 was picked last.
    testing_support::DoubleClickRow(w.高级表格领用流水, 1);
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("复印纸"));
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0102", "文具", "复印纸", "A4", "包", "5", "10"}));
  }

  // The double-click loads date, code, item, quantity, department and person; 修改 writes back date,
  // quantity, department and person, while the item fields come from the catalogue.
  void doubleClickLoadsAndChangeWrites() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    Messages messages;
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(0, 0)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 3), QTime(9, 15, 30)));
    w.组合框领用部门->setCurrentIndex(1);
    w.组合框领取人->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0201"), QStringLiteral("2"));
    w.组合框领用部门->setCurrentIndex(0);
    w.组合框领取人->setCurrentIndex(0);
    testing_support::DoubleClickRow(w.高级表格领用流水, 2);
    // The double-clicked row index is remembered, 2 here.
    QCOMPARE(w.selectedRow, 2);
    QCOMPARE(w.日期框出库->dateTime(), QDateTime(QDate(2015, 2, 3), QTime(9, 15, 30)));
    QCOMPARE(w.编辑框编码_出库->text(), QStringLiteral("0201"));
    QCOMPARE(w.编辑框类别->text(), QStringLiteral("清洁用品"));
    QCOMPARE(w.编辑框数量->text(), QStringLiteral("2"));
    QCOMPARE(w.组合框领用部门->currentText(), QStringLiteral("后勤'保障部"));
    QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("李四"));

    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 4), QTime(0, 0)));
    w.组合框领用部门->setCurrentIndex(0);
    w.组合框领取人->setCurrentIndex(0);
    // The name box is edited so the test can show 修改 ignores it.
    w.编辑框名称->setText(QStringLiteral("别的名字"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("4"));
    Click(&w, QStringLiteral("按钮修改"));
    QVERIFY(messages.All().isEmpty());
    // A midnight date shows as the day alone, unlike the 14:30 of the add test.
    QCOMPARE(RowTexts(w.高级表格领用流水, 2), QStringList({"2015年2月4日", "0201", "清洁用品", "洗手液",
                                                           "500ml", "瓶", "4", "办公室", "张三"}));
    QVERIFY(w.编辑框编码_出库->text().isEmpty());
    QVERIFY(w.编辑框数量->text().isEmpty());
  }

  void changeMakesTheChecksOfAdd_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("2.5") << "2.5" << kBadQuantity;
    QTest::newRow("empty") << "" << kNoQuantity;
    QTest::newRow("-1") << "-1" << kBadQuantity;
    QTest::newRow("more than in stock") << "6" << kShortStock;
  }

  // 修改 runs the checks of 新增; a refusal leaves the row as it was and the code box filled.
  void changeMakesTheChecksOfAdd() {
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    const QStringList before = RowTexts(w.高级表格领用流水, 1);
    testing_support::DoubleClickRow(w.高级表格领用流水, 1);
    Messages messages;
    Type(&w, QStringLiteral("编辑框数量"), quantity);
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList({message}));
    QCOMPARE(RowTexts(w.高级表格领用流水, 1), before);
    QCOMPARE(w.编辑框编码_出库->text(), QStringLiteral("0102"));
  }

  void guardsOfChangeAndDelete() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("2"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    const QStringList header = RowTexts(w.高级表格领用流水, 0);
    Messages messages;
    // Nothing double-clicked yet.
    w.高级表格领用流水->SetCursorRow(1);
    Type(&w, QStringLiteral("编辑框编码_出库"), QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("1"));
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(),
             QStringList({QStringLiteral("对不起，你没有选择需要修改的数据，请双击选择后，再进行修改"),
                          QStringLiteral("对不起，你没有选择需要删除的数据，请双击选择后，再选择删除")}));
    for (const ui::Message& m : messages.All()) QCOMPARE(m.title, QStringLiteral("温馨提示"));
    QCOMPARE(RowTexts(w.高级表格领用流水, 0), header);
    messages.Clear();
    // The cursor row holds another item than the code box.
    testing_support::DoubleClickRow(w.高级表格领用流水, 3);
    w.高级表格领用流水->SetCursorRow(2);
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kOtherCode, kOtherCode}));
    messages.Clear();
    // Another row of the same item under the cursor: the remembered row goes.
    w.高级表格领用流水->SetCursorRow(1);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("确定要删除么？")}));
    QCOMPARE(w.高级表格领用流水->RowCount(), 3);
    QCOMPARE(w.高级表格领用流水->Text(2, 1), QStringLiteral("0201"));
    // 0 is the header's index and means no row is remembered.
    QCOMPARE(w.selectedRow, 0);
    messages.Clear();
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(),
             QStringList({QStringLiteral("对不起，你没有选择需要修改的数据，请双击选择后，再进行修改")}));
    // Row 1 still holds quantity 1, so neither refused 修改 touched it.
    QCOMPARE(w.高级表格领用流水->Text(1, 6), QStringLiteral("1"));
  }

  // The whole stock of 5 leaves the ledger at 0 and 0; the question has an empty title.
  void issuingTheWholeStock() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 12.5);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    w.组合框领用部门->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("5"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(messages.All()[0].text, kQuestion);
    QVERIFY(messages.All()[0].question);
    QCOMPARE(messages.All()[0].title, QString());
    // Stored; the grid still shows the ledger row at 0 and 0, and the purge took it.
    QCOMPARE(RowTexts(w.高级表格库存, 1), QStringList({"1", "0102", "文具", "复印纸", "A4", "包", "0", "0"}));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QString());
    QCOMPARE(w.高级表格领用流水->RowCount(), 1);
    store::ResultSet rs(Db());
    QVERIFY(rs.Open(
        QStringLiteral("select 出库日期,物品编码,数量,领用部门,领用人员,typeof(数量) from 出库记录")));
    QCOMPARE(rs.RecordCount(), 1);
    rs.MoveFirst();
    // The stored date keeps its seconds, and the quantity is stored as an integer.
    QCOMPARE(rs.Text(0), QStringLiteral("2015-02-01 14:30:12"));
    QCOMPARE(rs.Text(1), QStringLiteral("0102"));
    QCOMPARE(rs.Integer(2), 5);
    QCOMPARE(rs.Text(3), QStringLiteral("后勤'保障部"));
    QCOMPARE(rs.Text(4), QStringLiteral("张三"));
    QCOMPARE(rs.Text(5), QStringLiteral("integer"));
  }

  // With 5 of 0102, the first row of 3 leaves 2/4; the second row of 3 is short when tested again
  // and refused; 0201 goes from 4/10 to 3/7.5, 2.5 per unit.
  void stockTestedAgainAtSave() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"));
    QCOMPARE(w.高级表格领用流水->RowCount(), 4);
    const QStringList second = RowTexts(w.高级表格领用流水, 2);
    QList<bool> openAtMessage;
    // The handler answers yes to the question and records whether a transaction is open at each
    // message.
    ui::SetMessageHandler([&](const ui::Message&) {
      openAtMessage << InTransaction();
      return true;
    });
    Click(&w, QStringLiteral("按钮保存"));
    ui::SetMessageHandler(nullptr);
    // The question, then the refusal, told once the row's transaction has ended.
    QCOMPARE(openAtMessage, QList<bool>({false, false}));
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 2);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("2/4"));
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QStringLiteral("3/7.5"));
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
    // Stored rows leave the grid; the refused row stays, unchanged.
    QCOMPARE(RowTexts(w.高级表格领用流水, 1), second);
    // Saving again refuses the same row again and stores nothing.
    Messages again;
    again.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(again.Texts(), QStringList({kQuestion, Refused(QStringLiteral("0102"))}));
    QCOMPARE(again.LastTitle(), QString());
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 2);
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
  }

  // A code typed as 01 02 finds item 0102; 3 in stock allows one row of 2, leaving 1/2, and the
  // second row is refused under its stored code.
  void refusalNamesTheCodeAsStored() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 3, 6);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("01 02"), QStringLiteral("2"), true);
    AddRow(w, QStringLiteral("01 02"), QStringLiteral("2"), true);
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList({kQuestion, Refused(QStringLiteral("01 02"))}));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("1/2"));
    QCOMPARE(book.Value(QStringLiteral("select 物品编码 from 出库记录")), QStringLiteral("01 02"));
  }

  // The book refuses the insert of 0103 only: that row is rolled back alone and the rows around it
  // are saved.
  void refusedInsertInTheMiddle() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 5, 10);
    Stock(book, QStringLiteral("0201"), 5, 10);
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"), QStringLiteral("new.物品编码='0103'"));
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"));
    SaveWatch watch;
    Click(&w, QStringLiteral("按钮保存"));
    // SaveWatch returns the messages shown and whether a transaction was open at each.
    const auto& [shown, openAtMessage] = watch.Stop();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QStringLiteral("对不起，保存失败了，请检查"));
    QCOMPARE(shown[1].title, QStringLiteral("温馨提示"));
    QCOMPARE(openAtMessage, QList<bool>({false, false}));  // roll back, then the message
    QVERIFY(!InTransaction());
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 2);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("4/8"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("5/10"));
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QStringLiteral("4/8"));
    // Only the failed 0103 row is left in the grid.
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
    QCOMPARE(w.高级表格领用流水->Text(1, 1), QStringLiteral("0103"));
  }

  // Here the ledger update for 0103 is refused: its movement row is not kept either, and the
  // message differs and has no title.
  void refusedLedgerStatementInTheMiddle() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 5, 10);
    book.Refuse(QStringLiteral("库存记录"), QStringLiteral("update"), QStringLiteral("old.物品编码='0103'"));
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"));
    SaveWatch watch;
    Click(&w, QStringLiteral("按钮保存"));
    const auto& [shown, openAtMessage] = watch.Stop();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"));
    QCOMPARE(shown[1].title, QString());
    QCOMPARE(openAtMessage, QList<bool>({false, false}));  // rolled back before the message
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 2);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 出库记录 where 物品编码='0103'")),
             QStringLiteral("0"));
    // Both 0102 rows around it are saved: 5/10 less 1 and 2 gives 2/4.
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("2/4"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("5/10"));
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
    QCOMPARE(w.高级表格领用流水->Text(1, 1), QStringLiteral("0103"));
  }

  // An empty batch still asks the question and still purges: 0/0 goes, 2/4 stays.
  void emptyBatchStillPurges() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 0, 0);
    Stock(book, QStringLiteral("0103"), 2, 4);
    Opened<StockOutWindow> o;
    Messages messages;
    messages.Answer(true);
    Click(&o.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList({kQuestion}));
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 0);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QString());
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("2/4"));
  }

  // Answering no stores nothing and purges nothing, so the 0/0 row survives.
  void noToTheQuestionChangesNothing() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 0, 0);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("5"));
    Messages messages;
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 0);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("5/10"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("0/0"));
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
  }

  // Once the row-by-row messages are gone, one line under the lists says
  // what the save did; the messages themselves are as they were.
  void reportLineAfterTheSave_data() {
    QTest::addColumn<QStringList>("rows");  // code:quantity
    QTest::addColumn<QString>("refused");   // a code whose movement row the book refuses
    QTest::addColumn<QStringList>("told");  // the messages after the question
    QTest::addColumn<QString>("line");
    QTest::newRow("every row stored")
        << QStringList{"0102:1", "0103:2", "0201:3"} << "" << QStringList{} << "已保存 3 行。";
    // 0201 holds 11: the first 6 leaves 5, so the fourth row needs 6 with 5 left; rows are counted
    // from 1 below the header.
    QTest::newRow("the fourth row short")
        << QStringList{"0102:1", "0103:2", "0201:6", "0201:6"} << "" << QStringList{Refused("0201")}
        << "已保存 3 行；第 4 行未保存：0201 库存不足（需要 6，库存 5）";
    // 0103 is refused by the book at row 2; 0201 at 10 leaves 1, so row 4's 2 is short; two rows
    // are saved.
    QTest::newRow("a refused row and a short row")
        << QStringList{"0102:1", "0103:1", "0201:10", "0201:2"} << "0103"
        << QStringList{"对不起，保存失败了，请检查", Refused("0201")}
        << "已保存 2 行；第 2 行未保存：0103 账本拒绝保存这一行；第 4 行未保存：0201 库存不足（需要 2，库存 "
           "1）";
    // 0201 at 10 leaves 1, 0102 at 5 leaves 0 and 0103 at 5 leaves 0, so rows 2, 4 and 6 are
    // short.
    QTest::newRow("three short rows, two lines")
        << QStringList{"0201:10", "0201:2", "0102:5", "0102:3", "0103:5", "0103:4"} << ""
        << QStringList{Refused("0201"), Refused("0102"), Refused("0103")}
        << "已保存 3 行；第 2 行未保存：0201 库存不足（需要 2，库存 1）；第 4 行未保存：0102 库存不足（需要 "
           "3，库存 "
           "0）；第 6 行未保存：0103 库存不足（需要 4，库存 0）";
  }
  // The report label starts empty, then must hold the line, be visible and overlap no other
  // control.
  void reportLineAfterTheSave() {
    QFETCH(QStringList, rows);
    QFETCH(QString, refused);
    QFETCH(QStringList, told);
    QFETCH(QString, line);
    ui::ApplyLook(*qApp);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 5, 10);
    Stock(book, QStringLiteral("0201"), 11, 22);
    if (!refused.isEmpty())
      book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"),
                  QStringLiteral("new.物品编码='%1'").arg(refused));
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    auto* report = testing_support::Find<QLabel>(&w, QStringLiteral("标签保存结果"));
    QVERIFY(report);
    QVERIFY(report->text().isEmpty());
    for (const QString& row : rows) AddRow(w, row.section(u':', 0, 0), row.section(u':', 1, 1));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList{kQuestion} + told);
    QCOMPARE(report->text(), line);
    QVERIFY(report->isVisible());
    QCOMPARE(Overlapping(&w, report), QStringList());
    testing_support::Snapshot(&w, QStringLiteral("stockout_report_") + QTest::currentDataTag());
    // The next save says what it did in its turn.
    book.StopRefusing();
    book.Exec(QStringLiteral("delete from 库存记录"));
    for (const QString& code : {QStringLiteral("0102"), QStringLiteral("0103"), QStringLiteral("0201")})
      Stock(book, code, 50, 100);
    // left is the number of rows left in the grid, not counting the header.
    const int left = w.高级表格领用流水->RowCount() - 1;
    messages.Clear();
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList{kQuestion});
    QCOMPARE(report->text(), QStringLiteral("已保存 %1 行。").arg(left));
  }

  // A department's people come first in 领取人员, in the order they were
  // entered, the others after them; the person chosen stays chosen.
  void peopleOfTheDepartmentFirst_data() {
    QTest::addColumn<int>("department");
    QTest::addColumn<QStringList>("people");
    QTest::newRow("办公室") << 0 << QStringList{"张三", "李四", "王五", "赵六", "钱七"};
    QTest::newRow("后勤'保障部") << 1 << QStringList{"王五", "赵六", "张三", "李四", "钱七"};
  }
  void peopleOfTheDepartmentFirst() {
    QFETCH(int, department);
    QFETCH(QStringList, people);
    Book book;
    FillBook(book);
    // Two people join the second department and one a third, so that person is last in either
    // order.
    for (const char* person : {"王五", "赵六"})
      book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,'后勤''保障部')"),
                {QString::fromUtf8(person)});
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('钱七','门市部')"));
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    // At first the first department is chosen, and the first of its people.
    QCOMPARE(w.组合框领用部门->currentIndex(), 0);
    QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("张三"));
    // The person chosen before the department changes stays chosen.
    ui::SelectComboItemByText(w.组合框领取人, QStringLiteral("钱七"));
    w.组合框领用部门->setCurrentIndex(department);
    QStringList shown;
    for (int i = 0; i < w.组合框领取人->count(); ++i) shown << w.组合框领取人->itemText(i);
    QCOMPARE(shown, people);
    QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("钱七"));
    // A row takes whoever is chosen, as before.
    Stock(book, QStringLiteral("0102"), 5, 10);
    // Index 0 is the first of the department's people, whom the row stores in column 8.
    w.组合框领取人->setCurrentIndex(0);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"));
    QCOMPARE(w.高级表格领用流水->Text(1, 8), people[0]);
  }

  void looksRight() {
    // Alternating rows: odd rows white, even rows the grid's alternate colour.
    ui::ApplyLook(*qApp);  // the program's style and font, as a user sees it
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 12, 30);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<StockOutWindow> o;
    StockOutWindow& w = o.window;
    AddRow(w, QStringLiteral("0201"), QStringLiteral("2"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"));
    w.组合框领用部门->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("4"));
    Pick(&w, QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("5"));
    testing_support::Snapshot(&w, QStringLiteral("stockout"));
    // No text in the window may be cut off.
    QCOMPARE(testing_support::CutOffTexts(&w), QStringList());
    // Rows alternate white and green, the batch grid's as every grid's.
    for (int row = 1; row <= 3; ++row)
      QCOMPARE(testing_support::RowColour(w.高级表格领用流水, row),
               row % 2 ? QColor(Qt::white) : ui::kGridAlternate);
  }
};

QTEST_MAIN(StockOutTest)
#include "test_stockout.moc"
