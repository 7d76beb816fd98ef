/*
 * Builds the report queries over the stock book and streams their rows to a visitor through
 * ReadRows. The reports are stock value by category, issue totals by department or person, a
 * per-item stock flow over a period, and monthly purchase, issue and sale values. An issue is
 * valued at its own unit cost when it has one, otherwise at the ledger's current unit value, and
 * the part valued that second way is also summed on its own as an estimate. Periods are bound as
 * the start of the first day and the end of the last, and each query lists its values in the order
 * its placeholders stand in the text.
 */
#include "store/Reports.h"

#include "store/Database.h"
#include "store/TextForms.h"

namespace store {

namespace {

// Today's unit value of the ledger row joined as s; 0 for an empty row.
const char* const kTodayUnit = "(case when s.数量 is null or s.数量=0 then 0 else s.金额*1.0/s.数量 end)";

// The value of issue row o: its quantity times its own unit cost, or, when that is null, times the
// ledger's current unit value. Example: 4 issued with no cost, against a ledger of 10 worth 30,
// gives 4*3.0 = 12; with no ledger row joined it gives 4*0 = 0.
QString IssueValue() {
  return QStringLiteral("o.数量*(case when o.单位成本 is null then %1 else o.单位成本 end)")
      .arg(QString::fromUtf8(kTodayUnit));
}

// Only the estimated part of IssueValue: the same product when the row has no unit cost, 0 when it
// has one.
QString EstimatedIssueValue() {
  return QStringLiteral("(case when o.单位成本 is null then o.数量*%1 else 0 end)").arg(QString::fromUtf8(kTodayUnit));
}

}  // namespace

// Every ledger row with its item's category, code, name, model and unit, ordered by category then
// code; an item with no ledger row is left out by the inner join.
bool StockValueByCategory(const RecordVisitor& visit) {
  return ReadRows(QStringLiteral("select i.类别,i.编码,i.名称,i.规格型号,i.计量单位,s.数量,s.金额 "
                                 "from 库存记录 s join 物品编码 i on i.编码=s.物品编码 order by i.类别,i.编码"),
                  {}, visit);
}

bool IssueTotals(IssueGrouping grouping, const IssueFilter& filter, const RecordVisitor& visit) {
  // The first two columns are always department then person; the one not grouped on is an empty
  // text, so every grouping gives the same column layout.
  QString groups;
  switch (grouping) {
    case IssueGrouping::Department: groups = QStringLiteral("o.领用部门,''"); break;
    case IssueGrouping::Person: groups = QStringLiteral("'',o.领用人员"); break;
    case IssueGrouping::DepartmentPerson: groups = QStringLiteral("o.领用部门,o.领用人员"); break;
  }
  QString by;
  switch (grouping) {
    case IssueGrouping::Department: by = QStringLiteral("o.领用部门"); break;
    case IssueGrouping::Person: by = QStringLiteral("o.领用人员"); break;
    case IssueGrouping::DepartmentPerson: by = QStringLiteral("o.领用部门,o.领用人员"); break;
  }
  // The optional filters append their values in the same order as their conditions, after the two
  // period bounds.
  QVariantList values{DayStart(filter.from), DayEnd(filter.to)};
  QString where = QStringLiteral("o.出库日期 between ? and ?");
  if (filter.category) {
    where += QStringLiteral(" and i.类别=?");
    values << *filter.category;
  }
  if (filter.code) {
    where += QStringLiteral(" and o.物品编码=?");
    values << *filter.code;
  }
  // The ledger is left-joined so that an issue of an item with no ledger row still counts, valued
  // at 0 when it has no unit cost. %5 stands twice, once for grouping and once for order. After
  // the two name columns come total quantity, total value and estimated value.
  const QString sql = QStringLiteral(
                          "select %1,sum(o.数量),sum(%2),sum(%3) from 出库记录 o "
                          "join 物品编码 i on i.编码=o.物品编码 left join 库存记录 s on s.物品编码=o.物品编码 "
                          "where %4 group by %5 order by %5")
                          .arg(groups, IssueValue(), EstimatedIssueValue(), where, by);
  return ReadRows(sql, values, visit);
}

bool StockFlow(const QDate& from, const QDate& to, const RecordVisitor& visit) {
  // Every movement as a signed row (kind 1 stock-in, 2 issue, 3 sale) and
  // every ledger row as kind 0, so one grouping sees them all.
  const QString moves = QStringLiteral(
                            "select 物品编码 as 编码,入库日期 as 日期,1 as 类,数量 as 量,价格*数量 as 值,0 as 估,"
                            "0 as 账量,0 as 账值 from 入库记录 "
                            "union all select o.物品编码,o.出库日期,2,-o.数量,-(%1),-(%2),0,0 from 出库记录 o "
                            "left join 库存记录 s on s.物品编码=o.物品编码 "
                            "union all select 物品编码,销售日期,3,-数量,-数量*物品价格,0,0,0 from 销售记录 "
                            "union all select 物品编码,null,0,0,0,0,数量,金额 from 库存记录")
                            .arg(IssueValue(), EstimatedIssueValue());
  // Opening figures count the movements before the start, and closing figures count those up to
  // the end; kind 0 is excluded because ledger rows carry no date.
  const QString before = QStringLiteral("m.类<>0 and m.日期<?");
  const QString within = QStringLiteral("m.日期 between ? and ?");
  const QString until = QStringLiteral("m.类<>0 and m.日期<=?");
  const auto sum = [](const QString& when, const QString& what) {
    return QStringLiteral("sum(case when %1 then %2 else 0 end)").arg(when, what);
  };
  const auto kind = [&](int k) { return QStringLiteral("m.类=%1 and %2").arg(k).arg(within); };
  // Per item: opening quantity and value; stock-in, issue and sale quantity and value for the
  // period, with issues and sales negated back to positive; closing quantity and value; and the
  // period's estimated issue value. Then come the sum of every movement on any date and the
  // ledger's own quantity and value, side by side. The second arg fills %10 to %12.
  const QString sql =
      QStringLiteral("select i.编码,i.类别,i.名称,i.规格型号,i.计量单位,%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,"
                     "sum(m.量),sum(m.值),sum(m.账量),sum(m.账值) from (%12) m join 物品编码 i on i.编码=m.编码 "
                     "group by i.编码,i.类别,i.名称,i.规格型号,i.计量单位 order by i.编码")
          .arg(sum(before, QStringLiteral("m.量")), sum(before, QStringLiteral("m.值")),
               sum(kind(1), QStringLiteral("m.量")), sum(kind(1), QStringLiteral("m.值")),
               sum(kind(2), QStringLiteral("-m.量")), sum(kind(2), QStringLiteral("-m.值")),
               sum(kind(3), QStringLiteral("-m.量")), sum(kind(3), QStringLiteral("-m.值")),
               sum(until, QStringLiteral("m.量")))
          .arg(sum(until, QStringLiteral("m.值")), sum(kind(2), QStringLiteral("-m.估")), moves);
  const QString start = DayStart(from), end = DayEnd(to);
  // Eighteen values, one per placeholder in text order: one for each before, two for each period
  // sum, one for each until.
  const QVariantList values{start, start, start, end, start, end, start, end, start, end,
                            start, end, start, end, end, end, start, end};
  return ReadRows(sql, values, visit);
}

QList<QDate> MonthsOf(const QDate& from, const QDate& to) {
  QList<QDate> months;
  // One entry per month start, from the month of from through to; from the 15th of one month to
  // the 2nd of the month two later gives three. The list is empty when to falls before the start
  // of from's month.
  for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) months << m;
  return months;
}

