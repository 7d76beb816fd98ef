/*
 * Builds the read-only listings of stock-in, stock-out and sales: per-row detail, per-item sums,
 * returned quantities, reversal rows and current stock. TableOf and ReturnsOf map a Movement to
 * its table's columns and to its return table: 退货 for stock-in, 退库 for stock-out, none for sales.
 * Conditions and ReturnConditions turn a MovementFilter into where text and append the bound
 * values in the order the text places their marks. When returns are asked for, the detail and
 * summary union negated return rows after the movement's rows, so the movement's values must be
 * bound before the returns'.
 */
#include "store/statements/Queries.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Stocktake.h"

namespace store {

namespace {

// The columns each movement table names in its statements.
struct Table {
  QString name, date, partner, person;
};

const Table& TableOf(Movement movement) {
  static const Table kStockIn{QStringLiteral("入库记录"), QStringLiteral("入库日期"),
                              QStringLiteral("购进单位"), QStringLiteral("验收人员")};
  static const Table kStockOut{QStringLiteral("出库记录"), QStringLiteral("出库日期"),
                               QStringLiteral("领用部门"), QStringLiteral("领用人员")};
  static const Table kSale{
      QStringLiteral("销售记录"), QStringLiteral("销售日期"), QStringLiteral("销售部门"), {}};
  // Sale falls out of the switch to kSale, whose empty person column makes a person filter do
  // nothing for sales.
  switch (movement) {
    case Movement::StockIn:
      return kStockIn;
    case Movement::StockOut:
      return kStockOut;
    case Movement::Sale:
      break;
  }
  return kSale;
}

// The conditions that follow "where 1=1", in a fixed order, each with its
// values bound.
QString Conditions(const Table& table, const MovementFilter& filter, QVariantList* values) {
  QString text;
  const auto equals = [&](const std::optional<QString>& value, const QString& column) {
    // A column left empty by the table skips its filter, so neither its text nor its value is
    // added and the marks stay matched.
    if (!value || column.isEmpty()) return;
    text += QStringLiteral(" and %1.%2=?").arg(table.name, column);
    *values << *value;
  };
  equals(filter.code, QStringLiteral("物品编码"));
  equals(filter.partner, table.partner);
  equals(filter.person, table.person);
  if (filter.days) {
    text += QStringLiteral(" and %1.%2 between ? and ?").arg(table.name, table.date);
    *values << DayStart(filter.days->first) << DayEnd(filter.days->second);
  }
  // Sales never take this clause; the second argument is true only for stock-in.
  if (filter.withoutCounts && table.name != QStringLiteral("销售记录"))
    text += NotFromCount(table.name + QStringLiteral(".编号"), table.name == QStringLiteral("入库记录"));
  return text;
}

bool Stream(Connection& db, const QString& sql, const QVariantList& values, const RecordVisitor& visit,
            CallSite where = CallSite::current()) {
  return ReadRows(db, sql, values, visit, where);
}

// A return table's rows in the detail listing's columns, and its
// conditions as the filter sets them.
struct ReturnRows {
  QString table, date, original, partner, person, shown, join;
};

// Stock-in pairs with returns to suppliers and stock-out with returns from departments; sales get
// null, which each caller tests before use.
const ReturnRows* ReturnsOf(Movement movement) {
  // Quantities are negated so a return lowers the net. Returns to suppliers join their stock-in
  // row, so a person filter on them matches that row's receiver.
  static const ReturnRows kBack{QStringLiteral("退库记录"),
                                QStringLiteral("退库日期"),
                                QStringLiteral("出库编号"),
                                QStringLiteral("x.领用部门"),
                                QStringLiteral("x.领用人员"),
                                QStringLiteral("-x.数量,x.领用部门,x.领用人员"),
                                {}};
  static const ReturnRows kSentBack{QStringLiteral("退货记录"),
                                    QStringLiteral("退货日期"),
                                    QStringLiteral("入库编号"),
                                    QStringLiteral("x.购进单位"),
                                    QStringLiteral("o.验收人员"),
                                    QStringLiteral("x.价格,-x.数量,x.购进单位,o.验收人员"),
                                    QStringLiteral(" left join 入库记录 o on o.编号=x.入库编号")};
  switch (movement) {
    case Movement::StockIn:
      return &kSentBack;
    case Movement::StockOut:
      return &kBack;
    case Movement::Sale:
      break;
  }
  return nullptr;
}

// Unlike Conditions, no column is ever empty here and no stocktake clause is added.
QString ReturnConditions(const ReturnRows& r, const MovementFilter& filter, QVariantList* values) {
  QString text;
  const auto equals = [&](const std::optional<QString>& value, const QString& column) {
    if (!value) return;
    text += QStringLiteral(" and %1=?").arg(column);
    *values << *value;
  };
  equals(filter.code, QStringLiteral("x.物品编码"));
  equals(filter.partner, r.partner);
  equals(filter.person, r.person);
  if (filter.days) {
    text += QStringLiteral(" and x.%1 between ? and ?").arg(r.date);
    *values << DayStart(filter.days->first) << DayEnd(filter.days->second);
  }
  return text;
}

}  // namespace

bool MovementDetail(Connection& db, Movement movement, const MovementFilter& filter,
                    const RecordVisitor& visit) {
  const Table& t = TableOf(movement);
  const ReturnRows* back = ReturnsOf(movement);
  QString columns;
  switch (movement) {
    case Movement::StockIn:
      columns = QStringLiteral("入库记录.价格,入库记录.数量,入库记录.购进单位,入库记录.验收人员");
      break;
    case Movement::StockOut:
      columns = QStringLiteral("出库记录.数量,出库记录.领用部门,出库记录.领用人员");
      break;
    case Movement::Sale:
      columns = QStringLiteral("销售记录.数量,销售记录.销售金额,销售记录.销售部门");
      break;
  }
  // Reversal marks and what came back against each row are read apart
  // (ReversalRows, ReturnedQuantities): few rows, and no work per listed row.
  const QString kind = back ? QStringLiteral("'%1'").arg(back->table.left(2)) : QStringLiteral("''");
  QVariantList values;
  const QString where = Conditions(t, filter, &values);
  // With returns, the extra columns pad this half to the returns half's count, e.g. 19 columns
  // each for stock-in. 种类 0 and entry order as 排序 place each day's movement rows before its
  // returns, which carry 种类 1.
  const QString rows =
      QStringLiteral(
          "select %1.%2,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%3,"
          "%1.编号 as 行编号%5 from %1,物品编码 where 1=1 %4 and 物品编码.编码=%1.物品编码")
          .arg(t.name, t.date, columns, where,
               // The columns of a return's own row, there only to match the returns' half of a union.
               filter.withReturns && back
                   ? QStringLiteral(
                         ",null as 录入人员,null as 录入时间,%1 as 退回种类,null as 退回编号,null as 原编号,"
                         "null as 退回原因,0 as 种类,%2 as 排序")
                         .arg(kind, db.EntryOrder(t.name))
                   : QString());
  // Without returns (always for sales) the rows stream by date, then entry order.
  if (!filter.withReturns || !back)
    return Stream(db, rows + QStringLiteral(" order by %1.%2,%3").arg(t.name, t.date, db.EntryOrder(t.name)),
                  values, visit);
  // The returns among the rows, each on its own day after the day's own rows.
  const QString returns =
      QStringLiteral(
          "select x.%1,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%2,"
          "null,x.录入人员,x.录入时间,%3,x.编号,x.%4,x.%5,1,x.编号 "
          "from %6 x%7,物品编码 where 物品编码.编码=x.物品编码%8")
          .arg(back->date, back->shown, kind, back->original,
               back->table == QStringLiteral("退库记录") ? QStringLiteral("退库原因")
                                                         : QStringLiteral("退货原因"),
               back->table, back->join, ReturnConditions(*back, filter, &values));
  // The union's date column takes the movement's name from its first half, so returns sort by
  // their own return date under it.
  return Stream(db,
                QStringLiteral("select * from (%1 union all %2) u order by u.%3,u.种类,u.排序")
                    .arg(rows, returns, t.date),
                values, visit);
}

// Sums returned quantities per original row number; sales have no returns and succeed without
// visiting anything.
bool ReturnedQuantities(Connection& db, Movement movement, const RecordVisitor& visit) {
  const ReturnRows* back = ReturnsOf(movement);
  if (!back) return true;
  return Stream(db,
                QStringLiteral("select %2,sum(数量) from %1 group by %2").arg(back->table, back->original),
                {}, visit);
}

bool ReversalRows(Connection& db, Movement movement, const RecordVisitor& visit) {
  // Served by the partial index of reversals alone: a few rows, whatever the book's size.
  return Stream(db,
                QStringLiteral("select 编号,冲销编号,录入人员,录入时间,冲销原因 from %1 "
                               "where 冲销编号 is not null")
                    .arg(TableOf(movement).name),
                {}, visit);
}

bool MovementSummary(Connection& db, Movement movement, const MovementFilter& filter,
                     const RecordVisitor& visit) {
  const Table& t = TableOf(movement);
  // back is null unless returns are asked for and the movement has a return table, so sales always
  // take the plain path below.
  const ReturnRows* back = filter.withReturns ? ReturnsOf(movement) : nullptr;
  QString sums;
  switch (movement) {
    case Movement::StockIn:
      // Stock-in adds a value of price × quantity; sales give quantity, value at the booked unit
      // price and the sale amount.
      sums = QStringLiteral("sum(入库记录.数量),sum(入库记录.价格*入库记录.数量) as 金额");
      break;
    case Movement::StockOut:
      sums = QStringLiteral("sum(出库记录.数量)");
      break;
    case Movement::Sale:
      sums = QStringLiteral("sum(销售记录.数量),sum(销售记录.数量*销售记录.物品价格),sum(销售记录.销售金额)");
      break;
  }
  QVariantList values;
  const QString where = Conditions(t, filter, &values);
  const QString group = QStringLiteral(
      " group by 物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位");
  const QString sql =
      QStringLiteral(
          "select 物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%2 "
          "from %1,物品编码 where 1=1 %3 and 物品编码.编码=%1.物品编码%4")
          .arg(t.name, sums, where, group);
  if (!back) return Stream(db, sql + QStringLiteral(" order by 物品编码.编码"), values, visit);
  // The returns' own sums, netted per item with the movement's.
  const QString returnSums = movement == Movement::StockIn
                                 ? QStringLiteral("sum(-x.数量),sum(-x.价格*x.数量)")
                                 : QStringLiteral("sum(-x.数量)");
  const QString returns =
      QStringLiteral(
          "select 物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%1 "
          "from %2 x%3,物品编码 where 物品编码.编码=x.物品编码%4%5")
          .arg(returnSums, back->table, back->join, ReturnConditions(*back, filter, &values), group);
  // The CTE's column list names both halves' sums 数量 and 金额, so the outer query can sum them per
  // item whatever each half called them.
  const QStringList names = movement == Movement::StockIn
                                ? QStringList{QStringLiteral("数量"), QStringLiteral("金额")}
                                : QStringList{QStringLiteral("数量")};
  QStringList outer;
  for (const QString& name : names) outer << QStringLiteral("sum(u.%1) as %1").arg(name);
  QStringList inner{QStringLiteral("编码"), QStringLiteral("类别"), QStringLiteral("名称"),
                    QStringLiteral("规格型号"), QStringLiteral("计量单位")};
  return Stream(db,
                QStringLiteral("with u(%4) as (%2 union all %3) select u.编码,u.类别,u.名称,u.规格型号,"
                               "u.计量单位,%1 from u group by u.编码,u.类别,u.名称,u.规格型号,u.计量单位 "
                               "order by u.编码")
                    .arg(outer.join(QLatin1Char(',')), sql, returns, (inner + names).join(QLatin1Char(','))),
                values, visit);
}

bool CurrentStock(Connection& db, StockWhere where, const QString& value, const RecordVisitor& visit) {
  const QString head = QStringLiteral(
      "select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,b.数量,b.金额 from 物品编码 a,库存记录 b "
      "where a.编码=b.物品编码");
  const QString byItem = QStringLiteral(" order by ") + db.EntryOrder(QStringLiteral("a"));
  switch (where) {
    case StockWhere::All:
      return Stream(db, head + byItem, {}, visit);
    case StockWhere::Category:
      return Stream(db, head + QStringLiteral(" and a.类别=?") + byItem, {value}, visit);
    case StockWhere::Code:
      // A single code is ordered by the ledger rows' entry order instead of the catalogue's.
      return Stream(db,
                    head + QStringLiteral(" and b.物品编码=? order by ") + db.EntryOrder(QStringLiteral("b")),
                    {value}, visit);
  }
  // Reached only by a StockWhere outside the three cases, and then no statement runs.
  return false;
}

}  // namespace store
