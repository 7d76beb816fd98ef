#pragma once
// The statistics reports: each is one statement whose rows stream to the
// caller. Quantities are summed with their signs, so a reversal row nets out
// the row it undoes. An issue stored without its unit value is valued at
// today's unit value of the ledger and counted as estimated.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "store/engine/Record.h"

namespace store {

class Connection;

// 类别, 编码, 名称, 规格型号, 计量单位, 数量, 金额 of every ledger row with a
// catalogue entry, by category then code.
bool StockValueByCategory(Connection& db, const RecordVisitor& visit);

enum class IssueGrouping { Department, Person, DepartmentPerson };

struct IssueFilter {
  QDate from, to;
  std::optional<QString> category;
  std::optional<QString> code;
};

// Per group: 部门, 人员 (empty texts where the grouping leaves them out),
// 数量, 成本 (stored and estimated, less what came back from the group),
// 估算成本 (the estimated part), 单位 (the group's unit; null when its items
// have several), 退库数量, 退库成本 (what came back, at the unit value it
// came back at). What a stocktake booked (a shortage and its reversal) is
// no department's issue and is left out.
bool IssueTotals(Connection& db, IssueGrouping grouping, const IssueFilter& filter,
                 const RecordVisitor& visit);
// The same fields in one row, with empty 部门 and 人员, for what stocktakes
// booked; no row when they booked nothing the filter takes.
bool CountIssueTotals(Connection& db, const IssueFilter& filter, const RecordVisitor& visit);

// Per item with a movement or a ledger row, by code: 编码, 类别, 名称,
// 规格型号, 计量单位, 期初数量, 期初金额, 入库数量, 入库金额, 出库数量, 出库金额,
// 销售数量, 销售金额, 期末数量, 期末金额, 估算金额 (the issue value in the
// range that is estimated), 累计数量, 累计金额 (all movements ever), 账面数量,
// 账面金额 (the ledger), 退库数量, 退库金额 (back from departments), 退货数量,
// 退货金额 (back to suppliers). Issue, sale and return figures are positive;
// sales are at their stored unit value; the balances count the returns. From a month after a closed one on,
// the balances kept at the last close before from stand for every movement up to it.
bool StockFlow(Connection& db, const QDate& from, const QDate& to, const RecordVisitor& visit);

// The stock flow's valuation as statement fragments, for the statements of
// the month close: an issue row aliased o at its stored unit value or,
// without one, at today's unit value of the ledger row aliased s; the
// estimated part of it alone; and today's unit value of s.
QString IssueValueSql();
QString EstimatedIssueValueSql();
QString TodayUnitSql();

// The first day of every month from from's month to to's month.
QList<QDate> MonthsOf(const QDate& from, const QDate& to);
// Per month with any movement: 月 (index into MonthsOf), 购进金额 (less what
// went back to suppliers), 领用金额 (less what came back from departments),
// 销售金额; by month.
bool MonthlyValues(Connection& db, const QDate& from, const QDate& to, const RecordVisitor& visit);

}  // namespace store
