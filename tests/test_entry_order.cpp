// Lists that come "in the order of the rows" come in the order the rows were
// entered, never in the order of some index. Every book here is filled so
// that entry order and the order of the texts' bytes differ.
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "queries/CurrentStockWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "store/statements/Reference.h"
#include "tests/support/Fixture.h"
#include "ui/Combo.h"
#include "ui/ReportList.h"
#include "users/LoginWindow.h"

using testing_support::Db;

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;

namespace {

// In UTF-8 乙 (E4..) sorts before 甲 (E7..), 张 (E5..) before 李 (E6..).
const QStringList kEntered = {"甲方", "乙方"};
const QStringList kPeople = {"李四", "张三"};

QStringList Items(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

// A ReportList has no header row, so rows are read from 0.
QStringList Column(const ui::ReportList* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->topLevelItemCount(); ++row) texts << list->Text(row, column);
  return texts;
}

// A grid keeps its header in row 0, so data rows start at 1.
QStringList GridColumn(const ui::Grid* grid, int column) {
  QStringList texts;
  for (int row = 1; row < grid->RowCount(); ++row) texts << grid->Text(row, column);
  return texts;
}

// Compares only the tail, so any entries listed before the ones added here do not affect the
// check.
QStringList Last(const QStringList& texts, qsizetype n) {
  return texts.mid(texts.size() - n);
}

// People are inserted one statement at a time in kPeople order, which is the reverse of their byte
// order.
void EnterPeople(Book& book) {
  for (const QString& name : kPeople)
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,'办公室')"), {name});
}

// Catalogue entered 0301, 0101, 0201; ledger rows entered 0201, 0101, 0301.
void EnterItems(Book& book) {
  // 纸品 is entered before 文具, which is the reverse of their byte order.
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('纸品'),('文具')"));
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0301','文具','铅笔','HB','支'),('0101','文具','橡皮','大','块'),"
                     "('0201','纸品','笔记本','A5','本')"));
  // Ledger rows are entered in an order different from the catalogue's, so a listing that followed
  // the ledger would show 0201 first.
  book.Exec(QStringLiteral(
      "insert into 库存记录(物品编码,数量,金额) values ('0201',1,1),('0101',2,2),('0301',3,3)"));
}

}  // namespace

class EntryOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void listTablesFillCombosInEntryOrder_data() {
    QTest::addColumn<QString>("table");
    for (const char* table : {"供货单位", "物品类别", "所属单位", "计量单位"})
      QTest::newRow(table) << QString::fromUtf8(table);
  }
  void listTablesFillCombosInEntryOrder() {
    QFETCH(QString, table);
    Book book;
    for (const QString& entry : kEntered)
      book.Exec(QStringLiteral("insert into ") + table + QStringLiteral("(内容) values (?)"), {entry});
    QComboBox combo;
    ui::AppendItems(&combo, store::ListEntries(Db(), table));
    QCOMPARE(Last(Items(combo), 2), kEntered);
  }

  // The reported case: the receivers came in the order of the name index.
  void personnelFillCombosInEntryOrder() {
    Book book;
    EnterPeople(book);
    QComboBox combo;
    ui::AppendItems(&combo, store::PersonnelNames(Db()));
    // The whole list is compared, not just its tail. Only the two entered names may appear, in the
    // order they went in.
    QCOMPARE(Items(combo), kPeople);
  }

  void loginNamesInEntryOrder() {
    Book book;
    for (const QString& name : kPeople)
      book.Exec(
          QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,'办公室','x','一般操作员')"),
          {name});
    LoginWindow login(TestSession());
    // admin leads the list, followed by the users in entry order.
    QCOMPARE(Items(*login.组合框登录名), QStringList({"admin"}) + kPeople);
  }

  void basicInfoListsInEntryOrder() {
    Book book;
    EnterPeople(book);
    for (const QString& entry : kEntered)
      book.Exec(QStringLiteral("insert into 供货单位(内容) values (?)"), {entry});
    BasicInfoWindow window(TestSession());
    // Column 1 holds the person's name.
    QCOMPARE(Column(window.超级列表框人员, 1), kPeople);
    window.组合框项目列表->setCurrentIndex(0);  // 供货单位
    QCOMPARE(Column(window.超级列表框其他, 1), kEntered);
  }

  void catalogueListsInEntryOrder() {
    Book book;
    EnterItems(book);
    ItemCatalogueWindow window(TestSession());
    QStringList tree;
    for (int i = 0; i < window.树型框1->topLevelItemCount(); ++i)
      tree << window.树型框1->topLevelItem(i)->text(0);
    // Categories follow entry order after 全部分类, not byte order.
    QCOMPARE(tree, QStringList({"全部分类", "纸品", "文具"}));
    // 按钮全显 lists the whole catalogue regardless of category.
    Click(&window, QStringLiteral("按钮全显"));
    QCOMPARE(GridColumn(window.高级表格编码清单, 1), QStringList({"0301", "0101", "0201"}));
  }

  void pickerListsInEntryOrder() {
    Book book;
    EnterItems(book);
    ItemPickerWindow picker(TestSession());
    Click(&picker, QStringLiteral("按钮查询"));
    // The picker lists nothing until 按钮查询 is clicked.
    QCOMPARE(GridColumn(picker.高级表格查询编码列表, 1), QStringList({"0301", "0101", "0201"}));
  }

  void currentStockInCatalogueOrder_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all") << "全部分类" << QStringList{"0301", "0101", "0201"};
    QTest::newRow("one category") << "文具" << QStringList{"0301", "0101"};
  }
  // The listing follows catalogue entry order (0301, 0101, 0201), not the ledger's entry order
  // (0201, 0101, 0301).
  void currentStockInCatalogueOrder() {
    QFETCH(QString, category);
    QFETCH(QStringList, codes);
    Book book;
    EnterItems(book);
    CurrentStockWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto items = window.树型框库存类别->findItems(category, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // Clicks the item's centre so the window's own click handling fills the grid.
    QTest::mouseClick(window.树型框库存类别->viewport(), Qt::LeftButton, {},
                      window.树型框库存类别->visualItemRect(items.first()).center());
    QCOMPARE(GridColumn(window.高级表格物品清单, 1), codes);
  }
};

// QTEST_MAIN creates the QApplication the windows and combo boxes need.
QTEST_MAIN(EntryOrderTest)
#include "test_entry_order.moc"
