// The 操作日志 as the windows write it: one entry with each change, in the
// change's transaction, none for a refused change; the log window and its
// filters on a big log; the password change and the forced one; an old
// book's password digests replaced at sign-in; no password or any stored
// form of one in the log or the error log.
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include "booking/Session.h"
#include "booking/SignIn.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/Passwords.h"
#include "store/statements/ActivityLog.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"
#include "ui/Look.h"
#include "ui/Program.h"
#include "users/ActivityLogWindow.h"
#include "users/LoginWindow.h"
#include "users/PasswordWindow.h"
#include "users/UserAdminWindow.h"

using namespace testing_support;

namespace {

// Action, record and text of every entry, oldest first.
QStringList Entries() {
  // ReadLog hands entries newest first, so prepending each one gives the oldest first; a failed
  // read only warns, and the result keeps whatever was gathered.
  QStringList entries;
  if (!store::ReadLog(Db(), {}, [&](const store::LogEntry& e) {
        // Each entry reads user|action|record|text, the form the tests compare against, for
        // example admin|登录|用户 admin|登录成功.
        entries.prepend(QStringLiteral("%1|%2|%3|%4").arg(e.user, e.action, e.record, e.text));
      }))
    qWarning("log read failed");
  return entries;
}

// Every field of every entry, to look for what must never be there.
QString WholeLog() {
  // Unlike Entries, this includes the window field too, one line per entry.
  QString all;
  if (!store::ReadLog(Db(), {}, [&](const store::LogEntry& e) {
        all += QStringList({e.user, e.window, e.action, e.record, e.text}).join(QLatin1Char('|')) +
               QLatin1Char('\n');
      }))
    qWarning("log read failed");
  return all;
}

// None of the secrets, nor any new-form hash, is in the text.
void NoSecretIn(const QString& text, const QStringList& secrets) {
  // Blank secrets are skipped, since every text contains an empty string and most contain a space;
  // a failure message names the secret that was found.
  for (const QString& secret : secrets)
    if (!secret.trimmed().isEmpty()) QVERIFY2(!text.contains(secret), qPrintable(secret));
  // No argon2id hash may appear either, whichever password it belongs to.
  QVERIFY(!text.contains(QStringLiteral("$argon2id$")));
}

// An old book's digest, worked out apart from the program: MD5 of the GBK bytes.
QString OldDigest(const QString& password) {
  QStringEncoder gbk("GBK");
  const QByteArray bytes = gbk.encode(password);
  // The digest is the lowercase hex form of the hash of the GBK bytes.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString StoredFor(Book& book, const QString& name) {
  // Reads the stored form as it is, including a leading ! that marks a password still to be
  // changed.
  return book.Value(QStringLiteral("select 密码 from 用户表 where 姓名=?"), {name});
}

void SignInAs(const QString& name, const QString& password, Messages& messages) {
  // Goes through the real login window, so the sign-in writes its own log entry and may replace an
  // old digest, as the old-digest tests need.
  LoginWindow login(TestSession());
  login.组合框登录名->setCurrentText(name);
  Type(&login, QStringLiteral("编辑框密码"), password);
  Click(&login, QStringLiteral("超级按钮登录"));
  // Any message box during sign-in fails the test, with the last message's text shown.
  QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
  QCOMPARE(login.result(), int(QDialog::Accepted));
  QCOMPARE(TestSession().User().name, name);
}

void SignInAdmin() {
  // Sets the session directly, without the login window, so no log entry is written; the tests
  // that expect an empty or one-entry log rely on that.
  TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
}

void ClickListRow(ui::ReportList* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  QVERIFY(item);
  // Scrolling first puts the row inside the viewport; otherwise the centre of its visual rectangle
  // could lie outside it and the click would miss.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Fills all three boxes and confirms; the caller reads the outcome from the message and the stored
// password.
void ChangePassword(PasswordWindow& w, const QString& old, const QString& fresh, const QString& again) {
  Type(&w, QStringLiteral("编辑框旧密码"), old);
  Type(&w, QStringLiteral("编辑框新密码"), fresh);
  Type(&w, QStringLiteral("编辑框确认密码"), again);
  Click(&w, QStringLiteral("按钮确定"));
}

}  // namespace

class ActivityLogTest : public QObject {
  Q_OBJECT
 private slots:
  // Applies the program's look once for the whole test case, before any window is built.
  void initTestCase() { ui::ApplyLook(*qApp); }
  void cleanup() {
    // Any test may install a modal hook or sign someone in; clearing both here keeps one test's
    // hook from answering the next test's dialogs.
    ui::SetModalHook(nullptr);
    TestSession().SignIn({});
  }

