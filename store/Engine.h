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
enum class Fault { None, Refused, Busy, ReadOnly, Full, DiskError, NotABook, Closed };

// Whose SQL an engine speaks, for the few statements that differ.
enum class Dialect { Sqlite, Postgres };

// Busy, read-only, full, a disk error or a closed book.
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
  // UTF-8 bytes, valid only during the call.
  virtual void Text(const char* bytes, size_t length) = 0;
  virtual void EndRow() = 0;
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

// The engine for a book location: a file path for the embedded engine.
std::unique_ptr<Engine> MakeEngine(const QString& location);

}  // namespace store
