#pragma once
// Safe copies of the book: a consistent copy taken while the program runs,
// the check of a copy, the daily copy into the backup folder beside the book and the replacing of
// the book by a copy.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "store/engine/Engine.h"

namespace store {

class Connection;

struct TableRows {
  QString table;
  qint64 rows = 0;
};

// What the check of a copy found: sound when problem is empty.
struct CopyCheck {
  QString problem;
  QList<TableRows> rows;  // the eleven tables, in their usual order
  QDateTime taken;        // from the copy's name, else the file's time
};

// wupinku-yyyyMMdd-hhmmss.mdb, or with the extension given (".dump").
QString BackupName(const QDateTime& at, const QString& extension = QStringLiteral(".mdb"));
// Such a name not yet taken in folder, nor by a copy being written under
// it; two copies in one second get -2, -3, ...
QString FreeBackupPath(const QString& folder, const QDateTime& at, const QString& extension);
// Makes the folder if need be; why a copy cannot go there, empty when it can.
QString BackupFolderProblem(const QString& folder);
// The time in such a name; invalid for any other name.
QDateTime TimeInBackupName(const QString& fileName);
// backup beside the book (under data/ of a portable program, else in the user's data folder).
QString BackupFolder();

// The row counts of the eleven tables; false with why when a count failed.
bool CountRows(Engine& book, QList<TableRows>* rows, QString* why);

// Opens the file on a connection of its own: the engine's integrity check,
// the eleven tables and their row counts.
CopyCheck CheckCopy(const QString& path);

struct BackupResult {
  QString problem;  // empty on success
  QString path;     // the checked copy
  QList<TableRows> rows;
};

// A copy of the open book into folder, named for now. It is written under a
// temporary name, checked (rows equal to the book's at the moment of the
// copy) and only then given its name; a failed copy leaves no file. A
// server book is dumped by the server's own tool instead (ServerDump.h).
BackupResult BackupBook(Engine& book, const QString& folder, const QDateTime& now,
                        const Engine::CopyProgress& keepGoing = {});

struct DailyResult {
  bool made = false;  // false when today's copy was already there, or on failure
  QString problem;
  QString path;
  QStringList removed;  // copies beyond the limit, oldest first
};

// The first copy of the day of the book at bookPath, on a connection of its
// own, into the backup folder beside it, keeping the newest `keep`. stop, when set, ends the
// copy early (the program is closing); then nothing is left behind.
DailyResult DailyBackup(const QString& bookPath, const QDateTime& now, int keep,
                        const std::atomic<bool>* stop = nullptr);

// A picked copy brought beside the book under a temporary name and checked
// there, so the file the user picked is never opened for writing. The
// temporary file goes when this does, unless Restore used it.
class StagedCopy {
 public:
  explicit StagedCopy(const QString& picked);
  ~StagedCopy();
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;

  const CopyCheck& Check() const { return check_; }
  bool Sound() const { return check_.problem.isEmpty(); }
  const QString& Picked() const { return picked_; }

  struct Result {
    QString problem;  // empty on success; then the book is the copy
    QString savedAs;  // where the replaced book was kept
  };
  // Backs up the open book into the backup folder beside it, closes it, puts the copy in
  // its place and opens it again. On any failure the book stays as it was.
  Result Restore(Connection& connection, const QDateTime& now);

 private:
  QString picked_;
  QString staged_;
  CopyCheck check_;
};

}  // namespace store
