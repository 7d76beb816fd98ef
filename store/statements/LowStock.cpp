/*
 * Reads and writes per-item minimum quantities and lists the items at or below them. The listing
 * and the count share one from-clause, so CountLowStock gives the number of rows that an all-items
 * LowStock yields.
 */
#include "store/statements/LowStock.h"

#include "store/book/Database.h"

namespace store {

namespace {
// An item with no 库存记录 row counts as 0 on hand, and "<=" takes in items exactly at their minimum,
// so a minimum of 0 lists every item with nothing on hand.
const char* const kLowStockFrom =
    "from 物品编码 a join 最低库存 m on m.物品编码=a.编码 left join 库存记录 b on b.物品编码=a.编码 "
    "where (case when b.数量 is null then 0 else b.数量 end)<=m.数量";
}

bool ReadMinimumStock(Connection& db, const QString& code, std::optional<qint64>* minimum) {
  minimum->reset();
  return ReadRows(db, QStringLiteral("select 数量 from 最低库存 where 物品编码=?"), {code},
                  [minimum](const Record& r) { *minimum = r.Integer(0); });
}

bool WriteMinimumStock(Connection& db, const QString& code, std::optional<qint64> minimum) {
  // Deleting first keeps at most one row per code; with no minimum, the delete alone clears it.
  if (!db.Execute(QStringLiteral("delete from 最低库存 where 物品编码=?"), {code})) return false;
  if (!minimum) return true;
  return db.Execute(QStringLiteral("insert into 最低库存(物品编码,数量) values (?,?)"), {code, *minimum});
}

bool ReadMinimumStocks(Connection& db, QHash<QString, qint64>* minimums) {
  minimums->clear();
  return ReadRows(db, QStringLiteral("select 物品编码,数量 from 最低库存"), {},
                  [minimums](const Record& r) { minimums->insert(r.Text(0), r.Integer(1)); });
}

bool LowStock(Connection& db, StockWhere where, const QString& value, const RecordVisitor& visit) {
  QString narrow;
  QVariantList values;
  // For All, value is not bound and plays no part.
  if (where != StockWhere::All) {
    narrow =
        where == StockWhere::Category ? QStringLiteral(" and a.类别=?") : QStringLiteral(" and a.编码=?");
    values << value;
  }
  // The figures under the names CurrentStock gives them, so a listing reads
  // both alike.
  return ReadRows(db,
                  QStringLiteral("select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,"
                                 "(case when b.数量 is null then 0 else b.数量 end) as 数量,"
                                 "(case when b.金额 is null then 0 else b.金额 end) as 金额 %1%2 order by %3")
                      .arg(QString::fromUtf8(kLowStockFrom), narrow, db.EntryOrder(QStringLiteral("a"))),
                  values, visit);
}

// The count has no category or code narrowing; it always counts across all items.
bool CountLowStock(Connection& db, int* count) {
  *count = 0;
  return ReadRows(db, QStringLiteral("select count(*) %1").arg(QString::fromUtf8(kLowStockFrom)), {},
                  [count](const Record& r) { *count = int(r.Integer(0)); });
}

}  // namespace store
