#include "store/engine/SqliteEngine.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "store/engine/TextForms.h"

namespace store {

namespace {

// A connection serves one thread at a time (the run's own, a backup's own, a
// web request's while it holds it from the pool), so the engine's lock around
// every call, one pair per cell read, buys nothing: the big listings ran 8%
// faster without it.
constexpr int kOneThreadAtATime = SQLITE_OPEN_NOMUTEX;

constexpr int kMaxCachedStatements = 128;
// How long a desk waits for another desk's write before it gives up and
// says so; with turns, a batch on another desk holds it up for one row.
constexpr int kBusyTimeoutMs = 5000;
// How long a desk that has just written holds back for a waiting one.
constexpr int kTurnMs = 50;
constexpr useconds_t kPollUs = 1000;

qint64 NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.elapsed();
}

// The engine's result code and the system's error number tell the fault.
Fault Classify(sqlite3* db, int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Fault::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Fault::ReadOnly;
    case SQLITE_FULL:
      return Fault::Full;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
      const int system = db ? sqlite3_system_errno(db) : 0;
      if (system == ENOSPC || system == EFBIG || system == EDQUOT) return Fault::Full;
      if (system == EROFS || system == EACCES || system == EPERM) return Fault::ReadOnly;
      return Fault::DiskError;
    }
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Fault::NotABook;
    default:
      return Fault::Refused;
  }
}

bool StartsLikeABook(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(16);
  // An empty file is an empty database to the engine; its missing tables say the rest.
  return head.isEmpty() || head == QByteArray("SQLite format 3", 16);
}

}  // namespace

bool BindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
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
      return sqlite3_bind_text(statement, index, DbDateTime(value.toDateTime()).toUtf8().constData(), -1,
                               SQLITE_TRANSIENT) == SQLITE_OK;
    default: {
      const QByteArray utf8 = value.toString().toUtf8();
      return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
             SQLITE_OK;
    }
  }
}

SqliteEngine::~SqliteEngine() {
  Close();
}

QString SqliteEngine::Refuse(Fault fault, const QString& message) {
  Close();
  lastFault_ = fault;
  lastError_ = message;
  return message;
}

bool SqliteEngine::Fail(const QString& sql) {
  lastFault_ = db_ ? Classify(db_, sqlite3_extended_errcode(db_)) : Fault::Closed;
  lastError_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("数据库未打开");
  lastError_ += QStringLiteral(" [") + sql + QLatin1Char(']');
  return false;
}

// One connection setting, checked on its own; expected, when given, is the
// value the engine must report back (a journal switch can quietly fail).
bool SqliteEngine::Setting(const char* sql, const char* expected) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  QString answer;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return Fail(QString::fromUtf8(sql));
  if (expected && answer.compare(QLatin1String(expected), Qt::CaseInsensitive) != 0) {
    lastFault_ = Fault::ReadOnly;
    lastError_ = QStringLiteral("%1 -> %2").arg(QString::fromUtf8(sql), answer);
    return false;
  }
  return true;
}

// Each setting on its own, the wait for a busy book first, so a lock found
// by a later one is waited for and then named. WAL with a full sync on
// commit: a committed row survives a power cut, and a commit costs one sync
// of the log rather than several.
QString SqliteEngine::Configure(const QString& path) {
  if (sqlite3_db_readonly(db_, "main") == 1)
    return Refuse(Fault::ReadOnly, OpenProblem(Fault::ReadOnly, path, {}));
  turns_ = std::make_unique<Turns>(path + QStringLiteral("-turns"));
  if (sqlite3_busy_handler(db_, &SqliteEngine::WaitForTurn, this) != SQLITE_OK)
    Fail(QStringLiteral("busy handler"));
  else if (Setting("pragma journal_mode=wal", "wal") && Setting("pragma synchronous=full", nullptr))
    return {};
  const Fault fault = lastFault_;
  return Refuse(fault, OpenProblem(fault, path, lastError_));
}

QString SqliteEngine::Open(const QString& path) {
  Close();
  lastFault_ = Fault::None;
  const QFileInfo info(path);
  if (!info.exists()) return Refuse(Fault::Closed, QStringLiteral("找不到数据库文件：%1").arg(path));
  if (!info.isFile() || !info.isReadable())
    return Refuse(Fault::ReadOnly,
                  QStringLiteral("无法读取数据库文件：%1\n请检查文件的读取权限。").arg(path));
  if (!StartsLikeABook(path)) return Refuse(Fault::NotABook, OpenProblem(Fault::NotABook, path, {}));
  // A run that cannot write must not open at all: the engine would leave its
  // journal files behind, owned by this user, and lock the owner out.
  if (!info.isWritable()) return Refuse(Fault::ReadOnly, OpenProblem(Fault::ReadOnly, path, {}));
  if (!QFileInfo(info.absolutePath()).isWritable())
    return Refuse(Fault::ReadOnly,
                  QStringLiteral("账本所在的文件夹不能写入：%1\n本程序要在账本旁写入日志文件。"
                                 "请让管理员给予该文件夹写入权限后再启动本程序。")
                      .arg(info.absolutePath()));

  const QByteArray file = QFile::encodeName(path);
  if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | kOneThreadAtATime, nullptr) !=
      SQLITE_OK) {
    const Fault fault = Classify(db_, sqlite3_extended_errcode(db_));
    return Refuse(fault, OpenProblem(fault, path, QString::fromUtf8(sqlite3_errmsg(db_))));
  }
  return Configure(path);
}

