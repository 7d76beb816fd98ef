#include "store/statements/Reports.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"

namespace store {

// Today's unit value of the ledger row joined as s; 0 for an empty row.
QString TodayUnitSql() {
  return QStringLiteral("(case when s.数量 is null or s.数量=0 then 0 else s.金额*1.0/s.数量 end)");
}

QString IssueValueSql() {
  return QStringLiteral("o.数量*(case when o.单位成本 is null then %1 else o.单位成本 end)")
      .arg(TodayUnitSql());
}

QString EstimatedIssueValueSql() {
  return QStringLiteral("(case when o.单位成本 is null then o.数量*%1 else 0 end)").arg(TodayUnitSql());
}

bool StockValueByCategory(Connection& db, const RecordVisitor& visit) {
  return ReadRows(
      db,
      QStringLiteral("select i.类别,i.编码,i.名称,i.规格型号,i.计量单位,s.数量,s.金额 "
                     "from 库存记录 s join 物品编码 i on i.编码=s.物品编码 order by i.类别,i.编码"),
      {}, visit);
}

namespace {

// The issue figures of the rows that pass the filter, grouped by `by` (empty:
// one row of them all), with what came back from the departments netted and
// apart; fromCounts takes the rows a stocktake booked instead of the others,
// and no return is one of them.
bool ReadIssueTotals(Connection& db, const QString& groups, const QString& by, const IssueFilter& filter,
                     bool fromCounts, const RecordVisitor& visit) {
  QVariantList values{DayStart(filter.from), DayEnd(filter.to)};
  // A reversal of a stocktake's row is the stocktake's too.
  QString rows =
      QStringLiteral(
          "select o.领用部门,o.领用人员,o.物品编码,o.数量 as q,%1 as v,%2 as e,0 as rq,0 as rv "
          "from 出库记录 o left join 库存记录 s on s.物品编码=o.物品编码 where o.出库日期 between ? and ? "
          "and %3exists (select 1 from 盘点明细 d where d.出库编号 in (o.编号,o.冲销编号))")
          .arg(IssueValueSql(), EstimatedIssueValueSql(), fromCounts ? QString() : QStringLiteral("not "));
  if (!fromCounts) {
    rows += QStringLiteral(
        " union all select x.领用部门,x.领用人员,x.物品编码,-x.数量,-x.数量*x.单位成本,0,x.数量,"
        "x.数量*x.单位成本 from 退库记录 x where x.退库日期 between ? and ?");
    values << DayStart(filter.from) << DayEnd(filter.to);
  }
  QString where = QStringLiteral("1=1");
  if (filter.category) {
    where += QStringLiteral(" and i.类别=?");
    values << *filter.category;
  }
  if (filter.code) {
    where += QStringLiteral(" and o.物品编码=?");
    values << *filter.code;
  }
  const QString grouped = by.isEmpty() ? QString() : QStringLiteral(" group by %1 order by %1").arg(by);
  const QString sql = QStringLiteral(
                          "select %1,sum(o.q) as 数量,sum(o.v) as 成本,sum(o.e) as 估算成本,"
                          "case when min(coalesce(i.计量单位,''))=max(coalesce(i.计量单位,'')) then "
                          "min(coalesce(i.计量单位,'')) "
                          "end as 单位,sum(o.rq) as 退库数量,sum(o.rv) as 退库成本 from (%2) o "
                          "join 物品编码 i on i.编码=o.物品编码 where %3%4")
                          .arg(groups, rows, where, grouped);
  // Without groups, nothing to sum still makes one row, of nulls.
  return ReadRows(db, sql, values, [&](const Record& r) {
    if (!by.isEmpty() || !r.IsNull(2)) visit(r);
  });
}

}  // namespace

bool IssueTotals(Connection& db, IssueGrouping grouping, const IssueFilter& filter,
                 const RecordVisitor& visit) {
  QString groups;
  switch (grouping) {
    case IssueGrouping::Department:
      groups = QStringLiteral("o.领用部门,''");
      break;
    case IssueGrouping::Person:
      groups = QStringLiteral("'',o.领用人员");
      break;
    case IssueGrouping::DepartmentPerson:
      groups = QStringLiteral("o.领用部门,o.领用人员");
      break;
  }
  QString by;
  switch (grouping) {
    case IssueGrouping::Department:
      by = QStringLiteral("o.领用部门");
      break;
    case IssueGrouping::Person:
      by = QStringLiteral("o.领用人员");
      break;
    case IssueGrouping::DepartmentPerson:
      by = QStringLiteral("o.领用部门,o.领用人员");
      break;
  }
  return ReadIssueTotals(db, groups, by, filter, false, visit);
}

bool CountIssueTotals(Connection& db, const IssueFilter& filter, const RecordVisitor& visit) {
  return ReadIssueTotals(db, QStringLiteral("'',''"), {}, filter, true, visit);
}

namespace {

// The figures of every part, named so the union reads them by name.
const char* const kFlowNames[] = {"前量", "前值", "入量", "入值", "出量", "出值", "售量",
                                  "售值", "末量", "末值", "估",   "全量", "全值", "账量",
                                  "账值", "回量", "回值", "退量", "退值"};
// The parts' kinds: the three movements, then the returns from departments
// and to suppliers, whose figures in the range come last.
constexpr int kKinds = 5;
constexpr int kFirstReturn = 4;

// One movement table's part of the stock flow: per item, its signed figures
// before, within and up to the end of the range, and over all time. Each
// table is summed on its own so only a few thousand rows meet in the end.
struct FlowPart {
  QString from, code, date, quantity, value, estimate;  // estimate may be empty
  int kind;                                             // 1 in, 2 issue, 3 sale, 4 back, 5 sent back
};

QString FlowColumns(const FlowPart& p, QVariantList* values, const QString& start, const QString& end) {
  QStringList columns;
  const auto sum = [&](const QString& when, const QString& what, const QVariantList& bound) {
    *values << bound;
    return QStringLiteral("sum(case when %1 then %2 else 0 end)").arg(when, what);
  };
  const QString before = p.date + QStringLiteral("<?");
  const QString within = p.date + QStringLiteral(" between ? and ?");
  const QString until = p.date + QStringLiteral("<=?");
  const auto inRange = [&](int k) {
    if (k == p.kind)
      columns << sum(within, p.quantity, {start, end}) << sum(within, p.value, {start, end});
    else
      columns << QStringLiteral("0") << QStringLiteral("0");
  };
  columns = {sum(before, p.quantity, {start}), sum(before, p.value, {start})};
  for (int k = 1; k < kFirstReturn; ++k) inRange(k);
  columns << sum(until, p.quantity, {end}) << sum(until, p.value, {end})
          << (p.estimate.isEmpty() ? QStringLiteral("0") : sum(within, p.estimate, {start, end}))
          << QStringLiteral("sum(%1)").arg(p.quantity) << QStringLiteral("sum(%1)").arg(p.value)
          << QStringLiteral("0") << QStringLiteral("0");
  for (int k = kFirstReturn; k <= kKinds; ++k) inRange(k);
  for (int i = 0; i < columns.size(); ++i)
    columns[i] += QStringLiteral(" as ") + QString::fromUtf8(kFlowNames[i]);
  return columns.join(QLatin1Char(','));
}

// The latest month closed before from's month, as "yyyy-MM"; empty when none.
bool ReadKeptMonthBefore(Connection& db, const QDate& from, QString* month) {
  month->clear();
  return ReadRows(db, QStringLiteral("select max(月份) from 已结账月份 where 月份<?"),
                  {from.toString(QStringLiteral("yyyy-MM"))}, [month](const Record& r) {
                    if (!r.IsNull(0)) *month = r.Text(0);
                  });
}

// A closed month's kept balances as one part of the flow: every figure up to
// its end, with the issues kept at an estimate valued at today's unit value,
// as the rows themselves would be.
QString KeptPart() {
  const QString value = QStringLiteral("(k.金额+k.估算金额-k.估算数量*%1)").arg(TodayUnitSql());
  return QStringLiteral(
             "select k.物品编码,k.数量,%1,0,0,0,0,0,0,k.数量,%1,0,k.数量,%1,0,0,0,0,0,0 from 月末结存 k "
             "left join 库存记录 s on s.物品编码=k.物品编码 where k.月份=?")
      .arg(value);
}

}  // namespace

bool StockFlow(Connection& db, const QDate& from, const QDate& to, const RecordVisitor& visit) {
  const QString start = DayStart(from), end = DayEnd(to);
  // Rows dated before the month after it are in the kept balances; the
  // book refuses any new one there. Undated rows count in the totals only.
  QString kept;
  if (from.isValid() && from <= to && !ReadKeptMonthBefore(db, from, &kept)) return false;
  const QDate after =
      QDate::fromString(kept + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")).addMonths(1);
  const QString since = kept.isEmpty() ? QString() : DayStart(after);
  const FlowPart parts[] = {
      {QStringLiteral("入库记录"),
       QStringLiteral("物品编码"),
       QStringLiteral("入库日期"),
       QStringLiteral("数量"),
       QStringLiteral("价格*数量"),
       {},
       1},
      {QStringLiteral("出库记录 o left join 库存记录 s on s.物品编码=o.物品编码"),
       QStringLiteral("o.物品编码"), QStringLiteral("o.出库日期"), QStringLiteral("-o.数量"),
       QStringLiteral("-(%1)").arg(IssueValueSql()), QStringLiteral("-(%1)").arg(EstimatedIssueValueSql()),
       2},
      {QStringLiteral("销售记录"),
       QStringLiteral("物品编码"),
       QStringLiteral("销售日期"),
       QStringLiteral("-数量"),
       QStringLiteral("-数量*物品价格"),
       {},
       3},
      {QStringLiteral("退库记录"),
       QStringLiteral("物品编码"),
       QStringLiteral("退库日期"),
       QStringLiteral("数量"),
       QStringLiteral("数量*单位成本"),
       {},
       4},
      {QStringLiteral("退货记录"),
       QStringLiteral("物品编码"),
       QStringLiteral("退货日期"),
       QStringLiteral("-数量"),
       QStringLiteral("-数量*价格"),
       {},
       5},
  };
  QVariantList values;
  QStringList selects;
  for (const FlowPart& p : parts) {
    // Grouping by the code itself would walk the item index and fetch every
    // row's date from the table, several times slower than one pass and a
    // sort; ||'' leaves the code as it is and the index out.
    const QString columns = FlowColumns(p, &values, start, end);
    QString where;
    if (!kept.isEmpty()) {
      where = QStringLiteral(" where (%1>=? or %1 is null)").arg(p.date);
      values << since;
    }
    selects << QStringLiteral("select %1||'' as 编码,%2 from %3%4 group by %1||''")
                   .arg(p.code, columns, p.from, where);
  }
  if (!kept.isEmpty()) {
    selects << KeptPart();
    values << kept;
  }
  selects << QStringLiteral("select 物品编码,0,0,0,0,0,0,0,0,0,0,0,0,0,数量,金额,0,0,0,0 from 库存记录");
  // Issues, sales and returns to suppliers are summed with their signs and shown positive.
  QStringList totals;
  for (const char* name : kFlowNames) {
    const QString n = QString::fromUtf8(name);
    const bool out = n.startsWith(QStringLiteral("出")) || n.startsWith(QStringLiteral("售")) ||
                     n.startsWith(QStringLiteral("退")) || n == QStringLiteral("估");
    totals << QStringLiteral("sum(%1m.%2)").arg(out ? QStringLiteral("-") : QString(), n);
  }
  const QString sql = QStringLiteral(
                          "select i.编码,i.类别,i.名称,i.规格型号,i.计量单位,%1 from (%2) m "
                          "join 物品编码 i on i.编码=m.编码 "
                          "group by i.编码,i.类别,i.名称,i.规格型号,i.计量单位 order by i.编码")
                          .arg(totals.join(QLatin1Char(',')), selects.join(QStringLiteral(" union all ")));
  return ReadRows(db, sql, values, visit);
}

QList<QDate> MonthsOf(const QDate& from, const QDate& to) {
  QList<QDate> months;
  for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) months << m;
  return months;
}

bool MonthlyValues(Connection& db, const QDate& from, const QDate& to, const RecordVisitor& visit) {
  if (QDate(from.year(), from.month(), 1) > to) return true;  // no month in the range
  // The month's place counted from the first month, read from the date's
  // text form ("yyyy-MM-dd ..." on every engine): one step per row, where
  // a comparison per month took ten years' worth of steps.
  const QString month = QStringLiteral(
      "(cast(substr(cast(m.日期 as text),1,4) as integer)-?)*12+cast(substr(cast(m.日期 as text),6,2) as "
      "integer)-?");
  const QVariantList bounds{from.year(), from.month()};
  const QString moves =
      QStringLiteral(
          "select 入库日期 as 日期,价格*数量 as 购,0 as 领,0 as 售 from 入库记录 "
          "where 入库日期 between ? and ? "
          "union all select o.出库日期,0,%1,0 from 出库记录 o "
          "left join 库存记录 s on s.物品编码=o.物品编码 where o.出库日期 between ? and ? "
          "union all select 销售日期,0,0,销售金额 from 销售记录 where 销售日期 between ? and ? "
          "union all select 退货日期,-价格*数量,0,0 from 退货记录 where 退货日期 between ? and ? "
          "union all select 退库日期,0,-数量*单位成本,0 from 退库记录 where 退库日期 between ? and ?")
          .arg(IssueValueSql());
  const QString sql = QStringLiteral(
                          "select 月,sum(购),sum(领),sum(售) from (select %1 as 月,m.购,m.领,m.售 "
                          "from (%2) m) t group by 月 order by 月")
                          .arg(month, moves);
  const QString start = DayStart(from), end = DayEnd(to);
  QVariantList values = bounds;
  values << start << end << start << end << start << end << start << end << start << end;
  return ReadRows(db, sql, values, visit);
}

}  // namespace store
