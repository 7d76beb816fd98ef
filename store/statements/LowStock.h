#pragma once
// Each item's minimum quantity ("最低库存") and the items at or below it. An
// item with a minimum and no ledger row has none on hand.
#include <QHash>
#include <QString>
#include <optional>

#include "store/engine/Record.h"
#include "store/statements/Queries.h"

namespace store {

class Connection;

// The item's minimum; none when it has not been set.
bool ReadMinimumStock(Connection& db, const QString& code, std::optional<qint64>* minimum);
// Sets or, with none, clears the item's minimum; inside the caller's
// transaction when there is one.
bool WriteMinimumStock(Connection& db, const QString& code, std::optional<qint64> minimum);
// Every minimum, by code.
bool ReadMinimumStocks(Connection& db, QHash<QString, qint64>* minimums);

// The items at or below their minimum, of all items, of one category or of
// one code, with the fields CurrentStock names, in catalogue order.
bool LowStock(Connection& db, StockWhere where, const QString& value, const RecordVisitor& visit);
// How many items LowStock lists for all items.
bool CountLowStock(Connection& db, int* count);

}  // namespace store
