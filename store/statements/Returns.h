#pragma once
// Returns as named statements: goods a department brings back against one
// of its issues (退库记录) and goods sent back to a supplier against one of
// its purchases (退货记录). Each row names the original row; how much may
// come back is the booking layer's to decide.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

#include "store/engine/Record.h"
#include "store/statements/Movements.h"
#include "store/statements/Queries.h"

namespace store {

class Connection;

struct DepartmentReturn {
  QDateTime date;
  qint64 of = 0;  // the 出库记录 row's 编号
  QString code;
  qint64 quantity = 0;
  double unitValue = 0;  // what the goods come back at
  QString department, person;
  QString reason;
  Entry entry{};
};

struct SupplierReturn {
  QDateTime date;
  qint64 of = 0;  // the 入库记录 row's 编号
  QString code;
  qint64 quantity = 0;
  double price = 0;  // what the goods leave at
  QString supplier;
  QString reason;
  Entry entry{};
};

// "退库记录" for returns against a stock-out, "退货记录" against a stock-in.
QString ReturnTable(Movement original);

// Each stores one return and gives its number; a row whose key is already
// stored stores nothing and gives 0.
bool InsertDepartmentReturn(Connection& db, const DepartmentReturn& row, qint64* number);
bool InsertSupplierReturn(Connection& db, const SupplierReturn& row, qint64* number);

// Holds the movement row of that number until the transaction ends, so two
// desks returning against it, or reversing it, take turns; where a
// transaction holds the whole book there is nothing more to hold.
bool HoldMovementRow(Connection& db, Movement kind, qint64 number);

// The issues to departments, or the purchases, a return may name: no
// reversal, nothing reversed, nothing a stocktake booked, nothing negative.
// Oldest first. partner: the department or the supplier; person: who
// received the issue or accepted the purchase.
struct ReturnableFilter {
  std::optional<QString> partner;
  std::optional<QString> person;
  std::optional<QString> code;
  std::optional<std::pair<QDate, QDate>> days;
};
// 编号, 出库日期, 物品编码, 名称, 规格型号, 计量单位, 数量, 已退数量, 领用部门,
// 领用人员, 单位成本 (null for an issue stored before unit values were kept).
bool ReturnableIssues(Connection& db, const ReturnableFilter& filter, const RecordVisitor& visit);
// 编号, 入库日期, 物品编码, 名称, 规格型号, 计量单位, 价格, 数量, 已退数量, 购进单位, 验收人员.
bool ReturnablePurchases(Connection& db, const ReturnableFilter& filter, const RecordVisitor& visit);

}  // namespace store
