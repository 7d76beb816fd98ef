/*
 * Backs up a book kept on a PostgreSQL server with pg_dump and checks the result with pg_restore.
 * ParseServerAddress splits a connection URI so that the password travels in the environment
 * rather than on the command line. FindDumpTools picks a pg_dump and pg_restore pair from one
 * folder. DumpServerBook exports a snapshot from a read-only transaction, counts rows on it, and
 * runs pg_dump on that snapshot into a .part file while turning its verbose lines into progress.
 * It then lists the file's table data and renames the file into place only when every required and
 * counted table is there; any failure or cancel removes the .part file.
 */
#include "store/transfer/ServerDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/PgEngine.h"

namespace store {

namespace {

// RunTool polls at this interval, so progress lines and a cancel are seen within a tenth of a
// second.
constexpr int kToolWaitMs = 100;

QString Decoded(const QString& part) {
  return QUrl::fromPercentEncoding(part.toUtf8());
}

// Its own words, less the per-table lines of --verbose, for the user's message.
QString Complaint(const QString& said) {
  // With --verbose, a run that prints 40 per-table lines and then an error line keeps just the
  // error line and any lines not prefixed by the tool; at most the last 8 survive.
  QStringList lines;
  for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!line.contains(QLatin1String("pg_dump: ")) || line.contains(QLatin1String("error")) ||
        line.contains(QLatin1String("fatal")) || line.contains(QLatin1String("detail")))
      lines << line.trimmed();
  while (lines.size() > 8) lines.removeFirst();
  return lines.join(QLatin1Char('\n'));
}

// The dump tool's failure in the program's words; its own lines go to the
// log, where whoever looks after the server can read them.
QString DumpFailure(const QString& said) {
  LogFailure(BookPath(), QStringLiteral("DumpServerBook"), QStringLiteral("pg_dump"), Complaint(said));
  QString what = QStringLiteral("备份程序报告了错误");
  // These English phrases can be matched because ToolEnvironment sets LC_MESSAGES to C.
  if (said.contains(QLatin1String("password authentication failed")) ||
      said.contains(QLatin1String("no password supplied")))
    what = QStringLiteral("服务器不接受所给的密码");
  else if (said.contains(QLatin1String("could not connect")) ||
           said.contains(QLatin1String("Connection refused")))
    what = QStringLiteral("无法连接账本所在的服务器");
  return QStringLiteral("pg_dump 没有完成备份：%1。详情已记入日志 %2。").arg(what, LogPathFor(BookPath()));
}

// ok needs a normal exit with code 0; cancelled is set only when keepGoing stopped the tool.
struct Outcome {
  bool ok = false;
  bool cancelled = false;
  QString said;  // standard error
};

// Runs a tool to its end, hearing each line of its standard error;
// keepGoing is asked every tenth of a second and may stop it.
Outcome RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                const std::function<void(const QString&)>& line, const std::function<bool()>& keepGoing,
                QByteArray* output) {
  Outcome outcome;
  QProcess process;
  process.setProcessEnvironment(environment);
  // With standard input empty, a tool that tries to read input meets end of file instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForStarted()) {
    outcome.said = QStringLiteral("%1 不能启动：%2").arg(program, process.errorString());
    return outcome;
  }
  QByteArray pending;
  // Standard error is split into whole lines; a partial line stays in pending until the rest
  // arrives. Standard output is gathered only when the caller asks for it.
  const auto readLines = [&] {
    pending += process.readAllStandardError();
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QString text = QString::fromUtf8(pending.left(end));
      pending.remove(0, end + 1);
      outcome.said += text + QLatin1Char('\n');
      if (line) line(text);
    }
    if (output) *output += process.readAllStandardOutput();
  };
  while (!process.waitForFinished(kToolWaitMs)) {
    readLines();
    // waitForFinished also returns false once the process has already ended, so without this check
    // the loop would not end.
    if (process.state() == QProcess::NotRunning) break;
    if (keepGoing && !keepGoing()) {
      // Waiting after kill lets the process end before the Outcome returns.
      process.kill();
      process.waitForFinished();
      outcome.cancelled = true;
      return outcome;
    }
  }
  readLines();
  // A last line without a newline is kept in said but is not passed to line.
  outcome.said += QString::fromUtf8(pending);
  outcome.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  return outcome;
}

}  // namespace