QString SqliteEngine::CreateFile(const QString& path, std::unique_ptr<SqliteEngine>* opened) {
  if (QFileInfo::exists(path)) return QStringLiteral("文件已经存在，不会覆盖：%1").arg(path);
  auto engine = std::make_unique<SqliteEngine>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | kOneThreadAtATime;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &engine->db_, flags, nullptr) != SQLITE_OK) {
    const QString why = QString::fromUtf8(sqlite3_errmsg(engine->db_));
    engine->Close();
    return QStringLiteral("无法创建数据库文件：%1\n%2").arg(path, why);
  }
  const QString problem = engine->Configure(path);
  if (!problem.isEmpty()) {
    QFile::remove(path);
    return problem;
  }
  *opened = std::move(engine);
  return {};
}

int SqliteEngine::WaitForTurn(void* engine, int tries) {
  auto* self = static_cast<SqliteEngine*>(engine);
  if (tries == 0) self->waitingSinceMs_ = NowMs();
  if (NowMs() - self->waitingSinceMs_ >= kBusyTimeoutMs) {
    self->turns_->Waiting(false);
    return 0;
  }
  self->turns_->Waiting(true);
  usleep(kPollUs);
  return 1;
}

void SqliteEngine::Ended() {
  if (turns_) turns_->LetOthersIn(kTurnMs);
}

void SqliteEngine::Close() {
  ClearStatements();
  turns_.reset();
  if (db_) {
    // The last connection to close folds the journal back into the book and
    // removes it, so data/ holds the book alone afterwards.
    if (sqlite3_close(db_) != SQLITE_OK) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void SqliteEngine::ClearStatements() {
  for (sqlite3_stmt* statement : std::as_const(statements_)) sqlite3_finalize(statement);
  statements_.clear();
}

sqlite3_stmt* SqliteEngine::Prepare(const QString& sql, const QVariantList& values) {
  Observe(sql, values);
  lastFault_ = Fault::None;
  if (!db_) {
    Fail(sql);
    return nullptr;
  }
  sqlite3_stmt* statement = statements_.value(sql, nullptr);
  if (!statement) {
    if (statements_.size() >= kMaxCachedStatements) ClearStatements();
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      Fail(sql);
      return nullptr;
    }
    statements_.insert(sql, statement);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (values.size() != sqlite3_bind_parameter_count(statement)) {
    lastFault_ = Fault::Refused;
    lastError_ = QStringLiteral("参数个数不符 [%1]").arg(sql);
    return nullptr;
  }
  for (int i = 0; i < values.size(); ++i)
    if (!BindSqliteValue(statement, i + 1, values[i])) {
      Fail(sql);
      return nullptr;
    }
  return statement;
}

bool SqliteEngine::Run(const QString& sql, const QVariantList& values, RowSink* rows) {
  sqlite3_stmt* statement = Prepare(sql, values);
  if (!statement) return false;
  const int columns = sqlite3_column_count(statement);
  if (rows) {
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c) names << QString::fromUtf8(sqlite3_column_name(statement, c));
    rows->Columns(names);
  }
  // Held across the walk, so the values read below are protected ones: one
  // call into the engine per cell, and the reads that follow take no lock.
  sqlite3_mutex* lock = sqlite3_db_mutex(db_);
  sqlite3_mutex_enter(lock);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (!rows) continue;
    for (int c = 0; c < columns; ++c) {
      sqlite3_value* value = sqlite3_column_value(statement, c);
      switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
          rows->Integer(sqlite3_value_int64(value));
          break;
        case SQLITE_FLOAT:
          rows->Real(sqlite3_value_double(value));
          break;
        case SQLITE_NULL:
          rows->Null();
          break;
        default: {
          const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
          rows->Text(bytes, size_t(sqlite3_value_bytes(value)));
        }
      }
    }
    rows->EndRow();
    if (!rows->Wanted()) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_mutex_leave(lock);
  // In, or given up: either way no longer waiting.
  if (turns_ && turns_->IsWaiting()) turns_->Waiting(false);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) Fail(sql);
  sqlite3_reset(statement);
  return ok;
}

// Immediate: the write lock is taken (or waited for) at the start, so a row
// never fails half-way because another writer slipped in after its reads.
bool SqliteEngine::Begin() {
  return Run(QStringLiteral("begin immediate"), {}, nullptr);
}
bool SqliteEngine::Commit() {
  const bool ok = Run(QStringLiteral("commit"), {}, nullptr);
  if (ok) Ended();
  return ok;
}
bool SqliteEngine::Rollback() {
  // The engine may have rolled back already (a refused commit on a full
  // disk does); then there is nothing left to undo, which is success.
  if (!InTransaction()) return db_ != nullptr;
  const bool ok = Run(QStringLiteral("rollback"), {}, nullptr);
  if (ok) Ended();
  return ok;
}
bool SqliteEngine::InTransaction() const {
  return db_ && !sqlite3_get_autocommit(db_);
}

