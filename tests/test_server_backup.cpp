// Backups of a server book: the server's own dump, checked, into a folder;
// a failed dump leaves nothing; the password reaches the tool through its
// environment only; the restore window explains the server's own restore.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <functional>

#include "booking/Session.h"
#include "shell/BackupWindow.h"
#include "shell/BookCheckWindow.h"
#include "shell/RestoreWindow.h"
#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Settings.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/PgEngine.h"
#include "store/statements/ActivityLog.h"
#include "store/transfer/Backup.h"
#include "store/transfer/ServerDump.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"
#include "ui/Program.h"

using namespace testing_support;

namespace {

store::Engine& Open() {
  return *Db().EngineForTools();
}

void Fill(Book& book, int rows) {
  QVERIFY(Db().BeginTrans());
  for (int i = 0; i < rows; ++i)
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                       "values ('2026-01-02 08:00:00', ?, ?, 2.5, 3, 'x')"),
        {QStringLiteral("供货单位%1").arg(i), QStringLiteral("%1").arg(i % 50, 4, 10, QLatin1Char('0'))});
  for (int i = 0; i < rows / 4; ++i)
    book.Exec(QStringLiteral("insert into 供货单位(内容) values (?)"), {QStringLiteral("单位%1").arg(i)});
  QVERIFY(Db().CommitTrans());
}

// Row counts of every table of the database at url, on a connection of the test's own.
QMap<QString, qint64> Counts(const QString& url) {
  QMap<QString, qint64> counts;
  std::unique_ptr<store::Engine> engine = store::MakeEngine(url);
  if (!engine->Open(url).isEmpty()) return counts;
  QStringList tables;
  if (!engine->Tables(&tables)) return counts;
  for (const QString& table : tables) {
    struct One : store::RowSink {
      qint64 value = -1;
      void Columns(const QStringList&) override {}
      void Null() override {}
      void Integer(qint64 v) override { value = v; }
      void Real(double) override {}
      void Text(const char*, size_t) override {}
      void EndRow() override {}
    } one;
    if (engine->Run(QStringLiteral("select count(*) from ") + table, {}, &one)) counts[table] = one.value;
  }
  engine->Close();
  return counts;
}

QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file dialog picks `pick`; any other window fails the test.
struct Dialogs {
  Dialogs() {
    ui::SetModalHook([this](QDialog& dialog) {
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        files->setDirectory(pick);
        files->selectFile(pick);
        static_cast<QDialog*>(files)->accept();
      } else if (seen) {
        seen(dialog);
      } else {
        QFAIL(qPrintable(QStringLiteral("unexpected window ") + dialog.windowTitle()));
      }
    });
  }
  ~Dialogs() { ui::SetModalHook(nullptr); }
  QString pick;
  std::function<void(QDialog&)> seen;
};

// A user who must give a password, with the book open as that user.
QString OpenAsPasswordUser(const Book& book, const QString& name, const QString& password) {
  const QString url = PgServer::Shared().AddPasswordUser(book.Path(), name, password);
  store::SetServerPassword(password);
  if (url.isEmpty() || !Db().Open(url).isEmpty()) return {};
  return url;
}

}  // namespace

class ServerBackupTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY2(TestingOnServer(), "this program tests the server engine"); }
  void init() {
    // The client library's own places hold no password here.
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qunsetenv("PGPASSWORD");
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
  }
  void cleanup() { store::SetServerPassword({}); }

  // The dump restored by the server's own tool into a new database holds
  // every table with the book's rows.
  void dumpRestoresToTheBooksRows() {
    Book book;
    Fill(book, 120);
    const QString folder = book.Directory() + QStringLiteral("/备份");
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 30, 5));
    QList<qint64> steps;
    const store::BackupResult done = store::BackupBook(Open(), folder, at, [&steps](qint64 step, qint64 of) {
      steps << step * 100 / of;
      return true;
    });
    QVERIFY2(done.problem.isEmpty(), qPrintable(done.problem));
    QCOMPARE(done.path, folder + QStringLiteral("/wupinku-20261213-093005.dump"));
    QCOMPARE(Files(folder), QStringList{QStringLiteral("wupinku-20261213-093005.dump")});
    QCOMPARE(store::TimeInBackupName(QStringLiteral("wupinku-20261213-093005.dump")), at);
    QCOMPARE(done.rows.size(), store::RequiredTables().size());
    QCOMPARE(done.rows[8].table, QStringLiteral("入库记录"));
    QCOMPARE(done.rows[8].rows, qint64(120));
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));

    QString problem;
    const QString fresh = PgServer::Shared().NewDatabase(&problem);
    QVERIFY2(!fresh.isEmpty(), qPrintable(problem));
    const store::DumpTools tools = store::FindDumpTools();
    QVERIFY(tools.Found());
    QProcess restore;
    restore.setProcessChannelMode(QProcess::MergedChannels);
    restore.start(tools.restore, {QStringLiteral("--no-password"), QStringLiteral("--exit-on-error"),
                                  QStringLiteral("--dbname=") + fresh, done.path});
    QVERIFY(restore.waitForFinished(120000));
    QVERIFY2(restore.exitCode() == 0, restore.readAll().constData());
    const QMap<QString, qint64> original = Counts(book.Path());
    QVERIFY(original.size() > store::RequiredTables().size());
    QCOMPARE(Counts(fresh), original);

    // A second dump in the same second takes the next name.
    QVERIFY(store::BackupBook(Open(), folder, at).problem.isEmpty());
    QCOMPARE(Files(folder), (QStringList{QStringLiteral("wupinku-20261213-093005-2.dump"),
                                         QStringLiteral("wupinku-20261213-093005.dump")}));
  }

  // The password goes through the environment: the dump works for a user
  // who must give one, though no argument carries it.
  void passwordOnlyInTheEnvironment() {
    Book book;
    // Quotes and a space, as a clerk may choose them.
    const QString password = QStringLiteral("门市 9#x'\"$");
    const QString url = OpenAsPasswordUser(book, QStringLiteral("clerk1"), password);
    QVERIFY(!url.isEmpty());
    const store::ServerAddress address = store::ParseServerAddress(url);
    const QStringList arguments =
        store::DumpArguments(address, QStringLiteral("/tmp/x.dump.part"), QStringLiteral("0-1"));
    QVERIFY2(!arguments.join(' ').contains(QStringLiteral("门市")), qPrintable(arguments.join(' ')));
    QCOMPARE(arguments.last(), QStringLiteral("--dbname=") + url);
    QCOMPARE(store::ToolEnvironment(address, store::ServerPassword()).value(QStringLiteral("PGPASSWORD")),
             password);

    const store::BackupResult done =
        store::BackupBook(Open(), book.Directory(), QDateTime::currentDateTime());
    QVERIFY2(done.problem.isEmpty(), qPrintable(done.problem));
    QVERIFY(QFile::exists(done.path));
  }

  void addressTakenApart_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("without");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("parts");  // host, port, user, database
    QTest::newRow("plain") << "postgresql://clerk@books.example:5433/stock"
                           << "postgresql://clerk@books.example:5433/stock"
                           << "" << QStringList{"books.example", "5433", "clerk", "stock"};
    QTest::newRow("password in the address") << "postgresql://clerk:s%40cret@10.0.0.5/stock?sslmode=require"
                                             << "postgresql://clerk@10.0.0.5/stock?sslmode=require"
                                             << "s@cret" << QStringList{"10.0.0.5", "", "clerk", "stock"};
    QTest::newRow("password as a setting") << "postgres://db.local:5432/%E5%BA%93?password=pw&user=ann"
                                           << "postgres://db.local:5432/%E5%BA%93?user=ann"
                                           << "pw" << QStringList{"db.local", "5432", "ann", "库"};
    QTest::newRow("ipv6 host") << "postgresql://u@[::1]:6000/b"
                               << "postgresql://u@[::1]:6000/b"
                               << "" << QStringList{"[::1]", "6000", "u", "b"};
  }
  void addressTakenApart() {
    QFETCH(QString, url);
    QFETCH(QString, without);
    QFETCH(QString, password);
    QFETCH(QStringList, parts);
    const store::ServerAddress address = store::ParseServerAddress(url);
    QCOMPARE(address.withoutPassword, without);
    QCOMPARE(address.password, password);
    QCOMPARE((QStringList{address.host, address.port, address.user, address.database}), parts);
    if (!password.isEmpty()) {
      QVERIFY(!store::DumpArguments(address, QStringLiteral("f"), {}).join(' ').contains(password));
      QCOMPARE(store::ToolEnvironment(address, QStringLiteral("other")).value(QStringLiteral("PGPASSWORD")),
               password);
    }
  }

  // pg_dump from the search path with pg_restore beside it; else the newest
  // version the distribution installed; else none, said in plain words.
  void toolsFound() {
    QTemporaryDir dir;
    const auto tool = [&dir](const QString& path) {
      QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(path)).absolutePath()));
      QFile file(dir.filePath(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("#!/bin/sh\n");
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    tool(QStringLiteral("lib/9.6/bin/pg_dump"));
    tool(QStringLiteral("lib/9.6/bin/pg_restore"));
    tool(QStringLiteral("lib/15/bin/pg_dump"));
    tool(QStringLiteral("lib/15/bin/pg_restore"));
    tool(QStringLiteral("lib/16/bin/pg_dump"));  // no pg_restore: not used
    tool(QStringLiteral("path/pg_dump"));
    const QString lib = dir.filePath(QStringLiteral("lib"));
    store::DumpTools found = store::FindDumpTools({dir.filePath(QStringLiteral("empty"))}, lib);
    QCOMPARE(found.dump, lib + QStringLiteral("/15/bin/pg_dump"));
    QCOMPARE(found.restore, lib + QStringLiteral("/15/bin/pg_restore"));
    // pg_dump on the path but pg_restore nowhere there: the installed pair.
    found = store::FindDumpTools({dir.filePath(QStringLiteral("path"))}, lib);
    QCOMPARE(found.dump, lib + QStringLiteral("/15/bin/pg_dump"));
    tool(QStringLiteral("path/pg_restore"));
    found = store::FindDumpTools({dir.filePath(QStringLiteral("path"))}, lib);
    QCOMPARE(found.dump, dir.filePath(QStringLiteral("path/pg_dump")));
    QCOMPARE(found.restore, dir.filePath(QStringLiteral("path/pg_restore")));
    const QStringList nowhere = {dir.filePath(QStringLiteral("none"))};
    QVERIFY(!store::FindDumpTools(nowhere, dir.filePath(QStringLiteral("none"))).Found());
    // The distribution's version-picking wrapper on the path: the newest pair.
    tool(QStringLiteral("share/pg_wrapper"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("wrapped"))));
    for (const char* name : {"pg_dump", "pg_restore"})
      QVERIFY(QFile::link(dir.filePath(QStringLiteral("share/pg_wrapper")),
                          dir.filePath(QStringLiteral("wrapped/")) + QLatin1String(name)));
    found = store::FindDumpTools({dir.filePath(QStringLiteral("wrapped"))}, lib);
    QCOMPARE(found.dump, lib + QStringLiteral("/15/bin/pg_dump"));
    found =
        store::FindDumpTools({dir.filePath(QStringLiteral("wrapped"))}, dir.filePath(QStringLiteral("none")));
    QCOMPARE(found.dump, dir.filePath(QStringLiteral("wrapped/pg_dump")));

    Book book;
    const store::BackupResult done = store::DumpServerBook(
        static_cast<store::PgEngine&>(Open()), book.Directory(), QDateTime::currentDateTime(), {},
        store::FindDumpTools(nowhere, dir.filePath(QStringLiteral("none"))));
    QCOMPARE(done.problem, store::NoDumpToolText());
    QVERIFY(done.problem.startsWith(QStringLiteral("这台电脑上没有安装 pg_dump")));
    QVERIFY(done.path.isEmpty());
  }

  // A dump that fails, or is cancelled, leaves no file and says why.
  void failedDumpLeavesNoFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said");
    QTest::newRow("wrong password") << "password"
                                    << "pg_dump 没有完成备份：服务器不接受所给的密码";
    QTest::newRow("cancelled") << "cancel"
                               << "备份已取消";
    QTest::newRow("a tool that fails") << "tool"
                                       << "pg_dump 没有完成备份：备份程序报告了错误";
    QTest::newRow("a dump without the tables") << "empty"
                                               << "备份没有通过检查";
  }
  void failedDumpLeavesNoFile() {
    QFETCH(QString, how);
    QFETCH(QString, said);
    Book book;
    Fill(book, 10);
    QTemporaryDir bin;
    store::DumpTools tools = store::FindDumpTools();
    if (how == QLatin1String("password")) {
      QVERIFY(!OpenAsPasswordUser(book, QStringLiteral("clerk2"), QStringLiteral("right")).isEmpty());
      store::SetServerPassword(QStringLiteral("wrong"));
    } else if (how != QLatin1String("cancel")) {
      // A real program standing in for pg_dump: one that fails, or one that
      // writes an archive of an empty database.
      QString problem;
      const QString empty =
          how == QLatin1String("empty") ? PgServer::Shared().NewDatabase(&problem) : QString();
      QVERIFY2(how != QLatin1String("empty") || !empty.isEmpty(), qPrintable(problem));
      const QString script =
          how == QLatin1String("tool")
              ? QStringLiteral("#!/bin/sh\necho 'pg_dump: error: out of disk' >&2\nexit 1\n")
              : QStringLiteral(
                    "#!/bin/sh\nfor a; do case $a in --file=*) f=${a#--file=};; esac; done\n"
                    "exec '%1' -Fc -f \"$f\" '%2'\n")
                    .arg(tools.dump, empty);
      QFile file(bin.filePath(QStringLiteral("pg_dump")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(script.toUtf8());
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
      tools.dump = file.fileName();
    }
    const QString folder = book.Directory() + QStringLiteral("/out");
    const store::BackupResult done = store::DumpServerBook(
        static_cast<store::PgEngine&>(Open()), folder, QDateTime::currentDateTime(),
        [&how](qint64, qint64) { return how != QLatin1String("cancel"); }, tools);
    QVERIFY2(done.problem.startsWith(said), qPrintable(done.problem));
    QVERIFY(done.path.isEmpty());
    QCOMPARE(Files(folder), QStringList());
    QVERIFY(!done.problem.contains(QStringLiteral("right")) &&
            !done.problem.contains(QStringLiteral("wrong")));
    if (how == QLatin1String("tool")) {
      // The tool's own words are for the log, not the screen.
      QVERIFY2(!done.problem.contains(QStringLiteral("out of disk")), qPrintable(done.problem));
      QFile log(store::LogPathFor(store::BookPath()));
      QVERIFY(log.open(QIODevice::ReadOnly));
      QVERIFY(log.readAll().contains("pg_dump: error: out of disk"));
    }
    // The book's connection is left as it was: out of any transaction.
    QVERIFY(!Open().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 10);
  }

  void stoppedServerLeavesNoFile() {
    PgServer own;
    QCOMPARE(own.Start(), QString());
    QString problem;
    const QString url = own.NewDatabase(&problem);
    QVERIFY2(!url.isEmpty(), qPrintable(problem));
    QCOMPARE(
        store::CreateBook(url, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")}),
        QString());
    QCOMPARE(Db().Open(url), QString());
    own.Kill();
    QTemporaryDir dir;
    const store::BackupResult done = store::BackupBook(Open(), dir.path(), QDateTime::currentDateTime());
    QVERIFY(!done.problem.isEmpty());
    QCOMPARE(Files(dir.path()), QStringList());
    Db().Close();
  }

  // "开始备份" in the window: a checked dump in the picked folder, its rows
  // shown and its entry in the 操作日志; a failure is logged too.
  void backupWindowDumpsIntoThePickedFolder() {
    Book book;
    Fill(book, 40);
    const QString folder = book.Directory() + QStringLiteral("/U盘");
    QVERIFY(QDir().mkpath(folder));
    Messages messages;
    Dialogs dialogs;
    dialogs.pick = folder;
    {
      BackupWindow window(TestSession());
      QVERIFY(window.标签说明->text().contains(QStringLiteral("pg_dump")));
      QVERIFY(window.按钮备份->isEnabled());
      Click(&window, QStringLiteral("按钮选择"));
      Click(&window, QStringLiteral("按钮备份"));
      QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
      const QStringList copies = Files(folder);
      QCOMPARE(copies.size(), 1);
      QVERIFY2(copies.first().endsWith(QStringLiteral(".dump")), qPrintable(copies.first()));
      QVERIFY(store::TimeInBackupName(copies.first()).isValid());
      QVERIFY(window.标签结果->text().startsWith(QStringLiteral("备份完成，已检查无误：")));
      QCOMPARE(RowTexts(window.表格行数, 9), (QStringList{QStringLiteral("入库记录"), "40"}));
      Snapshot(&window, QStringLiteral("server-backup-window"));
      QVERIFY2(CutOffTexts(&window).isEmpty(), qPrintable(CutOffTexts(&window).join('\n')));
    }
    BackupWindow again(TestSession());
    QCOMPARE(QDir::fromNativeSeparators(again.编辑框文件夹->text()), folder);
    QCOMPARE(LoggedActions(), QStringList{QStringLiteral("备份数据 by admin")});

    // A wrong password: the window says it failed, leaves nothing, logs it.
    QVERIFY(!OpenAsPasswordUser(book, QStringLiteral("clerk3"), QStringLiteral("right")).isEmpty());
    store::SetServerPassword(QStringLiteral("wrong"));
    const QString other = book.Directory() + QStringLiteral("/other");
    again.编辑框文件夹->setText(other);
    Click(&again, QStringLiteral("按钮备份"));
    QCOMPARE(messages.All().size(), 1);
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("pg_dump 没有完成备份")),
             qPrintable(messages.LastText()));
    QCOMPARE(again.标签结果->text(), QStringLiteral("备份没有成功，没有留下备份文件。"));
    QCOMPARE(Files(other), QStringList());
    QCOMPARE(LoggedActions(),
             (QStringList{QStringLiteral("备份数据 by admin"), QStringLiteral("备份失败 by admin")}));
  }

  // 数据检查 on a server book checks the ledger as on a file but claims
  // nothing of the server's files, in the window and in the log alike.
  void bookCheckClaimsNothingOfTheServersFiles() {
    Book book;
    Fill(book, 8);
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0001', 99, 1)"));  // drifted
    Messages messages;
    BookCheckWindow window(TestSession());
    Click(&window, QStringLiteral("按钮检查"));
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
    QCOMPARE(window.标签完整性->text(),
             QStringLiteral("文件完整性：账本在服务器上，其文件由服务器自己保管，这里不检查。"));
    QVERIFY2(window.标签结果->text().contains(QStringLiteral("有问题")), qPrintable(window.标签结果->text()));
    QCOMPARE(window.表格差异->RowCount(), 1 + 8);  // every item stocked in lacks its ledger row or drifted
    const store::BookCheck check = store::CheckBook(Db());
    QVERIFY(check.problem.isEmpty());
    QVERIFY(!check.FileChecked());
    QVERIFY(!check.Sound());  // the drift alone
    QString logged;
    store::ReadLog(Db(), {}, [&logged](const store::LogEntry& e) {
      if (logged.isEmpty()) logged = e.text;
    });
    QVERIFY2(logged.startsWith(QStringLiteral("服务器账本；")), qPrintable(logged));
    Snapshot(&window, QStringLiteral("server-book-check"));
    QVERIFY2(CutOffTexts(&window).isEmpty(), qPrintable(CutOffTexts(&window).join('\n')));
  }

  // The restore window tells the server's own restore with the book's
  // address, never its password, and changes nothing.
  void restoreWindowExplainsTheServersRestore() {
    Book book;
    Fill(book, 8);
    const QString url = OpenAsPasswordUser(book, QStringLiteral("clerk4"), QStringLiteral("secret9"));
    QVERIFY(!url.isEmpty());
    const store::ServerAddress address = store::ParseServerAddress(url);
    Messages messages;
    Dialogs dialogs;
    QString steps;
    int shown = 0;
    dialogs.seen = [&](QDialog& dialog) {
      ++shown;
      auto* window = qobject_cast<RestoreWindow*>(&dialog);
      QVERIFY(window);
      QVERIFY(window->标签步骤 && window->标签步骤->isVisibleTo(window));
      QVERIFY(!window->按钮恢复->isVisibleTo(window) && !window->按钮选择->isVisibleTo(window));
      steps = window->标签步骤->text();
      QVERIFY(CutOffTexts(window).isEmpty());
      Snapshot(window, QStringLiteral("server-restore-window"));
      Click(window, QStringLiteral("按钮退出"));
    };
    RestoreWindow::OpenFor(nullptr, TestSession());
    QCOMPARE(shown, 1);
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
    for (const QString& part : {QStringLiteral("服务器 127.0.0.1"), QStringLiteral("端口 ") + address.port,
                                QStringLiteral("用户 clerk4"), QStringLiteral("数据库 ") + address.database,
                                QStringLiteral("pg_restore -h 127.0.0.1 -p %1 -U clerk4 -d %2_restored")
                                    .arg(address.port, address.database),
                                QStringLiteral("url=postgresql://clerk4@127.0.0.1:%1/%2_restored")
                                    .arg(address.port, address.database)})
      QVERIFY2(steps.contains(part), qPrintable(part + QStringLiteral(" not in ") + steps));
    QVERIFY(!steps.contains(QStringLiteral("secret9")));
    QVERIFY(Db().IsOpen());
    QCOMPARE(Db().Path(), url);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 8);
    QVERIFY(LoggedActions().isEmpty());

    // Anyone else hears the same refusal as on a book file.
    TestSession().SignIn({QStringLiteral("clerk"), QStringLiteral("普通用户"), QStringLiteral("办公室")});
    RestoreWindow::OpenFor(nullptr, TestSession());
    QCOMPARE(shown, 1);
    QCOMPARE(messages.LastText(), QStringLiteral("对不起，只有超级管理员才能恢复数据。"));
  }
};

QTEST_MAIN(ServerBackupTest)
#include "test_server_backup.moc"