ServerAddress ParseServerAddress(const QString& location) {
  ServerAddress address;
  const qsizetype schemeEnd = location.indexOf(QLatin1String("://"));
  if (schemeEnd < 0) return address;
  const QString scheme = location.left(schemeEnd + 3);
  QString rest = location.mid(schemeEnd + 3);
  QString query;
  if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
    query = rest.mid(mark + 1);
    rest.truncate(mark);
  }
  QString path;
  if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
    path = rest.mid(slash);
    rest.truncate(slash);
  }
  QString hosts = rest;
  QString userPart;
  // The last @ splits the user part from the hosts, and the first colon after that splits the user
  // from the password.
  if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
    userPart = rest.left(at);
    hosts = rest.mid(at + 1);
    if (const qsizetype colon = userPart.indexOf(QLatin1Char(':')); colon >= 0) {
      address.password = Decoded(userPart.mid(colon + 1));
      userPart.truncate(colon);
    }
    address.user = Decoded(userPart);
  }
  // One host may carry its port; a list of hosts is shown as written.
  address.host = hosts;
  if (!hosts.contains(QLatin1Char(','))) {
    const qsizetype colon = hosts.lastIndexOf(QLatin1Char(':'));
    // The colon must follow any closing bracket, so "[::1]:5433" gives host "[::1]" and port
    // "5433", while a bare "[::1]" stays whole.
    if (colon >= 0 && colon > hosts.lastIndexOf(QLatin1Char(']'))) {
      address.host = hosts.left(colon);
      address.port = hosts.mid(colon + 1);
    }
  }
  address.host = Decoded(address.host);
  address.database = Decoded(path.mid(1));
  QStringList kept;
  for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const QString key = pair.section(QLatin1Char('='), 0, 0);
    const QString value = Decoded(pair.section(QLatin1Char('='), 1));
    // A password in the query is taken but dropped from after, so neither withoutPassword nor
    // WithDatabase carries it; every other pair is kept as written.
    if (key == QLatin1String("password")) {
      address.password = value;
      continue;
    }
    if (key == QLatin1String("user"))
      address.user = value;
    else if (key == QLatin1String("host"))
      address.host = value;
    else if (key == QLatin1String("port"))
      address.port = value;
    else if (key == QLatin1String("dbname"))
      address.database = value;
    kept << pair;
  }
  address.before = scheme + (userPart.isEmpty() ? QString() : userPart + QLatin1Char('@')) + hosts;
  address.after = kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&'));
  address.withoutPassword = address.before + path + address.after;
  return address;
}

QString ServerAddress::WithDatabase(const QString& other) const {
  // Keeps the scheme, user, hosts and query of the parsed address and puts the percent-encoded
  // other database in place of the path.
  return before + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(other)) + after;
}

QString HostOrDefault(const ServerAddress& address) {
  if (!address.host.isEmpty()) return address.host;
  // These fall back on the standard PostgreSQL environment variables, as the tools themselves
  // would.
  return qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
}

QString PortOrDefault(const ServerAddress& address) {
  if (!address.port.isEmpty()) return address.port;
  return qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
}

QString UserOrDefault(const ServerAddress& address) {
  if (!address.user.isEmpty()) return address.user;
  return qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER"));
}

