#pragma once
// Closing a month: after it, nothing may be booked into it (the book itself
// refuses), and each item's quantity and value at its end are kept, so the
// next month opens with exactly them and period reports start from them.
#include <QDate>
#include <QString>

#include "store/statements/Movements.h"

namespace store {
class Connection;
}

namespace booking {

// A month's totals over every item, by the reports' rules. Issue, sale and
// return figures are positive; sales at their stored unit value. back: what
// came back from departments; sentBack: what went back to suppliers.
struct MonthFigures {
  QDate month;  // its first day; invalid when there is nothing to close
  qint64 openingQuantity = 0, inQuantity = 0, outQuantity = 0, salesQuantity = 0, closingQuantity = 0;
  double openingValue = 0, inValue = 0, outValue = 0, salesValue = 0, closingValue = 0;
  qint64 backQuantity = 0, sentBackQuantity = 0;
  double backValue = 0, sentBackValue = 0;
};

enum class MonthRefusal {
  None,
  NotAllowed,      // the role may not close (管理员 and up) or reopen (超级管理员)
  NothingToClose,  // no month with movements after the last closed one
  NotEnded,        // the month has not ended yet
  NotNext,         // not the month after the last closed one
  NotLast,         // reopening: only the last closed month may be reopened
  NoReason,        // reopening needs a reason
  BookDiffers,     // the ledger does not equal the movements; see detail
  Failed,          // the book refused; see outcome
};

struct MonthOutcome {
  MonthRefusal refusal = MonthRefusal::None;
  QString detail;  // what differs, for BookDiffers
  bool failed = false;
};

// Who acts: the signed-in user's entry for the log, and their role.
struct MonthActor {
  store::Entry entry;
  QString role;
};

// The last closed month's first day; invalid when none is closed. False when
// the book could not be read.
bool LastClosedMonth(store::Connection& db, QDate* month);
// The month to close next (the month after the last closed one, or the
// earliest month with a movement) and its totals; figures->month is invalid
// when there is none.
bool NextMonthToClose(store::Connection& db, MonthFigures* figures);
// Closes the month: checks the role, that it is the next one and has ended
// (today is after its last day), that the ledger equals the movements; then
// in one transaction keeps each item's closing balance, marks the month
// closed and logs it. No question is asked here.
MonthOutcome CloseMonth(store::Connection& db, const QDate& month, const MonthActor& by, const QDate& today);
// Reopens the last closed month (超级管理员 only, with a reason), dropping its
// kept balances, and logs it.
MonthOutcome ReopenMonth(store::Connection& db, const QDate& month, const QString& reason,
                         const MonthActor& by);
// "2026年3月", as every window and message names a month.
QString MonthName(const QDate& month);
// The window's words for a refusal; the last closed month is named where it matters.
QString MonthRefusalText(const MonthOutcome& outcome, const QDate& lastClosed);

}  // namespace booking
