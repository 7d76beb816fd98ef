/*
 * Implements the connection every window goes through, the nesting transaction guard and the
 * snapshot result set. Open makes an engine for the path, checks its tables and upgrades it before
 * Adopt hands it to the connection. If any of that fails, the connection stays closed and keeps
 * the fault and its words for LastFault and LastError. Transactions count the guards open on the
 * connection, and Close bumps a counter that makes every guard from before it stale. A ResultSet
 * copies a query's cells, row by row, into chunks it keeps between queries.
 */
#include "store/book/Database.h"

#include <cmath>
#include <cstring>

#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Upgrade.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/TextForms.h"

namespace store {

// True for the faults that come from the book's surroundings rather than from its data.
bool IsEnvironmental(Fault fault) {
  return fault == Fault::Busy || fault == Fault::ReadOnly || fault == Fault::Full ||
         fault == Fault::DiskError || fault == Fault::Closed || fault == Fault::Unreachable;
}

QString SaveStoppedMessage(Fault fault, const QString& location) {
  const QString rest = QStringLiteral("保存已在这一行停止，这一行和后面的记录都没有保存，仍留在表格中。");
  // Each message ends with the same closing text saying that this row and the later ones were not
  // saved; any fault not named here, disk error included, gets the disk message.
  switch (fault) {
    case Fault::Busy:
      return QStringLiteral(
                 "另一处（另一台电脑或另一个程序）正在保存账本，等候 5 秒仍未轮到这里。请稍后再保存。\n") +
             rest;
    case Fault::ReadOnly:
      return QStringLiteral("账本文件是只读的，无法写入。请让管理员给予写入权限后再保存。\n") + rest;
    case Fault::Full:
      return QStringLiteral("磁盘已满，无法写入账本。请清理磁盘空间后再保存。\n") + rest;
    case Fault::Closed:
      return QStringLiteral("账本没有打开，无法写入。请重新启动本程序后再保存。\n") + rest;
    case Fault::Unreachable:
      return QStringLiteral("无法连接账本所在的服务器：%1\n请检查网络连接和服务器是否在运行，然后再保存。\n")
                 .arg(LocationForPeople(location)) +
             rest;
    default:
      return QStringLiteral("写入账本时磁盘出错。请检查磁盘后再保存。\n") + rest;
  }
}

QString OpenProblem(Fault fault, const QString& book, const QString& why) {
  QString text;
  // Every fault not named here, disk error included, gets the disk message; the engine's words
  // follow in parentheses when they are given.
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
  text = text.arg(book);
  if (!why.isEmpty()) text += QStringLiteral("\n（%1）").arg(why);
  return text;
}

namespace {

// A server book has no folder here: its log goes where a file book's would.
QString LogPlace(const QString& location) {
  return IsServerLocation(location) ? BookPath() : location;
}

}  // namespace

Connection::Connection() = default;
Connection::~Connection() = default;  // closed explicitly before Qt goes away

QString Connection::Open(const QString& path, CallSite where) {
  // Closing first means that a failed open leaves no book open, and the new engine stays local
  // until every step has passed.
  Close();
  logBook_ = LogPlace(path);
  // A run that may not write the book writes nothing beside it either: a
  // log it made would be its own, shutting the book's owner out of it.
  const auto failed = [&](const QString& problem, const QString& engineText = {}) {
    if (logged_ && openFault_ != Fault::ReadOnly)
      LogFailure(logBook_, QString::fromUtf8(where.function_name()),
                 QStringLiteral("open ") + LocationForPeople(path),
                 engineText.isEmpty() ? openProblem_ : openProblem_ + QLatin1Char(' ') + engineText);
    return problem;
  };
  std::unique_ptr<Engine> engine = MakeEngine(path);
  engine->SetObserver(observer_);
  const QString problem = engine->Open(path);
  // The engine's own text is returned as the user's problem, while its fault and words are kept
  // for the log and for LastError.
  if (!problem.isEmpty()) {
    openFault_ = engine->LastFault();
    openProblem_ = engine->LastError();
    return failed(problem);
  }
  QStringList present;
  if (!engine->Tables(&present)) {
    openFault_ = engine->LastFault();
    openProblem_ = engine->LastError();
    return failed(OpenProblem(openFault_, LocationForPeople(path), openProblem_));
  }
  QStringList missing;
  // Every required table must be present, and extra tables are allowed; the missing names are
  // listed joined by "、".
  for (const QString& table : RequiredTables())
    if (!present.contains(table)) missing << table;
  if (!missing.isEmpty()) {
    openFault_ = Fault::NotABook;
    openProblem_ = QStringLiteral("数据库文件缺少数据表（%1）：%2")
                       .arg(missing.join(QStringLiteral("、")), LocationForPeople(path));
    return failed(openProblem_);
  }
  const UpgradeOutcome upgrade = UpgradeBook(*engine, LocationForPeople(path), upgradeProgress_);
  // A book too new for this program counts as a refusal rather than an engine fault; the engine is
  // closed here because it is never adopted.
  if (upgrade.result == UpgradeResult::Failed || upgrade.result == UpgradeResult::TooNew) {
    openFault_ = upgrade.result == UpgradeResult::TooNew ? Fault::Refused : engine->LastFault();
    openProblem_ = upgrade.problem;
    engine->Close();
    return failed(openProblem_, upgrade.engineText);
  }
  Adopt(std::move(engine), path);
  return {};
}

void Connection::Adopt(std::unique_ptr<Engine> engine, const QString& path) {
  // Close makes every guard on the previous book stale; the stored observer is passed on, and the
  // open fault is cleared so that LastError and LastFault report the engine's own.
  Close();
  engine_ = std::move(engine);
  engine_->SetObserver(observer_);
  path_ = path;
  logBook_ = LogPlace(path);
  openFault_ = Fault::None;
  openProblem_.clear();
}

// Bumping opened_ makes every Transaction built before this point stale, so its later commit or
// roll-back leaves the new counts alone; logBook_ is kept.
void Connection::Close() {
  // Guards still open belong to the engine's transaction that ends here.
  ++opened_;
  guards_ = 0;
  abandoned_.clear();
  if (engine_) engine_->Close();
  engine_.reset();
  path_.clear();
}

bool Connection::Execute(const QString& sql, const QVariantList& params, CallSite where) {
  // Without an engine the call fails and is logged like a refusal.
  return Logged(engine_ && engine_->Run(sql, params, nullptr), sql, params, where);
}

bool Connection::Query(const QString& sql, const QVariantList& params, RowSink& rows, CallSite where) {
  return Logged(engine_ && engine_->Run(sql, params, &rows), sql, params, where);
}

bool Connection::BeginTrans(CallSite where) {
  return Logged(engine_ && engine_->Begin(), QStringLiteral("begin"), {}, where);
}
bool Connection::CommitTrans(CallSite where) {
  return Logged(engine_ && engine_->Commit(), QStringLiteral("commit"), {}, where);
}
bool Connection::RollbackTrans(CallSite where) {
  return Logged(engine_ && engine_->Rollback(), QStringLiteral("rollback"), {}, where);
}

bool Connection::Logged(bool ok, const QString& sql, const QVariantList& values,
                        const CallSite& where) const {
  // Only failures are logged, and only while SetLogged has not turned logging off.
  if (!ok && logged_)
    LogFailure(logBook_, QString::fromUtf8(where.function_name()), sql, LastError(), values);
  return ok;
}

bool Connection::Reconnect(CallSite where) {
  // Work still open on this connection would silently be lost with it.
  if (guards_ > 0) return false;
  return Logged(engine_ && engine_->Reconnect(), QStringLiteral("reconnect"), {}, where);
}

bool Connection::InTransaction() const {
  return engine_ && engine_->InTransaction();
}

// A closed connection refuses every statement, so any form serves it.
QString Connection::EntryOrder(const QString& table) const {
  return engine_ ? engine_->EntryOrder(table) : table + QStringLiteral(".rowid");
}
QString Connection::Contains(const QString& column) const {
  return engine_ ? engine_->Contains(column) : column + QStringLiteral(" like ?");
}
QString Connection::Holding() const {
  return engine_ ? engine_->Holding() : QString();
}
QString Connection::KindOf(const QString& column) const {
  return engine_ ? engine_->KindOf(column) : QStringLiteral("typeof(%1)").arg(column);
}

void Connection::SetObserver(Engine::Observer observer) {
  // Kept so that an engine made later by Open or Adopt gets the same observer.
  observer_ = std::move(observer);
  if (engine_) engine_->SetObserver(observer_);
}

QString Connection::LastError() const {
  if (engine_) return engine_->LastError();
  return openProblem_.isEmpty() ? QStringLiteral("数据库未打开") : openProblem_;
}

Fault Connection::LastFault() const {
  if (engine_) return engine_->LastFault();
  // Closed is reported when no open was tried, or when the last one succeeded and the book was
  // closed since.
  return openFault_ == Fault::None ? Fault::Closed : openFault_;
}

Transaction::Transaction(Connection& connection, CallSite where)
    : connection_(connection), where_(where), opened_(connection.opened_) {
  // Only the first guard begins the engine's transaction; later ones join it.
  outermost_ = connection_.guards_ == 0;
  if (outermost_) {
    begun_ = connection_.BeginTrans(where);
    // Clears a doom left by an inner guard that ended after its outer one, which would otherwise
    // refuse this new transaction.
    if (begun_) connection_.abandoned_.clear();
  } else {
    // Work joining a transaction already doomed, or one the engine has
    // ended under it (a lost server), could only be thrown away.
    begun_ = connection_.abandoned_.isEmpty() && connection_.InTransaction();
  }
  open_ = begun_;
  // A guard that did not begin stays out of the count and stays closed, so its Commit returns
  // false and its Rollback does nothing.
  if (begun_) ++connection_.guards_;
}

Transaction::~Transaction() {
  // Does nothing once the guard has committed or rolled back, since both clear open_.
  Rollback();
}

bool Transaction::Leave() {
  // A stale guard must not touch guards_, which Close has already reset to 0.
  if (connection_.opened_ != opened_) return false;
  --connection_.guards_;
  return true;
}

bool Transaction::Commit() {
  if (!open_) return false;
  // The book was closed under this guard, and the engine's transaction ended with it, so nothing
  // is left to commit.
  if (connection_.opened_ != opened_) {
    open_ = false;
    commitFault_ = Fault::Closed;
    commitError_ = QStringLiteral("事务进行中账本已关闭");
    return false;
  }
  // Inner guards end before the outermost one; one still open is unfinished work.
  if (outermost_ && connection_.guards_ > 1 && connection_.abandoned_.isEmpty())
    connection_.abandoned_ = QStringLiteral("内层事务尚未结束");
  // Example: the outer guard commits while one inner guard is still open, so guards_ is 2; the
  // whole transaction is refused and rolled back.
  if (!connection_.abandoned_.isEmpty()) {
    commitFault_ = Fault::Refused;
    commitError_ = QStringLiteral("事务中有一部分已撤销，整个事务没有保存（%1）").arg(connection_.abandoned_);
    Rollback();
    return false;
  }
  // An inner guard commits nothing itself; its part waits for the outermost commit.
  if (!outermost_) {
    Leave();
    open_ = false;
    return true;
  }
  if (connection_.CommitTrans(where_)) {
    Leave();
    open_ = false;
    return true;
  }
  // The commit's fault and words are recorded before Rollback, which records its own only when
  // none are kept.
  commitFault_ = connection_.LastFault();
  commitError_ = connection_.LastError();
  Rollback();
  return false;
}

void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  if (!Leave()) return;  // the connection was closed since, and its transaction with it
  if (!outermost_) {
    // Only the first inner roll-back is kept as the reason, naming the function that built that
    // guard.
    if (connection_.abandoned_.isEmpty())
      connection_.abandoned_ = QStringLiteral("撤销于 %1").arg(QString::fromUtf8(where_.function_name()));
    return;
  }
  connection_.abandoned_.clear();
  if (!connection_.RollbackTrans(where_) && commitError_.isEmpty()) {
    commitFault_ = connection_.LastFault();
    commitError_ = connection_.LastError();
  }
}

