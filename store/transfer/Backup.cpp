/*
 * Takes, checks and restores copies of the book. BackupBook counts every required table and copies
 * the file inside one read transaction, writes the copy under a .part name, and reopens it through
 * CheckCopy (integrity check, required tables, row counts). It renames the copy only when those
 * counts equal the book's; a server engine is handed to DumpServerBook instead. DailyBackup opens
 * its own engine on the book path, skips the day when a dated copy is already there, clears stale
 * .part files, calls BackupBook and prunes the oldest copies. StagedCopy copies a picked file
 * beside the book and checks it there; Restore backs up the open book first, then swaps the files
 * and reopens, putting the old file back on failure.
 */
#include "store/transfer/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/PgEngine.h"
#include "store/transfer/ServerDump.h"

namespace store {

namespace {

// The first column of every row, as text.
class FirstColumn : public RowSink {
 public:
  // One entry per row, taken from that row's first cell; every other cell is dropped.
  QStringList values;
  void Columns(const QStringList&) override {}
  void Null() override { Cell(QString()); }
  void Integer(qint64 value) override { Cell(QString::number(value)); }
  void Real(double value) override { Cell(QString::number(value)); }
  void Text(const char* bytes, size_t length) override { Cell(QString::fromUtf8(bytes, qsizetype(length))); }
  void EndRow() override { column_ = 0; }

 private:
  // column_ counts the cells of the current row, so only the cell at index 0 is kept, and EndRow
  // resets the count. Because Null passes an empty string, a row whose first cell is null still
  // adds one value.
  void Cell(const QString& text) {
    if (column_++ == 0) values << text;
  }
  int column_ = 0;
};

// A copy and whatever files the engine kept beside it.
void RemoveCopy(const QString& path) {
  // The empty suffix removes the copy itself; the other suffixes are the side files an engine may
  // leave under the same name.
  for (const char* rest : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(rest));
}

// Equal only when both lists hold the same tables in the same order with the same counts.
// CountRows always appends in RequiredTables order, so two counts of identical rows compare equal.
bool SameRows(const QList<TableRows>& a, const QList<TableRows>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].table != b[i].table || a[i].rows != b[i].rows) return false;
  return true;
}

// Joins "table rows" pairs with a full-width comma for the mismatch message, e.g. 用户表 3，常用人员 0.
QString RowsText(const QList<TableRows>& rows) {
  QStringList parts;
  for (const TableRows& r : rows) parts << QStringLiteral("%1 %2").arg(r.table).arg(r.rows);
  return parts.join(QStringLiteral("，"));
}

// Built once, on the first call. Group 1 is the stamp yyyyMMdd-HHmmss. The optional -n is the
// suffix FreeBackupPath adds for a second copy in the same second. Both .mdb and .dump names
// match.
const QRegularExpression& NamePattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^wupinku-(\\d{8}-\\d{6})(?:-(\\d+))?\\.(?:mdb|dump)$"));
  return pattern;
}

}  // namespace

// With an empty extension this gives the bare stem that FreeBackupPath builds on.
QString BackupName(const QDateTime& at, const QString& extension) {
  return QStringLiteral("wupinku-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss")) + extension;
}

// mkpath also succeeds when the folder already exists, so the check comes down to writability; an
// empty result means a copy can be written.
QString BackupFolderProblem(const QString& folder) {
  if (QDir().mkpath(folder) && QFileInfo(folder).isWritable()) return {};
  return QStringLiteral("备份文件夹不能写入：%1").arg(folder);
}

// A name counts as taken when either the file or its .part exists, so a copy still being written
// reserves its name. If the plain stem is taken, the loop tries stem-2, then stem-3 and so on. It
// returns the first free one and never ends without a name.
QString FreeBackupPath(const QString& folder, const QDateTime& at, const QString& extension) {
  const QString stem = folder + QLatin1Char('/') + BackupName(at, QString());
  const auto free = [](const QString& path) {
    return !QFileInfo::exists(path) && !QFileInfo::exists(path + QStringLiteral(".part"));
  };
  if (free(stem + extension)) return stem + extension;
  for (int n = 2;; ++n)
    if (const QString next = stem + QStringLiteral("-%1").arg(n) + extension; free(next)) return next;
}

