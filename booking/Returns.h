#pragma once
// Returns against a posted row, each in one transaction with its 操作日志
// entry: goods a department brings back (退库) come in at the unit value
// they left at, goods sent back to the supplier (退货) leave at their
// purchase price. At most what the row moved, less what came back against
// it already, may come back; a reversed row takes no return, and a row with
// returns takes no reversal.
#include <QDateTime>
#include <QString>

#include "booking/Booking.h"
#include "store/statements/Queries.h"

namespace store {
class Connection;
}

namespace booking {

enum class ReturnRefusal {
  None,
  Gone,             // the original row is no longer in the book
  NotReturnable,    // a reversal, a stocktake's row or a negative row
  Reversed,         // the original row was reversed
  NoReason,         //
  NoQuantity,       // not a whole number above 0
  TooMany,          // more than is left to return; see left
  BeforeOriginal,   // dated before the original row's day
  WouldGoNegative,  // 退货: the ledger cannot give the value without going below zero
  Failed,           // the book refused; see outcome
};

struct ReturnRequest {
  qint64 of = 0;  // the original row's 编号
  QDateTime date;
  qint64 quantity = 0;
  QString reason;
  store::Entry entry{};  // who returns; a key is made when none is given
};

struct ReturnOutcome {
  ReturnRefusal refusal = ReturnRefusal::None;
  // Stored or AlreadyStored with the return's number; the engine's side
  // when refusal is Failed.
  Outcome outcome{};
  qint64 number = 0;     // the return's 编号 once stored
  qint64 left = 0;       // what may still come back against the original row
  double unitValue = 0;  // the unit value the goods moved at
  double value = 0;      // what the ledger's value moved by
  double leftover = 0;   // 退货 leaving nothing on hand: the value set to 0
};

ReturnOutcome ReturnFromDepartment(store::Connection& db, const ReturnRequest& request);
ReturnOutcome ReturnToSupplier(store::Connection& db, const ReturnRequest& request);

// What the user reads for a refusal of a return against a row of that kind.
QString ReturnRefusalText(const ReturnOutcome& outcome, store::Movement original);

}  // namespace booking