bool ReadRows(Connection& db, const QString& sql, const QVariantList& values, const RecordVisitor& visit,
              CallSite where) {
  RecordStream stream(visit);
  return db.Query(sql, values, stream, where);
}

bool ResultSet::Open(const QString& sql, const QVariantList& params, CallSite where) {
  Close();
  Filler filler(*this);
  // A failed query may already have delivered some rows; closing again drops them.
  if (!connection_->Query(sql, params, filler, where)) {
    Close();
    return false;
  }
  open_ = true;
  return true;
}

void ResultSet::Filler::Integer(qint64 value) {
  Cell& cell = set_.NewCell();
  cell.kind = Kind::Integer;
  cell.integer = value;
}

void ResultSet::Filler::Real(double value) {
  Cell& cell = set_.NewCell();
  cell.kind = Kind::Real;
  cell.real = value;
}

void ResultSet::Filler::Text(const char* bytes, size_t length) {
  Cell& cell = set_.NewCell();
  cell.kind = Kind::Text;
  cell.text = set_.KeepText(bytes, length);
  cell.length = quint32(length);
}

// The counters are reset so the next query reuses the kept chunks from the start; up to 64 chunks
// of each kind are kept, and long texts are freed.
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
  // Cells arrive one at a time, so a new chunk is needed only when the count reaches the end of
  // the last one; for example, cell 65536 lands in chunk 1 at slot 0. A reused cell is reset
  // before it is filled.
  const size_t chunk = cellCount_ / kCellsPerChunk;
  if (chunk == cellChunks_.size()) cellChunks_.push_back(std::make_unique<Cell[]>(kCellsPerChunk));
  Cell& cell = cellChunks_[chunk][cellCount_++ % kCellsPerChunk];
  cell = Cell();
  return cell;
}

