#pragma once
// The purchase list (采购建议): every item below its minimum or whose stock
// will not last the lead time, with what the buyer needs beside it; and
// each item's order multiple (订货倍数).
#include <QDate>
#include <QString>
#include <optional>

#include "store/engine/Record.h"

namespace store {

class Connection;

struct PurchaseAsk {
  QDate today;     // the last day of the usage counted
  int months = 3;  // the months of usage, counted back from today
  int leadDays = 15;
};

// The first day of the usage counted: the day after the same day `months` earlier.
QDate UsageFrom(const PurchaseAsk& ask);

// Fields: 编码, 类别, 名称, 规格型号, 计量单位, 数量 (on hand), 最低库存 (0
// for none), 订货倍数 (null for none), 用量 (the issues and sales of the
// months, net of their reversals, without what a stocktake booked), then the
// 供货单位 and 价格 of the last purchase still standing (null without one), in
// catalogue order. An item is listed when its stock is below its minimum or
// below the usage of the lead time, a month taken as 30 days.
bool PurchaseList(Connection& db, const PurchaseAsk& ask, const RecordVisitor& visit);

// Enough to reach the minimum plus the lead time's share of the months'
// usage, plus what is promised but not yet issued, less the stock; rounded
// up to a whole unit, then up to the order multiple when there is one. 0
// when nothing is needed.
qint64 SuggestedOrder(qint64 stock, qint64 minimum, qint64 usage, const PurchaseAsk& ask, qint64 promised,
                      std::optional<qint64> multiple);

// The item's order multiple; none when it is not set.
bool ReadOrderMultiple(Connection& db, const QString& code, std::optional<qint64>* multiple);
// Sets or, with none, clears it; inside the caller's transaction when there is one.
bool WriteOrderMultiple(Connection& db, const QString& code, std::optional<qint64> multiple);

}  // namespace store
