#pragma once
// Booking a stock-in, a stock-out or a sale: the movement row and its
// ledger change in one transaction, returning what happened. No window, no
// message, no text parsing: the caller hands typed values and decides what
// the user reads.
#include <QString>
#include <functional>

#include "store/engine/Engine.h"
#include "store/statements/Movements.h"

namespace store {
class Connection;
}

namespace booking {

enum class Result {
  Stored,
  MovementRefused,  // the book refused the movement row
  StockShort,       // not enough on hand (stock-outs and sales)
  LedgerFailed,     // the ledger change or the commit was refused
  Unavailable,      // the book cannot be written just now (busy, full, ...)
};

struct Outcome {
  Result result = Result::Stored;
  store::Fault fault = store::Fault::None;
  QString engineText;  // for the log
  qint64 number = 0;   // the stored row's 编号
};

// Told of a refusal while the row's transaction is still open, for the
// refusals whose message comes before the roll-back.
using WhileOpen = std::function<void(const Outcome&)>;

// Work that belongs in the row's own transaction, run once the row, the
// ledger and the log are written, with the row's number; false rolls the
// whole row back.
using AlsoInRow = std::function<bool(qint64 number)>;

// A movement whose entry names a user gets the time of the save and an
// entry in the 操作日志, both in the row's transaction. Inside a caller's
// transaction the row joins it, and a failed row makes the whole fail.
Outcome Book(store::Connection& db, store::StockIn in, const WhileOpen& whileOpen = {},
             const AlsoInRow& also = {});
// The unit book value the goods leave at is read here, inside the transaction.
Outcome Book(store::Connection& db, store::StockOut out, const WhileOpen& whileOpen = {},
             const AlsoInRow& also = {});
// The sale's unit price is read here, inside its transaction.
Outcome Book(store::Connection& db, store::Sale sale, const WhileOpen& whileOpen = {});

// The ledger arithmetic, in one place.
// A purchase adds quantity × price, kept to the 13 significant digits the
// amount is written with.
double PurchaseAmount(qint64 quantity, double price);
// One purchase into the ledger, inside the caller's transaction: raises
// the row of the code (spaces removed) or, at the first purchase, makes it
// under the code as it stands. False when refused or when the value would
// stop being a finite number.
bool RaiseStock(store::Connection& db, const QString& code, qint64 quantity, double price);
// Value ÷ quantity; 0 with nothing on hand or without a ledger row.
double UnitValue(const std::optional<store::LedgerRow>& row);

}  // namespace booking
