#include "store/Database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

#include "store/Schema.h"
#include "store/TextForms.h"

namespace store {

Connection 数据库连接1;
ResultSet 记录集1(数据库连接1);

namespace {

constexpr int kMaxCachedStatements = 128;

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

QString Connection::Open(const QString& path) {
  Close();
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("找不到数据库文件：%1").arg(path);
  if (!info.isFile() || !info.isReadable()) return QStringLiteral("无法读取数据库文件：%1").arg(path);

  static int serial = 0;
  qtConnectionName_ = QStringLiteral("tessaryn-%1").arg(++serial);
  QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtConnectionName_);
  qt.setDatabaseName(path);
  if (!qt.open()) {
    const QString why = qt.lastError().text();
    qt = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtConnectionName_);
    return QStringLiteral("无法打开数据库文件：%1\n%2").arg(path, why);
  }
  db_ = *static_cast<sqlite3* const*>(qt.driver()->handle().data());
  path_ = path;

  QStringList present;
  sqlite3_stmt* tables = Prepare(QStringLiteral("select name from sqlite_master where type='table'"), {});
  if (!tables) {
    const QString why = lastError_;
    Close();
    return QStringLiteral("数据库文件已损坏或不是本程序的数据库：%1\n%2").arg(path, why);
  }
  while (sqlite3_step(tables) == SQLITE_ROW)
    present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
  sqlite3_reset(tables);
  QStringList missing;
  for (const QString& table : RequiredTables())
    if (!present.contains(table)) missing << table;
  if (!missing.isEmpty()) {
    Close();
    return QStringLiteral("数据库文件缺少数据表（%1）：%2").arg(missing.join(QStringLiteral("、")), path);
  }
  ApplyConnectionSettings(db_);
  return {};
}

void Connection::Close() {
  ClearStatements();
  db_ = nullptr;
  path_.clear();
  if (!qtConnectionName_.isEmpty()) {
    {
      QSqlDatabase qt = QSqlDatabase::database(qtConnectionName_, false);
      qt.close();
    }
    QSqlDatabase::removeDatabase(qtConnectionName_);
    qtConnectionName_.clear();
  }
}

void Connection::ClearStatements() {
  for (sqlite3_stmt* statement : std::as_const(statements_)) sqlite3_finalize(statement);
  statements_.clear();
}

bool Connection::NoteFailure(const QString& sql) {
  lastError_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("数据库未打开");
  lastError_ += QStringLiteral(" [") + sql + QLatin1Char(']');
  return false;
}

sqlite3_stmt* Connection::Prepare(const QString& sql, const QVariantList& params) {
  if (observer_) observer_(sql, params);
  if (!db_) {
    NoteFailure(sql);
    return nullptr;
  }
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
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (params.size() != sqlite3_bind_parameter_count(statement)) {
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
  sqlite3_reset(statement);
  return ok;
}

void Connection::BeginTrans() { Execute(QStringLiteral("begin")); }
void Connection::CommitTrans() { Execute(QStringLiteral("commit")); }
void Connection::RollbackTrans() {
  // A failed statement may already have ended the transaction.
  if (db_ && !sqlite3_get_autocommit(db_)) Execute(QStringLiteral("rollback"));
}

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
        case SQLITE_NULL:
          break;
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
  if (rc != SQLITE_DONE) {
    connection_->NoteFailure(sql);
    Close();
    return false;
  }
  open_ = true;
  return true;
}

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

ResultSet::Cell& ResultSet::NewCell() {
  const size_t chunk = cellCount_ / kCellsPerChunk;
  if (chunk == cellChunks_.size()) cellChunks_.push_back(std::make_unique<Cell[]>(kCellsPerChunk));
  Cell& cell = cellChunks_[chunk][cellCount_++ % kCellsPerChunk];
  cell = Cell();
  return cell;
}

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

int ResultSet::FieldIndex(const QString& name) const {
  const int exact = int(names_.indexOf(name));
  if (exact >= 0) return exact;
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const ResultSet::Cell* ResultSet::At(int field) const {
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
  if (!cell || cell->kind != Kind::Text) return {};
  return FromDbDateTime(Text(field));
}

}  // namespace store