// Invalid for names outside the pattern, and for stamps that are not real times (such as month
// 13), because fromString then fails.
QDateTime TimeInBackupName(const QString& fileName) {
  const QRegularExpressionMatch match = NamePattern().match(fileName);
  if (!match.hasMatch()) return {};
  return QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
}

QString BackupFolder() {
  return DataDirectory() + QStringLiteral("/backup");
}

// Counts each table with select count(*) through the FirstColumn sink. A failed query, or any
// answer other than exactly one row, stops at that table and logs the engine's fault. rows then
// holds only the tables counted before it.
bool CountRows(Engine& book, QList<TableRows>* rows, QString* why) {
  rows->clear();
  for (const QString& table : RequiredTables()) {
    FirstColumn count;
    if (!book.Run(QStringLiteral("select count(*) from ") + table, {}, &count) || count.values.size() != 1) {
      *why = LoggedFault(book, BookPath(), QStringLiteral("CountRows"));
      return false;
    }
    rows->append({table, count.values.first().toLongLong()});
  }
  return true;
}

// The time comes from the name when it matches the backup pattern, else from the file's
// modification time. The checks run in order and stop at the first problem: open, integrity, the
// table list, required tables, then row counts.
CopyCheck CheckCopy(const QString& path) {
  CopyCheck check;
  const QFileInfo info(path);
  check.taken = TimeInBackupName(info.fileName());
  if (!check.taken.isValid()) check.taken = info.lastModified();
  std::unique_ptr<Engine> copy = MakeEngine(path);
  // A file that will not open is reported with the engine's own message and no counts.
  check.problem = copy->Open(path);
  if (!check.problem.isEmpty()) return check;
  FirstColumn found;
  QStringList tables;
  if (!copy->CheckIntegrity(10, &found.values)) {
    check.problem = QStringLiteral("完整性检查没有通过（%1）")
                        .arg(LoggedFault(*copy, BookPath(), QStringLiteral("CheckCopy")));
  } else if (found.values != QStringList{QStringLiteral("ok")}) {
    check.problem = QStringLiteral("完整性检查没有通过：\n%1").arg(found.values.join(QLatin1Char('\n')));
  } else if (!copy->Tables(&tables)) {
    check.problem = LoggedFault(*copy, BookPath(), QStringLiteral("CheckCopy"));
  } else {
    QStringList missing;
    for (const QString& table : RequiredTables())
      if (!tables.contains(table)) missing << table;
    if (!missing.isEmpty())
      check.problem =
          QStringLiteral("缺少数据表（%1），不是本程序的账本").arg(missing.join(QStringLiteral("、")));
    else if (QString why; !CountRows(*copy, &check.rows, &why))
      check.problem = QStringLiteral("数据表读不出来：%1").arg(why);
  }
  copy->Close();
  // Counts are reported only for a sound copy, so a failed check never carries partial counts.
  if (!check.problem.isEmpty()) check.rows.clear();
  return check;
}