const char* ResultSet::KeepText(const char* bytes, size_t length) {
  // An empty text needs no storage and points at a literal.
  if (length == 0) return "";
  if (length > kTextChunkBytes) {
    longTexts_.push_back(std::make_unique<char[]>(length));
    std::memcpy(longTexts_.back().get(), bytes, length);
    return longTexts_.back().get();
  }
  // A text that does not fit in the rest of the current chunk goes to the next chunk, kept or new,
  // and the rest stays unused. For example, 1000 bytes with 1048000 of 1048576 already used moves
  // on. Chunks never move, so the texts kept earlier stay where they are.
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
  // An exact name wins; otherwise the first case-insensitive match is used. -1 is returned when
  // nothing matches, and At rejects it, so the named getters give an empty value or 0 for an
  // unknown name.
  const int exact = int(names_.indexOf(name));
  if (exact >= 0) return exact;
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const ResultSet::Cell* ResultSet::At(int field) const {
  if (row_ >= rowCount_ || field < 0 || field >= names_.size()) return nullptr;
  // Cells are stored in delivery order, row by row: row 2 of five fields, field 3, is cell 13.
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
    case Kind::Integer:
      return IntegerText(cell->integer);
    case Kind::Real:
      return RealText(cell->real);
    case Kind::Text:
      return QString::fromUtf8(cell->text, cell->length);
    case Kind::Null:
      break;
  }
  return {};
}

