// Sign-in: the user list, the typed password against either stored form, the three
// strikes, "清除", the refused close and what the main window shows after.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "booking/Session.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "store/engine/TextForms.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

using namespace testing_support;

namespace {
// These texts and the title are compared exactly against what the window shows.
const QString kWrong = QStringLiteral("密码不正确，请重新输入！");
const QString kThird = QStringLiteral("非常遗憾，又错了，密码输入三次都不正确，程序将被强制退出！");
const QString kTitle = QStringLiteral("温馨提示");

// Run by init before each test, so failure counts and the tried name never carry over from the
// previous test.
void FreshSession() {
  ClearSession();
}

// Digests worked out apart from the program (GBK bytes, MD5).
void AddUser(Book& book, const QString& name, const QString& department, const QString& digest,
             const QString& role = QStringLiteral("一般操作员")) {
  // The digest is stored as given, and the window compares typed passwords against it.
  book.Exec(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
            {name, department, digest, role});
}

// Fills the password box and presses the sign-in button, as a user would.
void Attempt(LoginWindow& login, const QString& password) {
  login.编辑框密码->setText(password);
  Click(&login, QStringLiteral("超级按钮登录"));
}
}  // namespace

class LoginTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { FreshSession(); }

  void opensWithTheUsersInTableOrder() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"),
            QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"));
    AddUser(book, QStringLiteral("李四"), QStringLiteral("办公室"),
            QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"));
    LoginWindow login(TestSession());
    QCOMPARE(login.windowTitle(), QString());
    QCOMPARE(login.size(), QSize(357, 250));
    // Equal minimum and maximum sizes fix the window at 357×250, so it cannot be resized.
    QCOMPARE(login.minimumSize(), login.maximumSize());
    QStringList names;
    for (int i = 0; i < login.组合框登录名->count(); ++i) names << login.组合框登录名->itemText(i);
    // The book's own admin comes first, then the added users in insertion order. The first entry
    // starts selected.
    QCOMPARE(names, QStringList({"admin", "张三", "李四"}));
    QCOMPARE(login.组合框登录名->currentIndex(), 0);
    QCOMPARE(login.编辑框密码->echoMode(), QLineEdit::Password);
    QCOMPARE(login.focusWidget(), static_cast<QWidget*>(login.编辑框密码));
    QCOMPARE(login.标签2->text(), QStringLiteral("密  码"));
    QVERIFY(!login.图片框1->pixmap().isNull());  // the banner
    QVERIFY(!login.图片框2->pixmap().isNull());
    for (QPushButton* button : {login.超级按钮登录, login.超级按钮清除, login.超级按钮退出})
      QVERIFY(!button->icon().isNull());
    login.show();
    Snapshot(&login, QStringLiteral("login"));
  }

  void rightPasswordSignsIn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // Spaces of either width, anywhere in the typed text, are dropped before the password is
    // checked.
    QTest::newRow("plain") << "admin"
                           << "admin";
    QTest::newRow("half-width spaces") << "admin"
                                       << " ad m in ";
    QTest::newRow("full-width spaces") << "admin" << QStringLiteral("　ad　min");
    QTest::newRow("mixed spaces") << "admin" << QStringLiteral("a d　m i　n ");
    QTest::newRow("chinese password") << "张三" << QStringLiteral("密码一");
    QTest::newRow("chinese password with spaces") << "张三" << QStringLiteral("密 码　一");
  }
  void rightPasswordSignsIn() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    Book book;
    // Added as 超级管理员 so the rows with Chinese passwords have a user to sign in as.
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"),
            QStringLiteral("1e37a74b1e98dafaccf4466dea70b4b5"), QStringLiteral("超级管理员"));
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    login.组合框登录名->setCurrentText(name);
    QCOMPARE(login.组合框登录名->currentText(), name);
    Attempt(login, typed);
    // A right password shows no message, hides and accepts the dialog, records the name, leaves
    // failures at 0 and requests no end.
    QVERIFY(messages.All().isEmpty());
    QVERIFY(!login.isVisible());
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(TestSession().triedName, name);
    QCOMPARE(TestSession().loginFailures, 0);
    QCOMPARE(ends.Count(), 0);
  }

  // The same refusals whether the book holds the new form or an old digest.
  void wrongPasswordThreeTimesEnds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("oldDigest");
    // Each wrong case runs twice: once against admin's digest as the book holds it, and once after
    // overwriting it with the old form.
    for (const bool old : {false, true}) {
      const char* form = old ? ", old digest" : "";
      QTest::addRow("other letter case%s", form) << "ADMIN" << old;
      QTest::addRow("empty%s", form) << "" << old;
      QTest::addRow("spaces only%s", form) << QStringLiteral(" 　 ") << old;
      QTest::addRow("one letter more%s", form) << "admin1" << old;
    }
    // The old digest took GBK bytes, so a password outside GBK never had one.
    QTest::newRow("outside GBK, old digest") << QStringLiteral("admin😀") << true;
  }
  void wrongPasswordThreeTimesEnds() {
    QFETCH(QString, typed);
    QFETCH(bool, oldDigest);
    Book book;
    // MD5 of "admin"; for the text outside GBK, the digest its GBK bytes
    // would give, which no password may match.
    const QString digest = store::FitsGbk(typed) ? QStringLiteral("21232f297a57a5a743894a0e4a801fc3")
                                                 : store::PasswordDigest(typed);
    if (oldDigest) book.Exec(QStringLiteral("update 用户表 set 密码=? where 姓名='admin'"), {digest});
    const QString stored = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='admin'"));
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    // On the first two tries each wrong password brings one message. The window stays, the box
    // empties, focus returns to the password and the failure count rises.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      login.组合框登录名->setFocus();  // the attempt must bring the focus back
      Attempt(login, typed);
      QCOMPARE(messages.All().size(), attempt);
      QCOMPARE(messages.LastText(), kWrong);
      QCOMPARE(messages.LastTitle(), kTitle);
      QVERIFY(login.isVisible());
      QCOMPARE(login.编辑框密码->text(), QString());
      QCOMPARE(login.focusWidget(), static_cast<QWidget*>(login.编辑框密码));
      QCOMPARE(TestSession().loginFailures, attempt);
      QCOMPARE(ends.Count(), 0);
      QCOMPARE(TestSession().triedName, QStringLiteral("admin"));  // set on every press
    }
    // The third try shows a different text, requests the program's end exactly once and signs no
    // one in.
    Attempt(login, typed);
    QCOMPARE(messages.All().size(), 3);
    QCOMPARE(messages.LastText(), kThird);
    QCOMPARE(messages.LastTitle(), kTitle);
    QCOMPARE(ends.Count(), 1);
    QVERIFY(TestSession().User().role.isEmpty());
    // A wrong password replaces nothing.
    QCOMPARE(book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='admin'")), stored);
  }

  void successAfterTwoFailures() {
    Book book;
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    // Two failures do not block a later right password, and the session then carries the admin
    // row's role.
    Attempt(login, QStringLiteral("x"));
    Attempt(login, QStringLiteral("y"));
    Attempt(login, QStringLiteral("admin"));
    QCOMPARE(messages.Texts(), QStringList({kWrong, kWrong}));
    QVERIFY(!login.isVisible());
    QCOMPARE(ends.Count(), 0);
    QCOMPARE(TestSession().User().role, QStringLiteral("超级管理员"));
  }

  void nameNotInTableIsWrong_data() {
    QTest::addColumn<bool>("emptyTable");
    QTest::newRow("empty user table") << true;
    QTest::newRow("name gone meanwhile") << false;
  }
  void nameNotInTableIsWrong() {
    QFETCH(bool, emptyTable);
    Book book;
    // Two ways for the name to be missing: the table is empty before the window opens (empty
    // list), or the rows vanish after the list was filled.
    if (emptyTable) book.Exec(QStringLiteral("delete from 用户表"));
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    QCOMPARE(login.组合框登录名->count(), emptyTable ? 0 : 1);
    if (!emptyTable) book.Exec(QStringLiteral("delete from 用户表"));
    // Pre-set so the test can see a lookup that finds no user leaves the tried name untouched.
    TestSession().triedName = QStringLiteral("前一个");
    // The digest of nothing must not match a missing (empty) stored digest either.
    Attempt(login, QString());
    QCOMPARE(messages.Texts(), QStringList({kWrong}));
    QVERIFY(login.isVisible());
    QCOMPARE(TestSession().loginFailures, 1);
    QCOMPARE(TestSession().triedName, QStringLiteral("前一个"));
  }

  void emptyPasswordSignsInOnlyWithItsDigest() {
    Book book;
    AddUser(book, QStringLiteral("无密码"), QStringLiteral("办公室"),
            QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    Messages messages;
    LoginWindow login(TestSession());
    login.show();
    login.组合框登录名->setCurrentIndex(1);
    // Two spaces reduce to nothing, which matches this user's stored digest, so the window closes
    // with no message.
    Attempt(login, QStringLiteral("  "));
    QVERIFY(messages.All().isEmpty());
    QVERIFY(!login.isVisible());
  }

  void clearIsNoAttempt() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"),
            QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"));
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    login.组合框登录名->setCurrentIndex(1);
    login.编辑框密码->setText(QStringLiteral("secret"));
    // Clear empties only the password and keeps the selected name. It counts no failure and
    // records no name.
    Click(&login, QStringLiteral("超级按钮清除"));
    QCOMPARE(login.编辑框密码->text(), QString());
    QCOMPARE(login.组合框登录名->currentText(), QStringLiteral("张三"));
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(TestSession().loginFailures, 0);
    QVERIFY(TestSession().triedName.isEmpty());
    // Two wrong tries after any number of clears still leave the window up.
    Attempt(login, QStringLiteral("x"));
    Click(&login, QStringLiteral("超级按钮清除"));
    Attempt(login, QStringLiteral("y"));
    Click(&login, QStringLiteral("超级按钮清除"));
    QCOMPARE(ends.Count(), 0);
    QVERIFY(login.isVisible());
    // The two failures did not end the program, and a right password on the next try signs in.
    Attempt(login, QStringLiteral("pw"));
    QVERIFY(!login.isVisible());
  }

  // Enter is everyone's habit after the password: it signs in from either
  // box, and a button that has the focus does its own job.
  void enterSignsIn_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("password, Return") << "编辑框密码" << int(Qt::Key_Return) << true;
    QTest::newRow("password, keypad Enter") << "编辑框密码" << int(Qt::Key_Enter) << true;
    QTest::newRow("name, Return") << "组合框登录名" << int(Qt::Key_Return) << true;
    QTest::newRow("clear button, Return") << "超级按钮清除" << int(Qt::Key_Return) << false;
  }
  void enterSignsIn() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, signedIn);
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"),
            QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"));
    Messages messages;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    // Waits until the window is active so the key events reach it.
    QVERIFY(QTest::qWaitForWindowActive(&login));
    login.组合框登录名->setCurrentText(QStringLiteral("张三"));
    login.编辑框密码->setFocus();
    QTest::keyClicks(login.编辑框密码, QStringLiteral("pw"));
    auto* target = login.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    // Return and keypad Enter sign in from either box. On the focused clear button the key clears
    // instead, so the dialog is never accepted and its result stays Rejected.
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(login.isVisible(), !signedIn);
    QCOMPARE(login.result(), int(signedIn ? QDialog::Accepted : QDialog::Rejected));
    // The clear button cleared instead.
    if (!signedIn) QCOMPARE(login.编辑框密码->text(), QString());
  }

  void closeRefusedExitEnds() {
    Book book;
    EndCatcher ends;
    LoginWindow login(TestSession());
    login.show();
    // close() returns false because the close is refused, and Escape leaves the window up too.
    // Only the exit button requests the end.
    QVERIFY(!login.close());
    QVERIFY(login.isVisible());
    QTest::keyClick(&login, Qt::Key_Escape);
    QVERIFY(login.isVisible());
    QCOMPARE(ends.Count(), 0);
    Click(&login, QStringLiteral("超级按钮退出"));
    QCOMPARE(ends.Count(), 1);
  }

  void statusBarShowsDepartmentAndName() {
    Book book;
    AddUser(book, QStringLiteral("张三"), QStringLiteral("财务科"),
            QStringLiteral("8fe4c11451281c094a6578e6ddbf5eed"));
    Messages messages;
    int shown = 0;
    // The hook runs for each modal dialog the startup opens. Here it signs in on the second try,
    // which the test expects to be right after one wrong try. It rejects a window still showing so
    // the test cannot hang.
    ui::SetModalHook([&shown](QDialog& dialog) {
      ++shown;
      auto* login = qobject_cast<LoginWindow*>(&dialog);
      QVERIFY(login);
      login->组合框登录名->setCurrentText(QStringLiteral("张三"));
      Attempt(*login, QStringLiteral("wrong"));
      Attempt(*login, QStringLiteral("p w"));
      if (login->isVisible()) login->done(QDialog::Rejected);  // keep the test from hanging
    });
    // Startup shows the login first, then builds the main window for the signed-in user.
    shell::Startup start;
    MainWindow& window = start.Window();
    ui::SetModalHook(nullptr);
    QCOMPARE(shown, 1);
    QCOMPARE(messages.Texts(), QStringList({kWrong}));
    // Status panel 1 shows the department and panel 3 the name, both taken from the signed-in
    // user's row.
    QCOMPARE(window.StatusPanel(1), QStringLiteral("财务科"));
    QCOMPARE(window.StatusPanel(3), QStringLiteral("张三"));
    QCOMPARE(start.Context().User().name, QStringLiteral("张三"));
    QCOMPARE(start.Context().User().role, QStringLiteral("一般操作员"));
  }
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
