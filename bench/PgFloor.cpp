/*
 * Replays recorded statements through libpq on a new connection, as the PostgreSQL floor. Every
 * SQL text and parameter is converted before the clock starts. Then each statement runs through
 * PQexecParams, the first byte of every cell is summed, and the first refusal stops the loop. The
 * connection is closed before the outcome is judged, so -1 is returned only after cleanup.
 */
#include "bench/PgFloor.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

#include "store/engine/PgEngine.h"
#include "store/engine/TextForms.h"

namespace bench {

double ReplayPgMs(const QString& url, const std::vector<Statement>& statements) {
  PGconn* conn = PQconnectdb(url.toUtf8().constData());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::fprintf(stderr, "floor: %s\n", PQerrorMessage(conn));
    PQfinish(conn);
    return -1;
  }
  // Texts and values ready-made, as the program's are; only the server's work and the reading are timed.
  struct Ready {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
  };
  std::vector<Ready> ready(statements.size());
  for (size_t i = 0; i < statements.size(); ++i) {
    int marks = 0;
    ready[i].sql = store::PgEngine::Numbered(statements[i].sql, &marks);
    // A null parameter stays an empty array. Date-times are converted through store::DbDateTime,
    // and everything else through QVariant::toString, all as UTF-8.
    for (const QVariant& value : statements[i].params)
      ready[i].values.push_back(value.isNull() ? QByteArray()
                                : value.typeId() == QMetaType::QDateTime
                                    ? store::DbDateTime(value.toDateTime()).toUtf8()
                                    : value.toString().toUtf8());
    // pointers runs parallel to values, with nullptr for a null parameter so libpq sends SQL NULL.
    // ready is sized once up front and values is not grown afterwards, so these pointers stay
    // valid through the timed loop.
    for (size_t v = 0; v < ready[i].values.size(); ++v)
      ready[i].pointers.push_back(
          statements[i].params[qsizetype(v)].isNull() ? nullptr : ready[i].values[v].constData());
  }
  const double start = NowMs();
  size_t sink = 0;
  QByteArray failed;
  for (const Ready& r : ready) {
    // Null types let the server infer parameter types. Null lengths and formats mean text
    // parameters, and the final 0 asks for text results.
    PGresult* result = PQexecParams(conn, r.sql.constData(), int(r.pointers.size()), nullptr,
                                    r.pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    // A statement the floor could not run is work it did not do.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      failed = r.sql + ": " + PQresultErrorMessage(result);
      PQclear(result);
      break;
    }
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < columns; ++c) sink += size_t(PQgetvalue(result, row, c)[0]);
    PQclear(result);
  }
  const double elapsed = NowMs() - start;
  PQfinish(conn);
  // The comparison gives the sum a use, so the reading loop is not optimized away.
  if (sink == size_t(-1)) std::abort();
  if (!failed.isEmpty()) {
    std::fprintf(stderr, "floor refused %s\n", failed.constData());
    return -1;
  }
  return elapsed;
}

}  // namespace bench