QByteArrayView ResultSet::Utf8(int field) const {
  const Cell* cell = At(field);
  if (!cell) return {};
  switch (cell->kind) {
    case Kind::Text:
      return QByteArrayView(cell->text, cell->length);
    case Kind::Integer:
      scratch_.setNum(cell->integer);
      return scratch_;
    case Kind::Real:
      scratch_ = RealText(cell->real).toLatin1();
      return scratch_;
    case Kind::Null:
      break;
  }
  return {};
}

qint64 ResultSet::Integer(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer:
      return cell->integer;
    case Kind::Real:
      // A real is rounded half away from zero, so 2.5 gives 3; an infinite or NaN value gives 0.
      return std::isfinite(cell->real) ? std::llround(cell->real) : 0;
    case Kind::Text:
      // A text is parsed by NumberValue and rounded the same way.
      return std::llround(NumberValue(Text(field)));
    case Kind::Null:
      break;
  }
  return 0;
}

double ResultSet::Real(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer:
      return double(cell->integer);
    case Kind::Real:
      return cell->real;
    case Kind::Text:
      return NumberValue(Text(field));
    case Kind::Null:
      break;
  }
  return 0;
}

QDateTime ResultSet::DateTime(int field) const {
  const Cell* cell = At(field);
  // Only a text cell is read as a date and time; a number or a null gives an invalid value.
  if (!cell || cell->kind != Kind::Text) return {};
  return FromDbDateTime(Text(field));
}

}  // namespace store
