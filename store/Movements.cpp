/*
 * Writes stock-in, stock-out and sale rows and keeps one ledger row per item code holding its
 * quantity and value, all through the shared connection with bound values. Each movement insert
 * rejects an invalid date before any statement runs and returns false. The ledger helpers are
 * small steps that callers put together: read the row, then insert, raise or lower it, and clear
 * rows that reach zero. No transaction is opened here.
 */
#include "store/Movements.h"

#include <cmath>

#include "store/Database.h"
#include "store/TextForms.h"

namespace store {

namespace {
// An invalid date becomes a null value instead of a stored date-time text.
QVariant Stored(const QDateTime& date) { return date.isValid() ? QVariant(DbDateTime(date)) : QVariant(); }
}  // namespace

bool InsertStockIn(const StockIn& row) {
  if (!row.date.isValid()) return false;
  return 数据库连接1.Execute(
      QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,?,?,?,?,?)"),
      {Stored(row.date), row.supplier, row.code, row.price, row.quantity, row.receiver});
}

bool InsertStockOut(const StockOut& row) {
  if (!row.date.isValid()) return false;
  return 数据库连接1.Execute(
      QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,?,?)"),
      {Stored(row.date), row.code, row.quantity, row.department, row.person});
}

bool InsertSale(const Sale& row) {
  if (!row.date.isValid()) return false;
  return 数据库连接1.Execute(
      QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values (?,?,?,?,?,?)"),
      {Stored(row.date), row.code, row.quantity, row.unitPrice, row.amount, row.department});
}

// The row is reset first, so a failed query or a code with no ledger row leaves it empty. Only a
// failed query returns false. If several rows share the code, the last one in entry order wins.
bool ReadLedgerRow(const QString& code, std::optional<LedgerRow>* row) {
  ResultSet rs(数据库连接1);
  row->reset();
  if (!rs.Open(QStringLiteral("select 数量,金额 from 库存记录 where 物品编码=? order by rowid"), {code}))
    return false;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) *row = LedgerRow{rs.Integer(0), rs.Real(1)};
  return true;
}

bool InsertLedgerRow(const QString& code, qint64 quantity, double value) {
  return 数据库连接1.Execute(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values (?,?,?)"),
                             {code, quantity, value});
}

bool RaiseLedgerRow(const QString& code, qint64 quantity, double amount) {
  return 数据库连接1.Execute(QStringLiteral("update 库存记录 set 数量=数量+?,金额=金额+? where 物品编码=?"),
                             {quantity, amount, code});
}

// Value leaves at the average unit cost. For example, 10 units worth 50 lowered by 4 gives an
// average of 50*1.0/10 = 5.0, so the row becomes 6 units worth 30. The *1.0 forces real division
// when the value is stored as an integer. A zero quantity takes the case branch and subtracts
// nothing instead of dividing by zero.
bool LowerLedgerRow(const QString& code, qint64 quantity) {
  // Both right-hand sides see the row as it was before the update.
  return 数据库连接1.Execute(
      QStringLiteral("update 库存记录 set 数量=数量-?,"
                     "金额=金额-(case when 数量=0 then 0 else 金额*1.0/数量 end)*? where 物品编码=?"),
      {quantity, quantity, code});
}

// Starts true and turns false once any row for the code has a null or non-finite value, such as an
// infinity. No rows leaves it true.
bool LedgerValuesFinite(const QString& code, bool* finite) {
  ResultSet rs(数据库连接1);
  *finite = true;
  if (!rs.Open(QStringLiteral("select 金额 from 库存记录 where 物品编码=?"), {code})) return false;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) *finite = *finite && !rs.IsNull(0) && std::isfinite(rs.Real(0));
  return true;
}

// Clears zero-quantity rows for every code, not only one.
bool DeleteEmptyLedgerRows() { return 数据库连接1.Execute(QStringLiteral("delete from 库存记录 where 数量=0")); }

// Because of the join, a ledger row appears only when an item with the same code exists. There is
// one entry per ledger row, in ledger entry order.
QList<ItemStock> ItemStockOf(const QString& code) {
  ResultSet rs(数据库连接1);
  QList<ItemStock> rows;
  rs.Open(QStringLiteral("select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,b.数量,b.金额 "
                         "from 物品编码 a,库存记录 b where b.物品编码=? and a.编码=b.物品编码 order by b.rowid"),
          {code});
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    rows.append({rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3), rs.Text(4), rs.Integer(5), rs.Real(6)});
  return rows;
}

}  // namespace store
