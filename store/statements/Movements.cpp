/*
 * Turns the movement and ledger structs into statements on the book. Each Insert* checks the date,
 * then joins its own columns with the five trail columns and its values with Trail's, and hands
 * both to InsertNumbered, which stores the row unless its 行标识 is taken and reads back the number.
 * The ledger functions read or change 库存记录 one code at a time. The lowering test and change run as
 * one update, and only ReadLedgerRow can hold what it reads.
 */
#include "store/statements/Movements.h"

#include <cmath>

#include "store/book/Database.h"
#include "store/book/Upgrade.h"
#include "store/engine/TextForms.h"

namespace store {

namespace {
// An invalid date-time becomes a null value rather than text, so a missing stamp is stored as
// null.
QVariant Stored(const QDateTime& date) {
  return date.isValid() ? QVariant(DbDateTime(date)) : QVariant();
}

// The trail columns every movement row ends with.
const QString kTrailColumns = QStringLiteral("录入人员,录入时间,冲销编号,冲销原因,行标识");

// Values follow kTrailColumns' order. An empty user, an invalid time, an of of 0 and a key of 0
// each store as null, and the reason is kept only with a reversal. A null 行标识 also leaves the row
// outside the conflict clause, so keyless rows are never passed over.
QVariantList Trail(const Entry& entry, const Reversal& reversal) {
  return {entry.by.isEmpty() ? QVariant() : QVariant(entry.by), Stored(entry.at),
          reversal.of > 0 ? QVariant(reversal.of) : QVariant(),
          reversal.of > 0 ? QVariant(reversal.reason) : QVariant(),
          entry.key != 0 ? QVariant(entry.key) : QVariant()};
}

// Stores a row and reads back the number the book gave it; a row of a key
// already stored is passed over and gives 0.
bool InsertNumbered(Connection& db, const QString& table, const QString& columns, const QVariantList& values,
                    qint64* number, CallSite where) {
  // One placeholder per value: e.g. six own values plus five trail values give eleven marks joined
  // by commas.
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  // With do nothing, a duplicate key makes returning give no row, so the visitor never runs and
  // number keeps the 0 set just before.
  const QString sql =
      QStringLiteral(
          "insert into %1(%2) values (%3) on conflict (行标识) where 行标识 is not null do nothing "
          "returning 编号")
          .arg(table, columns, marks.join(QLatin1Char(',')));
  *number = 0;
  return ReadRows(
      db, sql, values, [number](const Record& r) { *number = r.Integer(0); }, where);
}

}  // namespace

bool InsertStockIn(Connection& db, const StockIn& row, qint64* number) {
  // An invalid date returns false before any statement runs, and number is left as the caller had
  // it.
  if (!row.date.isValid()) return false;
  return InsertNumbered(
      db, QStringLiteral("入库记录"),
      QStringLiteral("入库日期,购进单位,物品编码,价格,数量,验收人员,") + kTrailColumns,
      QVariantList{Stored(row.date), row.supplier, row.code, row.price, row.quantity, row.receiver} +
          Trail(row.entry, row.reversal),
      number, CallSite::current());
}

bool InsertStockOut(Connection& db, const StockOut& row, qint64* number) {
  if (!row.date.isValid()) return false;
  return InsertNumbered(
      db, QStringLiteral("出库记录"),
      QStringLiteral("出库日期,物品编码,数量,领用部门,领用人员,单位成本,") + kTrailColumns,
      QVariantList{Stored(row.date), row.code, row.quantity, row.department, row.person, row.unitValue} +
          Trail(row.entry, row.reversal),
      number, CallSite::current());
}

bool InsertSale(Connection& db, const Sale& row, qint64* number) {
  if (!row.date.isValid()) return false;
  return InsertNumbered(
      db, QStringLiteral("销售记录"),
      QStringLiteral("销售日期,物品编码,数量,物品价格,销售金额,销售部门,") + kTrailColumns,
      QVariantList{Stored(row.date), row.code, row.quantity, row.unitPrice, row.amount, row.department} +
          Trail(row.entry, row.reversal),
      number, CallSite::current());
}

bool FindKeyedRow(Connection& db, const QString& table, qint64 key, qint64* number) {
  *number = 0;
  // The table names are the program's own, never a caller's text.
  static const QStringList kTables = {QStringLiteral("入库记录"), QStringLiteral("出库记录"),
                                      QStringLiteral("销售记录"), QStringLiteral("退库记录"),
                                      QStringLiteral("退货记录")};
  // The name is pasted into the statement text, so any other name gives false with number 0 and no
  // statement run.
  if (!kTables.contains(table)) return false;
  return ReadRows(db, QStringLiteral("select 编号 from %1 where 行标识=?").arg(table), {key},
                  [number](const Record& r) { *number = r.Integer(0); });
}

bool ReadLedgerRow(Connection& db, const QString& code, std::optional<LedgerRow>* row, bool hold) {
  // Reset first, so a true return with an empty row means the read found no row rather than a
  // leftover from before.
  row->reset();
  // Rows come in EntryOrder, and each overwrites the last, so with several rows the last in that
  // order wins; hold appends the connection's Holding clause.
  return ReadRows(db,
                  QStringLiteral("select 数量,金额 from 库存记录 where 物品编码=? order by ") +
                      db.EntryOrder(QStringLiteral("库存记录")) + (hold ? db.Holding() : QString()),
                  {code}, [row](const Record& r) {
                    *row = LedgerRow{r.Integer(0), r.Real(1)};
                  });
}

bool AddLedgerRow(Connection& db, const QString& code, qint64 quantity, double value) {
  // E.g. a row of 5 worth 50 and an added 3 worth 36 become 8 worth 86; a code without a row gets
  // 3 worth 36.
  return db.Execute(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values (?,?,?) "
                                   "on conflict(物品编码) do update set 数量=库存记录.数量+excluded.数量,"
                                   "金额=库存记录.金额+excluded.金额"),
                    {code, quantity, value});
}

