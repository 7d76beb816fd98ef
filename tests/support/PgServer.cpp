/*
 * Runs a private PostgreSQL server for the tests and hands out fresh databases on it. Shared()
 * gives one server per test program: it attaches to a server the run already started, read from
 * the file named by TESSARYN_TEST_PG_FILE, or starts its own. StartForRun writes that file and
 * StopRun ends the server it names. Start prepares the folder and runs initdb once; Launch then
 * starts postgres detached and waits until it answers. Books are copies of a template database
 * built by MakeTemplate, and port_, pid_, hasTemplate_ and attached_ carry the state between these
 * calls.
 */
#include "tests/support/PgServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "store/book/Schema.h"
#include "store/engine/Engine.h"

namespace testing_support {

namespace {

constexpr int kStartSeconds = 60;
const char* const kUser = "tessaryn";
const char* const kTemplate = "tessaryn_book";

// The newest server installed from the distribution's packages.
QString ServerBin() {
  const QDir root(QStringLiteral("/usr/lib/postgresql"));
  QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Sorted as numbers rather than as text, so "16" ranks above "9"; the reverse walk tries the
  // newest first and skips any folder lacking initdb or postgres, and with none found Prepare
  // reports the empty path.
  std::sort(versions.begin(), versions.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
    const QString bin = root.filePath(*it + QStringLiteral("/bin"));
    if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/postgres")))
      return bin;
  }
  return {};
}

// Runs a program to its end; empty when it succeeded, otherwise its words.
QString RunToEnd(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // Not finishing within 120 s, crashing or exiting non-zero all count as failure, and the message
  // carries the command line and its merged output.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return QStringLiteral("%1 %2: %3")
        .arg(program, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
  return {};
}

// Started apart from this process and none of its streams: whoever waits
// for this process's output (ctest) must not wait for the server too.
bool StartQuiet(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

}  // namespace

int FreePort() {
  // Binding port 0 on the loopback lets the kernel pick an unused port, which getsockname reads
  // back; the socket is closed before the server binds it, so the port can be taken in between,
  // which Start's retries cover. Returns 0 when it gets no socket or no port.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

bool TestingOnServer() {
  return qEnvironmentVariable("TESSARYN_TEST_ENGINE") == QLatin1String("postgresql");
}

PgServer& PgServer::Shared() {
  static PgServer server;
  // Static, so attaching or starting happens once per program, and a problem ends the program at
  // once rather than failing each test. A server started here has no template yet; NewBook makes
  // one on first use.
  static const QString problem =
      server.Attach(qEnvironmentVariable("TESSARYN_TEST_PG_FILE")) ? QString() : server.Start();
  if (!problem.isEmpty()) qFatal("test server: %s", qPrintable(problem));
  return server;
}

PgServer::PgServer() : bin_(ServerBin()), asRoot_(::geteuid() == 0) {
  // By default the watcher set up in Launch follows this test program; StartForRun puts the run's
  // process in its place.
  watched_ = QCoreApplication::applicationPid();
}

PgServer::~PgServer() {
  if (!attached_) Stop();
}

// The file holds the port, the server's pid and its folder, one a line.
bool PgServer::Attach(const QString& file) {
  QFile run(file);
  if (file.isEmpty() || !run.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = run.readAll().split('\n');
  // A missing file, fewer than three lines or a port that is not positive leave the object
  // unattached, and Shared then starts a server of its own.
  if (lines.size() < 3 || lines[0].toInt() <= 0) return false;
  port_ = lines[0].toInt();
  pid_ = 0;  // not ours to stop
  attached_ = true;
  hasTemplate_ = true;
  return true;
}

QString PgServer::StartForRun(const QString& file, qint64 watcher) {
  watched_ = watcher;
  // The folder has to outlive this object because the server keeps running for the whole run;
  // StopRun removes it.
  base_.setAutoRemove(false);
  QString problem = Start();
  if (problem.isEmpty()) problem = MakeTemplate();
  if (!problem.isEmpty()) return problem;
  QFile run(file);
  // Port, server pid and folder, each ending in a newline, the order Attach and StopRun read them
  // back in.
  const QByteArray text =
      QByteArray::number(port_) + '\n' + QByteArray::number(pid_) + '\n' + base_.path().toUtf8() + '\n';
  if (!run.open(QIODevice::WriteOnly | QIODevice::Truncate) || run.write(text) != text.size())
    return QStringLiteral("cannot write %1").arg(file);
  attached_ = true;  // it outlives this object
  return {};
}

QString PgServer::StopRun(const QString& file) {
  QFile run(file);
  if (!run.open(QIODevice::ReadOnly)) return QStringLiteral("no run server file %1").arg(file);
  const QList<QByteArray> lines = run.readAll().split('\n');
  run.close();
  if (lines.size() < 3) return QStringLiteral("a broken run server file");
  const pid_t pid = pid_t(lines[1].toLongLong());
  // The same shutdown as Stop: SIGINT, up to 500 checks 20 ms apart (10 s), then SIGQUIT. An
  // unreadable pid skips the signals, but the folder and the file are still removed.
  if (pid > 0) {
    ::kill(pid, SIGINT);
    for (int tries = 0; tries < 500 && ::kill(pid, 0) == 0; ++tries) QThread::msleep(20);
    if (::kill(pid, 0) == 0) ::kill(pid, SIGQUIT);
  }
  QDir(QString::fromUtf8(lines[2])).removeRecursively();
  QFile::remove(file);
  return {};
}

QString PgServer::Url(const QString& database) const {
  return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(QLatin1String(kUser)).arg(port_).arg(database);
}

// As root the server's own user must own its folders and reach them.
QString PgServer::Prepare() {
  if (!base_.isValid()) return QStringLiteral("no temporary folder");
  if (bin_.isEmpty()) return QStringLiteral("no PostgreSQL server installed under /usr/lib/postgresql");
  // The socket folder is made before the chown so that it also passes to the server's user, who
  // owns the tree afterwards while others can still read and enter it.
  QDir(base_.path()).mkpath(QStringLiteral("socket"));
  if (!asRoot_) return {};
  QFile::setPermissions(base_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
  return RunToEnd(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:"), base_.path()});
}

QString PgServer::Start() {
  if (Running()) return {};
  QString problem = Prepare();
  if (!problem.isEmpty()) return problem;
  const QString data = base_.filePath(QStringLiteral("data"));
  // initdb runs only for a fresh folder, so a server that was stopped and then started again keeps
  // its data.
  if (!QFile::exists(data)) {
    QStringList initdb = {bin_ + QStringLiteral("/initdb"),
                          QStringLiteral("-D"),
                          data,
                          QStringLiteral("-U"),
                          QLatin1String(kUser),
                          QStringLiteral("-A"),
                          QStringLiteral("trust"),
                          QStringLiteral("-E"),
                          QStringLiteral("UTF8"),
                          QStringLiteral("--no-locale"),
                          QStringLiteral("--no-sync")};
    if (asRoot_)
      initdb = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + initdb;
    // Without root, takeFirst takes the initdb path out of the list to use as the program; as
    // root, runuser is the program and the whole list is its arguments.
    problem = RunToEnd(asRoot_ ? QStringLiteral("runuser") : initdb.takeFirst(), initdb);
    if (!problem.isEmpty()) return problem;
    // Members of this role give a password over the network; all else is trusted.
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::ReadOnly)) return QStringLiteral("no pg_hba.conf");
    // pg_hba.conf is read from the top and the first matching line wins, so the prepended rule
    // puts password_users ahead of the trust lines initdb wrote.
    const QByteArray rules = "host all +password_users 127.0.0.1/32 scram-sha-256\n" + hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(rules) != rules.size())
      return QStringLiteral("pg_hba.conf not written");
  }
  // Another program may take the free port before the server binds it.
  for (int attempt = 0;; ++attempt) {
    problem = Launch();
    // At most three launches. Only a failure whose text contains "could not", like the socket
    // error Launch copies from the log, is retried, and resetting port_ to 0 makes Launch pick a
    // new port.
    if (problem.isEmpty() || attempt == 2 || !problem.contains(QLatin1String("could not"))) return problem;
    port_ = 0;
  }
}

QString PgServer::Launch() {
  // A restarted server comes back at the same address.
  if (port_ == 0) port_ = FreePort();
  if (port_ == 0) return QStringLiteral("no free port");
  const QString data = base_.filePath(QStringLiteral("data"));
  const QString log = base_.filePath(QStringLiteral("server.log"));
  // Only a machine crash could lose what fsync would have kept; a killed
  // server loses no commit, which the tests rely on.
  QString command = QStringLiteral(
                        "exec '%1/postgres' -D '%2' -p %3 -k '%4' -c listen_addresses=127.0.0.1 %6"
                        "-c max_connections=60 >>'%5' 2>&1")
                        .arg(bin_, data)
                        .arg(port_)
                        .arg(base_.filePath(QStringLiteral("socket")), log,
                             durable_ ? QString() : QStringLiteral("-c fsync=off -c full_page_writes=off "));
  // exec makes postgres take the shell's place, so the detached process is the server itself, and
  // its output is appended to server.log for the wait below to read. The arg calls fill %1 to %6
  // in order; the sixth holds the fsync settings, which durable_ leaves out.
  QStringList arguments = {QStringLiteral("-c"), command};
  QString program = QStringLiteral("sh");
  if (asRoot_) {
    // postgres refuses to run as root, so as root the shell runs as the postgres user.
    arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            QStringLiteral("sh")} +
                arguments;
    program = QStringLiteral("runuser");
  }
  if (!StartQuiet(program, arguments)) return QStringLiteral("the server did not start");
  // The server's own pid, from its lock file, once it answers.
  const QString url = Url(QStringLiteral("postgres"));
  QFile logFile(log);
  // Every 100 ms the loop checks the log for the bind failure, then the lock file's first line for
  // the server's pid, then a real connection; if any of these is missing it waits for the next
  // try.
  for (int tries = 0; tries < kStartSeconds * 10; ++tries) {
    QThread::msleep(100);
    if (logFile.open(QIODevice::ReadOnly)) {
      const QByteArray said = logFile.readAll();
      logFile.close();
      if (said.contains("could not create any TCP/IP sockets")) return QString::fromLocal8Bit(said);
    }
    QFile lock(data + QStringLiteral("/postmaster.pid"));
    if (!lock.open(QIODevice::ReadOnly)) continue;
    const qint64 pid = lock.readLine().trimmed().toLongLong();
    if (pid <= 0) continue;
    std::unique_ptr<store::Engine> probe = store::MakeEngine(url);
    if (!probe->Open(url).isEmpty()) continue;
    probe->Close();
    pid_ = pid;
    // Should this program die without its destructors, the watcher still
    // stops the server and removes its folders.
    const QString watch = QStringLiteral(
                              "while kill -0 %1 2>/dev/null; do sleep 1; done; "
                              "kill -QUIT %2 2>/dev/null; sleep 3; rm -rf '%3'")
                              .arg(watched_)
                              .arg(pid_)
                              .arg(base_.path());
    // The watcher checks the watched pid once a second; once that process has gone, it sends
    // SIGQUIT to the server and, three seconds later, removes the whole folder.
    StartQuiet(QStringLiteral("sh"), {QStringLiteral("-c"), watch});
    return {};
  }
  logFile.open(QIODevice::ReadOnly);
  return QStringLiteral("the server did not answer on port %1:\n%2")
      .arg(port_)
      .arg(QString::fromLocal8Bit(logFile.readAll()));
}

void PgServer::Kill() {
  if (!Running()) return;
  // Immediate shutdown: every session is cut off, nothing is finished.
  ::kill(pid_t(pid_), SIGQUIT);
  // Waits up to 300 checks 20 ms apart (6 s); pid_ is cleared whether or not the process has gone
  // by then.
  for (int tries = 0; tries < 300 && ::kill(pid_t(pid_), 0) == 0; ++tries) QThread::msleep(20);
  pid_ = 0;
}

void PgServer::Stop() {
  if (!Running()) return;
  ::kill(pid_t(pid_), SIGINT);  // fast shutdown
  // A fast shutdown gets up to 10 s; a server that is still there is then ended at once with
  // SIGQUIT.
  for (int tries = 0; tries < 500 && ::kill(pid_t(pid_), 0) == 0; ++tries) QThread::msleep(20);
  if (::kill(pid_t(pid_), 0) == 0) ::kill(pid_t(pid_), SIGQUIT);
  pid_ = 0;
}

QString PgServer::AddPasswordUser(const QString& url, const QString& name, const QString& password) {
  std::unique_ptr<store::Engine> admin = store::MakeEngine(url);
  // Any failure, whether opening or in a statement, gives an empty string; the && chain stops at
  // the first statement that fails.
  if (!admin->Open(url).isEmpty()) return {};
  const auto run = [&admin](const QString& sql) { return admin->Run(sql, {}, nullptr); };
  QStringList tables;
  // The group role is made once per server; the block swallows the error on later calls, so each
  // new user simply joins it. Single quotes in the password are doubled inside the literal.
  bool ok = run(QStringLiteral("do $$ begin create role password_users nologin; "
                               "exception when duplicate_object or unique_violation then null; end $$")) &&
            run(QStringLiteral("create role %1 login password '%2' in role password_users")
                    .arg(name, QString(password).replace(QLatin1Char('\''), QStringLiteral("''")))) &&
            run(QStringLiteral("grant all on all tables in schema public to %1").arg(name)) &&
            run(QStringLiteral("grant all on all sequences in schema public to %1").arg(name));
  admin->Close();
  if (!ok) return {};
  return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
      .arg(name)
      .arg(port_)
      .arg(url.section(QLatin1Char('/'), -1));
}

// Books of several test programs share the run's server: the names carry the pid.
QString PgServer::NewDatabase(QString* problem) {
  // databases_ counts this program's databases and is shared with NewBook: the third one made by
  // pid 4211 is "book4211_3".
  const QString name = QStringLiteral("book%1_%2").arg(QCoreApplication::applicationPid()).arg(++databases_);
  std::unique_ptr<store::Engine> admin = store::MakeEngine(Url(QStringLiteral("postgres")));
  *problem = admin->Open(Url(QStringLiteral("postgres")));
  if (problem->isEmpty() && !admin->Run(QStringLiteral("create database %1").arg(name), {}, nullptr))
    *problem = admin->LastError();
  admin->Close();
  return problem->isEmpty() ? Url(name) : QString();
}

QString PgServer::MakeTemplate() {
  const QString url = Url(QString::fromLatin1(kTemplate));
  std::unique_ptr<store::Engine> admin = store::MakeEngine(Url(QStringLiteral("postgres")));
  QString problem = admin->Open(Url(QStringLiteral("postgres")));
  if (problem.isEmpty() &&
      !admin->Run(QStringLiteral("create database %1").arg(QLatin1String(kTemplate)), {}, nullptr))
    problem = admin->LastError();
  admin->Close();
  if (problem.isEmpty())
    problem =
        store::CreateBook(url, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")});
  // A failure leaves hasTemplate_ false, so the next NewBook tries to build the template again.
  hasTemplate_ = problem.isEmpty();
  return problem;
}

QString PgServer::NewBook(QString* problem) {
  if (!hasTemplate_) {
    *problem = MakeTemplate();
    if (!problem->isEmpty()) return {};
  }
  const QString name = QStringLiteral("book%1_%2").arg(QCoreApplication::applicationPid()).arg(++databases_);
  std::unique_ptr<store::Engine> admin = store::MakeEngine(Url(QStringLiteral("postgres")));
  *problem = admin->Open(Url(QStringLiteral("postgres")));
  // A file copy of the small template is quicker than logging every page of it.
  if (problem->isEmpty() && !admin->Run(QStringLiteral("create database %1 template %2 strategy file_copy")
                                            .arg(name, QLatin1String(kTemplate)),
                                        {}, nullptr))
    *problem = admin->LastError();
  admin->Close();
  return problem->isEmpty() ? Url(name) : QString();
}

}  // namespace testing_support
