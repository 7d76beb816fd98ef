#include "store/statements/MonthClose.h"

#include <QRegularExpression>

#include "store/book/Database.h"
#include "store/book/Upgrade.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reports.h"

namespace store {

namespace {

QString MonthKey(const QDate& month) {
  return month.toString(QStringLiteral("yyyy-MM"));
}

QDate MonthOfKey(const QString& key) {
  return QDate::fromString(key + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

QDate FirstDay(const QDate& day) {
  return QDate(day.year(), day.month(), 1);
}

// The latest closed month before the month, as its key; empty when none.
bool ReadClosedBefore(Connection& db, const QDate& month, QString* key) {
  key->clear();
  return ReadRows(db, QStringLiteral("select max(月份) from 已结账月份 where 月份<?"), {MonthKey(month)},
                  [key](const Record& r) {
                    if (!r.IsNull(0)) *key = r.Text(0);
                  });
}

// The parts below each give, per code: 编码, 前量, 前值 (the opening, signed),
// 入量, 入值, 出量, 出值, 售量, 售值 (the month's, positive; a stocktake's rows
// left out when split), 盘量, 盘值 (the stocktake's gains less its losses,
// when split), 估量, 估值 (the issues up to the month's end stored without a
// unit value, and their estimated value), 动 (the month's rows), 回量, 回值
// (the month's returns from departments), 退量, 退值 (its returns to
// suppliers), both positive.
const char* const kNames =
    "编码,前量,前值,入量,入值,出量,出值,售量,售值,盘量,盘值,估量,估值,动,回量,回值,退量,退值";
// The four return figures a part without returns of the month gives.
const char* const kNoReturns = ",0,0,0,0";

// The opening from the movement rows dated in [since, start); since may be empty.
QStringList OpeningRows(const QString& since, const QString& start, QVariantList* values) {
  const auto window = [&](const QString& date) {
    QString where = date + QStringLiteral("<?");
    if (!since.isEmpty()) {
      where = QStringLiteral("%1>=? and ").arg(date) + where;
      *values << since;
    }
    *values << start;
    return where;
  };
  QStringList parts;
  parts << QStringLiteral(
               "select 物品编码||'',sum(数量),sum(价格*数量),0,0,0,0,0,0,0,0,0,0,0%1 from 入库记录 "
               "where %2 group by 物品编码||''")
               .arg(QString::fromUtf8(kNoReturns), window(QStringLiteral("入库日期")));
  parts
      << QStringLiteral(
             "select o.物品编码||'',sum(-o.数量),sum(-(%1)),0,0,0,0,0,0,0,0,"
             "sum(case when o.单位成本 is null then o.数量 else 0 end),sum(%2),0%3 "
             "from 出库记录 o left join 库存记录 s on s.物品编码=o.物品编码 where %4 group by o.物品编码||''")
             .arg(IssueValueSql(), EstimatedIssueValueSql(), QString::fromUtf8(kNoReturns),
                  window(QStringLiteral("o.出库日期")));
  parts << QStringLiteral(
               "select 物品编码||'',sum(-数量),sum(-数量*物品价格),0,0,0,0,0,0,0,0,0,0,0%1 from 销售记录 "
               "where %2 group by 物品编码||''")
               .arg(QString::fromUtf8(kNoReturns), window(QStringLiteral("销售日期")));
  // Goods back from departments at their unit value, goods back to suppliers at their price.
  parts << QStringLiteral(
               "select 物品编码||'',sum(数量),sum(数量*单位成本),0,0,0,0,0,0,0,0,0,0,0%1 from 退库记录 "
               "where %2 group by 物品编码||''")
               .arg(QString::fromUtf8(kNoReturns), window(QStringLiteral("退库日期")));
  parts << QStringLiteral(
               "select 物品编码||'',sum(-数量),sum(-数量*价格),0,0,0,0,0,0,0,0,0,0,0%1 from 退货记录 "
               "where %2 group by 物品编码||''")
               .arg(QString::fromUtf8(kNoReturns), window(QStringLiteral("退货日期")));
  return parts;
}

// The month's own rows. A stocktake's row, or a reversal of one, is named
// by 盘点明细.
QStringList MonthRows(const QString& start, const QString& end, bool split, QVariantList* values) {
  const auto counted = [split](const QString& column, const QString& row) {
    return split ? QStringLiteral(
                       "case when exists (select 1 from 盘点明细 d where d.%1 in (%2.编号,%2.冲销编号)) "
                       "then 1 else 0 end")
                       .arg(column, row)
                 : QStringLiteral("0");
  };
  *values << start << end << start << end << start << end << start << end << start << end;
  const QString none = QString::fromUtf8(kNoReturns);
  return {
      QStringLiteral("select c,0,0,sum(case when k=0 then q else 0 end),sum(case when k=0 then v else 0 end),"
                     "0,0,0,0,sum(case when k=1 then q else 0 end),sum(case when k=1 then v else 0 end),0,0,"
                     "count(*)%2 from (select r.物品编码||'' as c,r.数量 as q,r.价格*r.数量 as v,%1 as k "
                     "from 入库记录 r where r.入库日期 between ? and ?) t group by c")
          .arg(counted(QStringLiteral("入库编号"), QStringLiteral("r")), none),
      QStringLiteral(
          "select c,0,0,0,0,sum(case when k=0 then q else 0 end),sum(case when k=0 then v else 0 end),"
          "0,0,sum(case when k=1 then -q else 0 end),sum(case when k=1 then -v else 0 end),"
          "sum(eq),sum(ev),count(*)%4 from (select o.物品编码||'' as c,o.数量 as q,%1 as v,"
          "case when o.单位成本 is null then o.数量 else 0 end as eq,%2 as ev,%3 as k "
          "from 出库记录 o left join 库存记录 s on s.物品编码=o.物品编码 "
          "where o.出库日期 between ? and ?) t group by c")
          .arg(IssueValueSql(), EstimatedIssueValueSql(),
               counted(QStringLiteral("出库编号"), QStringLiteral("o")), none),
      QStringLiteral("select 物品编码||'',0,0,0,0,0,0,sum(数量),sum(数量*物品价格),0,0,0,0,count(*)%1 "
                     "from 销售记录 where 销售日期 between ? and ? group by 物品编码||''")
          .arg(none),
      QStringLiteral("select 物品编码||'',0,0,0,0,0,0,0,0,0,0,0,0,count(*),sum(数量),sum(数量*单位成本),0,0 "
                     "from 退库记录 where 退库日期 between ? and ? group by 物品编码||''"),
      QStringLiteral("select 物品编码||'',0,0,0,0,0,0,0,0,0,0,0,0,count(*),0,0,sum(数量),sum(数量*价格) "
                     "from 退货记录 where 退货日期 between ? and ? group by 物品编码||''")};
}

// Per code, the figures above summed, with 末量 and 末值 the balance at the
// month's end. The opening is the kept balance when the month before is
// closed; else a stock flow's, from an earlier close when there is one.
bool MonthFlowSql(Connection& db, const QDate& month, bool split, QString* sql, QVariantList* values) {
  const QDate first = FirstDay(month);
  const QString start = DayStart(first), end = DayEnd(first.addMonths(1).addDays(-1));
  QString before;
  if (!ReadClosedBefore(db, first, &before)) return false;
  QStringList parts;
  const QString previous = MonthKey(first.addMonths(-1));
  if (before == previous) {
    parts << QStringLiteral(
        "select 物品编码,数量,金额,0,0,0,0,0,0,0,0,估算数量,估算金额,0,0,0,0,0 from 月末结存 where 月份=?");
    *values << previous;
  } else {
    QString since;
    if (!before.isEmpty()) {
      // Its issues kept at an estimate are valued at today's unit value, as
      // the rows themselves would be.
      parts << QStringLiteral(
                   "select k.物品编码,k.数量,k.金额+k.估算金额-k.估算数量*%1,0,0,0,0,0,0,0,0,k.估算数量,"
                   "k.估算数量*%1,0,0,0,0,0 from 月末结存 k left join 库存记录 s on s.物品编码=k.物品编码 "
                   "where k.月份=?")
                   .arg(TodayUnitSql());
      *values << before;
      since = DayStart(MonthOfKey(before).addMonths(1));
    }
    parts << OpeningRows(since, start, values);
  }
  parts << MonthRows(start, end, split, values);
  const QStringList names = QString::fromUtf8(kNames).split(QLatin1Char(','));
  QStringList sums;
  for (int i = 1; i < names.size(); ++i) sums << QStringLiteral("sum(m.%1) as %1").arg(names[i]);
  *sql = QStringLiteral(
             "select f.*,f.前量+f.入量-f.出量-f.售量+f.盘量+f.回量-f.退量 as 末量,"
             "f.前值+f.入值-f.出值-f.售值+f.盘值+f.回值-f.退值 as 末值 "
             "from (with m(%1) as (%2) select m.编码 as 编码,%3 from m group by m.编码) f")
             .arg(names.join(QLatin1Char(',')), parts.join(QStringLiteral(" union all ")),
                  sums.join(QLatin1Char(',')));
  return true;
}

}  // namespace

bool ReadLastClosedMonth(Connection& db, QDate* month) {
  *month = {};
  return ReadRows(db, QStringLiteral("select max(月份) from 已结账月份"), {}, [month](const Record& r) {
    if (!r.IsNull(0)) *month = MonthOfKey(r.Text(0));
  });
}

bool ReadFirstMovementMonth(Connection& db, QDate* month) {
  *month = {};
  return ReadRows(
      db,
      QStringLiteral("select min(t.d) from (select min(入库日期) as d from 入库记录 union all "
                     "select min(出库日期) from 出库记录 union all select min(销售日期) from 销售记录) t"),
      {}, [month](const Record& r) {
        if (r.IsNull(0)) return;
        const QDate day = DayOfDb(r.Utf8(0));
        if (day.isValid()) *month = FirstDay(day);
      });
}

bool HoldMovements(Connection& db) {
  // The file engine's write transaction already keeps every other writer out.
  Engine* engine = db.EngineForTools();
  if (!engine || engine->SqlDialect() != Dialect::Postgres) return true;
  return db.Execute(QStringLiteral("lock table 入库记录,出库记录,销售记录,退库记录,退货记录 in share mode"));
}

bool WriteMonthClose(Connection& db, const QDate& month, const QString& by, const QDateTime& at) {
  QString figures;
  QVariantList values{MonthKey(month)};
  if (!MonthFlowSql(db, month, false, &figures, &values)) return false;
  return db.Execute(QStringLiteral("insert into 已结账月份(月份,结账人,结账时间) values (?,?,?)"),
                    {MonthKey(month), by, DbDateTime(at)}) &&
         db.Execute(QStringLiteral("insert into 月末结存(月份,物品编码,数量,金额,估算数量,估算金额) "
                                   "select ?,编码,末量,末值,估量,估值 from (%1) x")
                        .arg(figures),
                    values);
}

bool DeleteMonthClose(Connection& db, const QDate& month) {
  return db.Execute(QStringLiteral("delete from 月末结存 where 月份=?"), {MonthKey(month)}) &&
         db.Execute(QStringLiteral("delete from 已结账月份 where 月份=?"), {MonthKey(month)});
}

bool ReadClosingBalances(Connection& db, const QDate& month, const RecordVisitor& visit) {
  return ReadRows(db,
                  QStringLiteral("select 物品编码,数量,金额 from 月末结存 where 月份=? order by 物品编码"),
                  {MonthKey(month)}, visit);
}

bool IsClosedMonthRefusal(Connection& db, const QString& engineText, QDate* month) {
  *month = {};
  if (!engineText.contains(QString::fromUtf8(kClosedMonthRefusal))) return false;
  static const QRegularExpression named(QStringLiteral("已结账至 (\\d{4}-\\d{2})"));
  const QRegularExpressionMatch match = named.match(engineText);
  if (match.hasMatch())
    *month = MonthOfKey(match.captured(1));
  else
    ReadLastClosedMonth(db, month);
  return true;
}

bool MonthReport(Connection& db, const QDate& month, const RecordVisitor& visit) {
  QString figures;
  QVariantList values;
  if (!MonthFlowSql(db, month, true, &figures, &values)) return false;
  // Half a cent: a value left over by rounding is no balance.
  return ReadRows(
      db,
      QStringLiteral(
          "select i.类别,x.编码,i.名称,i.规格型号,i.计量单位,x.前量 as 期初数量,x.前值 as 期初金额,"
          "x.入量 as 入库数量,x.入值 as 入库金额,x.出量 as 出库数量,x.出值 as 出库金额,"
          "x.售量 as 销售数量,x.售值 as 销售金额,x.盘量 as 盘点数量,x.盘值 as 盘点金额,"
          "x.末量 as 期末数量,x.末值 as 期末金额,x.回量 as 退库数量,x.回值 as 退库金额,"
          "x.退量 as 退货数量,x.退值 as 退货金额 from (%1) x left join 物品编码 i on i.编码=x.编码 "
          "where x.动>0 or x.前量<>0 or abs(x.前值)>=0.005 or x.末量<>0 or abs(x.末值)>=0.005 "
          "order by coalesce(i.类别,''),x.编码")
          .arg(figures),
      values, visit);
}

bool MonthTotals(Connection& db, const QDate& month, const RecordVisitor& visit) {
  QString figures;
  QVariantList values;
  if (!MonthFlowSql(db, month, false, &figures, &values)) return false;
  return ReadRows(
      db,
      QStringLiteral("select coalesce(sum(前量),0) as 期初数量,coalesce(sum(前值),0) as 期初金额,"
                     "coalesce(sum(入量),0) as 入库数量,coalesce(sum(入值),0) as 入库金额,"
                     "coalesce(sum(出量),0) as 出库数量,coalesce(sum(出值),0) as 出库金额,"
                     "coalesce(sum(售量),0) as 销售数量,coalesce(sum(售值),0) as 销售金额,"
                     "coalesce(sum(末量),0) as 期末数量,coalesce(sum(末值),0) as 期末金额,"
                     "coalesce(sum(回量),0) as 退库数量,coalesce(sum(回值),0) as 退库金额,"
                     "coalesce(sum(退量),0) as 退货数量,coalesce(sum(退值),0) as 退货金额 from (%1) x")
          .arg(figures),
      values, visit);
}

}  // namespace store
