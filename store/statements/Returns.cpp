/*
 * Stores department and supplier returns and lists the issues and purchases they may be booked
 * against. Both inserts go through InsertNumbered, which builds one insert with a placeholder per
 * value and skips a repeated 行标识. Both listings share Conditions, which turns a ReturnableFilter
 * into extra where terms using the partner, person and date columns of the table asked for.
 * HoldMovementRow locks the original row through the connection's Holding() text.
 */
#include "store/statements/Returns.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reversals.h"

namespace store {

namespace {

// Invalid dates become null.
QVariant Stored(const QDateTime& date) {
  return date.isValid() ? QVariant(DbDateTime(date)) : QVariant();
}

QVariant TextOrNull(const QString& text) {
  return text.isEmpty() ? QVariant() : QVariant(text);
}

// Stores a row and reads back the number the book gave it; a row of a key
// already stored is passed over and gives 0.
bool InsertNumbered(Connection& db, const QString& table, const QString& columns, const QVariantList& values,
                    qint64* number, CallSite where) {
  // One placeholder per value, so the column list and the values must have the same count and
  // order.
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  *number = 0;
  // table and columns are placed into the SQL text rather than bound; only the values are bound.
  return ReadRows(
      db,
      QStringLiteral(
          "insert into %1(%2) values (%3) on conflict (行标识) where 行标识 is not null do nothing "
          "returning 编号")
          .arg(table, columns, marks.join(QLatin1Char(','))),
      values, [number](const Record& r) { *number = r.Integer(0); }, where);
}

// The filter's conditions on the original table aliased t, after "where".
QString Conditions(const ReturnableFilter& filter, const QString& date, const QString& partner,
                   const QString& person, QVariantList* values) {
  // Each condition begins with " and", so the result is appended after an existing where clause;
  // values grow in the same order as the placeholders.
  QString text;
  const auto equals = [&](const std::optional<QString>& value, const QString& column) {
    if (!value) return;
    text += QStringLiteral(" and t.%1=?").arg(column);
    *values << *value;
  };
  // The item code column has the same name in both tables, while the partner and person column
  // names come from the caller.
  equals(filter.code, QStringLiteral("物品编码"));
  equals(filter.partner, partner);
  equals(filter.person, person);
  if (filter.days) {
    text += QStringLiteral(" and t.%1 between ? and ?").arg(date);
    *values << DayStart(filter.days->first) << DayEnd(filter.days->second);
  }
  return text;
}

}  // namespace

// Every movement other than StockIn maps to 退库记录.
QString ReturnTable(Movement original) {
  return original == Movement::StockIn ? QStringLiteral("退货记录") : QStringLiteral("退库记录");
}

bool InsertDepartmentReturn(Connection& db, const DepartmentReturn& row, qint64* number) {
  // An invalid return date is refused before anything is written.
  if (!row.date.isValid()) return false;
  return InsertNumbered(db, QStringLiteral("退库记录"),
                        QStringLiteral("退库日期,出库编号,物品编码,数量,单位成本,领用部门,领用人员,退库原因,"
                                       "录入人员,录入时间,行标识"),
                        {Stored(row.date), row.of, row.code, row.quantity, row.unitValue, row.department,
                         row.person, row.reason, TextOrNull(row.entry.by), Stored(row.entry.at),
                         row.entry.key != 0 ? QVariant(row.entry.key) : QVariant()},
                        number, CallSite::current());
}

bool InsertSupplierReturn(Connection& db, const SupplierReturn& row, qint64* number) {
  if (!row.date.isValid()) return false;
  return InsertNumbered(
      db, QStringLiteral("退货记录"),
      QStringLiteral("退货日期,入库编号,物品编码,数量,价格,购进单位,退货原因,录入人员,录入时间,行标识"),
      {Stored(row.date), row.of, row.code, row.quantity, row.price, row.supplier, row.reason,
       TextOrNull(row.entry.by), Stored(row.entry.at),
       row.entry.key != 0 ? QVariant(row.entry.key) : QVariant()},
      number, CallSite::current());
}

// The select's rows are ignored; what matters is the Holding() text appended to it. The table name
// comes from TableName, so a Sale kind holds a 销售记录 row.
bool HoldMovementRow(Connection& db, Movement kind, qint64 number) {
  const QString holding = db.Holding();
  if (holding.isEmpty()) return true;
  return ReadRows(db, QStringLiteral("select 编号 from %1 where 编号=?").arg(TableName(kind)) + holding,
                  {number}, [](const Record&) {});
}

bool ReturnableIssues(Connection& db, const ReturnableFilter& filter, const RecordVisitor& visit) {
  QVariantList values;
  const QString where = Conditions(filter, QStringLiteral("出库日期"), QStringLiteral("领用部门"),
                                   QStringLiteral("领用人员"), &values);
  // 已退数量 sums earlier returns against each issue, with 0 when there are none. The not exists tests
  // drop issues already reversed or booked by a stocktake, and the filter's terms follow them.
  return ReadRows(
      db,
      QStringLiteral(
          "select t.编号,t.出库日期,t.物品编码,i.名称,i.规格型号,i.计量单位,t.数量,"
          "(select coalesce(sum(x.数量),0) from 退库记录 x where x.出库编号=t.编号) as 已退数量,"
          "t.领用部门,t.领用人员,t.单位成本 from 出库记录 t left join 物品编码 i on i.编码=t.物品编码 "
          "where t.数量>0 and t.冲销编号 is null "
          "and not exists (select 1 from 出库记录 r where r.冲销编号=t.编号) "
          "and not exists (select 1 from 盘点明细 d where d.出库编号=t.编号)%1 "
          "order by t.出库日期,t.编号")
          .arg(where),
      values, visit);
}

bool ReturnablePurchases(Connection& db, const ReturnableFilter& filter, const RecordVisitor& visit) {
  QVariantList values;
  const QString where = Conditions(filter, QStringLiteral("入库日期"), QStringLiteral("购进单位"),
                                   QStringLiteral("验收人员"), &values);
  // Same shape as ReturnableIssues, over 入库记录 and 退货记录; here the person filter matches 验收人员.
  return ReadRows(
      db,
      QStringLiteral("select t.编号,t.入库日期,t.物品编码,i.名称,i.规格型号,i.计量单位,t.价格,t.数量,"
                     "(select coalesce(sum(x.数量),0) from 退货记录 x where x.入库编号=t.编号) as 已退数量,"
                     "t.购进单位,t.验收人员 from 入库记录 t left join 物品编码 i on i.编码=t.物品编码 "
                     "where t.数量>0 and t.冲销编号 is null "
                     "and not exists (select 1 from 入库记录 r where r.冲销编号=t.编号) "
                     "and not exists (select 1 from 盘点明细 d where d.入库编号=t.编号)%1 "
                     "order by t.入库日期,t.编号")
          .arg(where),
      values, visit);
}

}  // namespace store
