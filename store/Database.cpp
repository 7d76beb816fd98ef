/*
 * Wraps one SQLite file as the book. Connection opens a file only after checks on its existence,
 * permissions, header and tables. It caches prepared statements by their SQL text and records each
 * failure as a Fault with a message. Every path that gives up on the file goes through Refuse,
 * which leaves the connection closed. ResultSet runs a query to its end at once and copies every
 * cell into chunked buffers that are reused between queries, so reads afterwards make no calls
 * into the engine.
 */
#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

#include "store/Schema.h"
#include "store/TextForms.h"

namespace store {

// A connection at namespace scope and a result set that reads through it; their order here
// constructs the connection before the result set is built on it.
Connection 数据库连接1;
ResultSet 记录集1(数据库连接1);

namespace {

// Once this many statements are cached, the whole cache is finalized and starts again rather than
// evicting one.
constexpr int kMaxCachedStatements = 128;
constexpr int kBusyTimeoutMs = 2000;

// Binds one parameter, counting from 1. Integers and bools bind as 64-bit integers, doubles as
// reals, date-times as the book's date-time text, and anything else as its UTF-8 string form; a
// null variant binds NULL. Transient binding makes the engine copy the text, because the byte
// array dies when the call ends.
bool BindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (value.isNull()) return sqlite3_bind_null(statement, index) == SQLITE_OK;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
      return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
      return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QDateTime:
      return sqlite3_bind_text(statement, index, DbDateTime(value.toDateTime()).toUtf8().constData(),
                               -1, SQLITE_TRANSIENT) == SQLITE_OK;
    default: {
      const QByteArray utf8 = value.toString().toUtf8();
      return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()),
                               SQLITE_TRANSIENT) == SQLITE_OK;
    }
  }
}

}  // namespace

namespace {

// The engine's result code and the system's error number tell the fault.
Fault Classify(sqlite3* db, int code) {
  // Extended result codes carry the primary code in their low byte, so the mask folds, for
  // example, an I/O read error into SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Fault::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM: return Fault::ReadOnly;
    case SQLITE_FULL: return Fault::Full;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
      // For I/O and open failures the system's errno decides: no space or no quota counts as full,
      // a read-only file system or denied access as read-only, and anything else as a disk error.
      const int system = db ? sqlite3_system_errno(db) : 0;
      if (system == ENOSPC || system == EFBIG || system == EDQUOT) return Fault::Full;
      if (system == EROFS || system == EACCES || system == EPERM) return Fault::ReadOnly;
      return Fault::DiskError;
    }
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Fault::NotABook;
    default: return Fault::Refused;
  }
}

bool StartsLikeABook(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The engine's files begin with a 16-byte header string; the length of 16 includes its trailing
  // NUL.
  const QByteArray head = file.read(16);
  // An empty file is an empty database to the engine; its missing tables say the rest.
  return head.isEmpty() || head == QByteArray("SQLite format 3", 16);
}

}  // namespace

// Faults that come from the file's surroundings rather than from the statement itself; NotABook
// and Refused are not among them.
bool IsEnvironmental(Fault fault) {
  return fault == Fault::Busy || fault == Fault::ReadOnly || fault == Fault::Full ||
         fault == Fault::DiskError || fault == Fault::Closed;
}

// Every message ends with the same note that saving stopped at this row; None, NotABook and
// Refused fall to the disk-error wording.
QString SaveStoppedMessage(Fault fault) {
  const QString rest = QStringLiteral("保存已在这一行停止，这一行和后面的记录都没有保存，仍留在表格中。");
  switch (fault) {
    case Fault::Busy:
      return QStringLiteral("账本正被另一个程序使用，暂时无法写入。请关闭那个程序后再保存。\n") + rest;
    case Fault::ReadOnly:
      return QStringLiteral("账本文件是只读的，无法写入。请让管理员给予写入权限后再保存。\n") + rest;
    case Fault::Full:
      return QStringLiteral("磁盘已满，无法写入账本。请清理磁盘空间后再保存。\n") + rest;
    case Fault::Closed:
      return QStringLiteral("账本没有打开，无法写入。请重新启动本程序后再保存。\n") + rest;
    default:
      return QStringLiteral("写入账本时磁盘出错。请检查磁盘后再保存。\n") + rest;
  }
}

