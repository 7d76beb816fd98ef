// The sales window: its controls, the checks of "新增" and "修改", the
// remembered row, and the batch save with the unit book value as each
// sale's price, the stock tested inside each row and a message per row.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "movements/SalesWindow.h"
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

// Refusal texts the sales window is expected to show, compared word for word; each refused case in
// addChecks expects exactly one of them.
const QString kOtherCode = QStringLiteral("编号不同，请双击销售流水表格中要修改的数据，再进行修改..");
const QString kNoCode = QStringLiteral("请输入物品编码，并导入编码信息");
const QString kNoQuantity = QStringLiteral("物品数量，不能为空，请填写后继续...");
const QString kBadQuantity = QStringLiteral("对不起，数量格式存在错误，请检查后继续...");
const QString kBadAmount = QStringLiteral("对不起，金额格式存在错误，请检查后继续...");
const QString kShortStock = QStringLiteral("对不起，库存数量不足，请重新录入数量");
// The question asked before a batch save; the Messages helper supplies the yes or no answer.
const QString kQuestion =
    QStringLiteral("即将添加销售记录，批量导入需要一些时间，请检查后确认保存后继续...？");
// Shown once for each row stored during a batch save.
const QString kSaved = QStringLiteral("保存成功，库存数据已经更新");

// Message for a row refused at save time because stock ran short, built around the item's code.
QString Refused(const QString& code) {
  return QStringLiteral("编号为") + code + QStringLiteral("的物品，库存数量不足，将不再继续保存，");
}

// Adds one batch row. With typed set, the code is typed into the code box; otherwise Pick chooses
// it. Quantity and amount are then typed and 新增 is pressed, which runs the add checks.
void AddRow(SalesWindow& w, const QString& code, const QString& quantity, const QString& amount,
            bool typed = false) {
  if (typed)
    Type(&w, QStringLiteral("编辑框编码_销售"), code);
  else
    Pick(&w, code);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Type(&w, QStringLiteral("编辑框金额"), amount);
  Click(&w, QStringLiteral("按钮添加"));
}

// 物品价格 of the stored sales, in the order stored.
QList<double> Prices() {
  QList<double> prices;
  // Reads from Db(), the same database the window writes to.
  store::ResultSet rs(Db());
  rs.Open(QStringLiteral("select 物品价格 from 销售记录 order by rowid"));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) prices << rs.Real(0);
  return prices;
}

}  // namespace