DumpTools FindDumpTools(const QStringList& searchPath, const QString& versionsRoot) {
  DumpTools tools;
  tools.dump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"), searchPath);
  // The distribution's wrapper on the path picks the newest version for a
  // server elsewhere anyway; going to it directly saves starting the wrapper.
  const bool wrapper = QFileInfo(tools.dump).canonicalFilePath().endsWith(QLatin1String("/pg_wrapper"));
  // The pair from one folder, so both are of one version.
  if (!tools.dump.isEmpty()) {
    const QString beside = QFileInfo(tools.dump).absolutePath() + QStringLiteral("/pg_restore");
    tools.restore = QFileInfo(beside).isExecutable()
                        ? beside
                        : QStandardPaths::findExecutable(QStringLiteral("pg_restore"), searchPath);
    if (tools.Found() && !wrapper) return tools;
  }
  QStringList versions = QDir(versionsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // The folders are sorted by numeric value, newest first, so "16" comes before "9.6", which plain
  // text order would reverse.
  std::sort(versions.begin(), versions.end(),
            [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
  for (const QString& version : versions) {
    const QString bin = versionsRoot + QLatin1Char('/') + version + QStringLiteral("/bin/");
    if (QFileInfo(bin + QStringLiteral("pg_dump")).isExecutable() &&
        QFileInfo(bin + QStringLiteral("pg_restore")).isExecutable())
      return {bin + QStringLiteral("pg_dump"), bin + QStringLiteral("pg_restore")};
  }
  // Returns nothing unless both tools were found, so callers test only Found.
  return tools.Found() ? tools : DumpTools{};
}

DumpTools FindDumpTools() {
  return FindDumpTools(qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts),
                       QStringLiteral("/usr/lib/postgresql"));
}

QString NoDumpToolText() {
  return QStringLiteral(
      "这台电脑上没有安装 pg_dump，不能备份服务器上的账本。"
      "请安装 PostgreSQL 客户端（postgresql-client），或请服务器的管理员备份。");
}

QStringList DumpArguments(const ServerAddress& address, const QString& file, const QString& snapshot) {
  // The custom format is what pg_restore --list reads afterwards. --verbose supplies the per-table
  // lines that drive progress, and --no-password makes a missing password fail instead of
  // prompting.
  QStringList arguments = {QStringLiteral("--format=custom"), QStringLiteral("--verbose"),
                           QStringLiteral("--no-password"), QStringLiteral("--file=") + file};
  if (!snapshot.isEmpty()) arguments << QStringLiteral("--snapshot=") + snapshot;
  // The address goes without its password; that travels in PGPASSWORD from ToolEnvironment.
  arguments << QStringLiteral("--dbname=") + address.withoutPassword;
  return arguments;
}

QProcessEnvironment ToolEnvironment(const ServerAddress& address, const QString& password) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // English messages let DumpFailure match them; LANGUAGE and LC_ALL are removed because they
  // would override LC_MESSAGES. The connection attempt gives up after 10 seconds.
  environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
  environment.remove(QStringLiteral("LANGUAGE"));
  environment.remove(QStringLiteral("LC_ALL"));
  environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
  // A password written in the address wins over the one passed in.
  const QString given = address.password.isEmpty() ? password : address.password;
  if (!given.isEmpty()) environment.insert(QStringLiteral("PGPASSWORD"), given);
  return environment;
}

bool DumpedTables(const DumpTools& tools, const QString& file, QStringList* tables, QString* why) {
  tables->clear();
  QByteArray listing;
  const Outcome listed =
      RunTool(tools.restore, {QStringLiteral("--list"), file}, ToolEnvironment({}, {}), {}, {}, &listing);
  if (!listed.ok) {
    *why = QStringLiteral("备份文件不能列出内容：%1").arg(listed.said.trimmed());
    return false;
  }
  // "215; 0 16390 TABLE DATA public 用户表 owner"
  static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA \\S+ (\\S+) "));
  for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n')))
    if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch())
      *tables << match.captured(1);
  return true;
}

