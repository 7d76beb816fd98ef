/*
 * Times the program's backups against the bare work beneath them. Each scenario owns a temporary
 * folder. Prepare empties it, and Run makes one copy there, either through the engine or by
 * clicking the backup window's button. FloorMs empties the folder, times the bare equivalent into
 * it and empties it again, so the file counts Run checks see only that run's output. The local
 * floor uses SQLite's online backup API on fresh connections; the server floor runs pg_dump in the
 * environment the program builds for its tools.
 */
#include "bench/BackupCase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench/Harness.h"
#include "booking/Session.h"
#include "shell/BackupWindow.h"
#include "store/book/Database.h"
#include "store/book/Schema.h"
#include "store/engine/PgEngine.h"
#include "store/transfer/ServerDump.h"

namespace bench {

namespace {

// Runs one or more statements and discards any rows; a failure ends the whole benchmark with the
// statement and SQLite's message.
void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    qFatal("bench: %s: %s", sql, sqlite3_errmsg(db));
}

// The bare engine: one backup step for the whole book on a connection with
// the program's settings, then, when asked, the check the program makes.
double BareMs(const QString& book, const QString& target, bool check) {
  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(book).constData(), &source, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK)
    qFatal("bench: cannot open the book");
  Exec(source, "pragma journal_mode=wal; pragma synchronous=full; pragma busy_timeout=2000;");
  // The clock starts after the source is open with its settings applied and stops once the copy is
  // closed, so it covers creating the copy, the backup, the optional check and the closing flush.
  const double start = NowMs();
  if (sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    qFatal("bench: cannot make the copy");
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  // A page count of -1 makes the single step copy every page at once; any result other than
  // SQLITE_DONE is fatal.
  if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE || sqlite3_backup_finish(backup) != SQLITE_OK)
    qFatal("bench: bare backup failed: %s", sqlite3_errmsg(copy));
  if (check) {
    // integrity_check(10) reports at most ten problems; then each table store::RequiredTables
    // lists is read through count(*).
    Exec(copy, "pragma ignore_check_constraints=on");
    Exec(copy, "pragma integrity_check(10)");
    for (const QString& table : store::RequiredTables())
      Exec(copy, (QStringLiteral("select count(*) from ") + table).toUtf8().constData());
  }
  sqlite3_close(copy);
  const double elapsed = NowMs() - start;
  sqlite3_close(source);
  return elapsed;
}

class CopyScenario : public Scenario {
 public:
  using Scenario::Scenario;
  // Each run starts from an empty folder, so the engine creates copy.mdb anew every time.
  void Prepare() override { Clear(); }
  void Run() override {
    // The options argument is empty; a non-empty returned string is the reason the copy failed.
    const QString why = session_.Book().EngineForTools()->CopyTo(Target(), {});
    if (!why.isEmpty()) qFatal("bench: %s", qPrintable(why));
  }
  std::optional<double> FloorMs() override {
    Clear();
    const double ms = BareMs(session_.Book().Path(), Target(), false);
    Clear();
    return ms;
  }

 protected:
  QString Target() const { return dir_.filePath(QStringLiteral("copy.mdb")); }
  // Only files are removed; the temporary folder itself lasts as long as the scenario.
  void Clear() {
    QDir folder(dir_.path());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
  }
  QTemporaryDir dir_;
};

class BackupWindowScenario : public CopyScenario {
 public:
  explicit BackupWindowScenario(store::Connection& book) : CopyScenario(book) {
    // The window's folder box points at the temporary folder, so its backup lands where Clear and
    // the file count can see it.
    window_.编辑框文件夹->setText(dir_.path());
  }
  void Run() override {
    window_.按钮备份->click();
    // Exactly one file must be left; because FloorMs clears after itself, its bare copy never adds
    // to this count.
    if (QDir(dir_.path()).entryList(QDir::Files).size() != 1) qFatal("bench: no checked copy");
  }
  std::optional<double> FloorMs() override {
    Clear();
    const double ms = BareMs(session_.Book().Path(), Target(), true);
    Clear();
    return ms;
  }

 private:
  BackupWindow window_{session_};
};

// "开始备份" on a server book: pg_dump, its listing and the row counts,
// against a bare pg_dump of the same database in the same format.
class ServerBackupScenario : public Scenario {
 public:
  explicit ServerBackupScenario(store::Connection& book) : Scenario(book) {
    window_.编辑框文件夹->setText(dir_.path());
  }
  void Prepare() override { Clear(); }
  void Run() override {
    window_.按钮备份->click();
    // Only files matching *.dump are counted here.
    if (QDir(dir_.path()).entryList({QStringLiteral("*.dump")}, QDir::Files).size() != 1)
      qFatal("bench: no checked dump");
  }
  std::optional<double> FloorMs() override {
    Clear();
    const store::DumpTools tools = store::FindDumpTools();
    const store::ServerAddress address = store::ParseServerAddress(session_.Book().Path());
    QProcess dump;
    // The password reaches pg_dump through the process environment, and the --dbname value is the
    // address without it.
    dump.setProcessEnvironment(store::ToolEnvironment(address, store::ServerPassword()));
    const double start = NowMs();
    // -Fc selects pg_dump's custom format; waitForFinished(-1) then waits with no time limit, and
    // a non-zero exit code is fatal.
    dump.start(tools.dump,
               {QStringLiteral("-Fc"), QStringLiteral("-f"), dir_.filePath(QStringLiteral("bare.dump")),
                QStringLiteral("--dbname=") + address.withoutPassword});
    if (!dump.waitForFinished(-1) || dump.exitCode() != 0) qFatal("bench: bare pg_dump failed");
    const double ms = NowMs() - start;
    Clear();
    return ms;
  }

 private:
  void Clear() {
    QDir folder(dir_.path());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
  }
  QTemporaryDir dir_;
  BackupWindow window_{session_};
};

}  // namespace

// These factories are what BackupCase.h declares, so the scenario classes stay in this file's
// unnamed namespace.
std::unique_ptr<Scenario> MakeServerBackupScenario(store::Connection& book) {
  return std::make_unique<ServerBackupScenario>(book);
}
std::unique_ptr<Scenario> MakeCopyScenario(store::Connection& book) {
  return std::make_unique<CopyScenario>(book);
}
std::unique_ptr<Scenario> MakeBackupWindowScenario(store::Connection& book) {
  return std::make_unique<BackupWindowScenario>(book);
}

}  // namespace bench