class SalesTest : public QObject {
  Q_OBJECT
 private slots:
  // Clears the remembered picked code so that a pick made in one test does not prefill the next
  // window.
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  // Checks the window's fixed size, the position of each control inside its parent, the label and
  // button texts, the empty editable boxes, the batch grid's heading row and column widths, and
  // the defaults of the department list and the date box.
  void layout() {
    Book book;
    FillBook(book);
    SalesWindow w(TestSession());
    QCOMPARE(w.windowTitle(), QStringLiteral("物品销售登记"));
    QCOMPARE(w.size(), QSize(729, 618));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Geometry is relative to each control's parent, so the buttons inside 分组框4 are placed from
    // that box's own corner.
    const struct {
      QWidget* control;
      QRect where;
    } placed[] = {
        {w.图片框1, {8, 8, 808, 64}},       {w.分组框3, {15, 74, 697, 110}},
        {w.标签1, {8, 16, 56, 24}},         {w.日期框出库, {69, 16, 112, 24}},
        {w.标签4, {233, 12, 80, 24}},       {w.组合框领用部门, {339, 16, 98, 20}},
        {w.标签7, {8, 46, 56, 24}},         {w.编辑框编码_销售, {69, 46, 139, 24}},
        {w.按钮查询, {206, 46, 32, 24}},    {w.标签10, {248, 49, 49, 16}},
        {w.编辑框类别, {302, 46, 82, 24}},  {w.标签9, {389, 46, 49, 24}},
        {w.编辑框名称, {446, 46, 116, 24}}, {w.标签2, {13, 78, 50, 24}},
        {w.编辑框型号, {70, 78, 78, 24}},   {w.标签3, {160, 78, 49, 24}},
        {w.编辑框单位, {224, 78, 60, 24}},  {w.标签5, {313, 78, 53, 24}},
        {w.编辑框数量, {374, 78, 73, 24}},  {w.标签6, {481, 78, 56, 24}},
        {w.编辑框金额, {545, 78, 104, 24}}, {w.标签8, {657, 78, 24, 24}},
        {w.分组框4, {15, 187, 697, 53}},    {w.按钮添加, {20, 10, 80, 32}},
        {w.按钮修改, {148, 10, 80, 32}},    {w.按钮删除, {252, 10, 80, 32}},
        {w.按钮保存, {392, 10, 80, 32}},    {w.按钮退出, {564, 10, 80, 32}},
        {w.分组框2, {15, 243, 697, 221}},   {w.高级表格销售流水, {9, 20, 680, 193}},
        {w.分组框1, {15, 473, 697, 109}},   {w.高级表格库存, {8, 20, 681, 81}},
    };
    for (const auto& p : placed) {
      QVERIFY(p.control);
      QCOMPARE(p.control->geometry(), p.where);
      // Looking the control up by its object name must return the same widget, so every name is
      // unique within the window.
      QCOMPARE(testing_support::Find<QWidget>(&w, p.control->objectName()), p.control);
    }
    const QStringList labels = {w.标签1->text(), w.标签4->text(), w.标签7->text(), w.标签10->text(),
                                w.标签9->text(), w.标签2->text(), w.标签3->text(), w.标签5->text(),
                                w.标签6->text(), w.标签8->text()};
    QCOMPARE(labels, QStringList({"销售日期", "销售部门/人", "物品编码", "物品类别", "物品名称", "规格型号",
                                  "计量单位", "销售数量", "销售金额", "元"}));
    const QStringList buttons = {w.按钮查询->text(), w.按钮添加->text(), w.按钮修改->text(),
                                 w.按钮删除->text(), w.按钮保存->text(), w.按钮退出->text()};
    QCOMPARE(buttons, QStringList({"查询", "新增", "修改", "删除", "批量保存", "退出"}));
    QCOMPARE(w.分组框2->title(), QStringLiteral("本次登记流水"));
    QCOMPARE(w.分组框1->title(), QStringLiteral("产品实时库存"));
    for (ui::EditBox* box : {w.编辑框编码_销售, w.编辑框类别, w.编辑框名称, w.编辑框型号, w.编辑框单位,
                             w.编辑框数量, w.编辑框金额}) {
      QVERIFY(!box->isReadOnly());
      QVERIFY(box->text().isEmpty());
    }
    ui::Grid* batch = w.高级表格销售流水;
    // Only the heading row exists: row 0 of the batch grid holds the column names, and data rows
    // start at 1.
    QCOMPARE(batch->RowCount(), 1);
    QCOMPARE(RowTexts(batch, 0), QStringList({"销售日期", "物品编码", "物品类别", "物品名称", "规格型号",
                                              "计量单位", "销售数量", "销售金额", "销售部门"}));
    const QList<int> widths = {80, 70, 70, 70, 70, 60, 60, 80, 80};
    for (int c = 0; c < widths.size(); ++c) QCOMPARE(batch->ColumnWidthPx(c), widths[c]);
    QCOMPARE(w.高级表格库存->ColumnCount(), 8);
    // Two departments are offered, and 办公室 is selected first.
    QCOMPARE(w.组合框领用部门->count(), 2);
    QCOMPARE(w.组合框领用部门->currentText(), QStringLiteral("办公室"));
    QVERIFY(!w.图片框1->pixmap().isNull());
    // The date box starts at the current time, within ten minutes either way.
    QVERIFY(std::abs(w.日期框出库->dateTime().secsTo(QDateTime::currentDateTime())) < 600);
  }