BackupResult BackupBook(Engine& book, const QString& folder, const QDateTime& now,
                        const Engine::CopyProgress& keepGoing) {
  // A server book goes to the dump tool; everything below applies to a file book.
  if (auto* server = dynamic_cast<PgEngine*>(&book)) return DumpServerBook(*server, folder, now, keepGoing);
  BackupResult result;
  if (result.problem = BackupFolderProblem(folder); !result.problem.isEmpty()) return result;
  const QString target = FreeBackupPath(folder, now, QStringLiteral(".mdb"));
  const QString part = target + QStringLiteral(".part");
  // The counts and the copy in one read transaction describe one moment.
  QList<TableRows> bookRows;
  QString why;
  // When the caller already holds a transaction, its read is used as is and left open. Otherwise
  // the begin issued here is rolled back after the copy, never committed, since nothing is
  // written.
  const bool own = !book.InTransaction();
  if (own && !book.Run(QStringLiteral("begin"), {}, nullptr))
    why = LoggedFault(book, BookPath(), QStringLiteral("BackupBook"));
  else if (CountRows(book, &bookRows, &why))
    why = book.CopyTo(part, keepGoing);
  // A failed rollback is reported only when nothing failed before it, so the first cause is the
  // one kept.
  if (own && book.InTransaction() && !book.Rollback() && why.isEmpty())
    why = LoggedFault(book, BookPath(), QStringLiteral("BackupBook"));
  if (why.isEmpty()) {
    // The copy is opened on its own connection and its counts compared with the book's. Counts
    // taken in the same transaction as the copy must match exactly, table by table.
    const CopyCheck check = CheckCopy(part);
    if (!check.problem.isEmpty())
      why = QStringLiteral("备份没有通过检查：%1").arg(check.problem);
    else if (!SameRows(check.rows, bookRows))
      why = QStringLiteral("备份的行数与账本不符。\n账本：%1\n备份：%2")
                .arg(RowsText(bookRows), RowsText(check.rows));
    else
      result.rows = check.rows;
  }
  // The file gets its final name only after the check, so a backup name without .part always means
  // a checked copy.
  if (why.isEmpty() && !QFile::rename(part, target))
    why = QStringLiteral("备份文件不能改名为：%1").arg(target);
  // Any failure removes the .part file and its side files and clears rows, leaving no file behind.
  if (!why.isEmpty()) {
    RemoveCopy(part);
    result.problem = why;
    result.rows.clear();
    return result;
  }
  result.path = target;
  return result;
}

DailyResult DailyBackup(const QString& bookPath, const QDateTime& now, int keep,
                        const std::atomic<bool>* stop) {
  DailyResult result;
  // Beside the book rather than from the program's directory: this runs on
  // a thread of its own and reads nothing shared.
  const QString folder = QFileInfo(bookPath).absolutePath() + QStringLiteral("/backup");
  QDir dir(folder);
  // today is the name prefix for now's date. A match that also parses as a backup name means
  // today's copy exists, so nothing is done and made stays false.
  const QString today = QStringLiteral("wupinku-") + now.toString(QStringLiteral("yyyyMMdd-"));
  for (const QString& name : dir.entryList({QStringLiteral("wupinku-*.mdb")}, QDir::Files))
    if (name.startsWith(today) && TimeInBackupName(name).isValid()) return result;
  // Left by a run that ended in the middle of its copy; one this young may
  // still be written by another desk.
  for (const QFileInfo& part : dir.entryInfoList({QStringLiteral("wupinku-*.mdb.part")}, QDir::Files))
    if (part.lastModified().secsTo(QDateTime::currentDateTime()) > 600) RemoveCopy(part.filePath());

  std::unique_ptr<Engine> book = MakeEngine(bookPath);
  if (const QString opened = book->Open(bookPath); !opened.isEmpty()) {
    result.problem = opened;
    return result;
  }
  const BackupResult copy =
      BackupBook(*book, folder, now, [stop](qint64, qint64) { return !stop || !stop->load(); });
  book->Close();
  // A failed copy returns before pruning, so old copies are never removed on a day without a new
  // one.
  if (!copy.problem.isEmpty()) {
    result.problem = copy.problem;
    return result;
  }
  result.made = true;
  result.path = copy.path;

  struct Copy {
    QDateTime at;
    QString name;
  };
  QList<Copy> copies;
  for (const QString& name : dir.entryList({QStringLiteral("wupinku-*.mdb")}, QDir::Files))
    if (const QDateTime at = TimeInBackupName(name); at.isValid()) copies.append({at, name});
  // Sorted oldest first by stamp. Within one second a shorter name sorts first, so the stem comes
  // before stem-2, and stem-9 before stem-10 because the digit count differs.
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
    return a.at != b.at                     ? a.at < b.at
           : a.name.size() != b.name.size() ? a.name.size() < b.name.size()
                                            : a.name < b.name;
  });
  // At least one copy is always kept, even when keep is zero or negative. Example: keep 3 with 5
  // copies removes the first two in sorted order.
  for (qsizetype i = 0; i + qsizetype(std::max(keep, 1)) < copies.size(); ++i) {
    RemoveCopy(dir.filePath(copies[i].name));
    result.removed << copies[i].name;
  }
  return result;
}

