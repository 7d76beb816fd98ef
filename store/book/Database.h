#pragma once
// The one connection and the one shared result set every window reads and
// writes through. Values always travel as bound parameters, so a text with a
// quote in it is stored and found exactly as typed. The engine behind the
// connection is reached only through store/Engine.h. A failed engine call
// is logged beside the book (store/ErrorLog.h) with the function that made it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <source_location>
#include <vector>

#include "store/book/Upgrade.h"
#include "store/engine/Engine.h"
#include "store/engine/Record.h"

namespace store {

// What a clerk reads when a save stops at an environment fault of the book
// at location.
QString SaveStoppedMessage(Fault fault, const QString& location);

// Where a call to the store came from, for the log of failures.
using CallSite = std::source_location;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing stock book for writing and never creates one; a book
  // made by an earlier version is upgraded first. Returns
  // an empty text on success, otherwise the problem in words a user can act
  // on; LastFault() tells its kind. A book this run cannot write is not
  // opened at all.
  QString Open(const QString& path, CallSite where = CallSite::current());
  // Hears the steps of an upgrade that opening a book made by an earlier
  // version runs.
  void SetUpgradeProgress(UpgradeProgress progress) { upgradeProgress_ = std::move(progress); }
  // Takes an engine that already holds an open book.
  void Adopt(std::unique_ptr<Engine> engine, const QString& path);
  void Close();
  bool IsOpen() const { return engine_ && engine_->IsOpen(); }
  QString Path() const { return path_; }

  // True when the statement ran; a refusal is only reported, never fatal.
  bool Execute(const QString& sql, const QVariantList& params = {}, CallSite where = CallSite::current());
  // Runs a query and hands its rows to the sink.
  bool Query(const QString& sql, const QVariantList& params, RowSink& rows,
             CallSite where = CallSite::current());
  // Each true only when the engine did what was asked. A refused commit
  // leaves the transaction to the caller's roll-back, whatever state the
  // engine left it in.
  bool BeginTrans(CallSite where = CallSite::current());
  bool CommitTrans(CallSite where = CallSite::current());
  bool RollbackTrans(CallSite where = CallSite::current());
  bool InTransaction() const;
  // Connects anew to a book whose connection was lost, with no guard open;
  // true when the book answers again.
  bool Reconnect(CallSite where = CallSite::current());

  // The engine's own fragments of statements (see Engine.h).
  QString EntryOrder(const QString& table) const;
  QString Contains(const QString& column) const;
  QString KindOf(const QString& column) const;
  QString Holding() const;

  // A book being built, which is removed when building fails, gets no log
  // beside it: its builder reports the engine's words itself.
  void SetLogged(bool logged) { logged_ = logged; }

  void SetObserver(Engine::Observer observer);
  // The engine itself, for the copy and the check of a book; null when closed.
  Engine* EngineForTools() { return engine_.get(); }

  // The database's own words for the last refusal, kept for developers.
  QString LastError() const;
  Fault LastFault() const;
  // Logs a failed call made straight to EngineForTools(), as a statement
  // sent through the connection is logged; returns ok.
  bool LogIfFailed(bool ok, const QString& what, CallSite where = CallSite::current()) const {
    return Logged(ok, what, {}, where);
  }

 private:
  friend class Transaction;

  // Logs a failure with the engine's words, never the values.
  bool Logged(bool ok, const QString& sql, const QVariantList& values, const CallSite& where) const;

  std::unique_ptr<Engine> engine_;
  // The guards open on this connection; the outermost holds the engine's
  // transaction. A guard from before a Close is stale: opened counts them.
  int guards_ = 0;
  quint64 opened_ = 0;
  QString abandoned_;  // why an inner guard gave up, dooming the outer one
  Engine::Observer observer_;
  UpgradeProgress upgradeProgress_;
  QString path_;
  QString logBook_;  // the last book opened or tried, kept after Close
  bool logged_ = true;
  QString openProblem_;
  Fault openFault_ = Fault::None;
};

class ResultSet {
 public:
  explicit ResultSet(Connection& connection) : connection_(&connection) {}

  void Bind(Connection& connection) {
    Close();
    connection_ = &connection;
  }

  // Closes what it held, runs the query and keeps a static snapshot of its rows.
  bool Open(const QString& sql, const QVariantList& params = {}, CallSite where = CallSite::current());
  void Close();
  bool IsOpen() const { return open_; }

  void MoveFirst() { row_ = 0; }
  void MoveNext() {
    if (row_ < rowCount_) ++row_;
  }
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

  // Takes the engine's rows into the snapshot.
  class Filler : public RowSink {
   public:
    explicit Filler(ResultSet& set) : set_(set) {}
    void Columns(const QStringList& names) override { set_.names_ = names; }
    void Null() override { set_.NewCell(); }
    void Integer(qint64 value) override;
    void Real(double value) override;
    void Text(const char* bytes, size_t length) override;
    void EndRow() override { ++set_.rowCount_; }

   private:
    ResultSet& set_;
  };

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
  size_t textChunk_ = 0;                            // the chunk being filled
  size_t textUsed_ = 0;                             // bytes used in it
  std::vector<std::unique_ptr<char[]>> longTexts_;  // each longer than a chunk
  mutable QByteArray scratch_;
};

// One transaction of a connection: begun on construction, rolled back on
// destruction unless committed, so a row that fails anywhere leaves no trace.
// Guards nest and only the outermost begins and ends the engine's transaction:
// an inner roll-back dooms the whole, whose commit then rolls back and says why.
class Transaction {
 public:
  explicit Transaction(Connection& connection, CallSite where = CallSite::current());
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Begun() const { return begun_; }
  bool Outermost() const { return outermost_; }
  // True only when the work is in the book for good, or, for an inner guard,
  // when its part still stands in the outer transaction. A refused commit is
  // rolled back, and its fault and the engine's words are kept.
  bool Commit();
  void Rollback();
  Fault CommitFault() const { return commitFault_; }
  const QString& CommitError() const { return commitError_; }

 private:
  // Leaves the connection's count of guards; false when the guard is stale.
  bool Leave();
  Connection& connection_;
  CallSite where_;
  quint64 opened_ = 0;
  bool open_ = false;
  bool begun_ = false;
  bool outermost_ = false;
  Fault commitFault_ = Fault::None;
  QString commitError_;
};

// Runs a query on the connection and hands each row, as it comes, to the
// visitor: reads that need no snapshot cost no more memory than a row.
bool ReadRows(Connection& db, const QString& sql, const QVariantList& values, const RecordVisitor& visit,
              CallSite where = CallSite::current());

}  // namespace store
