// The item catalogue window: listing, the code rule, add, change and delete.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemList.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"

using testing_support::Db;

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::DoubleClickRow;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::Type;

namespace {

// The message the window shows when a change is saved or a delete is tried without a matching
// double-clicked row. It is also the fixed text of 标签8.
const QString kHint = QStringLiteral("修改或删除前，必须双击要处理的记录。");
// One string per item with the fields joined by '|', ordered by 编码, so it compares directly with a
// sorted list in kSeeded's format.
const QString kItems = QStringLiteral(
    "select 编码||'|'||类别||'|'||名称||'|'||规格型号||'|'||计量单位 from 物品编码 order by 编码");

// Runs a query through the store's result set on the test database and returns the first column of
// each row in order; no rows gives an empty list.
QStringList Column(const QString& sql) {
  store::ResultSet rs(Db());
  rs.Open(sql);
  QStringList texts;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) texts << rs.Text(0);
  return texts;
}

// Three categories (one without items), four items, and stock with a
// movement for 0103.
const QStringList kSeeded = {"0101|文具|铅笔|HB|支", "0103|文具|圆珠笔|0.5mm|支",
                             "0201|清洁用品|洗衣粉|1kg|包", "0202|清洁用品|O'Kay 抹布|大|个"};
// Fills the test database: three categories, the four kSeeded items, a stock row and an inbound
// movement for 0103, and a minimum of 5 for 0202. The items are bound as parameters, so the
// apostrophe in O'Kay needs no quoting.
void Seed(Book& book) {
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具'), ('清洁用品'), ('空类')"));
  for (const QString& row : kSeeded) {
    // Every kSeeded entry splits into exactly the five fields the insert binds.
    const QStringList f = row.split(QLatin1Char('|'));
    book.Exec(QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
              {f[0], f[1], f[2], f[3], f[4]});
  }
  // The single stock row lets tests check that adding an item writes no stock and that a delete or
  // code change leaves this row alone.
  book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103', 10, 15.5)"));
  book.Exec(QStringLiteral("insert into 最低库存(物品编码,数量) values ('0202', 5)"));
  book.Exec(
      QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                     "values ('2015-02-01 00:00:00','城东商行','0103',1.55,10,'张三')"));
}

