/*
 * Loads, one query each, the sets that an import checks its lines against and the on-hand ledger
 * rows that an export writes.
 */
#include "store/statements/Import.h"

#include "store/book/Database.h"

namespace store {

namespace {

bool ReadSet(Connection& db, const QString& sql, QSet<QString>* into) {
  // A set keeps each text once, however often it repeats.
  return ReadRows(db, sql, {}, [into](const Record& r) { into->insert(r.Text(0)); });
}

}  // namespace

bool ReadImportFacts(Connection& db, ImportFacts* facts) {
  *facts = {};
  bool ok = ReadSet(db, QStringLiteral("select 编码 from 物品编码"), &facts->codes);
  // The read comes before "&& ok", so a refused read does not stop the later ones.
  ok = ReadSet(db, QStringLiteral("select 姓名 from 常用人员"), &facts->people) && ok;
  ok = ReadSet(db, QStringLiteral("select 物品编码 from 库存记录"), &facts->ledgerCodes) && ok;
  for (const QString& table : {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                               QStringLiteral("所属单位"), QStringLiteral("计量单位")}) {
    // The table names are fixed here, never taken from a file.
    ok = ReadSet(db, QStringLiteral("select 内容 from %1").arg(table), &facts->lists[table]) && ok;
  }
  return ok;
}

bool ReadLedgerLines(Connection& db, QList<LedgerLine>* lines) {
  lines->clear();
  return ReadRows(db,
                  QStringLiteral("select 物品编码,数量,金额 from 库存记录 where 数量>0 order by 物品编码"),
                  {}, [lines](const Record& r) {
                    lines->append({r.Text(0), r.Integer(1), r.Real(2)});
                  });
}

}  // namespace store
