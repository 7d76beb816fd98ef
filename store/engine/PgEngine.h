#pragma once
// The server engine: a book is a PostgreSQL database, reached through the
// client library, shared by every desk that opens it.
#include <QByteArray>

#include "store/engine/Engine.h"

struct pg_conn;

namespace store {

// The password given at start-up, in memory only; empty when none was asked.
QString ServerPassword();

class PgEngine : public Engine {
 public:
  PgEngine() = default;
  ~PgEngine() override;
  PgEngine(const PgEngine&) = delete;
  PgEngine& operator=(const PgEngine&) = delete;

  QString Open(const QString& location) override;
  Dialect SqlDialect() const override { return Dialect::Postgres; }
  void Close() override;
  bool IsOpen() const override { return conn_ != nullptr; }
  bool Run(const QString& sql, const QVariantList& values, RowSink* rows) override;
  bool Reconnect() override;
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
  QStringList CompleteTable(const QString& table) const override;
  QString Contains(const QString& column) const override;
  QString KindOf(const QString& column) const override;
  QString Holding() const override { return QStringLiteral(" for update"); }

  // The address the book was opened at, password and all; for the server's
  // own tools, never for people.
  const QString& Location() const { return location_; }

  // The column every table made through this engine gains for its entry order.
  static QString EntryColumn();
  // The statement with its ? marks numbered as the server wants them.
  static QByteArray Numbered(const QString& sql, int* marks);

 private:
  bool Fail(const QString& sql, const void* result);
  bool TextColumn(const QString& sql, const QVariantList& values, QStringList* texts);

  pg_conn* conn_ = nullptr;
  QString location_;
  QString server_;  // as shown to people
  QString lastError_;
  Fault lastFault_ = Fault::None;
  bool streaming_ = false;    // a statement's rows are still arriving
  bool transaction_ = false;  // begun here and not yet ended here
};

}  // namespace store
