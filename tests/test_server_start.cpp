// Starting the program on a server book: where the book's address comes
// from, the password window when the server asks for one, giving up, and a
// server that does not answer.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include "booking/Session.h"
#include "shell/MainWindow.h"
#include "shell/RestoreWindow.h"
#include "shell/Startup.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Settings.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"
#include "users/ServerPasswordWindow.h"

using namespace testing_support;

namespace {

// Answers the password window with the given passwords in turn (cancelling
// when they run out) and signs in as admin; records what it saw.
struct Desk {
  explicit Desk(QStringList passwords) : passwords_(std::move(passwords)) {
    ui::SetModalHook([this](QDialog& dialog) {
      if (auto* ask = qobject_cast<ServerPasswordWindow*>(&dialog)) {
        shownProblems << (ask->标签问题->isVisibleTo(ask) ? ask->标签问题->text() : QString());
        servers << ask->标签服务器->text();
        if (shownProblems.size() == 2) Snapshot(ask, QStringLiteral("password_window_again"));
        if (passwords_.isEmpty()) {
          Click(ask, QStringLiteral("按钮取消"));
          return;
        }
        ask->编辑框密码->setText(passwords_.takeFirst());
        Click(ask, QStringLiteral("按钮确定"));
        return;
      }
      if (auto* login = qobject_cast<LoginWindow*>(&dialog)) {
        ++logins;
        login->编辑框密码->setText(QStringLiteral("admin"));
        Click(login, QStringLiteral("超级按钮登录"));
        if (login->isVisible()) login->done(QDialog::Rejected);
        return;
      }
      if (AnswerFirstPassword(dialog)) return;
      dialog.done(QDialog::Rejected);
    });
  }
  ~Desk() { ui::SetModalHook(nullptr); }
  QStringList shownProblems, servers;
  int logins = 0;

 private:
  QStringList passwords_;
};

}  // namespace

class ServerStartTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The client library's own places hold no password here.
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qunsetenv("PGPASSWORD");
    ClearSession();
  }
  void cleanup() {
    store::SetBookFromCommandLine({});
    Db().Close();
    store::SetServerPassword({});
  }

  void bookComesFromTheCommandLineThenTheIniFile() {
    QTemporaryDir dir;
    // A portable program: its settings beside it, never in the user's own.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    store::SetProgramDirectory(dir.path());
    QCOMPARE(store::BookLocation(), store::BookPath());
    {
      QSettings ini(store::SettingsPath(), QSettings::IniFormat);
      ini.setValue(QStringLiteral("book/url"), QStringLiteral("postgresql://clerk@books.example:5432/stock"));
    }
    QCOMPARE(store::BookLocation(), QStringLiteral("postgresql://clerk@books.example:5432/stock"));
    QStringList arguments = {QStringLiteral("tessaryn"), QStringLiteral("--book"),
                             QStringLiteral("/srv/book.mdb"), QStringLiteral("-style")};
    QVERIFY(!store::TakeBookArgument(&arguments));
    QCOMPARE(arguments, QStringList({QStringLiteral("tessaryn"), QStringLiteral("-style")}));
    QCOMPARE(store::BookLocation(), QStringLiteral("/srv/book.mdb"));
    arguments = {QStringLiteral("tessaryn"), QStringLiteral("--book=postgresql://x@y/z")};
    QVERIFY(!store::TakeBookArgument(&arguments));
    QCOMPARE(store::BookLocation(), QStringLiteral("postgresql://x@y/z"));
    arguments = {QStringLiteral("tessaryn"), QStringLiteral("--book")};
    QVERIFY(store::TakeBookArgument(&arguments));
  }

  // A wrong password asks again, saying so; the right one opens the book.
  // The password is written nowhere.
  void passwordAskedUntilRight() {
    Book files;  // program folder and a signed-out start
    QString problem;
    const QString owner = PgServer::Shared().NewDatabase(&problem);
    QVERIFY2(!owner.isEmpty(), qPrintable(problem));
    QCOMPARE(store::CreateBook(owner,
                               {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")}),
             QString());
    const QString url =
        PgServer::Shared().AddPasswordUser(owner, QStringLiteral("desk1"), QStringLiteral("门市9"));
    QVERIFY(!url.isEmpty());
    Db().Close();
    store::SetBookFromCommandLine(url);
    Messages messages;
    EndCatcher ends;
    Desk desk({QStringLiteral("wrong"), QStringLiteral("门市9")});
    shell::Startup start;
    QCOMPARE(ends.Count(), 0);
    QCOMPARE(desk.servers.size(), 2);
    QVERIFY(desk.servers[0].contains(url));
    QVERIFY(desk.shownProblems[0].isEmpty());
    QVERIFY(desk.shownProblems[1].contains(QStringLiteral("密码不对")));
    QCOMPARE(desk.logins, 1);
    QVERIFY(start.Book().IsOpen());
    QCOMPARE(start.Book().Path(), url);
    QCOMPARE(start.Context().User().name, QStringLiteral("admin"));
    QVERIFY(messages.All().isEmpty());
    QFile ini(store::SettingsPath());
    if (ini.open(QIODevice::ReadOnly)) QVERIFY(!ini.readAll().contains("门市9"));
  }

  void cancellingThePasswordEndsTheProgram() {
    Book files;
    QString problem;
    const QString owner = PgServer::Shared().NewDatabase(&problem);
    QCOMPARE(store::CreateBook(owner,
                               {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")}),
             QString());
    const QString url =
        PgServer::Shared().AddPasswordUser(owner, QStringLiteral("desk2"), QStringLiteral("pw"));
    Db().Close();
    store::SetBookFromCommandLine(url);
    Messages messages;
    EndCatcher ends;
    Desk desk({});
    shell::Startup start;
    QCOMPARE(desk.servers.size(), 1);
    QCOMPARE(ends.Count(), 1);
    QCOMPARE(ends.LastCode(), 0);
    QCOMPARE(desk.logins, 0);
    QVERIFY(!start.Book().IsOpen());
  }

  // The window opens to explain the server's own restore; no sign-in
  // follows, as nothing was replaced.
  void restoreOnAServerBookReplacesNothing() {
    Book files;
    QString problem;
    const QString url = PgServer::Shared().NewDatabase(&problem);
    QCOMPARE(
        store::CreateBook(url, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")}),
        QString());
    QCOMPARE(Db().Open(url), QString());
    TestSession().SignIn({QString(), QStringLiteral("超级管理员"), {}});
    Messages messages;
    Desk desk({});
    RestoreWindow::OpenFor(nullptr, TestSession());
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
    QCOMPARE(desk.logins, 0);
    QCOMPARE(Db().Path(), url);
    QVERIFY(Db().IsOpen());
  }

  void unreachableServerNamedAtStart() {
    Book files;
    Db().Close();
    const QString url = QStringLiteral("postgresql://clerk@127.0.0.1:%1/stock").arg(FreePort());
    store::SetBookFromCommandLine(url);
    Messages messages;
    EndCatcher ends;
    Desk desk({});
    shell::Startup start;
    QCOMPARE(ends.LastCode(), 1);
    QCOMPARE(messages.All().size(), 1);
    QVERIFY2(messages.LastText().contains(QStringLiteral("无法连接账本所在的服务器：%1").arg(url)),
             qPrintable(messages.LastText()));
    QVERIFY(desk.servers.isEmpty());
  }
};

QTEST_MAIN(ServerStartTest)
#include "test_server_start.moc"