// Waits until the window is exposed, so the later mouse clicks land on laid-out geometry.
void Show(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Grid row 0 is the header, so data starts at row 1; an empty listing gives an empty list.
QStringList GridColumn(const ui::Grid* grid, int column) {
  QStringList texts;
  for (int r = 1; r < grid->RowCount(); ++r) texts << grid->Text(r, column);
  return texts;
}

// Grid row r is model row r-1 because the header is not in the model. Clicking the code column
// must make r the cursor row.
void ClickGridRow(ui::Grid* grid, int row) {
  const QModelIndex index = grid->model()->index(row - 1, 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  QCOMPARE(grid->CursorRow(), row);
}

// Clicks the middle of a top-level item; index 0 is 全部分类 and the rest follow the category table.
void ClickTreeItem(QTreeWidget* tree, int index) {
  QTreeWidgetItem* item = tree->topLevelItem(index);
  QVERIFY(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// True only when all three edit boxes are read-only and grey, the window reports its fields
// locked, and both boxes are disabled.
bool Locked(const ItemCatalogueWindow& w) {
  for (const ui::EditBox* box : {w.编辑框编码, w.编辑框名称, w.编辑框型号})
    if (!box->isReadOnly() || box->Background() != ui::kLockedGrey) return false;
  return w.FieldsLocked() && !w.组合框类别->isEnabled() && !w.组合框单位->isEnabled();
}

// The opposite state: the boxes are writable and white, the code box takes whole numbers only,
// name and model are normal text, and both boxes are enabled.
bool Editing(const ItemCatalogueWindow& w) {
  for (const ui::EditBox* box : {w.编辑框编码, w.编辑框名称, w.编辑框型号})
    if (box->isReadOnly() || box->Background() != QColor(Qt::white)) return false;
  return !w.FieldsLocked() && w.编辑框编码->GetMode() == ui::EditBox::Mode::WholeNumber &&
         w.编辑框名称->GetMode() == ui::EditBox::Mode::Normal &&
         w.编辑框型号->GetMode() == ui::EditBox::Mode::Normal && w.组合框类别->isEnabled() &&
         w.组合框单位->isEnabled();
}

// Types into the three edit boxes by object name. The model defaults to empty, which is why add
// rows expect an empty 规格型号.
void Fill(ItemCatalogueWindow& w, const QString& code, const QString& name, const QString& model = {}) {
  Type(&w, QStringLiteral("编辑框编码"), code);
  Type(&w, QStringLiteral("编辑框名称"), name);
  Type(&w, QStringLiteral("编辑框型号"), model);
}

}  // namespace

class CatalogueTest : public QObject {
  Q_OBJECT
 private slots:
  // Applies the look once for the whole run, before any window is built.
  void initTestCase() { ui::ApplyLook(*static_cast<QApplication*>(QCoreApplication::instance())); }
  // The session outlives each window, so the remembered code is cleared before every test;
  // scenarios 3–5 of doubleClickRequired depend on what it holds.
  void init() { TestSession().remembered.itemCode.clear(); }

  // The seeded window opens with the header row only, the first category chosen, every field
  // locked and the tree filled from 物品类别, before anything is clicked.
  void opensLockedWithAnEmptyGrid() {
    Book book;
    Seed(book);
    ItemCatalogueWindow w(TestSession());
    QCOMPARE(w.windowTitle(), QStringLiteral("物品编码信息管理"));
    QCOMPARE(w.size(), QSize(767, 540));
    QVERIFY(!w.图片框1->pixmap().isNull());
    // A RowCount of 1 is the header row alone: nothing is listed until a tree item or a listing
    // button is clicked.
    QCOMPARE(w.高级表格编码清单->RowCount(), 1);
    QCOMPARE(RowTexts(w.高级表格编码清单, 0),
             QStringList({"序号", "物品编码", "物品名称", "规格型号", "计量单位", "类别", "最低库存"}));
    // The catalogue shows the category and the minimum the picker leaves out.
    QVERIFY(w.高级表格编码清单->ColumnWidthPx(5) > 0);
    QVERIFY(w.高级表格编码清单->ColumnWidthPx(6) > 0);
    // All three seeded categories are offered, including 空类 which has no items, and the first one
    // is chosen.
    QCOMPARE(w.组合框类别->count(), 3);
    QCOMPARE(w.组合框类别->currentText(), QStringLiteral("文具"));
    QCOMPARE(w.组合框单位->currentIndex(), 0);
    // The unit box holds one entry per row of 计量单位, starting on its first entry.
    QCOMPARE(w.组合框单位->count(), book.Count(QStringLiteral("计量单位")));
    QVERIFY(Locked(w));
    QCOMPARE(w.按钮添加->text(), QStringLiteral("添加"));
    QCOMPARE(w.按钮修改->text(), QStringLiteral("修改"));
    QCOMPARE(w.标签5->text(),
             QStringLiteral("编码手工设定，为数字形式，共4位，2+2规则，即主类2位，细类2位。如：0102。"));
    QCOMPARE(w.标签8->text(), kHint);

    // The tree has the bold 全部分类 item first, then one plain item per category in the table's
    // order.
    QCOMPARE(w.树型框1->topLevelItemCount(), 4);
    QStringList tree;
    for (int i = 0; i < 4; ++i) tree << w.树型框1->topLevelItem(i)->text(0);
    QCOMPARE(tree, QStringList({"全部分类", "文具", "清洁用品", "空类"}));
    QVERIFY(w.树型框1->topLevelItem(0)->font(0).bold());
    QVERIFY(!w.树型框1->topLevelItem(1)->font(0).bold());
  }

  // Dropping 物品类别 makes loading the categories fail: exactly one untitled message is shown, the
  // tree keeps only its top item and the category box stays empty.
  void brokenCategoryListIsReported() {
    Book book;
    Seed(book);
    book.Exec(QStringLiteral("drop table 物品类别"));
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    QCOMPARE(messages.Texts(), QStringList{"数据库打开失败"});
    QCOMPARE(messages.LastTitle(), QString());
    QCOMPARE(w.树型框1->topLevelItemCount(), 1);
    QCOMPARE(w.树型框1->topLevelItem(0)->text(0), kAllCategories);
    QCOMPARE(w.组合框类别->count(), 0);
  }

  // Each tree click lists its category; the top item lists every item, and an empty category
  // leaves only the header.
  void treeLists() {
    Book book;
    Seed(book);
    ItemCatalogueWindow w(TestSession());
    Show(w);
    ui::Grid* grid = w.高级表格编码清单;
    // Index 2 is 清洁用品; row 2 shows 0202 with its minimum of 5 from 最低库存 in the last column.
    ClickTreeItem(w.树型框1, 2);
    QCOMPARE(GridColumn(grid, 1), QStringList({"0201", "0202"}));
    QCOMPARE(RowTexts(grid, 2), QStringList({"2", "0202", "O'Kay 抹布", "大", "个", "清洁用品", "5"}));
    ClickTreeItem(w.树型框1, 3);
    QCOMPARE(grid->RowCount(), 1);
    ClickTreeItem(w.树型框1, 0);
    QCOMPARE(GridColumn(grid, 1), QStringList({"0101", "0103", "0201", "0202"}));
    // The serial column counts from 1 again on each listing.
    QCOMPARE(GridColumn(grid, 0), QStringList({"1", "2", "3", "4"}));
    ClickTreeItem(w.树型框1, 1);
    QCOMPARE(GridColumn(grid, 1), QStringList({"0101", "0103"}));
    // A click on the category already chosen lists it afresh.
    book.Exec(QStringLiteral("insert into 物品编码 values ('0104','文具','橡皮','','块')"));
    ClickTreeItem(w.树型框1, 1);
    QCOMPARE(GridColumn(grid, 1), QStringList({"0101", "0103", "0104"}));
    // Keyboard moves list too.
    w.树型框1->setFocus();
    // Moving the current item with the keyboard, here from 文具 down to 清洁用品, lists without a click.
    QTest::keyClick(w.树型框1, Qt::Key_Down);
    QCOMPARE(w.树型框1->currentItem()->text(0), QStringLiteral("清洁用品"));
    QCOMPARE(GridColumn(grid, 1), QStringList({"0201", "0202"}));
  }

  // A category whose text equals kAllCategories becomes the fifth tree item, and clicking it lists
  // all four items (RowCount 5 with the header), so the listing goes by the item's text, not its
  // position.
  void categoryNamedLikeTheTopItemListsEverything() {
    Book book;
    Seed(book);
    book.Exec(QStringLiteral("insert into 物品类别(内容) values ('全部分类')"));
    ItemCatalogueWindow w(TestSession());
    Show(w);
    ClickTreeItem(w.树型框1, 4);
    QCOMPARE(w.树型框1->topLevelItem(4)->text(0), kAllCategories);
    QCOMPARE(w.高级表格编码清单->RowCount(), 5);
  }

  // 全显 ignores the search text; 查找 matches part of a name after removing ASCII and ideographic
  // spaces from the query, lists everything for an empty or all-space query, and so cannot find
  // "O'Kay 抹布" by its full text.
  void showAllAndSearch_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    const QStringList all = {"0101", "0103", "0201", "0202"};
    QTest::newRow("全显") << "按钮全显" << QStringLiteral("笔") << all;
    QTest::newRow("part of names") << "按钮查找" << QStringLiteral("笔") << QStringList({"0101", "0103"});
    QTest::newRow("spaces removed") << "按钮查找" << QStringLiteral(" 笔\u3000")
                                    << QStringList({"0101", "0103"});
    QTest::newRow("empty") << "按钮查找" << QString() << all;
    QTest::newRow("spaces only") << "按钮查找" << QStringLiteral(" \u3000") << all;
    QTest::newRow("apostrophe") << "按钮查找" << QStringLiteral("O'K") << QStringList{"0202"};
    QTest::newRow("name with a space, searched without")
        << "按钮查找" << QStringLiteral("O'Kay 抹布") << QStringList();
    QTest::newRow("no match") << "按钮查找" << QStringLiteral("无此物") << QStringList();
  }
  // Besides the codes, every listed row must be numbered 1, 2, … in order.
  void showAllAndSearch() {
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Book book;
    Seed(book);
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Type(&w, QStringLiteral("编辑框查找名"), text);
    Click(&w, button);
    QCOMPARE(GridColumn(w.高级表格编码清单, 1), codes);
    for (int r = 1; r < w.高级表格编码清单->RowCount(); ++r)
      QCOMPARE(w.高级表格编码清单->Text(r, 0), QString::number(r));
  }

  // A double-click copies the row into the fields and into the session's remembered code, but the
  // fields stay locked.
  void doubleClickFillsTheLockedFields() {
    Book book;
    Seed(book);
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 4);
    QCOMPARE(w.编辑框编码->text(), QStringLiteral("0202"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("O'Kay 抹布"));
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("大"));
    QCOMPARE(w.组合框单位->currentText(), QStringLiteral("个"));
    QCOMPARE(w.组合框类别->currentText(), QStringLiteral("清洁用品"));
    QCOMPARE(TestSession().remembered.itemCode, QStringLiteral("0202"));
    QVERIFY(Locked(w));

    // A unit the box does not hold leaves its selection.
    book.Exec(QStringLiteral("update 物品编码 set 计量单位='罐' where 编码='0101'"));
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 1);
    QCOMPARE(w.组合框单位->currentText(), QStringLiteral("个"));
    QCOMPARE(w.组合框类别->currentText(), QStringLiteral("文具"));

    // A double-click below the last row changes nothing.
    ClickTreeItem(w.树型框1, 1);
    const QPoint below(40, w.高级表格编码清单->viewport()->height() - 5);
    QTest::mouseDClick(w.高级表格编码清单->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(w.编辑框编码->text(), QStringLiteral("0101"));
    QCOMPARE(TestSession().remembered.itemCode, QStringLiteral("0101"));
  }

  // Each code is tried on add and on change. The expected messages pin the check order: length
  // comes before digits. Four full-width digits fail the length check while two pass it and fail
  // the digit check. Inner spaces, ASCII or ideographic, are reported as non-digits.
  void codeRule_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    const QString length = QStringLiteral("对不起，编码长度必须是4位，请检查！");
    const QString digits = QStringLiteral("编码设置必须为纯数字文本！");
    for (bool change : {false, true}) {
      const QString ok = change ? QStringLiteral("修改成功！") : QStringLiteral("保存成功！");
      const char* how = change ? "change " : "add ";
      // Prefixing "add " or "change " keeps the twenty row names unique.
      auto row = [&](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(QString::fromUtf8(how) + QString::fromUtf8(name)));
      };
      row("0102") << change << QStringLiteral("0102") << ok;
      row("9999") << change << QStringLiteral("9999") << ok;
      row("102") << change << QStringLiteral("102") << length;
      row("01020") << change << QStringLiteral("01020") << length;
      row("empty") << change << QString() << length;
      row("four full-width digits") << change << QStringLiteral("０１０２") << length;
      row("01a2") << change << QStringLiteral("01a2") << digits;
      row("inner space") << change << QStringLiteral("01 02") << digits;
      row("inner ideographic space") << change << QStringLiteral("01\u300002") << digits;
      row("two full-width digits") << change << QStringLiteral("０１") << digits;
    }
  }
  // A passing code saves and puts the caption back. A failing one shows only its message, stores
  // nothing, and leaves the button on 保存 with the typed code still editable.
  void codeRule() {
    QFETCH(bool, change);
    QFETCH(QString, code);
    QFETCH(QString, message);
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    QStringList expected = kSeeded;
    // Change path: double-click 0101, enter editing, retype only the code with the same name and
    // model, then save. Category and unit stay 文具 and 支, which the double-click selected.
    if (change) {
      Click(&w, QStringLiteral("按钮全显"));
      DoubleClickRow(w.高级表格编码清单, 1);
      Click(&w, QStringLiteral("按钮修改"));
      Fill(w, code, QStringLiteral("铅笔"), QStringLiteral("HB"));
      Click(&w, QStringLiteral("按钮修改"));
      if (message == QStringLiteral("修改成功！")) expected[0] = code + QStringLiteral("|文具|铅笔|HB|支");
    } else {
      Click(&w, QStringLiteral("按钮添加"));
      Fill(w, code, QStringLiteral("测试品"));
      Click(&w, QStringLiteral("按钮添加"));
      // An add keeps the boxes on their first entries, the category 文具 and the unit 个, and stores
      // an empty model because Fill defaults it.
      if (message == QStringLiteral("保存成功！")) expected << code + QStringLiteral("|文具|测试品||个");
    }
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.LastTitle(), QString());
    // kItems orders by code, and each expected line begins with its four-digit code, so sorting
    // lines them up.
    expected.sort();
    QCOMPARE(Column(kItems), expected);
    QPushButton* button = change ? w.按钮修改 : w.按钮添加;
    const bool passed = message.endsWith(QStringLiteral("成功！"));
    QCOMPARE(button->text(),
             passed ? (change ? QStringLiteral("修改") : QStringLiteral("添加")) : QStringLiteral("保存"));
    if (!passed) {
      QCOMPARE(w.编辑框编码->text(), code);
      QVERIFY(Editing(w));
    }
  }

  // A code already in the table gives two messages, the titled one first, and stops before the
  // blank name is checked; nothing is stored and editing goes on.
  void duplicateCodeShowsTwoMessages() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮添加"));
    Fill(w, QStringLiteral("0201"), QStringLiteral("  "));  // an empty name is not reached
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.All().size(), 2);
    QCOMPARE(messages.All().at(0).text, QStringLiteral("对不起，编号重复，请重新输入！"));
    QCOMPARE(messages.All().at(0).title, QStringLiteral("温馨提示"));
    QCOMPARE(messages.All().at(1).text, QStringLiteral("对不起，编码已经存在，请重新设定！"));
    QCOMPARE(messages.All().at(1).title, QString());
    QCOMPARE(Column(kItems), kSeeded);
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QCOMPARE(w.编辑框编码->text(), QStringLiteral("0201"));
    QVERIFY(Editing(w));
  }

  // A name made only of spaces is refused; inner spaces, apostrophes and the model's leading space
  // are stored exactly as typed.
  void names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("message");
    QTest::newRow("spaces only") << QStringLiteral(" \u3000 ") << QString() << "请输入物品名称！";
    QTest::newRow("inner spaces") << QStringLiteral("签字 笔") << QStringLiteral(" 0.7 mm") << "保存成功！";
    QTest::newRow("apostrophes") << QStringLiteral("Tom's 笔") << QStringLiteral("5'") << "保存成功！";
  }
  void names() {
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(QString, message);
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮添加"));
    // Category index 1 is 清洁用品; the unit at index 2 is read back rather than assumed.
    w.组合框类别->setCurrentIndex(1);
    w.组合框单位->setCurrentIndex(2);
    const QString unit = w.组合框单位->currentText();
    Fill(w, QStringLiteral("0301"), name, model);
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList{message});
    if (message == QStringLiteral("保存成功！")) {
      QCOMPARE(book.Value(QStringLiteral(
                   "select 名称||'|'||规格型号||'|'||类别||'|'||计量单位 from 物品编码 where 编码='0301'")),
               name + QLatin1Char('|') + model + QStringLiteral("|清洁用品|") + unit);
    } else {
      // On refusal the item count is still the seeded four.
      QCOMPARE(book.Count(QStringLiteral("物品编码")), int(kSeeded.size()));
    }
  }

  // Adding after a double-click clears the three texts but keeps both boxes' choices. The saved
  // row is appended to the current 文具 listing even though its category is 清洁用品, and the fields
  // lock again, empty.
  void addAppendsTheRowAndLocks() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    ClickTreeItem(w.树型框1, 1);
    DoubleClickRow(w.高级表格编码清单, 2);
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QVERIFY(Editing(w));
    QCOMPARE(w.编辑框编码->text(), QString());
    QCOMPARE(w.编辑框名称->text(), QString());
    QCOMPARE(w.编辑框型号->text(), QString());
    QCOMPARE(w.组合框单位->currentText(), QStringLiteral("支"));  // the combos keep their choice
    w.组合框类别->setCurrentIndex(1);
    Fill(w, QStringLiteral("0203"), QStringLiteral("洗洁精"), QStringLiteral("500ml"));
    // The minimum typed here shows as 12 in the appended row's last column.
    Type(&w, QStringLiteral("编辑框最低库存"), QStringLiteral("12"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList{"保存成功！"});
    QCOMPARE(w.按钮添加->text(), QStringLiteral("添加"));
    QVERIFY(Locked(w));
    QCOMPARE(w.编辑框编码->text(), QString());
    QCOMPARE(RowTexts(w.高级表格编码清单, 3),
             QStringList({"3", "0203", "洗洁精", "500ml", "支", "清洁用品", "12"}));
    // The one seeded stock row is still the only one: adding an item writes no stock.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);  // no stock row for a new item

    // Moving the category box away first proves the double-click sets it from the row; the session
    // now remembers 0203.
    w.组合框类别->setCurrentIndex(0);
    DoubleClickRow(w.高级表格编码清单, 3);
    QCOMPARE(w.组合框类别->currentText(), QStringLiteral("清洁用品"));
    QCOMPARE(TestSession().remembered.itemCode, QStringLiteral("0203"));
  }

  // When the insert is refused the window reports 保存失败！, stays in editing with the typed texts and
  // lists nothing new.
  void refusedAddKeepsTheFields() {
    Book book;
    Seed(book);
    book.Refuse(QStringLiteral("物品编码"), QStringLiteral("insert"));
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮添加"));
    Fill(w, QStringLiteral("0301"), QStringLiteral("水杯"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList{"保存失败！"});
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QVERIFY(Editing(w));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("水杯"));
    QCOMPARE(w.高级表格编码清单->RowCount(), 1);
  }

  // With no categories or units loaded, an add still succeeds and stores empty category and unit
  // texts; the tree keeps only its top item.
  void emptyListsStoreEmptyTexts() {
    Book book;
    book.Exec(QStringLiteral("delete from 计量单位"));
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    QCOMPARE(w.组合框类别->count(), 0);
    QCOMPARE(w.组合框单位->count(), 0);
    Click(&w, QStringLiteral("按钮添加"));
    Fill(w, QStringLiteral("0101"), QStringLiteral("铅笔"));
    Click(&w, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList{"保存成功！"});
    QCOMPARE(Column(kItems), QStringList{"0101||铅笔||"});
    QCOMPARE(w.树型框1->topLevelItemCount(), 1);
  }

  // While 添加 is in its 保存 state, clicking 修改 puts it back to 添加 and switches 修改 to 保存, leaving the
  // fields cleared.
  void changeWritesTheDoubleClickedItem() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 2);
    Click(&w, QStringLiteral("按钮添加"));  // 修改 puts 添加 back
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(w.按钮修改->text(), QStringLiteral("保存"));
    QCOMPARE(w.按钮添加->text(), QStringLiteral("添加"));
    QVERIFY(Editing(w));
    QCOMPARE(w.编辑框编码->text(), QString());  // 添加 had cleared them
    // Double-clicking while editing fills the fields again and sets the remembered code that the
    // save checks.
    DoubleClickRow(w.高级表格编码清单, 2);
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("圆珠笔"));
    Fill(w, QStringLiteral("0104"), QStringLiteral("中性 笔"), QStringLiteral("0.38"));
    w.组合框类别->setCurrentIndex(1);
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList{"修改成功！"});
    QCOMPARE(w.按钮修改->text(), QStringLiteral("修改"));
    QVERIFY(Editing(w));
    // After a successful change 修改 reads 修改 again but the fields stay editable. The session keeps
    // 0103 while the row shows 0104 with an empty minimum, since 0103 had none.
    QCOMPARE(TestSession().remembered.itemCode, QStringLiteral("0103"));
    QCOMPARE(RowTexts(w.高级表格编码清单, 2),
             QStringList({"2", "0104", "中性 笔", "0.38", "支", "清洁用品", ""}));
    QCOMPARE(Column(kItems), QStringList({"0101|文具|铅笔|HB|支", "0104|清洁用品|中性 笔|0.38|支",
                                          "0201|清洁用品|洗衣粉|1kg|包", "0202|清洁用品|O'Kay 抹布|大|个"}));
    // Stock and movements keep the old code.
    QCOMPARE(book.Value(QStringLiteral("select 物品编码 from 库存记录")), QStringLiteral("0103"));
    QCOMPARE(book.Value(QStringLiteral("select 物品编码 from 入库记录")), QStringLiteral("0103"));

    // The row now shows 0104 while the remembered code is 0103: a second
    // change needs a new double-click.
    messages.Clear();
    // This save is refused with kHint because the remembered 0103 no longer matches the row's
    // 0104, and 修改 stays on 保存 until a new double-click.
    Click(&w, QStringLiteral("按钮修改"));
    Type(&w, QStringLiteral("编辑框名称"), QStringLiteral("再改"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList{kHint});
    QCOMPARE(w.按钮修改->text(), QStringLiteral("保存"));
    DoubleClickRow(w.高级表格编码清单, 2);
    Type(&w, QStringLiteral("编辑框名称"), QStringLiteral("再改"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.LastText(), QStringLiteral("修改成功！"));
    QCOMPARE(book.Value(QStringLiteral("select 名称 from 物品编码 where 编码='0104'")),
             QStringLiteral("再改"));
  }

  // Changing 0101 to a code already in use fails with one message. The table and the grid row keep
  // their old texts, and the button stays on 保存.
  void changeToAnExistingCodeFails() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 1);
    Click(&w, QStringLiteral("按钮修改"));
    Type(&w, QStringLiteral("编辑框编码"), QStringLiteral("0201"));
    Click(&w, QStringLiteral("按钮修改"));
    QCOMPARE(messages.Texts(), QStringList{"修改保存失败！"});
    QCOMPARE(w.按钮修改->text(), QStringLiteral("保存"));
    QCOMPARE(Column(kItems), kSeeded);
    QCOMPARE(RowTexts(w.高级表格编码清单, 1), QStringList({"1", "0101", "铅笔", "HB", "支", "文具", ""}));
  }

  // 修改 (in its 保存 state) and 删除 act only on the row last double-clicked.
  void doubleClickRequired_data() {
    // Scenarios: 0 double-clicks row 3 (0201); 1 then single-clicks row 1; 2 then lists again; 3
    // and 4 inherit 0201 from an earlier window and single-click row 1 or row 3; 5 only
    // single-clicks row 3 with nothing remembered.
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("message");
    const QString deleted = QStringLiteral("指定记录成功删除");
    const QString changed = QStringLiteral("修改成功！");
    for (bool remove : {false, true}) {
      const QString prefix = remove ? QStringLiteral("delete: ") : QStringLiteral("change: ");
      auto row = [&](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(prefix + QString::fromUtf8(name)));
      };
      row("after a double-click") << remove << 0 << (remove ? deleted : changed);
      row("cursor moved to another row") << remove << 1 << kHint;
      row("grid refilled") << remove << 2 << (remove ? QStringLiteral("请选择即将删除的记录！") : kHint);
      row("code from an earlier window") << remove << 3 << kHint;
      row("earlier code, its own row") << remove << 4 << (remove ? deleted : changed);
      row("never double-clicked") << remove << 5 << kHint;
    }
  }
  void doubleClickRequired() {
    QFETCH(bool, remove);
    QFETCH(int, scenario);
    QFETCH(QString, message);
    Book book;
    Seed(book);
    // The earlier window is destroyed when the block ends, but the session it shared still holds
    // 0201 for the next window.
    if (scenario == 3 || scenario == 4) {
      ItemCatalogueWindow earlier(TestSession());
      Show(earlier);
      Click(&earlier, QStringLiteral("按钮全显"));
      DoubleClickRow(earlier.高级表格编码清单, 3);
      QCOMPARE(TestSession().remembered.itemCode, QStringLiteral("0201"));
    }
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮全显"));
    ui::Grid* grid = w.高级表格编码清单;
    switch (scenario) {
      case 0:
        DoubleClickRow(grid, 3);
        break;
      case 1:
        DoubleClickRow(grid, 3);
        ClickGridRow(grid, 1);
        break;
      case 2:
        DoubleClickRow(grid, 3);
        Click(&w, QStringLiteral("按钮全显"));
        break;
      case 3:
        ClickGridRow(grid, 1);
        break;
      case 4:
        ClickGridRow(grid, 3);
        break;
      case 5:
        ClickGridRow(grid, 3);
        break;
    }
    // The cursor can be 0 when no data row is current; max with 1 always reads a data row for the
    // before-and-after comparison.
    const int cursor = grid->CursorRow();
    const QStringList before = RowTexts(grid, std::max(cursor, 1));
    if (remove) {
      // The question comes only where the delete goes ahead.
      if (message == QStringLiteral("指定记录成功删除")) messages.Answer(true);
      Click(&w, QStringLiteral("按钮删除"));
    } else {
      Click(&w, QStringLiteral("按钮修改"));
      Fill(w, QStringLiteral("0209"), QStringLiteral("新名字"));
      Click(&w, QStringLiteral("按钮修改"));
    }
    const QStringList shown = messages.Texts();
    QCOMPARE(shown.last(), message);
    QCOMPARE(messages.LastTitle(), QString());
    QStringList expected = kSeeded;
    if (message == QStringLiteral("指定记录成功删除")) {
      QCOMPARE(shown, QStringList({"确认要删除这一条数据么？", message}));
      // 0201 is kSeeded[2]; serials 1, 2, 4 show that the deleted grid row is removed without
      // renumbering the rest.
      expected.removeAt(2);
      QCOMPARE(grid->RowCount(), 4);
      QCOMPARE(GridColumn(grid, 0), QStringList({"1", "2", "4"}));
    } else if (message == QStringLiteral("修改成功！")) {
      // A change saves whatever the boxes hold: the defaults 文具 and 个 after a single click, or
      // 清洁用品 and 包, which scenario 0's double-click selected.
      expected[2] = QStringLiteral("0209|文具|新名字||个");
      if (scenario == 0) expected[2] = QStringLiteral("0209|清洁用品|新名字||包");
      expected.sort();
      // The changed row is rewritten in place at grid row 3.
      QCOMPARE(grid->Text(3, 1), QStringLiteral("0209"));
    } else {
      QCOMPARE(shown, QStringList{message});  // no question asked before the refusal
      QCOMPARE(RowTexts(grid, std::max(cursor, 1)), before);
    }
    QCOMPARE(Column(kItems), expected);
  }

  void deleteAsksAndKeepsTheLedger() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    // A fresh window has nothing remembered (init cleared it), so 删除 asks for a selection and asks
    // no question.
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList{"请选择即将删除的记录！"});
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 2);
    messages.Clear();
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList{"确认要删除这一条数据么？"});
    // The confirmation is an untitled question; answering no leaves the table and all five grid
    // rows as they were.
    QVERIFY(messages.All().at(0).question);
    QCOMPARE(messages.All().at(0).title, QString());
    QCOMPARE(Column(kItems), kSeeded);
    QCOMPARE(w.高级表格编码清单->RowCount(), 5);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.LastText(), QStringLiteral("指定记录成功删除"));
    QCOMPARE(GridColumn(w.高级表格编码清单, 1), QStringList({"0101", "0201", "0202"}));
    QCOMPARE(book.Count(QStringLiteral("物品编码")), 3);
    // Deleting 0103 leaves its stock and inbound rows in place.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
  }

  // If the table refuses the delete, the answered question is followed by a failure message, and
  // both the grid and the table keep the row.
  void refusedDeleteKeepsTheRow() {
    Book book;
    Seed(book);
    book.Refuse(QStringLiteral("物品编码"), QStringLiteral("delete"));
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮全显"));
    DoubleClickRow(w.高级表格编码清单, 1);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({"确认要删除这一条数据么？", "记录未能删除，请检查..."}));
    QCOMPARE(w.高级表格编码清单->RowCount(), 5);
    QCOMPARE(Column(kItems), kSeeded);
  }

  // 添加 after 修改 leaves 修改 on 保存. 删除 then restores both captions without locking or clearing the
  // fields, and reports the missing selection.
  void buttonCaptions() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮修改"));
    Click(&w, QStringLiteral("按钮添加"));  // leaves 修改 alone
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QCOMPARE(w.按钮修改->text(), QStringLiteral("保存"));
    Click(&w, QStringLiteral("按钮删除"));  // puts both back, fields as they were
    QCOMPARE(w.按钮添加->text(), QStringLiteral("添加"));
    QCOMPARE(w.按钮修改->text(), QStringLiteral("修改"));
    QVERIFY(Editing(w));
    QCOMPARE(messages.Texts(), QStringList{"请选择即将删除的记录！"});
    Click(&w, QStringLiteral("按钮退出"));
    QVERIFY(!w.isVisible());
  }

  // Return in 编辑框名称 neither saves nor shows a message. Return in 编辑框查找名 runs the search and leaves
  // the add in progress and the window open.
  void enterOnlySearches() {
    Book book;
    Seed(book);
    Messages messages;
    ItemCatalogueWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮添加"));
    Fill(w, QStringLiteral("0301"), QStringLiteral("水杯"));
    w.编辑框名称->setFocus();
    QTest::keyClick(w.编辑框名称, Qt::Key_Return);
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(book.Count(QStringLiteral("物品编码")), int(kSeeded.size()));
    w.编辑框查找名->setFocus();
    w.编辑框查找名->setText(QStringLiteral("粉"));
    QTest::keyClick(w.编辑框查找名, Qt::Key_Return);
    QCOMPARE(GridColumn(w.高级表格编码清单, 1), QStringList{"0201"});
    QCOMPARE(w.按钮添加->text(), QStringLiteral("保存"));
    QVERIFY(w.isVisible());
  }

  // Snapshots record the locked and editing layouts. Then every label except the picture must show
  // its whole text.
  void looks() {
    Book book;
    Seed(book);
    ItemCatalogueWindow w(TestSession());
    Show(w);
    ClickTreeItem(w.树型框1, 0);
    testing_support::Snapshot(&w, QStringLiteral("ItemCatalogueWindow-locked"));
    DoubleClickRow(w.高级表格编码清单, 4);
    Click(&w, QStringLiteral("按钮修改"));
    testing_support::Snapshot(&w, QStringLiteral("ItemCatalogueWindow-editing"));
    // Labels hold their whole text: one line within its width, the wrapped
    // hint in the two lines its 31 pixels show.
    for (QLabel* label : w.findChildren<QLabel*>()) {
      // 图片框1 holds a picture, so its text width is not checked.
      if (label == w.图片框1) continue;
      const QFontMetrics metrics = label->fontMetrics();
      // Wrapped labels must need exactly two lines at their current width; the others must fit
      // their text on one line.
      if (label->wordWrap())
        QCOMPARE(label->heightForWidth(label->width()) / metrics.lineSpacing(), 2);
      else
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
    }
  }
};

// QTEST_MAIN builds the QApplication that initTestCase casts the core instance to.
QTEST_MAIN(CatalogueTest)
#include "test_catalogue.moc"