// The staged name is fixed beside the book, so any leftover from an earlier staging is removed
// first. A failed copy clears staged_, so the destructor then removes nothing.
StagedCopy::StagedCopy(const QString& picked) : picked_(picked) {
  staged_ = BookPath() + QStringLiteral(".restore");
  RemoveCopy(staged_);
  if (!QFile::copy(picked, staged_)) {
    check_.problem = QStringLiteral("备份文件读不出来，或账本所在的文件夹不能写入：%1").arg(picked);
    staged_.clear();
    return;
  }
  // A copy from a read-only medium keeps its mode; the book must be writable.
  QFile::setPermissions(staged_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  check_ = CheckCopy(staged_);
  // Messages name the picked file, not the staged one the user never chose.
  check_.problem.replace(staged_, picked);
  // taken is worked out again from the picked file, because the staged name never matches the
  // backup pattern.
  check_.taken = TimeInBackupName(QFileInfo(picked).fileName());
  if (!check_.taken.isValid()) check_.taken = QFileInfo(picked).lastModified();
}

StagedCopy::~StagedCopy() {
  if (!staged_.isEmpty()) RemoveCopy(staged_);
}

StagedCopy::Result StagedCopy::Restore(Connection& connection, const QDateTime& now) {
  Result result;
  if (!Sound()) {
    result.problem = check_.problem;
    return result;
  }
  Engine* engine = connection.EngineForTools();
  if (!engine || !connection.IsOpen()) {
    result.problem = QStringLiteral("账本没有打开，不能恢复。");
    return result;
  }
  const QString book = connection.Path();
  // The current book is backed up first through the open engine. If that fails, nothing has been
  // closed or moved.
  const BackupResult saved = BackupBook(*engine, BackupFolder(), now);
  if (!saved.problem.isEmpty()) {
    result.problem = QStringLiteral("恢复前备份当前账本没有成功，账本没有改动。\n%1").arg(saved.problem);
    return result;
  }
  result.savedAs = saved.path;
  connection.Close();
  // Reopens the original book and returns the given reason, adding the reopen message when
  // reopening fails too.
  const auto back = [&](const QString& why) {
    const QString reopened = connection.Open(book);
    result.problem = reopened.isEmpty() ? why : why + QLatin1Char('\n') + reopened;
    return result;
  };
  // The last connection folds the journal in and removes it; one still
  // there means another program holds the book.
  if (QFileInfo::exists(book + QStringLiteral("-wal")))
    return back(QStringLiteral("账本正被另一个程序使用，不能恢复。请关闭使用账本的其他程序后再试。"));
  // Only the shared-memory file is removed here, since no -wal file remains that would need it.
  QFile::remove(book + QStringLiteral("-shm"));
  // The old book is moved aside rather than deleted, so each later failure can rename it back.
  const QString aside = book + QStringLiteral(".replaced");
  RemoveCopy(aside);
  if (!QFile::rename(book, aside)) return back(QStringLiteral("账本文件不能替换：%1").arg(book));
  if (!QFile::rename(staged_, book)) {
    QFile::rename(aside, book);
    return back(QStringLiteral("账本文件不能替换：%1").arg(book));
  }
  // Clearing staged_ keeps the destructor from deleting what is now the book.
  staged_.clear();
  const QString opened = connection.Open(book);
  // If the restored file will not open, it and its side files are removed and the old book is
  // renamed back before reopening.
  if (!opened.isEmpty()) {
    RemoveCopy(book);
    QFile::rename(aside, book);
    return back(QStringLiteral("恢复的账本打不开，原账本已放回。\n%1").arg(opened));
  }
  // The moved-aside book is deleted only after a good open; the backup made at the start remains,
  // named in savedAs.
  QFile::remove(aside);
  return result;
}

}  // namespace store
