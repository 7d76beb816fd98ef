#pragma once
// A booked movement row read back by its number, with its trail and the
// reversal that undid it, for the reversal and the listings' marks.
#include <QDateTime>
#include <QString>
#include <optional>

#include "store/statements/Movements.h"
#include "store/statements/Queries.h"

namespace store {

class Connection;

struct Booked {
  Movement kind = Movement::StockIn;
  qint64 number = 0;
  QDateTime date;
  QString code;
  qint64 quantity = 0;
  double price = 0;                 // stock-in 价格, sale 物品价格
  double amount = 0;                // sale 销售金额
  std::optional<double> unitValue;  // stock-out 单位成本; none before the upgrade
  QString partner;                  // 购进单位, 领用部门, 销售部门
  QString person;                   // 验收人员, 领用人员
  Entry entry;
  Reversal reversal;      // set when this row is itself a reversal
  qint64 reversedBy = 0;  // the number of the row that undid this one
  qint64 returned = 0;    // brought back or sent back against it so far
  bool counted = false;   // a stocktake booked it
};

// The row of that number in the movement's table; false when the read failed.
bool ReadBooked(Connection& db, Movement kind, qint64 number, std::optional<Booked>* row);

// The table's name, e.g. "入库记录".
QString TableName(Movement kind);

// Sets the value of a code's ledger rows outright.
bool SetLedgerValue(Connection& db, const QString& code, double value);

}  // namespace store
