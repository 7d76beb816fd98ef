#include "store/statements/Import.h"

#include "store/book/Database.h"

namespace store {

namespace {

bool ReadSet(const QString& sql, QSet<QString>* into) {
  return ReadRows(sql, {}, [into](const Record& r) { into->insert(r.Text(0)); });
}

}  // namespace

bool ReadImportFacts(ImportFacts* facts) {
  *facts = {};
  bool ok = ReadSet(QStringLiteral("select 编码 from 物品编码"), &facts->codes);
  ok = ReadSet(QStringLiteral("select 姓名 from 常用人员"), &facts->people) && ok;
  ok = ReadSet(QStringLiteral("select 物品编码 from 库存记录"), &facts->ledgerCodes) && ok;
  for (const QString& table : {QStringLiteral("供货单位"), QStringLiteral("物品类别"), QStringLiteral("所属单位"),
                              QStringLiteral("计量单位")}) {
    // The table names are fixed here, never taken from a file.
    ok = ReadSet(QStringLiteral("select 内容 from %1").arg(table), &facts->lists[table]) && ok;
  }
  return ok;
}

bool ReadLedgerLines(QList<LedgerLine>* lines) {
  lines->clear();
  return ReadRows(QStringLiteral("select 物品编码,数量,金额 from 库存记录 where 数量>0 order by 物品编码"), {},
                  [lines](const Record& r) { lines->append({r.Text(0), r.Integer(1), r.Real(2)}); });
}

}  // namespace store