bool RaiseLedgerRow(Connection& db, const QString& code, qint64 quantity, double amount) {
  // A code without a row changes nothing and still returns the statement's success, so callers use
  // this only where the row exists.
  return db.Execute(QStringLiteral("update 库存记录 set 数量=数量+?,金额=金额+? where 物品编码=?"),
                    {quantity, amount, code});
}

bool LowerLedgerRowIfCovered(Connection& db, const QString& code, qint64 quantity, bool* lowered) {
  *lowered = false;
  // The set clauses read the row's old values, so the unit value is the old 金额 over the old 数量;
  // e.g. 10 worth 25 lowered by 4 gives 6 worth 15. The 1.0 keeps the division real; returning
  // yields a row only when the where matched, which is what sets lowered.
  return ReadRows(db,
                  QStringLiteral("update 库存记录 set 数量=数量-?,"
                                 "金额=金额-(case when 数量=0 then 0 else 金额*1.0/数量 end)*? "
                                 "where 物品编码=? and 数量>=? returning 数量"),
                  {quantity, quantity, code, quantity}, [lowered](const Record&) { *lowered = true; });
}

bool LedgerValuesFinite(Connection& db, const QString& code, bool* finite) {
  *finite = true;
  // Starts true and turns false at the first null or non-finite value; a code without rows stays
  // true.
  return ReadRows(
      db, QStringLiteral("select 金额 from 库存记录 where 物品编码=?"), {code},
      [finite](const Record& r) { *finite = *finite && !r.IsNull(0) && std::isfinite(r.Real(0)); });
}

bool DeleteEmptyLedgerRows(Connection& db) {
  // Drops every code's zero-quantity row, whatever value it still carries.
  return db.Execute(QStringLiteral("delete from 库存记录 where 数量=0"));
}

bool ReadLedgerBreaches(Connection& db, QList<LedgerBreach>* breaches) {
  breaches->clear();
  // The left join keeps a breach whose code has no catalogue entry; the floor constant is pasted
  // into the text, not bound.
  return ReadRows(
      db,
      QStringLiteral("select b.物品编码,a.名称,b.数量,b.金额 from 库存记录 b left join 物品编码 a "
                     "on a.编码=b.物品编码 where b.数量<0 or b.金额<%1 order by b.物品编码")
          .arg(QString::fromLatin1(kLedgerValueFloor)),
      {}, [breaches](const Record& r) {
        breaches->append({r.Text(0), r.Text(1), r.Integer(2), r.Real(3)});
      });
}

QList<ItemStock> ItemStockOf(Connection& db, const QString& code) {
  QList<ItemStock> rows;
  // The read's result is dropped, so a failed read and a code without a ledger row both give an
  // empty list; the inner join also skips a ledger row without a catalogue entry.
  ReadRows(db,
           QStringLiteral("select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,b.数量,b.金额 "
                          "from 物品编码 a,库存记录 b where b.物品编码=? and a.编码=b.物品编码 order by ") +
               db.EntryOrder(QStringLiteral("b")),
           {code}, [&rows](const Record& r) {
             rows.append({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Integer(5), r.Real(6)});
           });
  return rows;
}

}  // namespace store
