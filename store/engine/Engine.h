#pragma once
// The one seam between the store and a database engine. Everything the
// store asks of an engine is here; everything engine-specific (its client
// library, settings, catalogue queries, how it reports faults) stays in
// that engine's own files.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstddef>
#include <functional>
#include <memory>

namespace store {

// Why the last statement, transaction command or opening failed. The
// environment faults say the book cannot be written at all just now, so a
// batch save stops at them; a refusal is the book's own rule (a key, a
// trigger) and concerns one row only.
// Unreachable: the server holding the book cannot be reached or went away;
// NoPassword: the server asks for a password and none was found.
enum class Fault {
  None,
  Refused,
  Busy,
  ReadOnly,
  Full,
  DiskError,
  NotABook,
  Closed,
  Unreachable,
  NoPassword
};

// Whose SQL an engine speaks, for the few statements that differ.
enum class Dialect { Sqlite, Postgres };

// Busy, read-only, full, a disk error, a closed book or a server gone.
bool IsEnvironmental(Fault fault);
// Why a book could not be opened, naming the book and what to do; why is
// the engine's own text, added for whoever looks after the machine.
QString OpenProblem(Fault fault, const QString& book, const QString& why);

// Receives the rows of a query, one call per cell in column order, so a
// reader keeps exactly one copy of what it needs.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Columns(const QStringList& names) = 0;
  virtual void Null() = 0;
  virtual void Integer(qint64 value) = 0;
  virtual void Real(double value) = 0;
  // UTF-8 bytes, the engine's own: valid until the row's EndRow returns.
  virtual void Text(const char* bytes, size_t length) = 0;
  virtual void EndRow() = 0;
  // Asked after each row: false stops the reading there, which is no failure.
  virtual bool Wanted() const { return true; }
};

class Engine {
 public:
  virtual ~Engine() = default;

  // Opens an existing book for writing; never creates one. Empty on success,
  // otherwise the problem in words a user can act on (LastFault tells its kind).
  virtual QString Open(const QString& location) = 0;
  virtual Dialect SqlDialect() const = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // One statement with its values bound (numbers as numbers, texts as
  // texts, date-times in the stored form); a query's rows go to the sink.
  virtual bool Run(const QString& sql, const QVariantList& values, RowSink* rows) = 0;

  // Connects anew after the connection was lost; any transaction is gone.
  // True when the book answers again.
  virtual bool Reconnect() { return IsOpen(); }

  // Each true only when the engine did what was asked.
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual bool Rollback() = 0;
  virtual bool InTransaction() const = 0;

  virtual Fault LastFault() const = 0;
  // The engine's own words and the statement, for the log.
  virtual QString LastError() const = 0;

  // The names of the tables the book holds.
  virtual bool Tables(QStringList* names) = 0;
  // A table's columns in their order, leaving out any the engine keeps for itself.
  virtual bool Columns(const QString& table, QStringList* names) = 0;
  // The engine's own check of the stored book: "ok" alone when sound, no
  // findings at all where the book is no file of this program's (a server's).
  virtual bool CheckIntegrity(int limit, QStringList* findings) = 0;

  // The fragments of statements that differ between engines.
  // The column that orders a table's rows as they were entered; table is a
  // table name or its alias in the statement.
  virtual QString EntryOrder(const QString& table) const = 0;
  // The statements that complete a table just made, so that it has an entry order.
  virtual QStringList CompleteTable(const QString& /*table*/) const { return {}; }
  // A condition with one value: the column contains the pattern, % and _
  // being wild cards and ASCII letters matching in either case.
  virtual QString Contains(const QString& column) const = 0;
  // An expression naming a value's kind: "integer", "real", "text" or "null".
  virtual QString KindOf(const QString& column) const = 0;
  // The end of a query that holds the rows it reads against other writers
  // until the transaction ends; none where a transaction holds the whole book.
  virtual QString Holding() const { return {}; }

  // Copies the open book, as one consistent snapshot, into a new file;
  // keepGoing hears pages done of all and may stop the copy. Empty on
  // success, otherwise why; a failed copy leaves no file.
  using CopyProgress = std::function<bool(qint64 done, qint64 total)>;
  virtual QString CopyTo(const QString& /*path*/, const CopyProgress& /*keepGoing*/) {
    return QStringLiteral("这种数据库不能在程序中备份");
  }

  // Sees every statement with its values as it is sent; for the benchmark,
  // which replays them through the bare engine.
  using Observer = std::function<void(const QString& sql, const QVariantList& values)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 protected:
  void Observe(const QString& sql, const QVariantList& values) const {
    if (observer_) observer_(sql, values);
  }

 private:
  Observer observer_;
};

// The engine for a book location: a postgresql:// address for the server,
// anything else is a file path for the embedded engine.
std::unique_ptr<Engine> MakeEngine(const QString& location);
bool IsServerLocation(const QString& location);
// The location as a user may read it: a server address without any password.
QString LocationForPeople(const QString& location);
// Makes the place for a new book and opens it: a new file, or an empty
// server database (one holding tables is refused). Empty on success.
QString OpenNewStore(const QString& location, std::unique_ptr<Engine>* opened);
// Throws away what OpenNewStore made when the book could not be completed.
void DiscardNewStore(const QString& location);

// The password a server book is opened with when the client library's own
// places hold none; kept in memory only.
void SetServerPassword(const QString& password);

}  // namespace store