  // Picking the second match for 笔 must fill the boxes with item 0103 and list its ledger row, 7
  // on hand worth 3.5, in the stock grid.
  void pickFillsTheItem() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0103"), 7, 3.5);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    PickByName(&w, QStringLiteral("笔"), 1);
    QCOMPARE(w.编辑框编码_销售->text(), QStringLiteral("0103"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("签字笔"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("支"));
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0103", "文具", "签字笔", "0.5mm", "支", "7", "3.5"}));
  }

  // Each row types a code, a quantity and an amount, and names the one message expected; an empty
  // message means the row is accepted. The book holds 5 of 0102 and no ledger row for 0103.
  void addChecks_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");  // empty: the row is added
    QTest::newRow("no code") << ""
                             << "1"
                             << "12" << kNoCode;
    // A quantity made only of blanks counts as empty, while " 5" below is a format error.
    QTest::newRow("no quantity") << "0102"
                                 << " "
                                 << "12" << kNoQuantity;
    QTest::newRow("quantity with a blank") << "0102"
                                           << " 5"
                                           << "12" << kBadQuantity;
    QTest::newRow("quantity 05") << "0102"
                                 << "05"
                                 << "12" << kBadQuantity;
    QTest::newRow("quantity +5") << "0102"
                                 << "+5"
                                 << "12" << kBadQuantity;
    QTest::newRow("quantity 5.0") << "0102"
                                  << "5.0"
                                  << "12" << kBadQuantity;
    QTest::newRow("quantity -1") << "0102"
                                 << "-1"
                                 << "12" << kBadQuantity;
    // 2147483648 is one past the largest signed 32-bit value, so the quantity must fit in that
    // range.
    QTest::newRow("quantity past 32 bits") << "0102"
                                           << "2147483648"
                                           << "12" << kBadQuantity;
    // The accepted amounts show that whole numbers pass, negative and zero included.
    QTest::newRow("amount 12") << "0102"
                               << "1"
                               << "12"
                               << "";
    QTest::newRow("amount -3") << "0102"
                               << "1"
                               << "-3"
                               << "";
    QTest::newRow("amount 0") << "0102"
                              << "1"
                              << "0"
                              << "";
    QTest::newRow("amount 12.5") << "0102"
                                 << "1"
                                 << "12.5" << kBadAmount;
    QTest::newRow("amount empty") << "0102"
                                  << "1"
                                  << "" << kBadAmount;
    QTest::newRow("amount 012") << "0102"
                                << "1"
                                << "012" << kBadAmount;
    QTest::newRow("amount with a blank") << "0102"
                                         << "1"
                                         << " 12" << kBadAmount;
    // 4294967296 is 2^32, which is refused.
    QTest::newRow("amount past 32 bits") << "0102"
                                         << "1"
                                         << "4294967296" << kBadAmount;
    // Quantity 9 exceeds the 5 in stock, yet the amount message is the one shown, so the amount is
    // checked before the stock.
    QTest::newRow("bad amount before the stock") << "0102"
                                                 << "9"
                                                 << "1.5" << kBadAmount;
    QTest::newRow("more than in stock") << "0102"
                                        << "6"
                                        << "12" << kShortStock;
    // A quantity equal to the stock passes; only more than 5 is refused.
    QTest::newRow("the whole stock") << "0102"
                                     << "5"
                                     << "12"
                                     << "";
    // With no ledger row the stock counts as zero, so a quantity of 0 passes and 1 is short.
    QTest::newRow("no ledger row, 0") << "0103"
                                      << "0"
                                      << "0"
                                      << "";
    QTest::newRow("no ledger row, 1") << "0103"
                                      << "1"
                                      << "5" << kShortStock;
  }

