#include "store/engine/PgEngine.h"

#include <libpq-fe.h>

#include <QtEndian>
#include <charconv>
#include <cstring>
#include <vector>

#include "store/engine/TextForms.h"

namespace store {

namespace {

// The server's type numbers for the kinds a cell is read as.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

QString& Password() {
  static QString password;
  return password;
}

// Notices (a rollback with nothing open, ...) are not the user's concern.
void Quiet(void*, const char*) {}

// The five-character state the server gives with every refusal tells the fault.
Fault FromState(const char* state) {
  if (!state || std::strlen(state) != 5) return Fault::Refused;
  const QByteArray code(state);
  if (code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03")
    return Fault::Unreachable;
  if (code == "40001" || code == "40P01" || code == "55P03" || code == "53300") return Fault::Busy;
  if (code == "25006" || code == "42501") return Fault::ReadOnly;
  if (code == "53100") return Fault::Full;
  if (code.startsWith("53") || code.startsWith("58") || code.startsWith("XX")) return Fault::DiskError;
  return Fault::Refused;
}

enum class Kind : unsigned char { Integer, Real, Number, Bool, Text };

Kind KindOfType(Oid type) {
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return Kind::Integer;
    case kFloat4:
    case kFloat8:
      return Kind::Real;
    case kNumeric:
      return Kind::Number;
    case kBool:
      return Kind::Bool;
    default:
      return Kind::Text;
  }
}

double RealOf(const char* text, size_t length) {
  double value = 0;
  std::from_chars(text, text + length, value);
  return value;
}

// A numeric without a fraction reads as an integer, as the embedded engine's
// sum of integers does.
void Cell(RowSink* rows, Kind kind, const char* text, size_t length) {
  switch (kind) {
    case Kind::Bool:
      rows->Integer(text[0] == 't' ? 1 : 0);
      return;
    case Kind::Integer:
    case Kind::Number: {
      qint64 integer = 0;
      const auto [end, error] = std::from_chars(text, text + length, integer);
      if (error == std::errc() && end == text + length)
        rows->Integer(integer);
      else
        rows->Real(RealOf(text, length));
      return;
    }
    case Kind::Real:
      rows->Real(RealOf(text, length));
      return;
    case Kind::Text:
      rows->Text(text, length);
      return;
  }
}

// Values go as the server's own kinds where they are numbers; texts and
// date-times go untyped, so the server reads them as the column or the
// comparison needs.
struct Bound {
  std::vector<Oid> types;
  std::vector<QByteArray> bytes;
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  std::vector<int> formats;

  explicit Bound(const QVariantList& values) {
    const size_t count = size_t(values.size());
    types.assign(count, 0);
    bytes.resize(count);
    pointers.assign(count, nullptr);
    lengths.assign(count, 0);
    formats.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
      const QVariant& value = values[qsizetype(i)];
      if (value.isNull()) continue;
      switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool: {
          types[i] = kInt8;
          formats[i] = 1;
          const qint64 big = qToBigEndian(qint64(value.toLongLong()));
          bytes[i] = QByteArray(reinterpret_cast<const char*>(&big), sizeof big);
          break;
        }
        case QMetaType::Double: {
          types[i] = kFloat8;
          formats[i] = 1;
          const double real = value.toDouble();
          quint64 bits = 0;
          std::memcpy(&bits, &real, sizeof bits);
          bits = qToBigEndian(bits);
          bytes[i] = QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
          break;
        }
        case QMetaType::QDateTime:
          if (!value.toDateTime().isValid()) continue;
          bytes[i] = DbDateTime(value.toDateTime()).toUtf8();
          break;
        default:
          bytes[i] = value.toString().toUtf8();
          break;
      }
      pointers[i] = bytes[i].constData();
      lengths[i] = int(bytes[i].size());
    }
  }
};

}  // namespace

void SetServerPassword(const QString& password) {
  Password() = password;
}

QString ServerPassword() {
  return Password();
}

PgEngine::~PgEngine() {
  Close();
}

QString PgEngine::EntryColumn() {
  return QStringLiteral("录入序号");
}

QByteArray PgEngine::Numbered(const QString& sql, int* marks) {
  const QByteArray text = sql.toUtf8();
  QByteArray out;
  out.reserve(text.size() + 16);
  int number = 0;
  char quote = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      out += '$' + QByteArray::number(++number);
      continue;
    }
    out += c;
  }
  *marks = number;
  return out;
}

