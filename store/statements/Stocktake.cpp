/*
 * Keeps stocktakes (盘点记录) and their lines (盘点明细). Starting a count records the highest number in
 * each movement and return table as starting points, then copies each catalogue item's book
 * quantity and value into numbered lines. Clerks then write counted quantities. Posting links each
 * line to the stock-in or stock-out row that booked its difference, and closes the count once.
 * ReadMovedCodes uses the starting points to find items that moved while the count was open.
 */
#include "store/statements/Stocktake.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"

namespace store {

namespace {

QVariant Stored(const QDateTime& when) {
  return when.isValid() ? QVariant(DbDateTime(when)) : QVariant();
}

const QString kCountColumns = QStringLiteral("编号,开始时间,类别,状态,开始人员,过账人员,过账时间");

// Fields are read by index in kCountColumns order; 开始时间 is read without a null check, and 过账时间 is
// null until posting.
Count CountOf(const Record& r) {
  return {r.Integer(0),
          FromDbDateTime(r.Text(1)),
          r.Text(2),
          r.Text(3),
          r.Text(4),
          r.Text(5),
          r.IsNull(6) ? QDateTime() : FromDbDateTime(r.Text(6))};
}

// Lists newest first; where may be empty.
bool ReadCountsWhere(Connection& db, const QString& where, const QVariantList& values, QList<Count>* counts) {
  counts->clear();
  return ReadRows(db,
                  QStringLiteral("select %1 from 盘点记录 %2 order by 编号 desc").arg(kCountColumns, where),
                  values, [counts](const Record& r) { counts->append(CountOf(r)); });
}

// Takes the first row, which has the highest number, so if several drafts match, ReadOpenCount
// gets the newest; *count is empty when none match and is left as it was when the read fails.
bool ReadOne(Connection& db, const QString& where, const QVariantList& values, std::optional<Count>* count) {
  QList<Count> counts;
  if (!ReadCountsWhere(db, where, values, &counts)) return false;
  *count = counts.isEmpty() ? std::nullopt : std::optional<Count>(counts.first());
  return true;
}

// max() over an empty table gives null, which is read here as 0.
bool ReadInteger(Connection& db, const QString& sql, const QVariantList& values, qint64* value) {
  *value = 0;
  return ReadRows(db, sql, values, [value](const Record& r) { *value = r.IsNull(0) ? 0 : r.Integer(0); });
}

// The purchases a last price may come from: no count's surplus, no
// reversal and nothing reversed.
const QString kPurchases = QStringLiteral(
    "r.冲销编号 is null and not exists (select 1 from 入库记录 x where x.冲销编号=r.编号) "
    "and not exists (select 1 from 盘点明细 d where d.入库编号=r.编号)");

}  // namespace

bool ReadOpenCount(Connection& db, std::optional<Count>* count) {
  return ReadOne(db, QStringLiteral("where 状态=?"), {kCountDraft}, count);
}

bool ReadCounts(Connection& db, QList<Count>* counts) {
  return ReadCountsWhere(db, {}, {}, counts);
}

bool ReadCount(Connection& db, qint64 number, std::optional<Count>* count) {
  return ReadOne(db, QStringLiteral("where 编号=?"), {number}, count);
}

bool InsertCount(Connection& db, const QDateTime& started, const QString& category, const QString& by,
                 qint64* number) {
  // ReadMovedCodes treats rows numbered above these starting points as moved after the count
  // began.
  qint64 in = 0, out = 0, sale = 0;
  if (!ReadInteger(db, QStringLiteral("select max(编号) from 入库记录"), {}, &in) ||
      !ReadInteger(db, QStringLiteral("select max(编号) from 出库记录"), {}, &out) ||
      !ReadInteger(db, QStringLiteral("select max(编号) from 销售记录"), {}, &sale))
    return false;
  qint64 back = 0, sentBack = 0;
  if (!ReadInteger(db, QStringLiteral("select max(编号) from 退库记录"), {}, &back) ||
      !ReadInteger(db, QStringLiteral("select max(编号) from 退货记录"), {}, &sentBack))
    return false;
  // one guards against an insert that returned no row, which would leave *number unset.
  bool one = false;
  if (!ReadRows(db,
                QStringLiteral("insert into 盘点记录(开始时间,类别,状态,开始人员,入库起点,出库起点,销售起点) "
                               "values (?,?,?,?,?,?,?) returning 编号"),
                {Stored(started), category.isEmpty() ? QVariant() : QVariant(category), kCountDraft,
                 by.isEmpty() ? QVariant() : QVariant(by), in, out, sale},
                [&](const Record& r) { *number = r.Integer(0), one = true; }) ||
      !one ||
      !db.Execute(QStringLiteral("insert into 盘点退回起点(盘点编号,退库起点,退货起点) values (?,?,?)"),
                  {*number, back, sentBack}))
    return false;
  // The lines in catalogue order; an item without a ledger row is on the
  // books with nothing, and may still be found on the shelf.
  struct Item {
    QString code;
    qint64 quantity;
    double value;
  };
  QList<Item> items;
  // Items without a ledger row get quantity and value 0 through the left join; a category limits
  // the lines to that 类别.
  const QString sql = QStringLiteral(
                          "select a.编码,coalesce(b.数量,0),coalesce(b.金额,0) from 物品编码 a "
                          "left join 库存记录 b on b.物品编码=a.编码 %1 order by a.编码")
                          .arg(category.isEmpty() ? QString() : QStringLiteral("where a.类别=?"));
  if (!ReadRows(db, sql, category.isEmpty() ? QVariantList{} : QVariantList{category}, [&](const Record& r) {
        items.append({r.Text(0), r.Integer(1), r.Real(2)});
      }))
    return false;
  // Lines are numbered from 1 in code order, matching the order ReadCountLines reads them in.
  int line = 0;
  for (const Item& item : items)
    if (!db.Execute(QStringLiteral("insert into 盘点明细(盘点编号,序号,物品编码,账面数量,账面金额) "
                                   "values (?,?,?,?,?)"),
                    {*number, ++line, item.code, item.quantity, item.value}))
      return false;
  return true;
}

// bookedUnit takes the stock-in price, else the stock-out unit cost, else 0. bookedQuantity is the
// stock-in quantity or the negated stock-out quantity; for example, a shortage booked as a
// stock-out of 3 reads -3. lastPrice is the newest eligible purchase price of the code.
bool ReadCountLines(Connection& db, qint64 count, QList<CountLine>* lines) {
  lines->clear();
  const QString sql =
      QStringLiteral(
          "select d.序号,d.物品编码,a.类别,a.名称,a.规格型号,a.计量单位,d.账面数量,d.账面金额,"
          "d.实盘数量,d.入库编号,d.出库编号,coalesce(i.价格,o.单位成本,0),d.过账说明,"
          "(select r.价格 from 入库记录 r where r.物品编码=d.物品编码 and %1 "
          "order by r.编号 desc limit 1),coalesce(i.数量,-o.数量,0) "
          "from 盘点明细 d left join 物品编码 a on a.编码=d.物品编码 "
          "left join 入库记录 i on i.编号=d.入库编号 left join 出库记录 o on o.编号=d.出库编号 "
          "where d.盘点编号=? order by d.序号")
          .arg(kPurchases);
  return ReadRows(db, sql, {count}, [lines](const Record& r) {
    CountLine l;
    l.line = int(r.Integer(0));
    l.code = r.Text(1);
    l.category = r.Text(2);
    l.name = r.Text(3);
    l.model = r.Text(4);
    l.unit = r.Text(5);
    l.bookQuantity = r.Integer(6);
    l.bookValue = r.Real(7);
    // A null 实盘数量 leaves counted empty, so an uncounted line stays distinct from one counted at 0.
    if (!r.IsNull(8)) l.counted = r.Integer(8);
    l.stockIn = r.IsNull(9) ? 0 : r.Integer(9);
    l.stockOut = r.IsNull(10) ? 0 : r.Integer(10);
    l.bookedUnit = r.Real(11);
    l.note = r.Text(12);
    l.lastPrice = r.IsNull(13) ? 0 : r.Real(13);
    l.bookedQuantity = r.Integer(14);
    lines->append(l);
  });
}

// An empty counted writes null, clearing an earlier count.
bool WriteCounted(Connection& db, qint64 count, int line, std::optional<qint64> counted) {
  return db.Execute(QStringLiteral("update 盘点明细 set 实盘数量=? where 盘点编号=? and 序号=?"),
                    {counted ? QVariant(*counted) : QVariant(), count, line});
}

// Two clerks may post the same draft at once on a shared book: a line or a
// count already closed by the other is not closed again, so the booking
// that goes with it is rolled back instead of doubling the difference.
bool WriteLinePosted(Connection& db, qint64 count, int line, qint64 stockIn, qint64 stockOut,
                     const QString& note) {
  // A stockIn or stockOut of 0 is stored as null; the result is false when the line already
  // carries a 过账说明.
  bool one = false;
  return ReadRows(db,
                  QStringLiteral("update 盘点明细 set 入库编号=?,出库编号=?,过账说明=? "
                                 "where 盘点编号=? and 序号=? and 过账说明 is null returning 序号"),
                  {stockIn > 0 ? QVariant(stockIn) : QVariant(),
                   stockOut > 0 ? QVariant(stockOut) : QVariant(), note, count, line},
                  [&one](const Record&) { one = true; }) &&
         one;
}

bool WriteCountPosted(Connection& db, qint64 count, const QString& by, const QDateTime& at) {
  // Only a draft moves to posted, so a second posting of the same count returns false.
  bool one = false;
  return ReadRows(
             db,
             QStringLiteral(
                 "update 盘点记录 set 状态=?,过账人员=?,过账时间=? where 编号=? and 状态=? returning 编号"),
             {kCountPosted, by, Stored(at), count, kCountDraft}, [&one](const Record&) { one = true; }) &&
         one;
}

bool ReadMovedCodes(Connection& db, qint64 count, QSet<QString>* codes) {
  codes->clear();
  // Stock-ins and stock-outs the count itself booked are excluded, while sales have no such link.
  // Returns are compared against 盘点退回起点, with 0 when the count has no row there, in which case
  // every return counts. The union removes duplicate codes.
  const QString sql = QStringLiteral(
      "select m.物品编码 from 入库记录 m, 盘点记录 c where c.编号=? and m.编号>c.入库起点 "
      "and not exists (select 1 from 盘点明细 d where d.入库编号=m.编号) "
      "union select m.物品编码 from 出库记录 m, 盘点记录 c where c.编号=? and m.编号>c.出库起点 "
      "and not exists (select 1 from 盘点明细 d where d.出库编号=m.编号) "
      "union select m.物品编码 from 销售记录 m, 盘点记录 c where c.编号=? and m.编号>c.销售起点 "
      "union select m.物品编码 from 退库记录 m where m.编号>coalesce("
      "(select s.退库起点 from 盘点退回起点 s where s.盘点编号=?),0) "
      "union select m.物品编码 from 退货记录 m where m.编号>coalesce("
      "(select s.退货起点 from 盘点退回起点 s where s.盘点编号=?),0) "
      "order by 1");
  // count is bound once for each of the five placeholders, and codes are stored with spaces
  // removed.
  return ReadRows(db, sql, {count, count, count, count, count},
                  [codes](const Record& r) { codes->insert(RemoveSpaces(r.Text(0))); });
}

// *price stays 0 when the code has no eligible purchase.
bool ReadLastPurchasePrice(Connection& db, const QString& code, double* price) {
  *price = 0;
  return ReadRows(
      db,
      QStringLiteral("select r.价格 from 入库记录 r where r.物品编码=? and %1 order by r.编号 desc limit 1")
          .arg(kPurchases),
      {code}, [price](const Record& r) { *price = r.Real(0); });
}

// Builds a fragment to append to an existing where clause; for example, NotFromCount("t.编号",
// false) gives " and not exists (select 1 from 盘点明细 where 盘点明细.出库编号=t.编号)".
QString NotFromCount(const QString& column, bool stockIn) {
  return QStringLiteral(" and not exists (select 1 from 盘点明细 where 盘点明细.%1=%2)")
      .arg(stockIn ? QStringLiteral("入库编号") : QStringLiteral("出库编号"), column);
}

}  // namespace store
