#pragma once
// The one connection and the one shared result set every window reads and
// writes through. Values always travel as bound parameters, so a text with a
// quote in it is stored and found exactly as typed.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Why the last statement, transaction command or opening failed. The
// environment faults say the book cannot be written at all just now, so a
// batch save stops at them; a refusal is the book's own rule (a key, a
// trigger) and concerns one row only.
enum class Fault { None, Refused, Busy, ReadOnly, Full, DiskError, NotABook, Closed };

// Busy, read-only, full, a disk error or a closed book.
bool IsEnvironmental(Fault fault);
// What a clerk reads when a save stops at an environment fault.
QString SaveStoppedMessage(Fault fault);
// Why a book could not be opened, naming the file and what to do; why is
// the engine's own text, added for whoever looks after the machine.
QString OpenProblem(Fault fault, const QString& path, const QString& why);

class Connection {
 public:
  Connection() = default;
  ~Connection() = default;  // closed explicitly before Qt goes away
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing stock book for writing and never creates one. Returns
  // an empty text on success, otherwise the problem in words a user can act
  // on; LastFault() tells its kind. A book this run cannot write is not
  // opened at all.
  QString Open(const QString& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  QString Path() const { return path_; }

  // True when the statement ran; a refusal is only reported, never fatal.
  bool Execute(const QString& sql, const QVariantList& params = {});
  // Each true only when the engine did what was asked. A refused commit
  // leaves the transaction to the caller's roll-back, whatever state the
  // engine left it in.
  bool BeginTrans();
  bool CommitTrans();
  bool RollbackTrans();
  bool InTransaction() const;

  // Sees every statement with its values as it is prepared; for the
  // benchmark, which replays them through the bare engine.
  using Observer = std::function<void(const QString& sql, const QVariantList& params)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // The database's own words for the last refusal, kept for developers.
  QString LastError() const { return lastError_; }
  Fault LastFault() const { return lastFault_; }
  sqlite3* Handle() const { return db_; }

  // A prepared statement with its parameters bound, ready to step; null on
  // failure (LastError says why). The connection keeps it for reuse.
  sqlite3_stmt* Prepare(const QString& sql, const QVariantList& params);
  // Keeps the database's message for a statement that failed while stepping.
  bool NoteFailure(const QString& sql);

 private:
  void ClearStatements();
  QString Refuse(Fault fault, const QString& message);
  bool Setting(const char* sql, const char* expected);

  sqlite3* db_ = nullptr;
  QString path_;
  QString lastError_;
  Fault lastFault_ = Fault::None;
  QHash<QString, sqlite3_stmt*> statements_;
  Observer observer_;
};

class ResultSet {
 public:
  explicit ResultSet(Connection& connection) : connection_(&connection) {}

  void Bind(Connection& connection) { Close(); connection_ = &connection; }

  // Closes what it held, runs the query and keeps a static snapshot of its rows.
  bool Open(const QString& sql, const QVariantList& params = {});
  void Close();
  bool IsOpen() const { return open_; }

  void MoveFirst() { row_ = 0; }
  void MoveNext() { if (row_ < rowCount_) ++row_; }
  bool Eof() const { return row_ >= rowCount_; }
  int RecordCount() const { return rowCount_; }

  int FieldCount() const { return int(names_.size()); }
  int FieldIndex(const QString& name) const;

  QString Text(int field) const;
  QString Text(const QString& name) const { return Text(FieldIndex(name)); }
  qint64 Integer(int field) const;
  qint64 Integer(const QString& name) const { return Integer(FieldIndex(name)); }
  double Real(int field) const;
  double Real(const QString& name) const { return Real(FieldIndex(name)); }
  QDateTime DateTime(int field) const;
  QDateTime DateTime(const QString& name) const { return DateTime(FieldIndex(name)); }
  bool IsNull(int field) const;
  // The text form as UTF-8, without making a QString: the fast path for
  // filling big grids. Valid until the next call or Open.
  QByteArrayView Utf8(int field) const;

 private:
  enum class Kind : unsigned char { Null, Integer, Real, Text };
  struct Cell {
    Kind kind = Kind::Null;
    quint32 length = 0;  // text bytes
    union {
      qint64 integer;
      double real;
      const char* text;  // in a text chunk, which never moves
    };
    Cell() : integer(0) {}
  };
  const Cell* At(int field) const;

  Connection* connection_;
  bool open_ = false;
  int rowCount_ = 0;
  int row_ = 0;
  QStringList names_;
  // The snapshot lives in fixed-size chunks: growing never copies what is
  // already read, and Close keeps some chunks for the next query.
  static constexpr size_t kCellsPerChunk = size_t(1) << 16;
  static constexpr size_t kTextChunkBytes = size_t(1) << 20;
  static constexpr size_t kChunksKept = 64;
  Cell& NewCell();
  const char* KeepText(const char* bytes, size_t length);
  std::vector<std::unique_ptr<Cell[]>> cellChunks_;
  size_t cellCount_ = 0;
  std::vector<std::unique_ptr<char[]>> textChunks_;
  size_t textChunk_ = 0;  // the chunk being filled
  size_t textUsed_ = 0;   // bytes used in it
  std::vector<std::unique_ptr<char[]>> longTexts_;  // each longer than a chunk
  mutable QByteArray scratch_;
};

// The two program-wide objects, alive for the whole run.
extern Connection 数据库连接1;
extern ResultSet 记录集1;

}  // namespace store
