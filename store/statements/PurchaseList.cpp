/*
 * Builds the purchase list query and the order arithmetic that goes with it. PurchaseList joins
 * each catalogue item with its ledger quantity, minimum, order multiple, usage over the counted
 * days and last standing purchase. It keeps the item when the stock is below the minimum or below
 * the lead time's usage. SuggestedOrder then sizes an order in whole numbers, and the last two
 * functions read and replace the multiple.
 */
#include "store/statements/PurchaseList.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Stocktake.h"

namespace store {

namespace {
constexpr int kDaysPerMonth = 30;
}

QDate UsageFrom(const PurchaseAsk& ask) {
  return ask.today.addMonths(-ask.months).addDays(1);
}

bool PurchaseList(Connection& db, const PurchaseAsk& ask, const RecordVisitor& visit) {
  // Stock below usage × lead days / (months × 30), kept in whole numbers.
  // The last purchase is looked up only for the items listed; a reversed
  // stock-in, a reversal and a stocktake's surplus are no purchase.
  const QString sql =
      QStringLiteral(
          "select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,coalesce(b.数量,0) as 数量,"
          "coalesce(m.数量,0) as 最低库存,k.倍数 as 订货倍数,coalesce(u.数量,0) as 用量,"
          "p.购进单位 as 供货单位,p.价格 "
          "from 物品编码 a left join 库存记录 b on b.物品编码=a.编码 "
          "left join 最低库存 m on m.物品编码=a.编码 left join 订货倍数 k on k.物品编码=a.编码 "
          "left join (select 物品编码,sum(数量) as 数量 from ("
          "select o.物品编码,o.数量 from 出库记录 o where o.出库日期 between ? and ?%1 "
          "union all select s.物品编码,s.数量 from 销售记录 s where s.销售日期 between ? and ?"
          ") v group by 物品编码) u on u.物品编码=a.编码 "
          "left join 入库记录 p on p.编号=(select i.编号 from 入库记录 i where i.物品编码=a.编码 "
          "and i.数量>0 and i.冲销编号 is null "
          "and not exists (select 1 from 入库记录 r where r.冲销编号=i.编号)%2 "
          "order by i.入库日期 desc,i.编号 desc limit 1) "
          "where coalesce(b.数量,0)<coalesce(m.数量,0) or coalesce(b.数量,0)*?<coalesce(u.数量,0)*? "
          "order by %3")
          .arg(NotFromCount(QStringLiteral("o.编号"), false), NotFromCount(QStringLiteral("i.编号"), true),
               db.EntryOrder(QStringLiteral("a")));
  // Both union halves bind the same day range, hence from and to twice. The last two values
  // cross-multiply stock × months×30 < usage × lead days, so no division happens in the statement:
  // months 3, lead 15, stock 10, usage 90 gives 900 < 1350, and the item is listed. Negative lead
  // days count as 0.
  const QString from = DayStart(UsageFrom(ask)), to = DayEnd(ask.today);
  return ReadRows(db, sql,
                  {from, to, from, to, qint64(ask.months) * kDaysPerMonth, qint64(std::max(ask.leadDays, 0))},
                  visit);
}

qint64 SuggestedOrder(qint64 stock, qint64 minimum, qint64 usage, const PurchaseAsk& ask, qint64 promised,
                      std::optional<qint64> multiple) {
  // In 1/(months × 30) of a unit, so no rounding comes before the last step.
  const qint64 parts = qint64(std::max(ask.months, 1)) * kDaysPerMonth;
  // E.g. stock 10, minimum 20, promised 5, usage 90, months 3, lead 15: parts 90, need
  // (20+5−10)×90 + 90×15 = 2700, quantity (2700+89)/90 = 30; a multiple of 12 then gives 41/12×12
  // = 36.
  const qint64 need =
      (minimum + promised - stock) * parts + std::max<qint64>(usage, 0) * std::max(ask.leadDays, 0);
  // Stock that already covers everything gives 0 before any rounding, so a multiple never turns
  // zero need into an order.
  if (need <= 0) return 0;
  qint64 quantity = (need + parts - 1) / parts;
  if (multiple && *multiple > 1) quantity = (quantity + *multiple - 1) / *multiple * *multiple;
  return quantity;
}

bool ReadOrderMultiple(Connection& db, const QString& code, std::optional<qint64>* multiple) {
  // Reset first, so a code without a row reads as none.
  multiple->reset();
  return ReadRows(db, QStringLiteral("select 倍数 from 订货倍数 where 物品编码=?"), {code},
                  [multiple](const Record& r) { *multiple = r.Integer(0); });
}

bool WriteOrderMultiple(Connection& db, const QString& code, std::optional<qint64> multiple) {
  // Delete then insert keeps at most one row per code here, and clearing is the delete alone.
  if (!db.Execute(QStringLiteral("delete from 订货倍数 where 物品编码=?"), {code})) return false;
  if (!multiple) return true;
  return db.Execute(QStringLiteral("insert into 订货倍数(物品编码,倍数) values (?,?)"), {code, *multiple});
}

}  // namespace store
