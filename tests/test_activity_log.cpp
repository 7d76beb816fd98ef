// The 操作日志 as the windows write it: one entry with each change, in the
// change's transaction, none for a refused change; the log window and its
// filters on a big log; the password change and the forced one.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "booking/Session.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "tests/support/Fixture.h"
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
  QStringList entries;
  if (!store::ReadLog(Db(), {}, [&](const store::LogEntry& e) {
        entries.prepend(QStringLiteral("%1|%2|%3|%4").arg(e.user, e.action, e.record, e.text));
      }))
    qWarning("log read failed");
  return entries;
}

void SignInAdmin() {
  TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
}

void ClickListRow(ui::ReportList* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  QVERIFY(item);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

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
  void initTestCase() { ui::ApplyLook(*qApp); }
  void cleanup() {
    ui::SetModalHook(nullptr);
    TestSession().SignIn({});
  }

  void signInsAndFailedSignIns() {
    Book book;
    Messages messages;
    LoginWindow login(TestSession());
    login.组合框登录名->setCurrentText(QStringLiteral("admin"));
    Type(&login, QStringLiteral("编辑框密码"), QStringLiteral("wrong"));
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
    QCOMPARE(Entries(), QStringList());
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
    Type(&window, QStringLiteral("编辑框密码"), QStringLiteral("pw"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(book.Count(QStringLiteral("用户表")), 2);
    for (int r = 0; r < window.超级列表框显示->RowCount(); ++r)
      if (window.超级列表框显示->Text(r, 1) == QStringLiteral("小王")) window.超级列表框显示->SelectRow(r);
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("张三"));
    Click(&window, QStringLiteral("按钮人增"));  // already there: refused
    QCOMPARE(Entries(), QStringList());
    ClickListRow(window.超级列表框人员, 0);
    Type(&window, QStringLiteral("编辑框姓名"), QStringLiteral("张四"));
    Click(&window, QStringLiteral("按钮人改"));
    window.高级选择夹1->setCurrentIndex(1);
    ClickListRow(window.超级列表框其他, 0);
    Type(&window, QStringLiteral("编辑框项目"), QStringLiteral("城西商行"));
    Click(&window, QStringLiteral("按钮他改"));
    QCOMPARE(Entries(), QStringList({"admin|修改人员|人员 张三|原：张三（办公室） → 新：张四（办公室）",
                                     "admin|修改项目|供货单位|原：城东商行 → 新：城西商行"}));
  }

  void catalogueAdded() {
    Book book;
    SignInAdmin();
    book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具')"));
    Messages messages;
    ItemCatalogueWindow window(TestSession());
    Click(&window, QStringLiteral("按钮添加"));
    Type(&window, QStringLiteral("编辑框编码"), QStringLiteral("0101"));
    Type(&window, QStringLiteral("编辑框名称"), QStringLiteral("铅笔"));
    Click(&window, QStringLiteral("按钮添加"));
    QCOMPARE(messages.LastText(), QStringLiteral("保存成功！"));
    QCOMPARE(Entries(), QStringList({"admin|增加物品|物品编码 0101|0101 文具 铅笔  " +
                                     window.组合框单位->currentText()}));
  }

  void passwordChange_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("works");  // the password that signs in afterwards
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
    QTest::newRow("empty") << "admin"
                           << "  "
                           << "  "
                           << "对不起，新密码不能为空"
                           << "admin";
    QTest::newRow("outside GBK") << "admin"
                                 << "pw😀"
                                 << "pw😀"
                                 << "对不起，密码中有无法使用的字符（如表情符号），请重新输入"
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
    QCOMPARE(book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='admin'")),
             store::PasswordDigest(works));
    QCOMPARE(Entries().size(), works == QStringLiteral("admin") ? 0 : 1);
    if (works != QStringLiteral("admin"))
      QVERIFY(Entries()[0].startsWith(QStringLiteral("admin|修改密码|用户 admin|")));
  }

  // Enter in the last box confirms, as the button does.
  void passwordChangeByEnter() {
    Book book;
    SignInAdmin();
    Messages messages;
    PasswordWindow window(TestSession());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const char* box : {"编辑框旧密码", "编辑框新密码", "编辑框确认密码"}) {
      auto* edit = window.findChild<QLineEdit*>(QString::fromUtf8(box));
      QVERIFY(edit);
      edit->setFocus();
      QTest::keyClicks(edit, QString::fromUtf8(box) == QStringLiteral("编辑框旧密码") ? "admin" : "n3w-pw");
    }
    QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码")), Qt::Key_Return);
    QCOMPARE(book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='admin'")),
             store::PasswordDigest(QStringLiteral("n3w-pw")));
    QVERIFY(!window.isVisible());
  }

  void firstPasswordMustBeChanged() {
    Book book;
    SignInAdmin();
    Messages messages;
    QVERIFY(PasswordWindow::HasFirstPassword(Db(), QStringLiteral("admin")));
    // Leaving without a new one: the program may not go on.
    ui::SetModalHook([](QDialog& dialog) {
      QVERIFY(qobject_cast<PasswordWindow*>(&dialog));
      QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("按钮取消"))->text(), QStringLiteral("退出"));
      Snapshot(&dialog, QStringLiteral("password_forced"));
      Click(&dialog, QStringLiteral("按钮取消"));
    });
    QVERIFY(!PasswordWindow::EnsureChosen(nullptr, TestSession()));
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

  void logWindowFiltersAndIsFastOnABigLog() {
    Book book;
    SignInAdmin();
    Messages messages;
    {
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
    QCOMPARE(window.高级表格日志->RowCount(), 100001);
    QCOMPARE(window.高级表格日志->Text(1, 5), QStringLiteral("第 99999 条"));  // newest first
    QCOMPARE(window.高级表格日志->Text(100000, 5), QStringLiteral("第 0 条"));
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
    for (int row = 1; row < window.高级表格日志->RowCount(); ++row) {
      QCOMPARE(window.高级表格日志->Text(row, 1), QStringLiteral("张三"));
      QCOMPARE(window.高级表格日志->Text(row, 3), QStringLiteral("出库"));
      QVERIFY(window.高级表格日志->Text(row, 0).startsWith(QStringLiteral("2020-01-02")));
    }
    // How long it took is the bench's business; this is for whoever reads the log.
    qInfo("100000 entries: whole log %lld ms, filtered %lld ms", whole, filtered);
    QVERIFY(messages.All().isEmpty());
    window.选择框时间->setChecked(false);
    window.选择框用户->setChecked(false);
    window.选择框动作->setChecked(false);
    Snapshot(&window, QStringLiteral("activity_log"));
  }

  void logWindowOnlyForAdministrators() {
    Book book;
    TestSession().SignIn({QStringLiteral("小王"), kOperatorRole, QStringLiteral("办公室")});
    Messages messages;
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