BackupResult DumpServerBook(PgEngine& book, const QString& folder, const QDateTime& now,
                            const Engine::CopyProgress& keepGoing, const DumpTools& tools) {
  BackupResult result;
  if (!tools.Found()) {
    result.problem = NoDumpToolText();
    return result;
  }
  if (result.problem = BackupFolderProblem(folder); !result.problem.isEmpty()) return result;
  const QString target = FreeBackupPath(folder, now, QStringLiteral(".dump"));
  const QString part = target + QStringLiteral(".part");

  // The counts and the dump see one snapshot, exported from a read-only
  // transaction of the book's own.
  QList<TableRows> bookRows;
  QStringList tables;
  QString why;
  QString snapshot;
  // A transaction of its own is opened only when the book is not already in one; otherwise
  // snapshot stays empty and pg_dump runs without --snapshot.
  const bool own = !book.InTransaction();
  // Catches the single text value of the snapshot query; every other callback ignores what it
  // gets.
  struct Snapshot : RowSink {
    QString* out;
    void Columns(const QStringList&) override {}
    void Null() override {}
    void Integer(qint64) override {}
    void Real(double) override {}
    void Text(const char* bytes, size_t length) override {
      *out = QString::fromUtf8(bytes, qsizetype(length));
    }
    void EndRow() override {}
  } exported;
  exported.out = &snapshot;
  if (own && (!book.Run(QStringLiteral("begin transaction isolation level repeatable read, read only"), {},
                        nullptr) ||
              !book.Run(QStringLiteral("select pg_export_snapshot()"), {}, &exported)))
    why = LoggedFault(book, BookPath(), QStringLiteral("DumpServerBook"));
  else if (!book.Tables(&tables))
    why = LoggedFault(book, BookPath(), QStringLiteral("DumpServerBook"));
  else
    CountRows(book, &bookRows, &why);

  if (why.isEmpty()) {
    const ServerAddress address = ParseServerAddress(book.Location());
    // For example, 10 tables make 11 steps: one per table, then the check.
    const qint64 steps = qint64(tables.size()) + 1;  // each table, then the check
    qint64 done = 0;
    static const QString dumping = QStringLiteral("dumping contents of table");
    const Outcome dumped = RunTool(
        tools.dump, DumpArguments(address, part, snapshot), ToolEnvironment(address, ServerPassword()),
        [&done, steps](const QString& line) {
          // Capped at steps - 1 so that the last step is reported only when the check begins.
          if (line.contains(dumping)) done = std::min(done + 1, steps - 1);
        },
        [&] { return !keepGoing || keepGoing(done, steps); }, nullptr);
    if (dumped.cancelled)
      why = QStringLiteral("备份已取消。");
    else if (!dumped.ok)
      why = DumpFailure(dumped.said);
  }
  // The rollback comes after pg_dump because an exported snapshot stays usable only while its
  // transaction is open. A failed rollback is reported only when nothing went wrong before it.
  if (own && book.InTransaction() && !book.Rollback() && why.isEmpty())
    why = LoggedFault(book, BookPath(), QStringLiteral("DumpServerBook"));

  // Reports the check step, the last chance to cancel before the listing runs.
  if (why.isEmpty() && keepGoing && !keepGoing(qint64(tables.size()), qint64(tables.size()) + 1))
    why = QStringLiteral("备份已取消。");
  if (why.isEmpty()) {
    QStringList dumped;
    if (!DumpedTables(tools, part, &dumped, &why)) {
      why = QStringLiteral("备份没有通过检查：%1").arg(why);
    } else {
      QStringList missing;
      // Tables both required and counted are named once in the message.
      for (const QString& table : RequiredTables() + tables)
        if (!dumped.contains(table) && !missing.contains(table)) missing << table;
      if (!missing.isEmpty())
        why = QStringLiteral("备份没有通过检查：备份文件中缺少数据表（%1）的数据")
                  .arg(missing.join(QStringLiteral("、")));
    }
  }
  // The rename comes only after the check, so a file under the final name has always passed it.
  if (why.isEmpty() && !QFile::rename(part, target))
    why = QStringLiteral("备份文件不能改名为：%1").arg(target);
  if (!why.isEmpty()) {
    // Any failure, including a cancel, removes the partial file so nothing half-written is left in
    // the folder.
    QFile::remove(part);
    result.problem = why;
    return result;
  }
  result.path = target;
  result.rows = bookRows;
  return result;
}

}  // namespace store