// Records the fault and message, then finalizes the statements and closes the handle; returning
// the message lets each failure in Open end in a single return.
QString Connection::Refuse(Fault fault, const QString& message) {
  lastFault_ = fault;
  lastError_ = message;
  if (db_) {
    ClearStatements();
    sqlite3_close(db_);
    db_ = nullptr;
  }
  path_.clear();
  return message;
}

// One connection setting, checked on its own; expected, when given, is the
// value the engine must report back (a journal switch can quietly fail).
bool Connection::Setting(const char* sql, const char* expected) {
  // Steps to the end and keeps the first column of the last row. The statement is finalized before
  // any check, so a failed prepare or step leaves nothing behind. Any end other than DONE becomes
  // a classified fault, with the SQL appended to the message.
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  QString answer;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) {
    lastFault_ = Classify(db_, rc);
    lastError_ = QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" [") + QString::fromUtf8(sql) + ']';
    return false;
  }
  // A setting the engine did not take, such as asking for wal and getting a different mode back,
  // is reported as read-only.
  if (expected && answer.compare(QLatin1String(expected), Qt::CaseInsensitive) != 0) {
    lastFault_ = Fault::ReadOnly;
    lastError_ = QStringLiteral("%1 -> %2").arg(QString::fromUtf8(sql), answer);
    return false;
  }
  return true;
}

QString Connection::Open(const QString& path) {
  // Any earlier book is closed first, and Refuse closes too, so a failed Open leaves the
  // connection closed.
  Close();
  lastFault_ = Fault::None;
  const QFileInfo info(path);
  // The checks run before the engine is involved, each with its own message: the file is missing,
  // unreadable, lacks the header, cannot be written, or sits in a folder that cannot be written.
  if (!info.exists()) return Refuse(Fault::Closed, QStringLiteral("找不到数据库文件：%1").arg(path));
  if (!info.isFile() || !info.isReadable())
    return Refuse(Fault::ReadOnly, QStringLiteral("无法读取数据库文件：%1\n请检查文件的读取权限。").arg(path));
  if (!StartsLikeABook(path))
    return Refuse(Fault::NotABook, QStringLiteral("数据库文件已损坏或不是本程序的数据库：%1").arg(path));
  // A run that cannot write must not open at all: the engine would leave its
  // journal files behind, owned by this user, and lock the owner out.
  if (!info.isWritable())
    return Refuse(Fault::ReadOnly,
                  QStringLiteral("账本文件是只读的，本程序无法写入：%1\n请让管理员给予写入权限后再启动本程序。")
                      .arg(path));
  if (!QFileInfo(info.absolutePath()).isWritable())
    return Refuse(Fault::ReadOnly,
                  QStringLiteral("账本所在的文件夹不能写入：%1\n本程序要在账本旁写入日志文件。"
                                 "请让管理员给予该文件夹写入权限后再启动本程序。")
                      .arg(info.absolutePath()));

  const QByteArray file = QFile::encodeName(path);
  const int rc = sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    // The handle can exist even on failure; it is classified and its message read before it is
    // closed.
    const Fault fault = Classify(db_, sqlite3_extended_errcode(db_));
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return Refuse(fault, OpenProblem(fault, path, why));
  }
  path_ = path;
  // The engine can still have opened the file read-only although read-write was asked for.
  if (sqlite3_db_readonly(db_, "main") == 1)
    return Refuse(Fault::ReadOnly, OpenProblem(Fault::ReadOnly, path, {}));
  // Each setting on its own, the wait for a busy book first, so a lock
  // found by a later one is waited for and then named.
  if (sqlite3_busy_timeout(db_, kBusyTimeoutMs) != SQLITE_OK) {
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    return Refuse(Fault::DiskError, OpenProblem(Fault::DiskError, path, why));
  }
  // WAL with a full sync on commit: a committed row survives a power cut,
  // and a commit costs one sync of the log rather than several.
  if (!Setting("pragma journal_mode=wal", "wal") || !Setting("pragma synchronous=full", nullptr)) {
    const Fault fault = lastFault_;
    return Refuse(fault, OpenProblem(fault, path, lastError_));
  }

  QStringList present;
  // Goes through Prepare like any query. step starts as OK when preparing succeeded, so only a
  // walk that ends in DONE passes.
  sqlite3_stmt* tables = Prepare(QStringLiteral("select name from sqlite_master where type='table'"), {});
  int step = tables ? SQLITE_OK : sqlite3_extended_errcode(db_);
  while (tables && (step = sqlite3_step(tables)) == SQLITE_ROW)
    present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
  // Reset releases the read the walk held, because the cached statement is not finalized.
  if (tables) sqlite3_reset(tables);
  if (step != SQLITE_DONE) {
    const Fault fault = Classify(db_, step);
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    return Refuse(fault, OpenProblem(fault, path, why));
  }
  QStringList missing;
  for (const QString& table : RequiredTables())
    if (!present.contains(table)) missing << table;
  if (!missing.isEmpty())
    return Refuse(Fault::NotABook, QStringLiteral("数据库文件缺少数据表（%1）：%2")
                                       .arg(missing.join(QStringLiteral("、")), path));
  return {};
}