  // On acceptance: no message, one data row with the typed quantity and amount in columns 6 and 7,
  // and the code, quantity and amount boxes cleared. On refusal: a single untitled message, no row
  // added, and the typed amount left in its box.
  void addChecks() {
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    Messages messages;
    AddRow(w, code, quantity, amount, true);
    if (message.isEmpty()) {
      QVERIFY(messages.All().isEmpty());
      QCOMPARE(w.高级表格销售流水->RowCount(), 2);
      QCOMPARE(w.高级表格销售流水->Text(1, 6), quantity);
      QCOMPARE(w.高级表格销售流水->Text(1, 7), amount);
      QVERIFY(w.编辑框编码_销售->text().isEmpty());
      QVERIFY(w.编辑框数量->text().isEmpty());
      QVERIFY(w.编辑框金额->text().isEmpty());
    } else {
      QCOMPARE(messages.Texts(), QStringList({message}));
      QCOMPARE(messages.LastTitle(), QString());
      QCOMPARE(w.高级表格销售流水->RowCount(), 1);
      QCOMPARE(w.编辑框金额->text(), amount);
    }
  }

  // Adds two rows with different dates and departments, then loads the first back with a
  // double-click. It shows that 修改 keeps the row's date but takes the new quantity, amount and
  // department.
  void addLoadChangeRoundTrip() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    Messages messages;
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 0)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"), QStringLiteral("30"));
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 2), QTime(0, 0)));
    w.组合框领用部门->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("8"));
    // A time of 14:00 shows the hour, while the midnight date in row 2 shows the day alone.
    QCOMPARE(RowTexts(w.高级表格销售流水, 1),
             QStringList({"2015年2月1日14时", "0102", "文具", "复印纸", "A4", "包", "2", "30", "办公室"}));
    QCOMPARE(RowTexts(w.高级表格销售流水, 2), QStringList({"2015年2月2日", "0201", "清洁用品", "洗手液",
                                                           "500ml", "瓶", "1", "8", "后勤'保障部"}));
    // Set before loading, so the check below proves the double-click brings back the row's own
    // department, 办公室.
    w.组合框领用部门->setCurrentIndex(1);
    testing_support::DoubleClickRow(w.高级表格销售流水, 1);
    // selectedRow records which batch row 修改 and 删除 act on.
    QCOMPARE(w.selectedRow, 1);
    QCOMPARE(w.日期框出库->dateTime(), QDateTime(QDate(2015, 2, 1), QTime(14, 0)));
    QCOMPARE(w.编辑框编码_销售->text(), QStringLiteral("0102"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("复印纸"));
    QCOMPARE(w.编辑框数量->text(), QStringLiteral("2"));
    QCOMPARE(w.编辑框金额->text(), QStringLiteral("30"));
    QCOMPARE(w.组合框领用部门->currentText(), QStringLiteral("办公室"));
    // "修改" without other changes leaves the row as it was.
    const QStringList before = RowTexts(w.高级表格销售流水, 1);
    // 修改 with unchanged boxes writes the same values back and clears the boxes.
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(RowTexts(w.高级表格销售流水, 1), before);
    QVERIFY(w.编辑框编码_销售->text().isEmpty());
    QVERIFY(w.编辑框金额->text().isEmpty());
    // Quantity, amount and department change; the date column does not.
    testing_support::DoubleClickRow(w.高级表格销售流水, 1);
    // A new date is set, but the row's date column stays at 2015年2月1日14时.
    w.日期框出库->setDateTime(QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
    w.组合框领用部门->setCurrentIndex(1);
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("4"));
    // -3 is an accepted amount, as in addChecks.
    Type(&w, QStringLiteral("编辑框金额"), QStringLiteral("-3"));
    Click(&w, QStringLiteral("按钮修改"));
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(RowTexts(w.高级表格销售流水, 1), QStringList({"2015年2月1日14时", "0102", "文具", "复印纸", "A4",
                                                           "包", "4", "-3", "后勤'保障部"}));
  }

  // A code typed after "新增" brings its own item into the row, never the
  // item of the row before.
  void typedCodeBringsItsOwnItem() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    Messages messages;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"), QStringLiteral("30"));
    // After the add, the boxes are cleared and the stock grid holds only its heading row.
    QCOMPARE(w.编辑框名称->text(), QString());
    QCOMPARE(w.高级表格库存->RowCount(), 1);
    // 0103 has no ledger row, so only a quantity of 0 passes the stock check.
    AddRow(w, QStringLiteral("0103"), QStringLiteral("0"), QStringLiteral("0"), true);
    QVERIFY(messages.All().isEmpty());
    // Columns 1 to 5 hold the code, category, name, model and unit, all of them from 0103.
    QCOMPARE(RowTexts(w.高级表格销售流水, 2).mid(1, 5),
             QStringList({"0103", "文具", "签字笔", "0.5mm", "支"}));
    // A code of no item empties the boxes and the stock grid.
    Pick(&w, QStringLiteral("0102"));
    QCOMPARE(w.高级表格库存->RowCount(), 2);
    // No item with code 0999 exists, so every item box and the stock grid's data rows are cleared.
    Type(&w, QStringLiteral("编辑框编码_销售"), QStringLiteral("0999"));
    QCOMPARE(
        QStringList({w.编辑框类别->text(), w.编辑框名称->text(), w.编辑框型号->text(), w.编辑框单位->text()}),
        QStringList({"", "", "", ""}));
    QCOMPARE(w.高级表格库存->RowCount(), 1);
  }

  // Each row breaks one check of 新增; 修改 must give the same message.
  void changeMakesTheChecksOfAdd_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("quantity 2.5") << "2.5"
                                  << "10" << kBadQuantity;
    QTest::newRow("empty quantity") << ""
                                    << "10" << kNoQuantity;
    QTest::newRow("amount 12.5") << "2"
                                 << "12.5" << kBadAmount;
    QTest::newRow("more than in stock") << "6"
                                        << "10" << kShortStock;
  }

  // Loads a valid row, types a bad quantity or amount and presses 修改. Exactly that case's message
  // must appear, and the batch row must stay unchanged.
  void changeMakesTheChecksOfAdd() {
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"), QStringLiteral("30"));
    const QStringList before = RowTexts(w.高级表格销售流水, 1);
    testing_support::DoubleClickRow(w.高级表格销售流水, 1);
    Messages messages;
    Type(&w, QStringLiteral("编辑框数量"), quantity);
    Type(&w, QStringLiteral("编辑框金额"), amount);
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList({message}));
    QCOMPARE(RowTexts(w.高级表格销售流水, 1), before);
  }

  // Moving the cursor alone does not select a row, so both 修改 and 删除 refuse with messages titled
  // 温馨提示. Next, with row 2 loaded by double-click but the cursor on row 1, 删除 gives kOtherCode.
  // Finally, with the cursor back on row 2 and the question answered yes, row 2 is deleted and
  // selectedRow returns to 0.
  void guardsOfChangeAndDelete() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("5"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("5"));
    Messages messages;
    w.高级表格销售流水->SetCursorRow(1);
    Type(&w, QStringLiteral("编辑框编码_销售"), QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("1"));
    Type(&w, QStringLiteral("编辑框金额"), QStringLiteral("1"));
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(),
             QStringList({QStringLiteral("对不起，你没有选择需要修改的数据，请双击选择后，再进行修改"),
                          QStringLiteral("对不起，你没有选择需要删除的数据，请双击选择后，再选择删除")}));
    for (const ui::Message& m : messages.All()) QCOMPARE(m.title, QStringLiteral("温馨提示"));
    messages.Clear();
    testing_support::DoubleClickRow(w.高级表格销售流水, 2);
    w.高级表格销售流水->SetCursorRow(1);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kOtherCode}));
    messages.Clear();
    w.高级表格销售流水->SetCursorRow(2);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("确定要删除么？")}));
    // The heading row and the first data row remain.
    QCOMPARE(w.高级表格销售流水->RowCount(), 2);
    QCOMPARE(w.selectedRow, 0);
    QCOMPARE(RowTexts(w.高级表格销售流水, 0).first(), QStringLiteral("销售日期"));
  }

  // 3 on hand worth 10 gives a unit value of 10/3 = 3.3333, stored as a price rounded to 3.33. The
  // ledger loses the unrounded 3.3333, so 10 − 3.3333 = 6.666666666667 remains on 2 units. The
  // quantity is stored as an integer, the price and amount as reals, and the date with its
  // seconds.
  void priceIsTheUnitBookValue() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 3, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    w.日期框出库->setDateTime(QDateTime(QDate(2015, 2, 1), QTime(14, 30, 12)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("5"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    // The first message is the question and the second the saved notice; neither has a title.
    QCOMPARE(messages.Texts(), QStringList({kQuestion, kSaved}));
    QVERIFY(messages.All()[0].question);
    QCOMPARE(messages.All()[0].title, QString());
    QCOMPARE(messages.All()[1].title, QString());
    store::ResultSet rs(Db());
    QVERIFY(
        rs.Open(QStringLiteral("select 销售日期,物品编码,数量,物品价格,销售金额,销售部门,"
                               "typeof(数量),typeof(物品价格),typeof(销售金额) from 销售记录")));
    QCOMPARE(rs.RecordCount(), 1);
    rs.MoveFirst();
    QCOMPARE(rs.Text(0), QStringLiteral("2015-02-01 14:30:12"));
    QCOMPARE(rs.Text(1), QStringLiteral("0102"));
    QCOMPARE(rs.Integer(2), 1);
    QCOMPARE(rs.Real(3), 3.33);
    QCOMPARE(rs.Real(4), 5.0);
    QCOMPARE(rs.Text(5), QStringLiteral("办公室"));
    QCOMPARE(rs.Text(6), QStringLiteral("integer"));
    QCOMPARE(rs.Text(7), QStringLiteral("real"));
    QCOMPARE(rs.Text(8), QStringLiteral("real"));
    // The ledger keeps the fractions of the unit value.
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("2/6.666666666667"));
    QCOMPARE(RowTexts(w.高级表格库存, 1),
             QStringList({"1", "0102", "文具", "复印纸", "A4", "包", "2", "6.666666666667"}));
    // Every row was saved, so only the heading row is left in the batch.
    QCOMPARE(w.高级表格销售流水->RowCount(), 1);
  }

  void priceWithoutStockIsZero() {
    Book book;
    FillBook(book);
    // 4 worth 10 gives the first row a unit value of 2.5, and selling all 4 leaves 0 on hand worth
    // 0.
    Stock(book, QStringLiteral("0102"), 4, 10);
    Stock(book, QStringLiteral("0201"), 0, 0);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    // An item with stock, then one with no ledger row, then one with nothing
    // on hand: the later prices are 0, not carried over from the first.
    AddRow(w, QStringLiteral("0102"), QStringLiteral("4"), QStringLiteral("20"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("0"), QStringLiteral("0"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("0"), QStringLiteral("0"));
    // The same code again after it has run out; its price is 0 as well.
    AddRow(w, QStringLiteral("0102"), QStringLiteral("0"), QStringLiteral("0"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    // Each of the four rows is saved and announced, zero quantities included.
    QCOMPARE(messages.Texts(), QStringList({kQuestion, kSaved, kSaved, kSaved, kSaved}));
    QCOMPARE(Prices(), QList<double>({2.5, 0, 0, 0}));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QString());  // 0 and 0, purged
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QString());
    // The save deletes ledger rows whose quantity and value are both zero, here all of them.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 0);
  }

  // 0102 has 5 worth 10. The first row sells 3 at a unit value of 2, leaving 2 worth 4. The second
  // row's 3 exceeds that and is refused, even though both passed 新增 against the full 5. 0201 has 4
  // worth 10 and sells 1 at 2.5, leaving 3 worth 7.5.
  void stockTestedInsideEachRow() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"), QStringLiteral("9"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"), QStringLiteral("9"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("4"));
    const QStringList second = RowTexts(w.高级表格销售流水, 2);
    // Stop yields the messages shown while watching and, for each, the flag compared below as
    // openAtMessage.
    SaveWatch watch;
    Click(&w, QStringLiteral("按钮保存"));
    const auto& [shown, openAtMessage] = watch.Stop();
    QStringList texts;
    for (const ui::Message& m : shown) texts << m.text;
    QCOMPARE(texts, QStringList({kQuestion, kSaved, Refused(QStringLiteral("0102")), kSaved}));
    QCOMPARE(shown[2].title, QString());
    // The refusal is told once its row's transaction has ended.
    QCOMPARE(openAtMessage, QList<bool>({false, false, false, false}));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 2);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("2/4"));
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QStringLiteral("3/7.5"));
    QCOMPARE(Prices(), QList<double>({2, 2.5}));
    // Only the refused row stays in the batch, now at row 1.
    QCOMPARE(w.高级表格销售流水->RowCount(), 2);
    QCOMPARE(RowTexts(w.高级表格销售流水, 1), second);
  }

  // After the per-row messages, the line under the lists says what the save did.
  void reportLineAfterTheSave_data() {
    // Each row string is code:quantity:amount. In the second case 0102 has 5; the first row takes
    // 3, so the second row needs 3 while 2 remain, and it is reported as row 2.
    QTest::addColumn<QStringList>("rows");  // code:quantity:amount
    QTest::addColumn<QStringList>("told");  // the messages after the question
    QTest::addColumn<QString>("line");
    QTest::newRow("every row stored")
        << QStringList{"0102:3:9", "0201:1:4"} << QStringList{kSaved, kSaved} << "已保存 2 行。";
    QTest::newRow("the second row short") << QStringList{"0102:3:9", "0102:3:9", "0201:1:4"}
                                          << QStringList{kSaved, Refused(QStringLiteral("0102")), kSaved}
                                          << "已保存 2 行；第 2 行未保存：0102 库存不足（需要 3，库存 2）";
  }
  // Saves the batch and checks the report label's text, that the label overlaps no other control
  // and that no text in the window is cut off, then takes a snapshot.
  void reportLineAfterTheSave() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, told);
    QFETCH(QString, line);
    // The look is applied so that the overlap and cut-off checks measure with the program's style
    // and font.
    ui::ApplyLook(*qApp);
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    auto* report = testing_support::Find<QLabel>(&w, QStringLiteral("标签保存结果"));
    QVERIFY(report);
    for (const QString& row : rows)
      AddRow(w, row.section(u':', 0, 0), row.section(u':', 1, 1), row.section(u':', 2, 2));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList{kQuestion} + told);
    QCOMPARE(report->text(), line);
    QCOMPARE(Overlapping(&w, report), QStringList());
    QCOMPARE(testing_support::CutOffTexts(&w), QStringList());
    testing_support::Snapshot(&w, QStringLiteral("sales_report_") + QTest::currentDataTag());
  }

  // 8 worth 16 gives a unit value of 2. The first 5 leave 3 worth 6, and the second 5 is refused.
  void stockNeverBelowZero() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 8, 16);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("5"), QStringLiteral("20"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("5"), QStringLiteral("20"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("3/6"));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 1);
    // A second press stores nothing twice: only the refused row is left.
    messages.Clear();
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList({kQuestion, Refused(QStringLiteral("0102"))}));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("3/6"));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 1);
  }

  // The book refuses the insert of the 0103 sale. The rows before and after it are still saved,
  // 0103's ledger stays at 5/10, and the failed row stays in the batch.
  void refusedInsertInTheMiddle() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 5, 10);
    Stock(book, QStringLiteral("0201"), 5, 10);
    book.Refuse(QStringLiteral("销售记录"), QStringLiteral("insert"), QStringLiteral("new.物品编码='0103'"));
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("3"));
    Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(),
             QStringList({kQuestion, kSaved, QStringLiteral("对不起，保存失败了，请检查"), kSaved}));
    QCOMPARE(messages.All()[2].title, QStringLiteral("温馨提示"));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 2);
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("5/10"));
    // 0201 sold one unit at a unit value of 2: 5−1 = 4 and 10−2 = 8.
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QStringLiteral("4/8"));
    QCOMPARE(w.高级表格销售流水->RowCount(), 2);
    QCOMPARE(w.高级表格销售流水->Text(1, 1), QStringLiteral("0103"));
  }

  // When the ledger update for 0103 is refused, that row's sale insert is rolled back too, so no
  // 0103 sale exists. The two 0102 rows take 1 each at a unit value of 2: 5−2 = 3 and 10−4 = 6.
  void refusedLedgerStatementInTheMiddle() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 5, 10);
    book.Refuse(QStringLiteral("库存记录"), QStringLiteral("update"), QStringLiteral("old.物品编码='0103'"));
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0103"), QStringLiteral("1"), QStringLiteral("3"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("3"));
    SaveWatch watch;
    Click(&w, QStringLiteral("按钮保存"));
    const auto& [shown, openAtMessage] = watch.Stop();
    QStringList texts;
    for (const ui::Message& m : shown) texts << m.text;
    QCOMPARE(texts, QStringList({kQuestion, kSaved,
                                 QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"), kSaved}));
    QCOMPARE(openAtMessage, QList<bool>({false, false, false, false}));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 2);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 销售记录 where 物品编码='0103'")),
             QStringLiteral("0"));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("3/6"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("5/10"));
    QCOMPARE(w.高级表格销售流水->RowCount(), 2);
    QCOMPARE(w.高级表格销售流水->Text(1, 1), QStringLiteral("0103"));
  }

  // With no rows, the question is still asked, and after yes the 0/0 ledger row is purged. No
  // saved message follows, since nothing is stored.
  void emptyBatchStillPurges() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 0, 0);
    Opened<SalesWindow> o;
    Messages messages;
    messages.Answer(true);
    Click(&o.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts(), QStringList({kQuestion}));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 0);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 0);
  }

  // Answering no stops before any work: only the question is shown, nothing is stored, the 0/0
  // ledger row of 0103 is not purged and the batch row stays.
  void noToTheQuestionChangesNothing() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    Stock(book, QStringLiteral("0103"), 0, 0);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0102"), QStringLiteral("1"), QStringLiteral("3"));
    Messages messages;
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 0);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 2);
    QCOMPARE(w.高级表格销售流水->RowCount(), 2);
  }

  // Fills the boxes with a fourth row's data without adding it, so the snapshot shows a filled
  // form above a batch of three rows.
  void looksRight() {
    ui::ApplyLook(*qApp);  // the program's style and font, as a user sees it
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 12, 30);
    Stock(book, QStringLiteral("0201"), 4, 10);
    Opened<SalesWindow> o;
    SalesWindow& w = o.window;
    AddRow(w, QStringLiteral("0201"), QStringLiteral("2"), QStringLiteral("16"));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("3"), QStringLiteral("12"));
    w.组合框领用部门->setCurrentIndex(1);
    AddRow(w, QStringLiteral("0102"), QStringLiteral("4"), QStringLiteral("-3"));
    Pick(&w, QStringLiteral("0102"));
    Type(&w, QStringLiteral("编辑框数量"), QStringLiteral("5"));
    Type(&w, QStringLiteral("编辑框金额"), QStringLiteral("20"));
    testing_support::Snapshot(&w, QStringLiteral("sales"));
    QCOMPARE(testing_support::CutOffTexts(&w), QStringList());
    // Rows alternate white and green, the batch grid's as every grid's.
    for (int row = 1; row <= 3; ++row)
      QCOMPARE(testing_support::RowColour(w.高级表格销售流水, row),
               row % 2 ? QColor(Qt::white) : ui::kGridAlternate);
  }
};

QTEST_MAIN(SalesTest)
#include "test_sales.moc"
