// The basic information window: personnel and the four lookup lists.
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include "reference/BasicInfoWindow.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"

using testing_support::Db;

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::Type;

namespace {

// Title that every message box in these tests is expected to carry; it is checked against
// Messages::LastTitle() and against the title of each recorded Message.
const QString kTip = QStringLiteral("温馨提示");

// Collects one column's text from every row, top to bottom, so a whole list can be compared
// against a QStringList in a single QCOMPARE; a list with no rows gives an empty QStringList.
QStringList ListColumn(const ui::ReportList* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->RowCount(); ++r) texts << list->Text(r, column);
  return texts;
}

// Collects the combo box's item texts in index order, so both its contents and their order can be
// compared in one QCOMPARE.
QStringList ComboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// First column of every row of a query, in order.
QStringList Column(const QString& sql) {
  store::ResultSet rs(Db());
  rs.Open(sql);
  QStringList texts;
  // Starting at MoveFirst and stopping at Eof means an empty result yields an empty list without
  // reading any row.
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) texts << rs.Text(0);
  return texts;
}

// Selects a list row the way a user does, by clicking it.
void ClickListRow(ui::ReportList* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  // QVERIFY returns only from this helper on failure, so the calling test goes on and fails at its
  // next check.
  QVERIFY(item);
  // Scrolling first keeps the item's rectangle inside the viewport; a click outside the viewport
  // would not reach the row.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Waits until the window is exposed so that mouse and key events sent by QTest reach its widgets;
// every test that clicks or types calls this first, while opensWithBothLists checks only the state
// the constructor builds.
void Show(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// A book with two people, two departments and a few entries in every list.
void Seed(Book& book) {
  // Only 后勤部 is inserted into 所属单位, yet the tests expect 办公室 to be listed first in both the
  // department box and that list, so they rely on a Book already holding 办公室.
  book.Exec(QStringLiteral("insert into 所属单位(内容) values ('后勤部')"));
  // The two people get rowids in insertion order, which kPersonnel and the list order follow.
  book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('张三','办公室')"));
  book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('王五','后勤部')"));
  book.Exec(QStringLiteral("insert into 供货单位(内容) values ('城东商行'), ('文具批发部')"));
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具'), ('清洁用品')"));
}

// Joins name and department with '|' for each person in rowid order, so the whole table can be
// compared against one list such as "张三|办公室".
const QString kPersonnel = QStringLiteral("select 姓名 || '|' || 所属单位 from 常用人员 order by rowid");

}  // namespace

// Each private slot is a test function; QTest calls init before each one and before each data row,
// and every test builds its own Book and window.
class BasicInfoTest : public QObject {
  Q_OBJECT
 private slots:
  // Applies the look once, before the first test; the static_cast relies on QTEST_MAIN having
  // created a QApplication.
  void initTestCase() { ui::ApplyLook(*static_cast<QApplication*>(QCoreApplication::instance())); }

  // TestSession() is shared by every window and, as selectionsOutliveTheWindow shows, keeps the
  // remembered selections after a window is gone, so they are cleared here to keep one test's
  // clicks from leaking into the next.
  void init() {
    TestSession().remembered.personName.clear();
    TestSession().remembered.personDept.clear();
    TestSession().remembered.listEntry.clear();
  }

  void opensWithBothLists() {
    Book book;
    Seed(book);
    BasicInfoWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("基础信息"));
    QCOMPARE(window.size(), QSize(467, 456));
    QCOMPARE(window.高级选择夹1->count(), 2);
    QCOMPARE(window.高级选择夹1->tabText(0), QStringLiteral("常用人员信息"));
    QCOMPARE(window.高级选择夹1->tabText(1), QStringLiteral("部门计量单位类别等信息"));
    QCOMPARE(window.高级选择夹1->currentIndex(), 0);
    QVERIFY(!window.图片框1->pixmap().isNull());

    QCOMPARE(window.超级列表框人员->headerItem()->text(2), QStringLiteral("所属部门"));
    // Column 0 holds a running number starting at 1, not a value read from the table.
    QCOMPARE(ListColumn(window.超级列表框人员, 0), QStringList({"1", "2"}));
    QCOMPARE(ListColumn(window.超级列表框人员, 1), QStringList({"张三", "王五"}));
    QCOMPARE(ListColumn(window.超级列表框人员, 2), QStringList({"办公室", "后勤部"}));
    // No person is selected when the window opens.
    QCOMPARE(window.超级列表框人员->SelectedRow(), -1);

    QCOMPARE(ComboItems(window.组合框部门), QStringList({"办公室", "后勤部"}));
    QCOMPARE(window.组合框部门->currentIndex(), 0);
    // The lookup lists come in this fixed order, and the order fixes the index each test passes to
    // setCurrentIndex: 0 供货单位, 1 物品类别, 2 所属单位, 3 计量单位.
    QCOMPARE(ComboItems(window.组合框项目列表),
             QStringList({"供货单位", "物品类别", "所属单位", "计量单位"}));
    QCOMPARE(window.组合框项目列表->currentIndex(), 0);
    // Index 0 is current at opening, so the second list starts out showing the 供货单位 entries.
    QCOMPARE(ListColumn(window.超级列表框其他, 1), QStringList({"城东商行", "文具批发部"}));
    QCOMPARE(window.超级列表框其他->headerItem()->text(1), QStringLiteral("项目"));
  }

  // A click on a person fills both the name field and the department box and also records both
  // values in the session.
  void selectingAPersonFillsTheFields() {
    Book book;
    Seed(book);
    BasicInfoWindow window(TestSession());
    Show(window);
    // Row 1 is the second seeded person, 王五 of 后勤部.
    ClickListRow(window.超级列表框人员, 1);
    QCOMPARE(window.编辑框姓名->text(), QStringLiteral("王五"));
    QCOMPARE(window.组合框部门->currentText(), QStringLiteral("后勤部"));
    QCOMPARE(TestSession().remembered.personName, QStringLiteral("王五"));
    QCOMPARE(TestSession().remembered.personDept, QStringLiteral("后勤部"));
  }

  // Each row gives the typed name, the one message expected, and the name stored (empty when
  // nothing is stored); "spaces only" mixes ASCII spaces with an ideographic space (U+3000).
  void addPerson_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");  // empty: nothing inserted
    QTest::newRow("empty") << QString() << "请输入新增人员姓名！" << QString();
    QTest::newRow("spaces only") << QStringLiteral(" \u3000 ") << "请输入新增人员姓名！" << QString();
    QTest::newRow("existing") << QStringLiteral("张三") << "人名已经存在，请重新输入！" << QString();
    // A name that matches an existing one once every ASCII and ideographic space is dropped, even
    // inside the name, counts as a duplicate.
    QTest::newRow("existing but for spaces")
        << QStringLiteral(" 张\u3000三") << "人名已经存在，请重新输入！" << QString();
    // A new name is stored as typed, inner space included; the apostrophe row checks that a quote
    // reaches the table unchanged.
    QTest::newRow("new with spaces") << QStringLiteral("李 四") << "成功增加！" << QStringLiteral("李 四");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << "成功增加！" << QStringLiteral("O'Brien");
  }
  void addPerson() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    // Choosing department index 1 (后勤部) before adding is why a stored row is expected to end in
    // "|后勤部".
    window.组合框部门->setCurrentIndex(1);
    Type(&window, QStringLiteral("编辑框姓名"), typed);
    Click(&window, QStringLiteral("按钮人增"));
    // Exactly one message must appear for each attempt, whether it is refused or succeeds.
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.LastTitle(), kTip);
    QStringList expected = {"张三|办公室", "王五|后勤部"};
    if (!stored.isEmpty()) expected << stored + QStringLiteral("|后勤部");
    QCOMPARE(Column(kPersonnel), expected);
    // The list must always match the table, growing by one row only when a name is stored.
    QCOMPARE(window.超级列表框人员->RowCount(), expected.size());
    if (!stored.isEmpty()) {
      // The new person becomes the third row and is numbered 3.
      QCOMPARE(window.超级列表框人员->Text(2, 0), QStringLiteral("3"));
      QCOMPARE(window.超级列表框人员->Text(2, 1), stored);
    }
  }

  // Book::Refuse makes inserts into 常用人员 fail; the test expects the add-failure message, and both
  // the table and the list keep their two rows.
  void refusedAddLeavesTheList() {
    Book book;
    Seed(book);
    book.Refuse(QStringLiteral("常用人员"), QStringLiteral("insert"));
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("赵六"));
    Click(&window, QStringLiteral("按钮人增"));
    QCOMPARE(messages.Texts(), QStringList{"增加失败，请检查！"});
    QCOMPARE(messages.LastTitle(), kTip);
    QCOMPARE(window.超级列表框人员->RowCount(), 2);
    QCOMPARE(book.Count(QStringLiteral("常用人员")), 2);
  }

  // Every row starts from 张三 (row 0) being selected; the department column is an index in the
  // department box, 0 for 办公室 and 1 for 后勤部.
  void changePerson_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("department");  // index in the department box
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");
    const QStringList unchanged = {"张三|办公室", "王五|后勤部"};
    QTest::newRow("nothing changed") << QStringLiteral("张三") << 0 << "内容没有改变，修改什么？"
                                     << unchanged;
    QTest::newRow("only spaces added")
        << QStringLiteral(" 张 三\u3000") << 0 << "内容没有改变，修改什么？" << unchanged;
    QTest::newRow("department only") << QStringLiteral("张三") << 1 << "成功更新！"
                                     << QStringList({"张三|后勤部", "王五|后勤部"});
    QTest::newRow("new name") << QStringLiteral("D'Arcy 张") << 0 << "成功更新！"
                              << QStringList({"D'Arcy 张|办公室", "王五|后勤部"});
    // Renaming to another person's existing name is expected to fail with the update-failure
    // message, not with the duplicate message that adds use, and nothing changes.
    QTest::newRow("name of another person")
        << QStringLiteral("王五") << 0 << "更新失败，请检查！" << unchanged;
  }
  // After each outcome, the list's name and department columns, joined the way kPersonnel joins
  // them, must match the table row for row.
  void changePerson() {
    QFETCH(QString, name);
    QFETCH(int, department);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    ClickListRow(window.超级列表框人员, 0);
    Type(&window, QStringLiteral("编辑框姓名"), name);
    window.组合框部门->setCurrentIndex(department);
    Click(&window, QStringLiteral("按钮人改"));
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.LastTitle(), kTip);
    QCOMPARE(Column(kPersonnel), rows);
    QStringList listed;
    for (int r = 0; r < window.超级列表框人员->RowCount(); ++r)
      listed << window.超级列表框人员->Text(r, 1) + QLatin1Char('|') + window.超级列表框人员->Text(r, 2);
    QCOMPARE(listed, rows);
    // The old name is still the one addressed.
    QCOMPARE(TestSession().remembered.personName, QStringLiteral("张三"));
  }

  // The stored name itself contains a space: pressing change without editing, and then typing it
  // with the space removed, both count as unchanged, so the comparison drops spaces on both sides
  // and the stored value keeps its space.
  void storedSpacesCountAsUnchanged() {
    Book book;
    Seed(book);
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('李 四','办公室')"));
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    // Row 2 is the person inserted just above, after the seeded two.
    ClickListRow(window.超级列表框人员, 2);
    QCOMPARE(TestSession().remembered.personName, QStringLiteral("李 四"));
    Click(&window, QStringLiteral("按钮人改"));
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("李四"));
    Click(&window, QStringLiteral("按钮人改"));
    QCOMPARE(messages.Texts(), QStringList({"内容没有改变，修改什么？", "内容没有改变，修改什么？"}));
    QCOMPARE(book.Value(QStringLiteral("select 姓名 from 常用人员 where 所属单位='办公室' and 姓名<>'张三'")),
             QStringLiteral("李 四"));
  }

  // Without a selection, both change and delete ask for one; after a successful change the list is
  // refreshed and the selection cleared, so a second change asks again.
  void changeNeedsASelectionAgainAfterARefresh() {
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    Click(&window, QStringLiteral("按钮人改"));
    Click(&window, QStringLiteral("按钮人删"));
    QCOMPARE(messages.Texts(), QStringList({"请选择要修改的项目：", "请选择要删除的项目："}));
    QCOMPARE(messages.All().at(1).title, kTip);

    ClickListRow(window.超级列表框人员, 0);
    // Picking a different department turns the change into a real update, which is what triggers
    // the refresh.
    window.组合框部门->setCurrentIndex(1);
    Click(&window, QStringLiteral("按钮人改"));
    QCOMPARE(window.超级列表框人员->SelectedRow(), -1);
    messages.Clear();
    Click(&window, QStringLiteral("按钮人改"));
    QCOMPARE(messages.Texts(), QStringList{"请选择要修改的项目："});
  }

  // Messages::Answer(false) declines the confirmation question, so the first delete attempt
  // removes nothing.
  void deletePerson() {
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    ClickListRow(window.超级列表框人员, 0);
    messages.Answer(false);
    Click(&window, QStringLiteral("按钮人删"));
    QCOMPARE(messages.Texts(), QStringList{"你真的要删除吗，请确认！"});
    QVERIFY(messages.All().at(0).question);
    QCOMPARE(messages.All().at(0).title, kTip);
    QCOMPARE(book.Count(QStringLiteral("常用人员")), 2);

    // The list is refreshed before the success message shows.
    messages.Clear();
    // Records how many rows the list holds at the moment the non-question message appears;
    // returning true for every message lets the confirmation pass, as the deletion that follows
    // shows.
    int rowsWhenTold = -1;
    ui::SetMessageHandler([&](const ui::Message& m) {
      if (!m.question) rowsWhenTold = window.超级列表框人员->RowCount();
      return true;
    });
    Click(&window, QStringLiteral("按钮人删"));
    ui::SetMessageHandler(nullptr);
    // A count of 1 proves the list had already been refreshed when the success message was shown.
    QCOMPARE(rowsWhenTold, 1);
    QCOMPARE(Column(kPersonnel), QStringList{"王五|后勤部"});
    QCOMPARE(ListColumn(window.超级列表框人员, 1), QStringList{"王五"});
    // 王五 had rowid 2 but is now numbered 1, so the numbering restarts from the list's current
    // rows.
    QCOMPARE(ListColumn(window.超级列表框人员, 0), QStringList{"1"});
  }

  // Update and delete on 常用人员 are both refused; the expected messages come in order, with the
  // confirmation answered Yes so that the delete is attempted, and the table and list stay as
  // seeded.
  void refusedChangeAndDelete() {
    Book book;
    Seed(book);
    book.Refuse(QStringLiteral("常用人员"), QStringLiteral("update"));
    book.Refuse(QStringLiteral("常用人员"), QStringLiteral("delete"));
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    ClickListRow(window.超级列表框人员, 1);
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("王六"));
    Click(&window, QStringLiteral("按钮人改"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮人删"));
    QCOMPARE(messages.Texts(),
             QStringList({"更新失败，请检查！", "你真的要删除吗，请确认！", "删除失败，请检查！"}));
    QCOMPARE(Column(kPersonnel), QStringList({"张三|办公室", "王五|后勤部"}));
    QCOMPARE(ListColumn(window.超级列表框人员, 1), QStringList({"张三", "王五"}));
  }

  // The inner block destroys the first window; the session still holds its selections, yet a new
  // window starts with an empty name field and no selection, so its delete asks for one and
  // removes nothing.
  void selectionsOutliveTheWindow() {
    Book book;
    Seed(book);
    {
      BasicInfoWindow window(TestSession());
      Show(window);
      ClickListRow(window.超级列表框人员, 1);
      window.高级选择夹1->setCurrentIndex(1);
      // With 供货单位 current by default, row 1 of the second list is 文具批发部.
      ClickListRow(window.超级列表框其他, 1);
    }
    QCOMPARE(TestSession().remembered.personName, QStringLiteral("王五"));
    QCOMPARE(TestSession().remembered.personDept, QStringLiteral("后勤部"));
    QCOMPARE(TestSession().remembered.listEntry, QStringLiteral("文具批发部"));
    Messages messages;
    BasicInfoWindow again(TestSession());
    Show(again);
    QCOMPARE(again.编辑框姓名->text(), QString());
    Click(&again, QStringLiteral("按钮人删"));
    QCOMPARE(messages.Texts(), QStringList{"请选择要删除的项目："});
    QCOMPARE(book.Count(QStringLiteral("常用人员")), 2);
  }

  // The index order visits every list and comes back to one already shown; for each list the
  // entries, the numbering from 1, LookupTable(), and the label must all follow the combo box,
  // while the text typed into the entry field survives every switch.
  void switchingListsShowsEachTable() {
    Book book;
    Seed(book);
    BasicInfoWindow window(TestSession());
    Show(window);
    window.高级选择夹1->setCurrentIndex(1);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("留着"));
    const QList<QStringList> expected = {{"城东商行", "文具批发部"},
                                         {"文具", "清洁用品"},
                                         {"办公室", "后勤部"},
                                         Column(QStringLiteral("select 内容 from 计量单位"))};
    for (int i : {1, 2, 3, 0, 3}) {
      window.组合框项目列表->setCurrentIndex(i);
      QCOMPARE(ListColumn(window.超级列表框其他, 1), expected[i]);
      QCOMPARE(window.超级列表框其他->Text(0, 0), QStringLiteral("1"));
      QCOMPARE(window.LookupTable(), window.组合框项目列表->itemText(i));
      // The form names the list an entry goes into.
      QCOMPARE(window.标签项目列表->text(), QStringLiteral("列表：") + window.组合框项目列表->itemText(i));
    }
    QCOMPARE(window.编辑框项目->text(), QStringLiteral("留着"));
  }

  // Each row pairs a combo index with its table and an entry already in it; "个" is not seeded, so
  // the 计量单位 row relies on the Book already holding it.
  void entries_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("existing");
    QTest::newRow("供货单位") << 0 << "供货单位"
                              << "城东商行";
    QTest::newRow("物品类别") << 1 << "物品类别"
                              << "文具";
    QTest::newRow("所属单位") << 2 << "所属单位"
                              << "后勤部";
    QTest::newRow("计量单位") << 3 << "计量单位"
                              << "个";
  }
  // Runs one list through refusals, add, change, and delete, checking the table against a snapshot
  // taken in rowid order before the window opens.
  void entries() {
    QFETCH(int, list);
    QFETCH(QString, table);
    QFETCH(QString, existing);
    Book book;
    Seed(book);
    const QString contents = QStringLiteral("select 内容 from ") + table + QStringLiteral(" order by rowid");
    const QStringList before = Column(contents);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    window.高级选择夹1->setCurrentIndex(1);
    window.组合框项目列表->setCurrentIndex(list);

    // Refusals: empty, duplicate (spaces aside), no selection.
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("\u3000 "));
    Click(&window, QStringLiteral("按钮他增"));
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral(" ") + existing + QStringLiteral("\u3000"));
    Click(&window, QStringLiteral("按钮他增"));
    Click(&window, QStringLiteral("按钮他改"));
    Click(&window, QStringLiteral("按钮他删"));
    QCOMPARE(messages.Texts(), QStringList({"没有新增项目，无法增加！", "数据已经存在，请重新输入！",
                                            "请选择要修改的项目：", "请选择要删除的项目："}));
    for (const ui::Message& m : messages.All()) QCOMPARE(m.title, kTip);
    // None of the refused attempts may touch the table.
    QCOMPARE(Column(contents), before);

    // Add, stored as typed.
    messages.Clear();
    // The apostrophe and the inner space are stored exactly as typed.
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("O'Neil 号"));
    Click(&window, QStringLiteral("按钮他增"));
    QCOMPARE(messages.Texts(), QStringList{"成功增加！"});
    QCOMPARE(Column(contents), before + QStringList{"O'Neil 号"});
    QCOMPARE(ListColumn(window.超级列表框其他, 1), before + QStringList{"O'Neil 号"});

    // Change: unchanged, then to an existing entry, then really.
    messages.Clear();
    // The new entry is last, so its row index equals the number of entries that came before it.
    const int row = int(before.size());
    ClickListRow(window.超级列表框其他, row);
    QCOMPARE(TestSession().remembered.listEntry, QStringLiteral("O'Neil 号"));
    // Removing only the space counts as unchanged; changing to an existing entry fails as an
    // update; "新名" succeeds and replaces the entry in the same position.
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("O'Neil号"));
    Click(&window, QStringLiteral("按钮他改"));
    Type(&window, QStringLiteral("编辑框项目"), existing);
    Click(&window, QStringLiteral("按钮他改"));
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("新名"));
    Click(&window, QStringLiteral("按钮他改"));
    QCOMPARE(messages.Texts(), QStringList({"内容没有改变，修改什么？", "更新失败，请检查！", "成功更新！"}));
    QCOMPARE(Column(contents), before + QStringList{"新名"});
    QCOMPARE(ListColumn(window.超级列表框其他, 1), before + QStringList{"新名"});

    // Delete: No keeps it, Yes removes it.
    messages.Clear();
    ClickListRow(window.超级列表框其他, row);
    // The first confirmation is declined and the second accepted, giving two questions followed by
    // one success message.
    messages.Answer(false);
    Click(&window, QStringLiteral("按钮他删"));
    QCOMPARE(Column(contents), before + QStringList{"新名"});
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮他删"));
    QCOMPARE(messages.Texts(),
             QStringList({"你真的要删除吗，请确认！", "你真的要删除吗，请确认！", "成功删除！"}));
    QCOMPARE(Column(contents), before);
    QCOMPARE(ListColumn(window.超级列表框其他, 1), before);
  }

  // Every statement on 物品类别 (combo index 1) is refused; each action must report its own failure,
  // and both the list and the table keep the two seeded entries.
  void refusedEntryStatements() {
    Book book;
    Seed(book);
    for (const char* event : {"insert", "update", "delete"}) book.Refuse(QStringLiteral("物品类别"), event);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    window.高级选择夹1->setCurrentIndex(1);
    window.组合框项目列表->setCurrentIndex(1);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("饮料"));
    Click(&window, QStringLiteral("按钮他增"));
    ClickListRow(window.超级列表框其他, 0);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("文具类"));
    Click(&window, QStringLiteral("按钮他改"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮他删"));
    QCOMPARE(messages.Texts(), QStringList({"增加失败，请检查！", "更新失败，请检查！",
                                            "你真的要删除吗，请确认！", "删除失败，请检查！"}));
    QCOMPARE(ListColumn(window.超级列表框其他, 1), QStringList({"文具", "清洁用品"}));
    QCOMPARE(Column(QStringLiteral("select 内容 from 物品类别 order by rowid")),
             QStringList({"文具", "清洁用品"}));
  }

  // Adding to 所属单位 (index 2) refills the department box with the new entry appended, and the box's
  // current index falls back to 0 even though index 1 was chosen.
  void addingAnEntryRefillsTheDepartmentBox() {
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    window.组合框部门->setCurrentIndex(1);
    window.高级选择夹1->setCurrentIndex(1);
    window.组合框项目列表->setCurrentIndex(2);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("财务部"));
    Click(&window, QStringLiteral("按钮他增"));
    QCOMPARE(ComboItems(window.组合框部门), QStringList({"办公室", "后勤部", "财务部"}));
    QCOMPARE(window.组合框部门->currentIndex(), 0);

    // A changed department shows in its old form until the window is opened again.
    ClickListRow(window.超级列表框其他, 1);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("总务部"));
    Click(&window, QStringLiteral("按钮他改"));
    QCOMPARE(messages.LastText(), QStringLiteral("成功更新！"));
    QCOMPARE(ComboItems(window.组合框部门), QStringList({"办公室", "后勤部", "财务部"}));
    // A window that has only been constructed, never shown, already reads the renamed department,
    // in the same position.
    BasicInfoWindow again(TestSession());
    QCOMPARE(ComboItems(again.组合框部门), QStringList({"办公室", "总务部", "财务部"}));
  }

  // Each return button is pressed on its own page, and the window must be hidden afterwards; no
  // seeding is needed.
  void returnButtonsClose() {
    Book book;
    for (const char* button : {"按钮人返", "按钮他返"}) {
      BasicInfoWindow window(TestSession());
      Show(window);
      window.高级选择夹1->setCurrentIndex(button == QStringLiteral("按钮人返") ? 0 : 1);
      // The button names are UTF-8 literals, so they are turned into a QString with fromUtf8.
      Click(&window, QString::fromUtf8(button));
      QVERIFY(!window.isVisible());
    }
  }

  // setText fills the field without typing, so only the Return key is under test: it must show no
  // message, insert no person, and leave the window open.
  void enterAddsNothing() {
    Book book;
    Seed(book);
    Messages messages;
    BasicInfoWindow window(TestSession());
    Show(window);
    window.编辑框姓名->setFocus();
    window.编辑框姓名->setText(QStringLiteral("赵六"));
    QTest::keyClick(window.编辑框姓名, Qt::Key_Return);
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(book.Count(QStringLiteral("常用人员")), 2);
    QVERIFY(window.isVisible());
  }

  // Takes one snapshot per page, with a row selected in each, then checks that both group boxes
  // fit vertically inside their parent pages.
  void looks() {
    Book book;
    Seed(book);
    BasicInfoWindow window(TestSession());
    Show(window);
    ClickListRow(window.超级列表框人员, 0);
    testing_support::Snapshot(&window, QStringLiteral("BasicInfoWindow-personnel"));
    window.高级选择夹1->setCurrentIndex(1);
    window.组合框项目列表->setCurrentIndex(1);
    ClickListRow(window.超级列表框其他, 1);
    testing_support::Snapshot(&window, QStringLiteral("BasicInfoWindow-lists"));
    // Every group box lies inside its page, with no control cut off.
    for (QGroupBox* box : {window.分组框1, window.分组框6}) {
      QVERIFY(box->geometry().top() >= 0);
      // The object name is printed on failure to show which box overflowed.
      QVERIFY2(box->geometry().bottom() < box->parentWidget()->height(), qPrintable(box->objectName()));
    }
  }
};

// QTEST_MAIN creates the QApplication and runs every slot; the moc include is needed because the
// Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(BasicInfoTest)
#include "test_basicinfo.moc"