// Builds the user's message for a failed open. The fault picks the wording and the path fills its
// placeholder. Closed, Refused and None use the disk-error text.
QString OpenProblem(Fault fault, const QString& path, const QString& why) {
  QString text;
  switch (fault) {
    case Fault::Busy:
      text = QStringLiteral("账本正被另一个程序使用：%1\n请关闭使用账本的其他程序后再启动本程序。");
      break;
    case Fault::ReadOnly:
      text = QStringLiteral("账本文件是只读的，本程序无法写入：%1\n请让管理员给予写入权限后再启动本程序。");
      break;
    case Fault::Full:
      text = QStringLiteral("磁盘已满，无法打开账本：%1\n请清理磁盘空间后再启动本程序。");
      break;
    case Fault::NotABook:
      text = QStringLiteral("数据库文件已损坏或不是本程序的数据库：%1");
      break;
    default:
      text = QStringLiteral("读写账本时磁盘出错，无法打开：%1\n请检查磁盘后再启动本程序。");
      break;
  }
  text = text.arg(path);
  // The engine's own words help whoever looks after the machine.
  if (!why.isEmpty()) text += QStringLiteral("\n（%1）").arg(why);
  return text;
}

void Connection::Close() {
  ClearStatements();
  if (db_) {
    // The last connection to close folds the journal back into the book and
    // removes it, so data/ holds the book alone afterwards.
    if (sqlite3_close(db_) != SQLITE_OK) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  path_.clear();
}

void Connection::ClearStatements() {
  for (sqlite3_stmt* statement : std::as_const(statements_)) sqlite3_finalize(statement);
  statements_.clear();
}

bool Connection::NoteFailure(const QString& sql) {
  // Without a handle the fault is Closed, and the message says the database is not open.
  lastFault_ = db_ ? Classify(db_, sqlite3_extended_errcode(db_)) : Fault::Closed;
  lastError_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("数据库未打开");
  lastError_ += QStringLiteral(" [") + sql + QLatin1Char(']');
  return false;
}

sqlite3_stmt* Connection::Prepare(const QString& sql, const QVariantList& params) {
  // The observer sees every statement with its parameters before any check, failed ones included.
  if (observer_) observer_(sql, params);
  // Cleared at the start, so a fault from an earlier call never outlives a success.
  lastFault_ = Fault::None;
  if (!db_) {
    NoteFailure(sql);
    return nullptr;
  }
  // Statements are cached by their exact SQL text, so two spellings of one query make two entries.
  sqlite3_stmt* statement = statements_.value(sql, nullptr);
  if (!statement) {
    if (statements_.size() >= kMaxCachedStatements) ClearStatements();
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      NoteFailure(sql);
      return nullptr;
    }
    statements_.insert(sql, statement);
  }
  // Reset and clear before binding, so a cached statement starts fresh whatever its last caller
  // left.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // A count mismatch, such as two values for one placeholder, is refused without calling the
  // engine's error functions.
  if (params.size() != sqlite3_bind_parameter_count(statement)) {
    lastFault_ = Fault::Refused;
    lastError_ = QStringLiteral("参数个数不符 [%1]").arg(sql);
    return nullptr;
  }
  for (int i = 0; i < params.size(); ++i) {
    if (!BindValue(statement, i + 1, params[i])) {
      NoteFailure(sql);
      return nullptr;
    }
  }
  return statement;
}

