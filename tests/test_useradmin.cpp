// User administration: the list, adding with space removal and the hash,
// duplicates, deleting with the last-user and last-administrator rules, and
// who may open the window at all.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "booking/Session.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"
#include "users/UserAdminWindow.h"

using namespace testing_support;

namespace {
// The exact texts and titles the window shows. The tests compare them character for character, so
// any change to the window's wording has to be made here as well.
const QString kTitle = QStringLiteral("温馨提示");
const QString kSuper = QStringLiteral("超级管理员");
const QString kOperator = QStringLiteral("一般操作员");
const QString kLastUser = QStringLiteral("对不起，用户只剩一个了，不能删除该用户");
const QString kLastSuper = QStringLiteral("对不起，超级管理员只剩一个了，不能删除该用户");
const QString kChoose = QStringLiteral("请在列表中选择要删除的用户：");
const QString kSure = QStringLiteral("真的要删除这个用户吗？");

// Inserts a user straight into the table, skipping the window and its checks. No test signs in as
// these users, so the fixed password column is never checked.
void AddUser(Book& book, const QString& name, const QString& department, const QString& role) {
  book.Exec(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
            {name, department, QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"), role});
}

// Reads the five columns of one list row: sequence number, name, department, masked password and
// role.
QStringList ListRow(UserAdminWindow& window, int row) {
  QStringList texts;
  for (int c = 0; c < 5; ++c) texts << window.超级列表框显示->Text(row, c);
  return texts;
}

// Names are read from column 1 in the order the list shows them.
QStringList ListedNames(UserAdminWindow& window) {
  QStringList names;
  for (int r = 0; r < window.超级列表框显示->RowCount(); ++r) names << window.超级列表框显示->Text(r, 1);
  return names;
}

// QVERIFY inside a void helper returns only from the helper. If the name is missing, the calling
// test still records the failure but goes on running.
void SelectUser(UserAdminWindow& window, const QString& name) {
  const int row = int(ListedNames(window).indexOf(name));
  QVERIFY(row >= 0);
  window.超级列表框显示->SelectRow(row);
}
}  // namespace

class UserAdminTest : public QObject {
  Q_OBJECT
 private slots:
  // Each test starts signed in as admin with the super administrator role. Each Book starts with
  // admin as its only user, which the counts of 1 below rely on.
  void init() { TestSession().SignIn({QStringLiteral("admin"), kSuper, {}}); }

  void opensWithListAndBoxes() {
    Book book;
    book.Exec(QStringLiteral("insert into 所属单位(内容) values ('财务科')"));
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"), kOperator);
    UserAdminWindow window(TestSession());
    QCOMPARE(window.windowTitle(), QStringLiteral("基础用户信息设置"));
    QCOMPARE(window.size(), QSize(528, 343));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.编辑框密码->echoMode(), QLineEdit::Password);
    // Two departments: the one admin belongs to, first, then the added 财务科.
    QCOMPARE(window.组合框部门->count(), 2);
    QCOMPARE(window.组合框部门->currentIndex(), 0);
    QCOMPARE(window.组合框部门->itemText(1), QStringLiteral("财务科"));
    QCOMPARE(window.组合框权限->count(), 3);
    QCOMPARE(window.组合框权限->itemText(0), kSuper);
    QCOMPARE(window.组合框权限->itemText(1), kOperator);
    QCOMPARE(window.组合框权限->itemText(2), QStringLiteral("管理员"));
    QCOMPARE(window.组合框权限->currentIndex(), 0);
    QTreeWidgetItem* header = window.超级列表框显示->headerItem();
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < window.超级列表框显示->columnCount(); ++c) {
      headers << header->text(c);
      widths << window.超级列表框显示->columnWidth(c);
    }
    QCOMPARE(headers, QStringList({"序号", "姓名", "部门", "密码", "权限"}));
    QCOMPARE(widths, QList<int>({30, 70, 70, 30, 70}));
    // The password column always shows "***", whatever is stored.
    QCOMPARE(ListRow(window, 0), QStringList({"1", "admin", "办公室", "***", kSuper}));
    QCOMPARE(ListRow(window, 1), QStringList({"2", "张三", "财务科", "***", kOperator}));
    QVERIFY(!window.图片框1->pixmap().isNull());
    window.show();
    window.编辑框姓名->setText(QStringLiteral("王五"));
    window.编辑框密码->setText(QStringLiteral("secret"));
    Snapshot(&window, QStringLiteral("useradmin"));
  }

