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
  if (filter.withoutCounts && table.name != QStringLiteral("销售记录"))
    text += NotFromCount(table.name + QStringLiteral(".编号"), table.name == QStringLiteral("入库记录"));
  return text;
}

bool Stream(Connection& db, const QString& sql, const QVariantList& values, const RecordVisitor& visit,
            CallSite where = CallSite::current()) {
  return ReadRows(db, sql, values, visit, where);
}

}  // namespace

bool MovementDetail(Connection& db, Movement movement, const MovementFilter& filter,
                    const RecordVisitor& visit) {
  const Table& t = TableOf(movement);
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
  QVariantList values;
  const QString where = Conditions(t, filter, &values);
  const QString sql =
      QStringLiteral(
          "select %1.%2,物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%3,"
          "%1.编号 as 行编号 from %1,物品编码 "
          "where 1=1 %4 and 物品编码.编码=%1.物品编码 order by %1.%2,%5")
          .arg(t.name, t.date, columns, where, db.EntryOrder(t.name));
  return Stream(db, sql, values, visit);
}

bool ReversalRows(Connection& db, Movement movement, const RecordVisitor& visit) {
  // Served by the partial index of reversals alone: a few rows, whatever the book's size.
  return Stream(db,
                QStringLiteral("select 编号,冲销编号,录入人员,录入时间,冲销原因 from %1 "
                               "where 冲销编号 is not null order by 编号")
                    .arg(TableOf(movement).name),
                {}, visit);
}

bool MovementSummary(Connection& db, Movement movement, const MovementFilter& filter,
                     const RecordVisitor& visit) {
  const Table& t = TableOf(movement);
  QString sums;
  switch (movement) {
    case Movement::StockIn:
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
  const QString sql =
      QStringLiteral(
          "select 物品编码.编码,物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位,%2 "
          "from %1,物品编码 where 1=1 %3 and 物品编码.编码=%1.物品编码 group by 物品编码.编码,"
          "物品编码.类别,物品编码.名称,物品编码.规格型号,物品编码.计量单位 order by 物品编码.编码")
          .arg(t.name, sums, where);
  return Stream(db, sql, values, visit);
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
      return Stream(db,
                    head + QStringLiteral(" and b.物品编码=? order by ") + db.EntryOrder(QStringLiteral("b")),
                    {value}, visit);
  }
  return false;
}

}  // namespace store