bool Connection::Execute(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* statement = Prepare(sql, params);
  if (!statement) return false;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) NoteFailure(sql);
  // Reset ends the statement's hold on the book while it stays cached.
  sqlite3_reset(statement);
  return ok;
}

// Immediate: the write lock is taken (or waited for) at the start, so a row
// never fails half-way because another writer slipped in after its reads.
bool Connection::BeginTrans() { return Execute(QStringLiteral("begin immediate")); }
bool Connection::CommitTrans() { return Execute(QStringLiteral("commit")); }
bool Connection::RollbackTrans() {
  // The engine may have rolled back already (a refused commit on a full
  // disk does); then there is nothing left to undo, which is success.
  if (!InTransaction()) return db_ != nullptr;
  return Execute(QStringLiteral("rollback"));
}
bool Connection::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

// Reads the whole result before returning: column names first, then every cell in row order, so
// cell (row, field) lies at row × columns + field.
bool ResultSet::Open(const QString& sql, const QVariantList& params) {
  Close();
  sqlite3_stmt* statement = connection_->Prepare(sql, params);
  if (!statement) return false;
  const int columns = sqlite3_column_count(statement);
  names_.reserve(columns);
  for (int c = 0; c < columns; ++c) names_ << QString::fromUtf8(sqlite3_column_name(statement, c));

  // Held across the walk, so the values read below are protected ones.
  sqlite3_mutex* lock = sqlite3_db_mutex(connection_->Handle());
  sqlite3_mutex_enter(lock);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      // One call into the engine per cell; the value reads that follow take no lock.
      sqlite3_value* value = sqlite3_column_value(statement, c);
      Cell& cell = NewCell();
      switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
          cell.kind = Kind::Integer;
          cell.integer = sqlite3_value_int64(value);
          break;
        case SQLITE_FLOAT:
          cell.kind = Kind::Real;
          cell.real = sqlite3_value_double(value);
          break;
        // A NULL cell keeps the kind of a freshly made Cell.
        case SQLITE_NULL:
          break;
        // Any other type is read as text, with its byte length kept because the copy has no
        // terminator.
        default: {
          const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
          const int length = sqlite3_value_bytes(value);
          cell.kind = Kind::Text;
          cell.text = KeepText(bytes, size_t(length));
          cell.length = quint32(length);
        }
      }
    }
    ++rowCount_;
  }
  sqlite3_mutex_leave(lock);
  sqlite3_reset(statement);
  // On a failed walk the rows read so far are discarded and the set is left closed.
  if (rc != SQLITE_DONE) {
    connection_->NoteFailure(sql);
    Close();
    return false;
  }
  open_ = true;
  return true;
}

// Empties the set while keeping up to kChunksKept cell chunks and kChunksKept text chunks for the
// next query; long texts are freed.
void ResultSet::Close() {
  open_ = false;
  rowCount_ = 0;
  row_ = 0;
  names_.clear();
  cellCount_ = 0;
  textChunk_ = 0;
  textUsed_ = 0;
  longTexts_.clear();
  if (cellChunks_.size() > kChunksKept) cellChunks_.resize(kChunksKept);
  if (textChunks_.size() > kChunksKept) textChunks_.resize(kChunksKept);
}

