#pragma once
// Undoing a posted booking by booking its exact opposite, in one
// transaction, with the reason in the row and in the 操作日志.
#include <QString>

#include "booking/Booking.h"
#include "store/statements/Reversals.h"

namespace store {
class Connection;
}

namespace booking {

enum class Refusal {
  None,
  Gone,  // the row is no longer in the book
  AlreadyReversed,
  IsReversal,
  NotYours,  // an operator may reverse only what they entered
  NoReason,
  WouldGoNegative,  // a stock-in whose goods have partly left already
  HasReturns,       // goods came back against it, or went back to the supplier
  Failed,           // the book refused; see outcome
};

struct ReversalOutcome {
  Refusal refusal = Refusal::None;
  Outcome outcome;      // the engine's side when refusal is Failed
  qint64 number = 0;    // the reversal row's number once stored
  double leftover = 0;  // value set to 0 with the quantity at 0
};

// Who reverses: the signed-in user, the window, and whether they may reverse
// what others entered.
struct Reverser {
  store::Entry entry;
  bool administrator = false;
};

ReversalOutcome ReverseStockIn(store::Connection& db, qint64 number, const QString& reason,
                               const Reverser& by);
// At the 单位成本 the issue left at, giving back the very value it took; an
// issue stored before the upgrade at the current unit value.
ReversalOutcome ReverseStockOut(store::Connection& db, qint64 number, const QString& reason,
                                const Reverser& by);
// −quantity and −amount at the sale's own 物品价格.
ReversalOutcome ReverseSale(store::Connection& db, qint64 number, const QString& reason, const Reverser& by);
ReversalOutcome Reverse(store::Connection& db, store::Movement kind, qint64 number, const QString& reason,
                        const Reverser& by);

// Whether the row may be reversed by them, without touching the book.
Refusal CheckReversible(const store::Booked& row, const Reverser& by);

// What the user reads for a refusal.
QString RefusalText(Refusal refusal);

// The unit value a stock-out reversal would use now: the stored 单位成本 or,
// for an issue stored before the upgrade, the current unit value.
double ReturnUnitValue(store::Connection& db, const store::Booked& row);
// The value a stock-out reversal gives back: exactly what the issue took
// out of the ledger at that unit value.
double ReturnValue(store::Connection& db, const store::Booked& row);

// Inside the caller's transaction: with nothing left on hand no value may
// stay behind, so it is set to 0 and the difference given in leftover.
bool ClearLeftover(store::Connection& db, const QString& code, double* leftover);

}  // namespace booking
