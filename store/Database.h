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

class Connection {
 public:
  Connection() = default;
  ~Connection() = default;  // closed explicitly before Qt goes away
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing stock book and never creates one. Returns an empty
  // text on success, otherwise the problem in words a user can act on.
  QString Open(const QString& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  QString Path() const { return path_; }

  // True when the statement ran; a refusal is only reported, never fatal.
  bool Execute(const QString& sql, const QVariantList& params = {});
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();

  // Sees every statement with its values as it is prepared; for the
  // benchmark, which replays them through the bare engine.
  using Observer = std::function<void(const QString& sql, const QVariantList& params)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // The database's own words for the last refusal, kept for developers.
  QString LastError() const { return lastError_; }
  sqlite3* Handle() const { return db_; }

  // A prepared statement with its parameters bound, ready to step; null on
  // failure (LastError says why). The connection keeps it for reuse.
  sqlite3_stmt* Prepare(const QString& sql, const QVariantList& params);
  // Keeps the database's message for a statement that failed while stepping.
  bool NoteFailure(const QString& sql);

 private:
  void ClearStatements();

  sqlite3* db_ = nullptr;
  QString qtConnectionName_;
  QString path_;
  QString lastError_;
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