// Cells fill fixed-size chunks in order, and a chunk is added only when the count passes the
// chunks already held; reused chunks are overwritten from the start. For example, when cellCount_
// equals kCellsPerChunk the cell goes to chunk 1, slot 0.
ResultSet::Cell& ResultSet::NewCell() {
  const size_t chunk = cellCount_ / kCellsPerChunk;
  if (chunk == cellChunks_.size()) cellChunks_.push_back(std::make_unique<Cell[]>(kCellsPerChunk));
  Cell& cell = cellChunks_[chunk][cellCount_++ % kCellsPerChunk];
  cell = Cell();
  return cell;
}

// Text longer than a chunk gets a buffer of its own. Text that does not fit in what is left of the
// current chunk moves to the next one, reusing a kept chunk when there is one. The buffers
// themselves are never moved, so the pointers stay valid until the set is reused.
const char* ResultSet::KeepText(const char* bytes, size_t length) {
  if (length == 0) return "";
  if (length > kTextChunkBytes) {
    longTexts_.push_back(std::make_unique<char[]>(length));
    std::memcpy(longTexts_.back().get(), bytes, length);
    return longTexts_.back().get();
  }
  if (textChunks_.empty() || textUsed_ + length > kTextChunkBytes) {
    if (!textChunks_.empty()) ++textChunk_;
    if (textChunk_ == textChunks_.size()) textChunks_.push_back(std::make_unique<char[]>(kTextChunkBytes));
    textUsed_ = 0;
  }
  char* kept = textChunks_[textChunk_].get() + textUsed_;
  std::memcpy(kept, bytes, length);
  textUsed_ += length;
  return kept;
}

// An exact name wins; otherwise the first name that matches ignoring case; -1 when there is none.
int ResultSet::FieldIndex(const QString& name) const {
  const int exact = int(names_.indexOf(name));
  if (exact >= 0) return exact;
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const ResultSet::Cell* ResultSet::At(int field) const {
  // A row past the last or a field out of range yields no cell, which the readers below treat as
  // null.
  if (row_ >= rowCount_ || field < 0 || field >= names_.size()) return nullptr;
  const size_t index = size_t(row_) * size_t(names_.size()) + size_t(field);
  return &cellChunks_[index / kCellsPerChunk][index % kCellsPerChunk];
}

bool ResultSet::IsNull(int field) const {
  const Cell* cell = At(field);
  return !cell || cell->kind == Kind::Null;
}

QString ResultSet::Text(int field) const {
  const Cell* cell = At(field);
  if (!cell) return {};
  switch (cell->kind) {
    case Kind::Integer: return IntegerText(cell->integer);
    case Kind::Real: return RealText(cell->real);
    case Kind::Text: return QString::fromUtf8(cell->text, cell->length);
    case Kind::Null: break;
  }
  return {};
}

QByteArrayView ResultSet::Utf8(int field) const {
  const Cell* cell = At(field);
  if (!cell) return {};
  switch (cell->kind) {
    case Kind::Text: return QByteArrayView(cell->text, cell->length);
    // Numbers are formatted into a member buffer, so the returned view is valid only until the
    // next Utf8 call on this set.
    case Kind::Integer: scratch_.setNum(cell->integer); return scratch_;
    case Kind::Real: scratch_ = RealText(cell->real).toLatin1(); return scratch_;
    case Kind::Null: break;
  }
  return {};
}

qint64 ResultSet::Integer(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer: return cell->integer;
    // Reals round to nearest with halves away from zero, so 2.5 gives 3; NaN and infinity give 0.
    case Kind::Real: return std::isfinite(cell->real) ? std::llround(cell->real) : 0;
    case Kind::Text: return std::llround(NumberValue(Text(field)));
    case Kind::Null: break;
  }
  return 0;
}

double ResultSet::Real(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer: return double(cell->integer);
    case Kind::Real: return cell->real;
    case Kind::Text: return NumberValue(Text(field));
    case Kind::Null: break;
  }
  return 0;
}

QDateTime ResultSet::DateTime(int field) const {
  const Cell* cell = At(field);
  // Only text cells can hold a date; any other kind gives an invalid date-time.
  if (!cell || cell->kind != Kind::Text) return {};
  return FromDbDateTime(Text(field));
}

}  // namespace store