  // The narrow columns keep their widths once shown, so the list fits
  // without a scroll bar.
  void columnsFitWhenShown() {
    // The look is applied here because column widths are only checked after a styled window has
    // been shown.
    ui::ApplyLook(*qApp);
    Book book;
    UserAdminWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<int> widths;
    for (int c = 0; c < window.超级列表框显示->columnCount(); ++c)
      widths << window.超级列表框显示->columnWidth(c);
    QCOMPARE(widths, QList<int>({30, 70, 70, 30, 70}));
    // The columns total 270 pixels and must leave the list without a horizontal scroll bar.
    QVERIFY(!window.超级列表框显示->horizontalScrollBar()->isVisible());
  }

  // A name is compared by its GBK form: one without is refused and nothing
  // is stored.
  void addRefusesNamesOutsideGbk_data() {
    QTest::addColumn<QString>("typedName");
    QTest::newRow("emoji in the name") << QStringLiteral("王\U0001F600");
    // Neither character has a GBK form, so the name cannot be compared and is refused.
    QTest::newRow("Thai letter in the name") << QStringLiteral("王\u0E01");
  }
  void addRefusesNamesOutsideGbk() {
    QFETCH(QString, typedName);
    Book book;
    Messages messages;
    UserAdminWindow window(TestSession());
    window.编辑框姓名->setText(typedName);
    window.编辑框密码->setText(QStringLiteral("abc"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(),
             QStringList({"对不起，用户名或密码中有无法使用的字符（如表情符号），请重新输入"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    // A count of 1 means only admin is there; nothing was written.
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
    // Both fields keep what was typed so that it can be corrected.
    QCOMPARE(window.编辑框姓名->text(), typedName);
    QCOMPARE(window.编辑框密码->text(), QStringLiteral("abc"));
  }

  // The hash takes UTF-8, so a password may hold any character; it is
  // stored and signs in.
  void addTakesPasswordsOutsideGbk_data() {
    QTest::addColumn<QString>("typedPassword");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600\U0001F601\U0001F602");
    QTest::newRow("chinese and emoji") << QStringLiteral("密码\U0001F600");
    QTest::newRow("Thai letter") << QStringLiteral("ab\u0E01");
  }
  void addTakesPasswordsOutsideGbk() {
    QFETCH(QString, typedPassword);
    Book book;
    Messages messages;
    {
      UserAdminWindow window(TestSession());
      window.编辑框姓名->setText(QStringLiteral("王五"));
      window.编辑框密码->setText(typedPassword);
      Click(&window, QStringLiteral("按钮添加"));
    }
    QCOMPARE(messages.Texts(), QStringList({"保存成功"}));
    const QString stored = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='王五'"));
    // The leading "!" marks a password that was set here and is to be changed at the first
    // sign-in.
    QVERIFY2(stored.startsWith(QStringLiteral("!$argon2id$")), qPrintable(stored));
    QVERIFY(store::PasswordMatches(stored, typedPassword));
    // What the GBK form would have made of it is not the password.
    QVERIFY(!store::PasswordMatches(stored, QString::fromLatin1(store::GbkBytes(typedPassword))));
    // The failure count is reset so that a count left from an earlier sign-in cannot hold this one
    // back.
    TestSession().loginFailures = 0;
    LoginWindow login(TestSession());
    login.show();
    login.组合框登录名->setCurrentText(QStringLiteral("王五"));
    login.编辑框密码->setText(typedPassword);
    Click(&login, QStringLiteral("超级按钮登录"));
    // No new message appears: a successful sign-in only hides the window and sets the user.
    QCOMPARE(messages.Texts(), QStringList({"保存成功"}));
    QVERIFY(!login.isVisible());
    QCOMPARE(TestSession().User().name, QStringLiteral("王五"));
  }

  // A salt of its own for every password: the same password twice is
  // stored as two strings, each taking it.
  void samePasswordTwoUsersTwoStrings() {
    Book book;
    Messages messages;
    UserAdminWindow window(TestSession());
    for (const QString& name : {QStringLiteral("王五"), QStringLiteral("李四")}) {
      window.编辑框姓名->setText(name);
      window.编辑框密码->setText(QStringLiteral("同一个"));
      Click(&window, QStringLiteral("按钮添加"));
    }
    QCOMPARE(messages.Texts(), QStringList({"保存成功", "保存成功"}));
    const QString first = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='王五'"));
    const QString second = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='李四'"));
    QVERIFY(first != second);
    // "!$argon2id$v=19$m=…,t=…,p=…$salt$hash": the salts differ, not just the hashes.
    QCOMPARE(first.split(QLatin1Char('$')).size(), 6);
    QVERIFY(first.split(QLatin1Char('$'))[4] != second.split(QLatin1Char('$'))[4]);
    QVERIFY(store::PasswordMatches(first, QStringLiteral("同一个")));
    QVERIFY(store::PasswordMatches(second, QStringLiteral("同一个")));
  }

  // Names are ordered by their GBK bytes. Latin letters come before Chinese, and "Zed" comes
  // before "admin" because uppercase Z sorts below lowercase a.
  void listIsInGbkOrder() {
    Book book;
    // In UTF-8 these sort 张 < 李 < 王; their GBK bytes sort 李 < 王 < 张.
    for (const char* name : {"张三", "王五", "李四", "Zed"})
      AddUser(book, QString::fromUtf8(name), QStringLiteral("办公室"), kOperator);
    UserAdminWindow window(TestSession());
    QCOMPARE(ListedNames(window), QStringList({"Zed", "admin", "李四", "王五", "张三"}));
    for (int r = 0; r < 5; ++r) {
      // Sequence numbers follow the displayed order, 1 to 5, not the order the users were
      // inserted.
      QCOMPARE(window.超级列表框显示->Text(r, 0), QString::number(r + 1));
      QCOMPARE(window.超级列表框显示->Text(r, 3), QStringLiteral("***"));
    }
  }

  void addStoresNameWithoutSpacesAndHash_data() {
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("plain") << QStringLiteral("王五") << QStringLiteral("abc") << QStringLiteral("王五");
    // Both ASCII and full-width spaces are removed, from the name and from the password. The
    // password check below uses plain "abc" for this row too.
    QTest::newRow("spaces") << QStringLiteral(" 王 五　") << QStringLiteral("a b　c ")
                            << QStringLiteral("王五");
    // An apostrophe is stored exactly as typed. The queries here bind the name as a parameter.
    QTest::newRow("apostrophe") << QStringLiteral("O'Neil") << QStringLiteral("abc")
                                << QStringLiteral("O'Neil");
  }
  void addStoresNameWithoutSpacesAndHash() {
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(QString, storedName);
    Book book;
    book.Exec(QStringLiteral("insert into 所属单位(内容) values ('财务科')"));
    Messages messages;
    UserAdminWindow window(TestSession());
    window.编辑框姓名->setText(typedName);
    window.编辑框密码->setText(typedPassword);
    // Index 1 in each box selects 财务科 and the operator role.
    window.组合框部门->setCurrentIndex(1);
    window.组合框权限->setCurrentIndex(1);
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList({"保存成功"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
    const QVariantList name{storedName};
    QCOMPARE(book.Value(QStringLiteral("select 单位 from 用户表 where 姓名=?"), name),
             QStringLiteral("财务科"));
    QCOMPARE(book.Value(QStringLiteral("select 权限 from 用户表 where 姓名=?"), name), kOperator);
    // Never MD5 (of "abc": 900150983cd24fb0d6963f7d28e17f72) any more: a
    // salted hash, to be changed at the first sign-in.
    const QString stored = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名=?"), name);
    // The prefix fixes the cost parameters as well as the algorithm and version, so changing any
    // of them fails this check.
    QVERIFY2(stored.startsWith(QStringLiteral("!$argon2id$v=19$m=19456,t=2,p=1$")), qPrintable(stored));
    QVERIFY(store::PasswordMatches(stored, QStringLiteral("abc")));
    // The hash is case-sensitive.
    QVERIFY(!store::PasswordMatches(stored, QStringLiteral("ABC")));
    QVERIFY(!stored.contains(QStringLiteral("900150983cd24fb0d6963f7d28e17f72")));
    QVERIFY(ListedNames(window).contains(storedName));
    // After a successful add, both fields are cleared for the next user.
    QCOMPARE(window.编辑框姓名->text(), QString());
    QCOMPARE(window.编辑框密码->text(), QString());

    // A second add of the same name, spaced differently, is a duplicate.
    messages.Clear();
    // A leading ASCII space and a trailing full-width space. After they are removed, the name
    // equals the stored one and is refused as a duplicate.
    window.编辑框姓名->setText(QStringLiteral(" ") + storedName + QStringLiteral("　"));
    window.编辑框密码->setText(QStringLiteral("other"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList({"操作员名字重复，请重新输入！"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
  }

  void addedUserSignsInWithOrWithoutSpaces_data() {
    QTest::addColumn<QString>("typedAtSignIn");
    QTest::newRow("without spaces") << QStringLiteral("pw");
    QTest::newRow("with spaces") << QStringLiteral("p 　w");
  }
  void addedUserSignsInWithOrWithoutSpaces() {
    QFETCH(QString, typedAtSignIn);
    Book book;
    Messages messages;
    {
      UserAdminWindow window(TestSession());
      window.编辑框姓名->setText(QStringLiteral("王五"));
      // Stored with its spaces removed, as "pw". Sign-in accepts it typed either with or without
      // spaces.
      window.编辑框密码->setText(QStringLiteral(" p w"));
      Click(&window, QStringLiteral("按钮添加"));
    }
    TestSession().loginFailures = 0;
    LoginWindow login(TestSession());
    login.show();
    login.组合框登录名->setCurrentText(QStringLiteral("王五"));
    login.编辑框密码->setText(typedAtSignIn);
    Click(&login, QStringLiteral("超级按钮登录"));
    QCOMPARE(messages.Texts(), QStringList({"保存成功"}));
    // A hidden login window shows that the sign-in succeeded.
    QVERIFY(!login.isVisible());
  }

  void addRefusesEmpty_data() {
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::newRow("no name") << QString() << QStringLiteral("abc");
    // A name made only of spaces counts as empty once they are removed, and the same holds for the
    // password below.
    QTest::newRow("name of spaces") << QStringLiteral(" 　 ") << QStringLiteral("abc");
    QTest::newRow("no password") << QStringLiteral("王五") << QString();
    QTest::newRow("password of spaces") << QStringLiteral("王五") << QStringLiteral("　 　");
  }
  void addRefusesEmpty() {
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    Book book;
    Messages messages;
    UserAdminWindow window(TestSession());
    window.编辑框姓名->setText(typedName);
    window.编辑框密码->setText(typedPassword);
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList({"对不起，增加的用户及密码不能为空"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
    QCOMPARE(window.编辑框姓名->text(), typedName);
  }

  void addRefusedByDatabase() {
    Book book;
    // The book now refuses inserts into 用户表, so the window's failure branch runs.
    book.Refuse(QStringLiteral("用户表"), QStringLiteral("insert"));
    Messages messages;
    UserAdminWindow window(TestSession());
    window.编辑框姓名->setText(QStringLiteral("王五"));
    window.编辑框密码->setText(QStringLiteral("abc"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.Texts(), QStringList({"不小心失败了,嘻嘻"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(window.编辑框姓名->text(), QStringLiteral("王五"));
    // The list still shows admin alone, because the failed insert added nothing.
    QCOMPARE(window.超级列表框显示->RowCount(), 1);
  }

  void selectingRowFillsNameDepartmentRole() {
    Book book;
    book.Exec(QStringLiteral("insert into 所属单位(内容) values ('财务科')"));
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"), kOperator);
    UserAdminWindow window(TestSession());
    window.show();
    // Selecting a row fills name, department and role, but leaves a password that was already
    // typed untouched.
    window.编辑框密码->setText(QStringLiteral("typed"));
    SelectUser(window, QStringLiteral("张三"));
    QCOMPARE(window.编辑框姓名->text(), QStringLiteral("张三"));
    QCOMPARE(window.组合框部门->currentText(), QStringLiteral("财务科"));
    QCOMPARE(window.组合框权限->currentText(), kOperator);
    QCOMPARE(window.编辑框密码->text(), QStringLiteral("typed"));
    SelectUser(window, QStringLiteral("admin"));
    QCOMPARE(window.编辑框姓名->text(), QStringLiteral("admin"));
    QCOMPARE(window.组合框部门->currentText(), QStringLiteral("办公室"));
    QCOMPARE(window.组合框权限->currentText(), kSuper);
  }

  void deleteOneOfTwoThenTheLastIsKept() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kSuper);
    Messages messages;
    UserAdminWindow window(TestSession());
    window.show();
    SelectUser(window, QStringLiteral("张三"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮删除"));
    // With two super administrators, 张三 may go. The window first asks a question titled 请确认！, then
    // reports success and clears the name.
    QCOMPARE(messages.Texts(), QStringList({kSure, "成功删除该用户！"}));
    QVERIFY(messages.All().first().question);
    QCOMPARE(messages.All().first().title, QStringLiteral("请确认！"));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
    QCOMPARE(ListedNames(window), QStringList({"admin"}));
    QCOMPARE(window.编辑框姓名->text(), QString());

    messages.Clear();
    SelectUser(window, QStringLiteral("admin"));
    // Admin is now the only user, so the last-user rule refuses the delete before any question is
    // asked.
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kLastUser}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
  }

  // With one user and nothing selected, the last-user message appears rather than the request to
  // choose, because the user count is checked before the selection.
  void lastUserIsTestedBeforeTheSelection() {
    Book book;
    Messages messages;
    UserAdminWindow window(TestSession());
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kLastUser}));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
  }

  void deleteWithoutSelectionAsks() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kOperator);
    Messages messages;
    UserAdminWindow window(TestSession());
    // With two users and no selection, the window asks for a choice and deletes nothing.
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kChoose}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
  }

  void lastSuperAdministratorIsKept() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kOperator);
    AddUser(book, QStringLiteral("李四"), QStringLiteral("办公室"), kOperator);
    Messages messages;
    UserAdminWindow window(TestSession());
    window.show();
    SelectUser(window, QStringLiteral("admin"));
    // Admin is the only super administrator among three users, so the delete is refused before the
    // confirmation question.
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kLastSuper}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 3);
    // An operator can still go.
    messages.Clear();
    SelectUser(window, QStringLiteral("李四"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kSure, "成功删除该用户！"}));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
  }

  // With two super administrators one may go. After that, the one left is protected by the same
  // rule.
  void oneOfTwoSuperAdministratorsMayGo() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kSuper);
    AddUser(book, QStringLiteral("李四"), QStringLiteral("办公室"), kOperator);
    Messages messages;
    UserAdminWindow window(TestSession());
    window.show();
    SelectUser(window, QStringLiteral("admin"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kSure, "成功删除该用户！"}));
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 用户表 where 权限=?"), {kSuper}),
             QStringLiteral("1"));
    messages.Clear();
    SelectUser(window, QStringLiteral("张三"));
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kLastSuper}));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
  }

  void answeringNoDeletesNothing() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kOperator);
    Messages messages;
    // The "no" answer is queued before the window opens, and only the question is shown.
    messages.Answer(false);
    UserAdminWindow window(TestSession());
    window.show();
    SelectUser(window, QStringLiteral("张三"));
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(messages.Texts(), QStringList({kSure}));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
    QCOMPARE(window.超级列表框显示->RowCount(), 2);
  }

  void deleteRefusedByDatabase() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("办公室"), kOperator);
    book.Refuse(QStringLiteral("用户表"), QStringLiteral("delete"));
    Messages messages;
    UserAdminWindow window(TestSession());
    window.show();
    SelectUser(window, QStringLiteral("张三"));
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮删除"));
    // If the database refuses the delete, the failure message follows the yes answer, and the
    // selected name stays in the field.
    QCOMPARE(messages.Texts(), QStringList({kSure, "删除失败，请检查！"}));
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
    QCOMPARE(window.编辑框姓名->text(), QStringLiteral("张三"));
  }

  void onlySuperAdministratorOpensIt_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("opens");
    QTest::newRow("super administrator") << kSuper << true;
    QTest::newRow("operator") << kOperator << false;
    QTest::newRow("nobody signed in") << QString() << false;
  }
  void onlySuperAdministratorOpensIt() {
    QFETCH(QString, role);
    QFETCH(bool, opens);
    Book book;
    TestSession().SignIn({QStringLiteral("admin"), role, {}});
    Messages messages;
    QStringList opened;
    // The hook records the class of any modal dialog and rejects it at once, so opening the window
    // does not block the test.
    ui::SetModalHook([&opened](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      dialog.reject();
    });
    // Only a super administrator gets the window. An operator, or nobody signed in, gets a message
    // and no dialog.
    UserAdminWindow::OpenFor(nullptr, TestSession());
    ui::SetModalHook(nullptr);
    if (opens) {
      QCOMPARE(opened, QStringList({"UserAdminWindow"}));
      QVERIFY(messages.All().isEmpty());
    } else {
      QVERIFY(opened.isEmpty());
      QCOMPARE(messages.Texts(), QStringList({"对不起，只有超级管理员才能进行用户信息设置。"}));
      QCOMPARE(messages.LastTitle(), kTitle);
    }
  }

  void exitCloses() {
    Book book;
    UserAdminWindow window(TestSession());
    window.show();
    // Exit hides the window.
    Click(&window, QStringLiteral("按钮退出"));
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(UserAdminTest)
#include "test_useradmin.moc"
