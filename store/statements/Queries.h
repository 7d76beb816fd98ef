#pragma once
// The listings of the query windows as named statements: detail rows and
// per-item summaries of the three movement tables, and the current stock.
// Rows stream to the caller one at a time.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

#include "store/engine/Record.h"

namespace store {

class Connection;

enum class Movement { StockIn, StockOut, Sale };

// Each filter is applied only when set. partner: the supplier of a
// stock-in, the department of a stock-out or a sale; person: who accepted a
// stock-in or received a stock-out.
struct MovementFilter {
  std::optional<QString> code;
  std::optional<QString> partner;
  std::optional<QString> person;
  std::optional<std::pair<QDate, QDate>> days;
  bool withoutCounts = false;  // leave out what a stocktake booked
  // Stock-in and stock-out: the returns against them too, 退货 rows among
  // the stock-ins and 退库 rows among the stock-outs, each dated on its own
  // day, with its quantity negative; the summaries net them.
  bool withReturns = false;
};

// Stock-in: 入库日期, 编码, 类别, 名称, 规格型号, 计量单位, 价格, 数量, 购进单位, 验收人员.
// Stock-out: 出库日期, 编码, 类别, 名称, 规格型号, 计量单位, 数量, 领用部门, 领用人员.
// Sales: 销售日期, 编码, 类别, 名称, 规格型号, 计量单位, 数量, 销售金额, 销售部门.
// Each row then carries its trail, out of the grids' columns: 行编号, then
// for a return's own row (filter.withReturns) 录入人员, 录入时间, 退回种类
// ("退库" or "退货"), 退回编号, 原编号 and 退回原因, with 行编号 null; these
// are null for the table's own rows. Oldest first.
bool MovementDetail(Connection& db, Movement movement, const MovementFilter& filter,
                    const RecordVisitor& visit);
// The reversal rows of a movement table, few in any book: 编号, the 冲销编号
// of the row each undoes, 录入人员, 录入时间 and 冲销原因. A detail listing
// marks its reversed rows and their reversals from these, without joining
// every row of the table to itself.
bool ReversalRows(Connection& db, Movement movement, const RecordVisitor& visit);
// What came back against the rows of a movement table, for the few rows
// that have returns: the original row's 编号 and the quantity returned.
// Nothing for sales, which are not returned.
bool ReturnedQuantities(Connection& db, Movement movement, const RecordVisitor& visit);
// Per item: the five catalogue texts, then the sums of quantity (and of
// price × quantity for stock-ins; of cost and of amount for sales).
bool MovementSummary(Connection& db, Movement movement, const MovementFilter& filter,
                     const RecordVisitor& visit);

// 编码, 类别, 名称, 规格型号, 计量单位, 数量, 金额 of the ledger rows of all
// items, of one category, or of one code.
enum class StockWhere { All, Category, Code };
bool CurrentStock(Connection& db, StockWhere where, const QString& value, const RecordVisitor& visit);

}  // namespace store