QString PgEngine::Open(const QString& location) {
  Close();
  lastFault_ = Fault::None;
  location_ = location;
  server_ = LocationForPeople(location);
  const QByteArray url = location.toUtf8();
  const QByteArray password = Password().toUtf8();
  // Earlier keywords give way to the address, later ones override it.
  std::vector<const char*> keys = {"connect_timeout", "application_name", "dbname", "client_encoding",
                                   "options"};
  // A statement that meets another desk's row lock waits 5 s at most, then
  // fails as busy; set here, it holds again after every reconnection.
  std::vector<const char*> values = {"10", "tessaryn", url.constData(), "UTF8",
                                     "-c DateStyle=ISO,YMD -c extra_float_digits=1 -c lock_timeout=5000"};
  if (!password.isEmpty()) {
    keys.push_back("password");
    values.push_back(password.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
    PQsetNoticeProcessor(conn_, Quiet, nullptr);
    return {};
  }
  const QString why = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("内存不足");
  const bool asksPassword =
      conn_ && (PQconnectionNeedsPassword(conn_) ||
                (PQconnectionUsedPassword(conn_) && why.contains(QLatin1String("authentication"))));
  Close();
  lastFault_ = asksPassword ? Fault::NoPassword : Fault::Unreachable;
  lastError_ = asksPassword ? QStringLiteral("账本所在的服务器要求输入密码：%1\n（%2）").arg(server_, why)
                            : QStringLiteral(
                                  "无法连接账本所在的服务器：%1\n请检查网络连接和服务器是否在运行，"
                                  "然后再启动本程序。\n（%2）")
                                  .arg(server_, why);
  return lastError_;
}

void PgEngine::Close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

bool PgEngine::Fail(const QString& sql, const void* outcome) {
  const auto* result = static_cast<const PGresult*>(outcome);
  if (!conn_) {
    lastFault_ = Fault::Closed;
    lastError_ = QStringLiteral("数据库未打开");
  } else if (PQstatus(conn_) == CONNECTION_BAD) {
    lastFault_ = Fault::Unreachable;
    lastError_ = QStringLiteral("与服务器 %1 的连接已断开：%2")
                     .arg(server_, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  } else {
    lastFault_ = FromState(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    lastError_ = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
  }
  lastError_ += QStringLiteral(" [") + sql + QLatin1Char(']');
  return false;
}

bool PgEngine::Run(const QString& sql, const QVariantList& values, RowSink* rows) {
  Observe(sql, values);
  lastFault_ = Fault::None;
  if (!conn_) return Fail(sql, nullptr);
  // Outside a transaction a lost connection is tried once more; inside one
  // the transaction is gone with it, and nothing may run on as if it were not.
  if (PQstatus(conn_) == CONNECTION_BAD && !transaction_) PQreset(conn_);
  int marks = 0;
  const QByteArray text = Numbered(sql, &marks);
  if (marks != values.size()) {
    lastFault_ = Fault::Refused;
    lastError_ = QStringLiteral("参数个数不符 [%1]").arg(sql);
    return false;
  }
  if (streaming_) {
    // A statement sent while another's rows are still arriving would be refused by the library.
    lastFault_ = Fault::Busy;
    lastError_ = QStringLiteral("另一项查询正在读出 [%1]").arg(sql);
    return false;
  }
  const Bound bound(values);
  if (!rows) {
    PGresult* result = PQexecParams(conn_, text.constData(), int(values.size()), bound.types.data(),
                                    bound.pointers.data(), bound.lengths.data(), bound.formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) Fail(sql, result);
    PQclear(result);
    return ok;
  }
  // One row at a time: the server's answer is never held whole beside the
  // reader's copy, and the first row is read as soon as the server sends it.
  if (!PQsendQueryParams(conn_, text.constData(), int(values.size()), bound.types.data(),
                         bound.pointers.data(), bound.lengths.data(), bound.formats.data(), 0))
    return Fail(sql, nullptr);
  PQsetSingleRowMode(conn_);  // refused only for a statement sent otherwise; the rows then come at once
  streaming_ = true;
  bool ok = true;
  bool named = false;
  bool wanted = true;
  bool cancelled = false;
  std::vector<Kind> kinds;
  while (PGresult* result = PQgetResult(conn_)) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
      const int columns = PQnfields(result);
      if (!named) {
        QStringList names;
        kinds.assign(size_t(columns), Kind::Text);
        for (int c = 0; c < columns; ++c) {
          names << QString::fromUtf8(PQfname(result, c));
          kinds[size_t(c)] = KindOfType(PQftype(result, c));
        }
        rows->Columns(names);
        named = true;
      }
      const int count = wanted ? PQntuples(result) : 0;
      for (int r = 0; r < count && wanted; ++r) {
        for (int c = 0; c < columns; ++c) {
          if (PQgetisnull(result, r, c))
            rows->Null();
          else
            Cell(rows, kinds[size_t(c)], PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)));
        }
        rows->EndRow();
        wanted = rows->Wanted();
      }
      // A reader that wants no more rows has the server stop sending them;
      // inside a transaction a cancel would end the transaction, so the
      // rest is read and dropped instead.
      if (!wanted && !cancelled && !transaction_) {
        cancelled = true;
        if (PGcancel* cancel = PQgetCancel(conn_)) {
          char why[256];
          PQcancel(cancel, why, int(sizeof why));
          PQfreeCancel(cancel);
        }
      }
    } else if (status != PGRES_COMMAND_OK && ok) {
      const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
      if (!(cancelled && state && std::strcmp(state, "57014") == 0)) ok = Fail(sql, result);
    }
    PQclear(result);
  }
  streaming_ = false;
  return ok;
}

