#pragma once
// The embedded engine: a book is one SQLite file.
#include <QHash>
#include <memory>

#include "store/engine/Engine.h"
#include "store/engine/Turns.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Binds one parameter as the engine binds it: a null as null, a date in the
// book's form. Shared with the benchmark's bare replay, so both bind alike.
bool BindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

class SqliteEngine : public Engine {
 public:
  SqliteEngine() = default;
  ~SqliteEngine() override;
  SqliteEngine(const SqliteEngine&) = delete;
  SqliteEngine& operator=(const SqliteEngine&) = delete;

  QString Open(const QString& path) override;
  Dialect SqlDialect() const override { return Dialect::Sqlite; }
  void Close() override;
  bool IsOpen() const override { return db_ != nullptr; }
  bool Run(const QString& sql, const QVariantList& values, RowSink* rows) override;
  bool Begin() override;
  bool Commit() override;
  bool Rollback() override;
  bool InTransaction() const override;
  Fault LastFault() const override { return lastFault_; }
  QString LastError() const override { return lastError_; }
  bool Tables(QStringList* names) override;
  bool Columns(const QString& table, QStringList* names) override;
  bool CheckIntegrity(int limit, QStringList* findings) override;
  QString EntryOrder(const QString& table) const override;
  QString Contains(const QString& column) const override;
  QString KindOf(const QString& column) const override;
  QString CopyTo(const QString& path, const CopyProgress& keepGoing) override;

  // Makes a new, empty book file; refuses an existing one.
  static QString CreateFile(const QString& path, std::unique_ptr<SqliteEngine>* opened);

 private:
  bool TextColumn(const QString& sql, const QVariantList& values, QStringList* texts);
  QString Refuse(Fault fault, const QString& message);
  bool Fail(const QString& sql);
  bool Setting(const char* sql, const char* expected);
  QString Configure(const QString& path);
  // Waits for a busy book in short steps, marked as waiting, up to the bound.
  static int WaitForTurn(void* engine, int tries);
  // A write has ended: a desk waiting for the book goes first.
  void Ended();
  sqlite3_stmt* Prepare(const QString& sql, const QVariantList& values);
  void ClearStatements();

  sqlite3* db_ = nullptr;
  QString lastError_;
  Fault lastFault_ = Fault::None;
  QHash<QString, sqlite3_stmt*> statements_;
  std::unique_ptr<Turns> turns_;
  qint64 waitingSinceMs_ = 0;
};

}  // namespace store
