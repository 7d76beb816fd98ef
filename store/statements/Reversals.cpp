/*
 * Maps each movement kind to its table and reads one booked row of that table into Booked. The
 * read also brings back what was returned against the row, whether a stocktake booked it, and the
 * row that reversed it. A separate statement overwrites a code's ledger value.
 */
#include "store/statements/Reversals.h"

#include "store/book/Database.h"

namespace store {

// Sale, and any value not matched above, falls through to 销售记录.
QString TableName(Movement kind) {
  switch (kind) {
    case Movement::StockIn:
      return QStringLiteral("入库记录");
    case Movement::StockOut:
      return QStringLiteral("出库记录");
    case Movement::Sale:
      break;
  }
  return QStringLiteral("销售记录");
}

bool ReadBooked(Connection& db, Movement kind, qint64 number, std::optional<Booked>* row) {
  row->reset();
  // Every kind read into the same ten places, so one visitor reads them all.
  QString head;
  // Each kind fills the same eight leading columns, using 0, null or '' where its table has no
  // such column, so indexes 0 to 7 mean the same for every kind.
  switch (kind) {
    case Movement::StockIn:
      head = QStringLiteral("t.入库日期,t.物品编码,t.数量,t.价格,0,null,t.购进单位,t.验收人员");
      break;
    case Movement::StockOut:
      head = QStringLiteral("t.出库日期,t.物品编码,t.数量,0,0,t.单位成本,t.领用部门,t.领用人员");
      break;
    case Movement::Sale:
      head = QStringLiteral("t.销售日期,t.物品编码,t.数量,t.物品价格,t.销售金额,null,t.销售部门,''");
      break;
  }
  // What came back against the row, and whether a stocktake booked it.
  QString returned = QStringLiteral("0"), counted = QStringLiteral("0");
  // Only stock-outs and stock-ins can have returns or stocktake lines; sales keep the literal 0
  // for both.
  if (kind == Movement::StockOut) {
    returned = QStringLiteral("(select coalesce(sum(x.数量),0) from 退库记录 x where x.出库编号=t.编号)");
    counted = QStringLiteral("(select count(*) from 盘点明细 d where d.出库编号=t.编号)");
  } else if (kind == Movement::StockIn) {
    returned = QStringLiteral("(select coalesce(sum(x.数量),0) from 退货记录 x where x.入库编号=t.编号)");
    counted = QStringLiteral("(select count(*) from 盘点明细 d where d.入库编号=t.编号)");
  }
  const QString sql = QStringLiteral(
                          "select %1,t.录入人员,t.录入时间,t.冲销编号,t.冲销原因,"
                          "(select r.编号 from %2 r where r.冲销编号=t.编号),%3,%4 from %2 t where t.编号=?")
                          .arg(head, TableName(kind), returned, counted);
  return ReadRows(db, sql, {number}, [&](const Record& r) {
    Booked b;
    b.kind = kind;
    b.number = number;
    b.date = r.DateTime(0);
    b.code = r.Text(1);
    b.quantity = r.Integer(2);
    b.price = r.Real(3);
    b.amount = r.Real(4);
    if (!r.IsNull(5)) b.unitValue = r.Real(5);
    b.partner = r.Text(6);
    b.person = r.Text(7);
    b.entry = {r.Text(8), {}, r.IsNull(9) ? QDateTime() : r.DateTime(9)};
    // A non-null 冲销编号 marks this row as a reversal of that row, whereas the subquery at index 12
    // finds the row that reversed this one.
    if (!r.IsNull(10)) b.reversal = {r.Integer(10), r.Text(11)};
    b.reversedBy = r.IsNull(12) ? 0 : r.Integer(12);
    b.returned = r.Integer(13);
    b.counted = r.Integer(14) > 0;
    *row = b;
  });
}

// Every ledger row of the code is set; when there are none, nothing changes.
bool SetLedgerValue(Connection& db, const QString& code, double value) {
  return db.Execute(QStringLiteral("update 库存记录 set 金额=? where 物品编码=?"), {value, code});
}

}  // namespace store