bool PgEngine::Reconnect() {
  if (!conn_) return false;
  transaction_ = false;
  PQreset(conn_);
  if (PQstatus(conn_) == CONNECTION_OK) return true;
  lastFault_ = Fault::Unreachable;
  lastError_ = QStringLiteral("无法重新连接服务器 %1：%2")
                   .arg(server_, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  return false;
}

bool PgEngine::Begin() {
  if (conn_ && !transaction_ && PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
  transaction_ = Run(QStringLiteral("begin"), {}, nullptr);
  return transaction_;
}

// The server answers a commit of a transaction it has already given up
// (a statement in it was refused) with a roll-back, not an error.
bool PgEngine::Commit() {
  const QString sql = QStringLiteral("commit");
  Observe(sql, {});
  lastFault_ = Fault::None;
  if (!conn_) return Fail(sql, nullptr);
  PGresult* result = PQexec(conn_, "commit");
  bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) {
    Fail(sql, result);
  } else if (std::strcmp(PQcmdStatus(result), "COMMIT") != 0) {
    ok = false;
    lastFault_ = Fault::Refused;
    lastError_ = QStringLiteral("事务中有语句被拒绝，服务器已撤销整个事务 [commit]");
  }
  PQclear(result);
  if (!InTransaction()) transaction_ = false;
  return ok;
}

bool PgEngine::Rollback() {
  // A transaction the server has ended (a lost connection, a refused
  // commit) has nothing left to undo.
  if (!InTransaction()) {
    transaction_ = false;
    return conn_ != nullptr;
  }
  const bool ok = Run(QStringLiteral("rollback"), {}, nullptr);
  if (!InTransaction()) transaction_ = false;
  return ok;
}

bool PgEngine::InTransaction() const {
  if (!conn_) return false;
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PgEngine::TextColumn(const QString& sql, const QVariantList& values, QStringList* texts) {
  struct Texts : RowSink {
    QStringList* out;
    void Columns(const QStringList&) override {}
    void Null() override {}
    void Integer(qint64 value) override { *out << QString::number(value); }
    void Real(double value) override { *out << QString::number(value); }
    void Text(const char* bytes, size_t length) override {
      *out << QString::fromUtf8(bytes, qsizetype(length));
    }
    void EndRow() override {}
  } sink;
  sink.out = texts;
  return Run(sql, values, &sink);
}

bool PgEngine::Tables(QStringList* names) {
  return TextColumn(
      QStringLiteral("select c.relname::text from pg_class c join pg_namespace n on n.oid=c.relnamespace "
                     "where n.nspname=current_schema() and c.relkind in ('r','p')"),
      {}, names);
}

bool PgEngine::Columns(const QString& table, QStringList* names) {
  return TextColumn(QStringLiteral("select column_name::text from information_schema.columns "
                                   "where table_schema=current_schema() and table_name=? and column_name<>? "
                                   "order by ordinal_position"),
                    {table, EntryColumn()}, names);
}

// The server keeps its own files and checks its pages as it reads them;
// calling them sound from here would be a guess, so there are no findings.
// What is left to ask is that it answers at all.
bool PgEngine::CheckIntegrity(int, QStringList* findings) {
  findings->clear();
  return Run(QStringLiteral("select 1"), {}, nullptr);
}

QString PgEngine::EntryOrder(const QString& table) const {
  return table + QLatin1Char('.') + EntryColumn();
}

// Numbered by the server as rows arrive; never written by a statement. Texts
// compare and sort by their bytes, as in the file engine, whatever the
// database's locale.
QStringList PgEngine::CompleteTable(const QString& table) const {
  return {QStringLiteral("alter table %1 add column %2 bigint generated always as identity")
              .arg(table, EntryColumn()),
          QStringLiteral(
              "do $$ declare c record; begin for c in select column_name from information_schema.columns "
              "where table_schema=current_schema() and table_name='%1' and data_type='text' loop "
              "execute format('alter table %I alter column %I type text collate \"C\"', '%1', "
              "c.column_name); end loop; end $$")
              .arg(table)};
}

// In the "C" collation lower() touches ASCII letters only, and an empty
// escape leaves the backslash an ordinary character: the embedded engine's like.
QString PgEngine::Contains(const QString& column) const {
  return QStringLiteral("lower(%1 collate \"C\") like lower(cast(? as text) collate \"C\") escape ''")
      .arg(column);
}

QString PgEngine::KindOf(const QString& column) const {
  return QStringLiteral(
             "case when %1 is null then 'null' when pg_typeof(%1) in ('bigint'::regtype,'integer'::regtype,"
             "'smallint'::regtype) then 'integer' when pg_typeof(%1) in ('double precision'::regtype,"
             "'real'::regtype,'numeric'::regtype) then 'real' else 'text' end")
      .arg(column);
}

}  // namespace store
