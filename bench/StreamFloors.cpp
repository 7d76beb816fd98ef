/*
 * Gives the detail-all listing cases their plain statements and times them on the bare engine.
 * PlainDetailStatement maps a case name to one fixed join of a movement table with 物品编码, ordered
 * by date. PlainListingMs sends that statement either to SQLite through ReplayMs, or to a server
 * through libpq in single-row mode, which hands rows over one at a time instead of holding the
 * whole answer.
 */
#include "bench/StreamFloors.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

#include "bench/Harness.h"
#include "store/engine/Engine.h"

namespace bench {

QString PlainDetailStatement(const QString& caseName) {
  // Both the ending and the prefix must match. "stock-out detail all" gives the 出库记录 join, while
  // "stock-out summary all" or an unknown prefix gives empty.
  if (!caseName.endsWith(QStringLiteral(" detail all"))) return {};
  if (caseName.startsWith(QStringLiteral("stock-in")))
    return QStringLiteral(
        "select "
        "入库记录.入库日期,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,"
        "入库记录.价格,入库记录.数量,入库记录.购进单位,入库记录.验收人员 from 入库记录,物品编码 where 1=1 "
        " and 物品编码.编码=入库记录.物品编码 order by 入库记录.入库日期");
  if (caseName.startsWith(QStringLiteral("stock-out")))
    return QStringLiteral(
        "select "
        "出库记录.出库日期,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,"
        "出库记录.数量,出库记录.领用部门,出库记录.领用人员 from 出库记录,物品编码 where 1=1 "
        " and 物品编码.编码=出库记录.物品编码 order by 出库记录.出库日期");
  if (caseName.startsWith(QStringLiteral("sales")))
    return QStringLiteral(
        "select "
        "销售记录.销售日期,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,"
        "销售记录.数量,销售记录.销售金额,销售记录.销售部门 from 销售记录,物品编码 where 1=1 "
        " and 物品编码.编码=销售记录.物品编码 order by 销售记录.销售日期");
  return {};
}

namespace {

double StreamedPgMs(const QString& url, const QString& sql) {
  PGconn* conn = PQconnectdb(url.toUtf8().constData());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::fprintf(stderr, "floor: %s\n", PQerrorMessage(conn));
    PQfinish(conn);
    return -1;
  }
  const QByteArray text = sql.toUtf8();
  const double start = NowMs();
  size_t sink = 0;
  // Single-row mode must be set after PQsendQuery and before the first PQgetResult. If either call
  // fails, the loop below still drains whatever results exist.
  bool failed = !PQsendQuery(conn, text.constData()) || !PQsetSingleRowMode(conn);
  // PQgetResult is called until it returns null. Each PGRES_SINGLE_TUPLE result carries one row,
  // and a final PGRES_TUPLES_OK with no rows ends the set.
  while (PGresult* result = PQgetResult(conn)) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_SINGLE_TUPLE) {
      const int columns = PQnfields(result);
      for (int c = 0; c < columns; ++c) sink += size_t(PQgetvalue(result, 0, c)[0]);
    } else if (status != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "floor refused: %s\n", PQresultErrorMessage(result));
      failed = true;
    }
    PQclear(result);
  }
  const double elapsed = NowMs() - start;
  PQfinish(conn);
  if (sink == size_t(-1)) std::abort();
  return failed ? -1 : elapsed;
}

}  // namespace

double PlainListingMs(const QString& book, const QString& sql) {
  // The same string serves as a file path or a server URL, and IsServerLocation picks the engine.
  // ReplayMs gets the one statement with no parameters.
  return store::IsServerLocation(book) ? StreamedPgMs(book, sql) : ReplayMs(book, {{sql, {}}});
}

}  // namespace bench
