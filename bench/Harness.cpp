#include "bench/Harness.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "store/book/Database.h"
#include "store/book/UpgradeIndexes.h"
#include "store/engine/SqliteEngine.h"

namespace bench {

Recorder::Recorder(store::Connection& book) : book_(book) {
  book_.SetObserver([this](const QString& sql, const QVariantList& params) {
    statements_.push_back({sql, params});
  });
}

Recorder::~Recorder() {
  book_.SetObserver(nullptr);
}

double ReplayMs(const QString& bookPath, const std::vector<Statement>& statements) {
  sqlite3* db = nullptr;
  // The program's own settings: a full sync of the log, waiting on a busy book.
  if (sqlite3_open_v2(bookPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=full; pragma busy_timeout=2000;", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "floor cannot open %s: %s\n", qPrintable(bookPath), sqlite3_errmsg(db));
    sqlite3_close(db);
    return -1;
  }
  // Statement texts are ready-made, as the program's are. Each is prepared
  // once and reused, as the program's engine keeps its statements: that
  // preparing belongs to the work, the repeats do not.
  std::vector<QByteArray> texts;
  for (const Statement& s : statements) texts.push_back(s.sql.toUtf8());
  QHash<QByteArray, sqlite3_stmt*> prepared;
  const double start = NowMs();
  size_t sink = 0;
  QString failed;
  for (size_t i = 0; i < statements.size() && failed.isEmpty(); ++i) {
    sqlite3_stmt*& statement = prepared[texts[i]];
    int rc = SQLITE_OK;
    if (!statement)
      rc = sqlite3_prepare_v2(db, texts[i].constData(), int(texts[i].size()), &statement, nullptr);
    // Bound as the program's engine binds: an empty reversal number bound as
    // text instead of null would trip its unique index on every later row.
    for (int p = 0; rc == SQLITE_OK && p < statements[i].params.size(); ++p)
      if (!store::BindSqliteValue(statement, p + 1, statements[i].params[p])) rc = SQLITE_MISUSE;
    if (rc == SQLITE_OK) {
      const int columns = sqlite3_column_count(statement);
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) {
          const unsigned char* text = sqlite3_column_text(statement, c);
          sink += text ? text[0] : 0;
        }
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
    // A statement the floor could not run is work it did not do.
    if (rc != SQLITE_DONE)
      failed = QStringLiteral("%1: %2").arg(statements[i].sql, QString::fromUtf8(sqlite3_errmsg(db)));
  }
  const double elapsed = NowMs() - start;
  for (sqlite3_stmt* statement : std::as_const(prepared)) sqlite3_finalize(statement);
  sqlite3_close(db);
  // The sum is printed nowhere but must look used, so the reads are not dropped.
  if (sink == size_t(-1)) std::abort();
  if (!failed.isEmpty()) {
    std::fprintf(stderr, "floor refused %s\n", qPrintable(failed));
    return -1;
  }
  return elapsed;
}

QString CopyWithoutSummaryIndexes(const QString& book, const QString& copy) {
  QFile::remove(copy);
  if (!QFile::copy(book, copy)) return QStringLiteral("cannot copy %1").arg(book);
  sqlite3* db = nullptr;
  sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  QStringList statements{QStringLiteral("begin")};
  for (const store::SummaryIndex& index : store::SummaryIndexes())
    statements << QStringLiteral("drop index %1").arg(index.name);
  for (const char* table : {"入库记录 入库日期", "出库记录 出库日期", "销售记录 销售日期"}) {
    const QStringList parts = QString::fromUtf8(table).split(QLatin1Char(' '));
    statements << QStringLiteral("create index %1_编码 on %1(物品编码, %2)").arg(parts[0], parts[1])
               << QStringLiteral("analyze %1").arg(parts[0]);
  }
  statements << QStringLiteral("commit");
  QString problem;
  for (const QString& sql : statements) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      problem = QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(error));
      sqlite3_free(error);
      break;
    }
  }
  sqlite3_close(db);
  return problem;
}

qint64 UsedBytes(const QString& book) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(book.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  qint64 values[3] = {0, 0, 0};
  const char* pragmas[] = {"pragma page_count", "pragma freelist_count", "pragma page_size"};
  for (int i = 0; i < 3; ++i) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, pragmas[i], -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      values[i] = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return (values[0] - values[1]) * values[2];
}

double NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace bench