bool MonthlyValues(const QDate& from, const QDate& to, const RecordVisitor& visit) {
  const QList<QDate> months = MonthsOf(from, to);
  if (months.isEmpty()) return true;
  // The month as a plain comparison against bound month starts, which every
  // engine reads the same way.
  // A single month has no bound: a case without a when is no statement.
  QVariantList bounds;
  // 月 is an index into MonthsOf, not a date. With three months the text reads "case when m.日期<?
  // then 0 when m.日期<? then 1 else 2 end", bound to the starts of the second and third months.
  QString month = QStringLiteral("0");
  if (months.size() > 1) {
    month = QStringLiteral("case");
    for (int i = 1; i < months.size(); ++i) {
      month += QStringLiteral(" when m.日期<? then %1").arg(i - 1);
      bounds << DayStart(months[i]);
    }
    month += QStringLiteral(" else %1 end").arg(months.size() - 1);
  }
  const QString moves = QStringLiteral(
                            "select 入库日期 as 日期,价格*数量 as 购,0 as 领,0 as 售 from 入库记录 "
                            "where 入库日期 between ? and ? "
                            "union all select o.出库日期,0,%1,0 from 出库记录 o "
                            "left join 库存记录 s on s.物品编码=o.物品编码 where o.出库日期 between ? and ? "
                            "union all select 销售日期,0,0,销售金额 from 销售记录 where 销售日期 between ? and ?")
                            .arg(IssueValue());
  const QString sql = QStringLiteral("select 月,sum(购),sum(领),sum(售) from (select %1 as 月,m.购,m.领,m.售 "
                                     "from (%2) m) t group by 月 order by 月")
                          .arg(month, moves);
  const QString start = DayStart(from), end = DayEnd(to);
  // The month bounds come first because the outer select stands before the subquery in the text;
  // each of the three movement kinds is then limited to the period.
  QVariantList values = bounds;
  values << start << end << start << end << start << end;
  return ReadRows(sql, values, visit);
}

}  // namespace store