bool SqliteEngine::TextColumn(const QString& sql, const QVariantList& values, QStringList* texts) {
  struct Texts : RowSink {
    QStringList* out;
    bool first = true;
    void Columns(const QStringList&) override {}
    void Null() override { first = false; }
    void Integer(qint64 value) override { Take(QString::number(value)); }
    void Real(double value) override { Take(QString::number(value)); }
    void Text(const char* bytes, size_t length) override {
      Take(QString::fromUtf8(bytes, qsizetype(length)));
    }
    void EndRow() override { first = true; }
    void Take(const QString& text) {
      if (first) *out << text;
      first = false;
    }
  } sink;
  sink.out = texts;
  return Run(sql, values, &sink);
}

bool SqliteEngine::Tables(QStringList* names) {
  return TextColumn(QStringLiteral("select name from sqlite_master where type='table'"), {}, names);
}

bool SqliteEngine::Columns(const QString& table, QStringList* names) {
  return TextColumn(QStringLiteral("select name from pragma_table_info(?)"), {table}, names);
}

// The file's own soundness. Ledger rows an old book kept from before its
// ledger refused negative stock break a check of the table, not the file:
// the book check names those, so the engine's check leaves its rules aside.
bool SqliteEngine::CheckIntegrity(int limit, QStringList* findings) {
  if (!Run(QStringLiteral("pragma ignore_check_constraints=on"), {}, nullptr)) return false;
  const bool read = TextColumn(QStringLiteral("pragma integrity_check(%1)").arg(limit), {}, findings);
  return Run(QStringLiteral("pragma ignore_check_constraints=off"), {}, nullptr) && read;
}

QString SqliteEngine::EntryOrder(const QString& table) const {
  return table + QStringLiteral(".rowid");
}

// The engine's own like already matches ASCII letters in either case and has no escape character.
QString SqliteEngine::Contains(const QString& column) const {
  return column + QStringLiteral(" like ?");
}

QString SqliteEngine::KindOf(const QString& column) const {
  return QStringLiteral("typeof(%1)").arg(column);
}

namespace {
// Big enough that the steps cost nothing next to the copying, small enough
// that a cancel is heard at once.
constexpr int kPagesPerStep = 256;
constexpr int kBusyRetries = 100;
}  // namespace

// The online backup: page by page from this connection, never a file copy,
// so the copy holds committed rows only. A read transaction held across the
// steps keeps one snapshot even while other connections write.
QString SqliteEngine::CopyTo(const QString& path, const CopyProgress& keepGoing) {
  if (!db_) return QStringLiteral("数据库未打开");
  if (QFileInfo::exists(path)) return QStringLiteral("文件已经存在，不会覆盖：%1").arg(path);
  const bool pinned = !InTransaction();
  if (pinned && !(Run(QStringLiteral("begin"), {}, nullptr) &&
                  Run(QStringLiteral("select count(*) from sqlite_master"), {}, nullptr))) {
    const QString why = lastError_;
    Rollback();
    return why;
  }
  sqlite3* target = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE;
  QString why;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &target, flags, nullptr) != SQLITE_OK) {
    why = QString::fromUtf8(sqlite3_errmsg(target));
  } else if (sqlite3_backup* copy = sqlite3_backup_init(target, "main", db_, "main"); !copy) {
    why = QString::fromUtf8(sqlite3_errmsg(target));
  } else {
    int rc = SQLITE_OK;
    int busy = 0;
    bool stopped = false;
    for (;;) {
      rc = sqlite3_backup_step(copy, kPagesPerStep);
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (++busy > kBusyRetries) break;
        sqlite3_sleep(20);
      } else if (rc != SQLITE_OK) {
        break;
      }
      const int total = sqlite3_backup_pagecount(copy);
      if (keepGoing && !keepGoing(total - sqlite3_backup_remaining(copy), total)) {
        stopped = true;
        break;
      }
    }
    const int finished = sqlite3_backup_finish(copy);
    if (stopped)
      why = QStringLiteral("备份已取消");
    else if (rc != SQLITE_DONE)
      why = QString::fromUtf8(sqlite3_errstr(rc));
    else if (finished != SQLITE_OK)
      why = QString::fromUtf8(sqlite3_errmsg(target));
  }
  if (sqlite3_close(target) != SQLITE_OK) {
    if (why.isEmpty()) why = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close_v2(target);
  }
  if (pinned && !Rollback() && why.isEmpty()) why = lastError_;
  if (!why.isEmpty()) {
    for (const char* rest : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(rest));
    why = QStringLiteral("备份失败：%1").arg(why);
  }
  return why;
}

}  // namespace store