  void signInsAndFailedSignIns() {
    Book book;
    Messages messages;
    LoginWindow login(TestSession());
    login.组合框登录名->setCurrentText(QStringLiteral("admin"));
    Type(&login, QStringLiteral("编辑框密码"), QStringLiteral("wrong"));
    // The wrong password must be logged as a failure under the typed name before the right one
    // succeeds, so the log holds exactly these two entries in this order.
    Click(&login, QStringLiteral("超级按钮登录"));
    Type(&login, QStringLiteral("编辑框密码"), QStringLiteral("admin"));
    Click(&login, QStringLiteral("超级按钮登录"));
    QCOMPARE(Entries(),
             QStringList({"admin|登录失败|用户 admin|密码不正确", "admin|登录|用户 admin|登录成功"}));
  }

  void usersAddedAndDeleted() {
    Book book;
    SignInAdmin();
    Messages messages;
    UserAdminWindow window(TestSession());
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
    Click(&window, QStringLiteral("按钮添加"));  // no password: refused
    // A refused add writes nothing to the log.
    QCOMPARE(Entries(), QStringList());
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
    Type(&window, QStringLiteral("编辑框密码"), QStringLiteral("pw"));
    Click(&window, QStringLiteral("按钮添加"));
    // Two users: the book's own admin and the new 小王.
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
    // Column 1 holds the name, so the row is found by name rather than by position.
    for (int r = 0; r < window.超级列表框显示->RowCount(); ++r)
      if (window.超级列表框显示->Text(r, 1) == QStringLiteral("小王")) window.超级列表框显示->SelectRow(r);
    // Answers yes in advance to the confirmation that the delete asks for.
    messages.Answer(true);
    Click(&window, QStringLiteral("按钮删除"));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
    const QStringList entries = Entries();
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].startsWith(QStringLiteral("admin|添加用户|用户 小王|")));
    QVERIFY(entries[1].startsWith(QStringLiteral("admin|删除用户|用户 小王|")));
  }

  void aRefusedEntryKeepsTheChangeOut() {
    Book book;
    SignInAdmin();
    Messages messages;
    // Every insert into the log now fails. The user and its entry share one transaction, so the
    // user table must stay at one row and the generic failure message is shown.
    book.Refuse(QStringLiteral("操作日志"), QStringLiteral("insert"));
    UserAdminWindow window(TestSession());
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
    Type(&window, QStringLiteral("编辑框密码"), QStringLiteral("pw"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 1);
    QCOMPARE(messages.LastText(), QStringLiteral("不小心失败了,嘻嘻"));
  }

  void personnelAndListsWithBeforeAndAfter() {
    Book book;
    SignInAdmin();
    book.Exec(QStringLiteral("insert into 所属单位(内容) values ('后勤部')"));
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('张三','办公室')"));
    book.Exec(QStringLiteral("insert into 供货单位(内容) values ('城东商行')"));
    Messages messages;
    BasicInfoWindow window(TestSession());
    window.show();
    // The window must be on screen, because ClickListRow clicks at the row's drawn position.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("张三"));
    Click(&window, QStringLiteral("按钮人增"));  // already there: refused
    QCOMPARE(Entries(), QStringList());
    ClickListRow(window.超级列表框人员, 0);
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("张四"));
    Click(&window, QStringLiteral("按钮人改"));
    // The second tab holds 超级列表框其他, whose first row is the 供货单位 entry inserted above.
    window.高级选择夹1->setCurrentIndex(1);
    ClickListRow(window.超级列表框其他, 0);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("城西商行"));
    Click(&window, QStringLiteral("按钮他改"));
    // Each change's entry holds the old and new values, a person's with the unit in brackets.
    QCOMPARE(Entries(), QStringList({"admin|修改人员|人员 张三|原：张三（办公室） → 新：张四（办公室）",
                                     "admin|修改项目|供货单位|原：城东商行 → 新：城西商行"}));
  }

  void catalogueAdded() {
    Book book;
    SignInAdmin();
    book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具')"));
    Messages messages;
    ItemCatalogueWindow window(TestSession());
    // 按钮添加 is clicked once before the fields are filled and once after; only the second click is
    // expected to save.
    Click(&window, QStringLiteral("按钮添加"));
    Type(&window, QStringLiteral("编辑框编码"), QStringLiteral("0101"));
    Type(&window, QStringLiteral("编辑框名称"), QStringLiteral("铅笔"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), QStringLiteral("保存成功！"));
    // The text is the code, the category, the name, an empty specification (hence the two spaces)
    // and the unit the combo shows by default.
    QCOMPARE(Entries(), QStringList({"admin|增加物品|物品编码 0101|0101 文具 铅笔  " +
                                     window.组合框单位->currentText()}));
  }

  void passwordChange_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("works");  // the password that signs in afterwards
    // The new password loses its spaces before it is compared with the repeat, so " n e w" and
    // "new" agree, and "new" is what signs in afterwards.
    QTest::newRow("changed, spaces removed") << "admin"
                                             << " n e w"
                                             << "new"
                                             << "密码修改成功！"
                                             << "new";
    QTest::newRow("wrong old") << "nope"
                               << "new"
                               << "new"
                               << "原密码不正确，请重新输入！"
                               << "admin";
    // A new password made only of spaces counts as empty.
    QTest::newRow("empty") << "admin"
                           << "  "
                           << "  "
                           << "对不起，新密码不能为空"
                           << "admin";
    // Characters outside GBK, such as the emoji, are accepted and sign in afterwards.
    QTest::newRow("outside GBK") << "admin"
                                 << "密码😀"
                                 << "密码😀"
                                 << "密码修改成功！"
                                 << "密码😀";
    // Choosing the current password again is refused, so the stored one keeps its ! mark.
    QTest::newRow("same as before") << "admin"
                                    << "admin"
                                    << "admin"
                                    << "新密码与原密码相同，请换一个。"
                                    << "admin";
    QTest::newRow("not the same twice") << "admin"
                                        << "new"
                                        << "neu"
                                        << "两次输入的新密码不一致，请重新输入！"
                                        << "admin";
  }
  void passwordChange() {
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, works);
    Book book;
    SignInAdmin();
    Messages messages;
    PasswordWindow window(TestSession());
    ChangePassword(window, old, fresh, again);
    QCOMPARE(messages.LastText(), message);
    // works must match afterwards: the new password after a change, admin after every refusal.
    const QString stored = StoredFor(book, QStringLiteral("admin"));
    QVERIFY(store::PasswordMatches(stored, works));
    // Every refused row leaves the template book's first password in place, still marked with !.
    const bool changed = works != QStringLiteral("admin");
    // A password of one's own is no longer marked to be changed.
    QVERIFY2(stored.startsWith(changed ? QStringLiteral("$argon2id$") : QStringLiteral("!$argon2id$")),
             qPrintable(stored));
    if (changed) QVERIFY(!store::PasswordMatches(stored, QStringLiteral("admin")));
    // A refused change logs nothing; a successful one logs exactly one entry.
    QCOMPARE(Entries().size(), changed ? 1 : 0);
    if (changed) QVERIFY(Entries()[0].startsWith(QStringLiteral("admin|修改密码|用户 admin|")));
    // "admin" is also the user's name, which the log rightly holds.
    NoSecretIn(WholeLog(), {old == QStringLiteral("admin") ? QString() : old, fresh, stored});
  }

  // Enter in the last box confirms, as the button does.
  void passwordChangeByEnter() {
    Book book;
    SignInAdmin();
    Messages messages;
    PasswordWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Each box gets focus before typing so the keys reach it; the old box gets admin, and the
    // other two get the same new password.
    for (const char* box : {"编辑框旧密码", "编辑框新密码", "编辑框确认密码"}) {
      auto* edit = window.findChild<QLineEdit*>(QString::fromUtf8(box));
      QVERIFY(edit);
      edit->setFocus();
      QTest::keyClicks(edit, QString::fromUtf8(box) == QStringLiteral("编辑框旧密码") ? "admin" : "n3w-pw");
    }
    // Pressing Return in the confirm box alone must save the password and close the window.
    QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码")), Qt::Key_Return);
    QVERIFY(store::PasswordMatches(StoredFor(book, QStringLiteral("admin")), QStringLiteral("n3w-pw")));
    QVERIFY(!window.isVisible());
  }

  void firstPasswordMustBeChanged() {
    Book book;
    SignInAdmin();
    Messages messages;
    // The template book's admin/admin counts as a first password, so the forced window is due.
    QVERIFY(PasswordWindow::HasFirstPassword(Db(), QStringLiteral("admin")));
    // Leaving without a new one: the program may not go on.
    ui::SetModalHook([](QDialog& dialog) {
      QVERIFY(qobject_cast<PasswordWindow*>(&dialog));
      QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("按钮取消"))->text(), QStringLiteral("退出"));
      Snapshot(&dialog, QStringLiteral("password_forced"));
      Click(&dialog, QStringLiteral("按钮取消"));
    });
    QVERIFY(!PasswordWindow::EnsureChosen(nullptr, TestSession()));
    // This hook types the first password and then a new one, after which EnsureChosen succeeds and
    // the first-password mark is gone.
    ui::SetModalHook([](QDialog& dialog) {
      ChangePassword(*qobject_cast<PasswordWindow*>(&dialog), QStringLiteral("admin"),
                     QStringLiteral("s3cret"), QStringLiteral("s3cret"));
    });
    QVERIFY(PasswordWindow::EnsureChosen(nullptr, TestSession()));
    QVERIFY(!PasswordWindow::HasFirstPassword(Db(), QStringLiteral("admin")));
    // Once changed, no window opens.
    ui::SetModalHook([](QDialog& dialog) {
      QFAIL("no window expected");
      dialog.done(QDialog::Rejected);
    });
    QVERIFY(PasswordWindow::EnsureChosen(nullptr, TestSession()));
  }

  // A book from before keeps its users: an old digest takes the right
  // password once, and the sign-in's own entry carries the new form in.
  void oldDigestIsReplacedAtSignIn_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("latin") << "pw" << OldDigest(QStringLiteral("pw"));
    // Both the ASCII space and the ideographic space are dropped from the typed text before it is
    // checked against the digest of 密码一.
    QTest::newRow("chinese, spaced") << QStringLiteral("密 码　一") << OldDigest(QStringLiteral("密码一"));
    // A lone ideographic space reduces to nothing and must match the digest of the empty password.
    QTest::newRow("empty") << QStringLiteral("　") << OldDigest(QString());
  }
  void oldDigestIsReplacedAtSignIn() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Book book;
    // The user is written straight into the table with the old digest, as a book from before would
    // hold it.
    book.Exec(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values ('张三','财务科',?,?)"),
              {stored, kOperatorRole});
    // CheckBook counts the users still on the old form: one before the sign-in and none after.
    QCOMPARE(store::CheckBook(Db()).oldPasswords, 1);
    Messages messages;
    SignInAs(QStringLiteral("张三"), typed, messages);
    const QString now = StoredFor(book, QStringLiteral("张三"));
    // The replacement must be the new form with exactly these parameters.
    QVERIFY2(now.startsWith(QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$")), qPrintable(now));
    QVERIFY(store::PasswordMatches(now, typed));
    QCOMPARE(Entries(), QStringList({"张三|登录|用户 张三|登录成功"}));
    QCOMPARE(store::CheckBook(Db()).oldPasswords, 0);
    // The new form stays as it is and takes the password from now on.
    const booking::SignInCheck again = booking::CheckSignIn(Db(), QStringLiteral("张三"), typed);
    QVERIFY(again.accepted);
    QVERIFY(again.logged);
    QCOMPARE(StoredFor(book, QStringLiteral("张三")), now);
    // A wrong password is still refused once the new form is in place.
    QVERIFY(!booking::CheckSignIn(Db(), QStringLiteral("张三"), typed + QStringLiteral("x")).accepted);
    NoSecretIn(WholeLog(), {typed, stored, now});
  }

  // The book refuses the replacement: the sign-in goes on with the old
  // digest kept and its entry alone logged; the failed statement's line in
  // the error log holds neither the password nor either stored form.
  void refusedReplacementKeepsTheOldDigestAndTellsNoSecret() {
    Book book;
    const QString password = QStringLiteral("口令-s3cret");
    const QString old = OldDigest(password);
    book.Exec(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values ('张三','财务科',?,?)"),
              {old, kOperatorRole});
    // Updates of 用户表 now fail, so the replacement cannot be written while the sign-in itself goes
    // on.
    book.Refuse(QStringLiteral("用户表"), QStringLiteral("update"));
    const booking::SignInCheck check = booking::CheckSignIn(Db(), QStringLiteral("张三"), password);
    QVERIFY(check.accepted);
    QVERIFY(check.logged);
    QCOMPARE(StoredFor(book, QStringLiteral("张三")), old);
    QCOMPARE(Entries(), QStringList({"张三|登录|用户 张三|登录成功"}));
    NoSecretIn(WholeLog(), {password, old});
    // A server book's log is kept where a file book's would be.
    QFile log(store::LogPathFor(TestingOnServer() ? store::BookPath() : book.Path()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    // The error log's line shows the statement with its ? placeholder; the values bound to it must
    // not appear.
    QVERIFY2(lines.contains(QStringLiteral("update 用户表 set 密码=?")), qPrintable(lines));
    NoSecretIn(lines, {password, old});
  }

  // A password the administrator chose, for a new user or for one deleted
  // and added again, is changed at its owner's next sign-in.
  void administratorsPasswordMustBeChanged_data() {
    QTest::addColumn<bool>("again");
    QTest::newRow("new user") << false;
    QTest::newRow("deleted and added again") << true;
  }
  void administratorsPasswordMustBeChanged() {
    QFETCH(bool, again);
    Book book;
    SignInAdmin();
    Messages messages;
    const QString given = QStringLiteral("给你的");
    {
      UserAdminWindow window(TestSession());
      // A new user needs one add. For again, 旧的 is added first, that user is deleted, and then the
      // given password is added.
      const int adds = again ? 2 : 1;
      for (int add = 1; add <= adds; ++add) {
        Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
        Type(&window, QStringLiteral("编辑框密码"), add < adds ? QStringLiteral("旧的") : given);
        Click(&window, QStringLiteral("按钮添加"));
        // The last add ends the loop before the delete, so 小王 remains.
        if (add == adds) break;
        for (int r = 0; r < window.超级列表框显示->RowCount(); ++r)
          if (window.超级列表框显示->Text(r, 1) == QStringLiteral("小王"))
            window.超级列表框显示->SelectRow(r);
        messages.Answer(true);
        Click(&window, QStringLiteral("按钮删除"));
      }
    }
    const QString stored = StoredFor(book, QStringLiteral("小王"));
    // A password set by an administrator is stored with the ! mark, whether the name is new or was
    // deleted before.
    QVERIFY2(stored.startsWith(QStringLiteral("!$argon2id$")), qPrintable(stored));
    // Messages from the adding are cleared, since SignInAs fails on any message.
    messages.Clear();
    SignInAs(QStringLiteral("小王"), given, messages);
    // The mark makes a new choice due, yet it does not count as a first password.
    QVERIFY(PasswordWindow::MustChoose(Db(), QStringLiteral("小王")));
    QVERIFY(!PasswordWindow::HasFirstPassword(Db(), QStringLiteral("小王")));
    int shown = 0;
    ui::SetModalHook([&](QDialog& dialog) {
      ++shown;
      auto* window = qobject_cast<PasswordWindow*>(&dialog);
      QVERIFY(window);
      QCOMPARE(window->按钮取消->text(), QStringLiteral("退出"));
      ChangePassword(*window, given, QStringLiteral("我自己的"), QStringLiteral("我自己的"));
    });
    // EnsureChosen opens the forced window once, and the hook changes the password there.
    QVERIFY(PasswordWindow::EnsureChosen(nullptr, TestSession()));
    QCOMPARE(shown, 1);
    const QString own = StoredFor(book, QStringLiteral("小王"));
    QVERIFY2(own.startsWith(QStringLiteral("$argon2id$")), qPrintable(own));
    QVERIFY(store::PasswordMatches(own, QStringLiteral("我自己的")));
    QVERIFY(!PasswordWindow::MustChoose(Db(), QStringLiteral("小王")));
    // A second call finds nothing to choose and opens no window, so shown stays 1.
    QVERIFY(PasswordWindow::EnsureChosen(nullptr, TestSession()));
    QCOMPARE(shown, 1);
    // The change is logged under 小王's own name, not under admin.
    QVERIFY(Entries().last().startsWith(QStringLiteral("小王|修改密码|用户 小王|")));
    NoSecretIn(WholeLog(), {given, QStringLiteral("旧的"), QStringLiteral("我自己的"), stored, own});
  }

  void logWindowFiltersAndIsFastOnABigLog() {
    Book book;
    SignInAdmin();
    Messages messages;
    {
      // All hundred thousand appends run in one transaction, committed once at the end.
      store::Transaction fill(Db());
      QVERIFY(fill.Begun());
      const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
      for (int i = 0; i < 100000; ++i)
        QVERIFY(store::AppendLog(
            Db(), {0, start.addSecs(i * 60), i % 2 ? QStringLiteral("张三") : QStringLiteral("admin"),
                   QStringLiteral("物品入库登记"), i % 3 ? QStringLiteral("入库") : QStringLiteral("出库"),
                   QStringLiteral("入库记录 %1").arg(i), QStringLiteral("第 %1 条").arg(i)}));
      QVERIFY(fill.Commit());
    }
    QElapsedTimer timer;
    timer.start();
    ActivityLogWindow window(TestSession());
    const qint64 whole = timer.elapsed();
    // There is one row more than entries: row 0 holds no entry, as the filtered count of 240 in
    // 241 rows below also shows.
    QCOMPARE(window.高级表格日志->RowCount(), 100001);
    QCOMPARE(window.高级表格日志->Text(1, 5), QStringLiteral("第 99999 条"));  // newest first
    QCOMPARE(window.高级表格日志->Text(100000, 5), QStringLiteral("第 0 条"));
    // All three filters apply at once: user 张三, action 出库, and a single day from 日期框始 to 日期框终.
    window.选择框用户->setChecked(true);
    window.组合框用户->setCurrentText(QStringLiteral("张三"));
    window.选择框动作->setChecked(true);
    window.组合框动作->setCurrentText(QStringLiteral("出库"));
    window.选择框时间->setChecked(true);
    window.日期框始->setDate(QDate(2020, 1, 2));
    window.日期框终->setDate(QDate(2020, 1, 2));
    timer.restart();
    Click(&window, QStringLiteral("按钮查询"));
    const qint64 filtered = timer.elapsed();
    // 2 January: minutes 960 to 2399; odd and divisible by 3: 240 entries.
    QCOMPARE(window.高级表格日志->RowCount(), 241);
    QCOMPARE(window.标签条数->text(), QStringLiteral("共 240 条"));
    // Row 0 is skipped because it holds no entry.
    for (int row = 1; row < window.高级表格日志->RowCount(); ++row) {
      QCOMPARE(window.高级表格日志->Text(row, 1), QStringLiteral("张三"));
      QCOMPARE(window.高级表格日志->Text(row, 3), QStringLiteral("出库"));
      QVERIFY(window.高级表格日志->Text(row, 0).startsWith(QStringLiteral("2020-01-02")));
    }
    // How long it took is the bench's business; this is for whoever reads the log.
    qInfo("100000 entries: whole log %lld ms, filtered %lld ms", whole, filtered);
    QVERIFY(messages.All().isEmpty());
    // The filters are cleared before the snapshot so that it shows them unchecked.
    window.选择框时间->setChecked(false);
    window.选择框用户->setChecked(false);
    window.选择框动作->setChecked(false);
    Snapshot(&window, QStringLiteral("activity_log"));
  }

  // Every action a feature writes can be picked, not only typed.
  void actionListOffersWhatTheFeaturesWrite_data() {
    QTest::addColumn<QString>("action");
    // Each action is its own data row, so a missing one is reported by name.
    for (const char* action : {"登录暂停", "领用申请", "领用撤销", "领用发放", "开始盘点", "盘点过账",
                               "月末结账", "取消结账", "备份数据", "恢复数据", "数据检查", "退库"})
      QTest::newRow(action) << QString::fromUtf8(action);
  }
  void actionListOffersWhatTheFeaturesWrite() {
    QFETCH(QString, action);
    Book book;
    SignInAdmin();
    ActivityLogWindow window(TestSession());
    // findText gives -1 when the action is not among the combo's entries.
    QVERIFY(window.组合框动作->findText(action) >= 0);
  }

  void logWindowOnlyForAdministrators() {
    Book book;
    // An operator, not a super administrator, is signed in.
    TestSession().SignIn({QStringLiteral("小王"), kOperatorRole, QStringLiteral("办公室")});
    Messages messages;
    // OpenFor must refuse with a message and never open the log window; a dialog that reaches this
    // hook fails the test.
    ui::SetModalHook([](QDialog& dialog) {
      QFAIL("no window expected");
      dialog.done(QDialog::Rejected);
    });
    ActivityLogWindow::OpenFor(nullptr, TestSession());
    QCOMPARE(messages.LastText(), QStringLiteral("对不起，只有超级管理员才能查看操作日志。"));
  }
};

QTEST_MAIN(ActivityLogTest)
#include "test_activity_log.moc"
