#pragma once
// The book's closed months and each item's balance kept at their ends.
#include <QDate>
#include <QDateTime>

#include "store/engine/Record.h"

namespace store {

class Connection;

// The last closed month's first day; invalid when none.
bool ReadLastClosedMonth(Connection& db, QDate* month);
// The first day of the earliest month with any movement; invalid when none.
bool ReadFirstMovementMonth(Connection& db, QDate* month);
// Keeps every other desk from booking a movement until the caller's
// transaction ends, so what a close reads stays what it keeps.
bool HoldMovements(Connection& db);
// Marks the month closed and keeps each item's closing quantity and value,
// by the stock flow's rules; the caller's transaction holds both.
bool WriteMonthClose(Connection& db, const QDate& month, const QString& by, const QDateTime& at);
// Takes the month's close and its kept balances away.
bool DeleteMonthClose(Connection& db, const QDate& month);
// A closed month's kept balances, by code: 物品编码, 数量, 金额.
bool ReadClosingBalances(Connection& db, const QDate& month, const RecordVisitor& visit);

// Whether the engine's words are the book's refusal of a movement dated in
// a closed month; month gets the last closed month, named in the words or
// else read from the book (invalid when neither tells).
bool IsClosedMonthRefusal(Connection& db, const QString& engineText, QDate* month);

// The month-end report of any month, per item with a movement or a balance,
// by category then code: 类别, 编码, 名称, 规格型号, 计量单位, 期初数量, 期初金额,
// 入库数量, 入库金额, 出库数量, 出库金额, 销售数量, 销售金额, 盘点数量, 盘点金额
// (the stocktake's gains less its losses, which the stock-in and stock-out
// figures leave out), 期末数量, 期末金额, 退库数量, 退库金额 (back from
// departments), 退货数量, 退货金额 (back to suppliers). The opening is the
// kept balance when the month before is closed.
bool MonthReport(Connection& db, const QDate& month, const RecordVisitor& visit);
// The same month's figures summed over every item in one row, with the
// stocktake's gains in 入库 and its losses in 出库: 期初数量, 期初金额,
// 入库数量, 入库金额, 出库数量, 出库金额, 销售数量, 销售金额, 期末数量, 期末金额,
// 退库数量, 退库金额, 退货数量, 退货金额.
bool MonthTotals(Connection& db, const QDate& month, const RecordVisitor& visit);

}  // namespace store
