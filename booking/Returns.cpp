/*
 * Books returns against a posted row. Goods a department brings back raise the ledger at the unit
 * value they left at, and goods sent back to the supplier lower it at the purchase price. Both
 * public entry points stamp the entry and fill a Plan with two callbacks: book, which inserts the
 * return row and moves the ledger, and words, which writes the log text. Run owns the transaction:
 * it looks up the key for an earlier stored try, holds and reads the original row, applies the
 * shared checks, calls book, logs when a user is named, and commits. Every refusal or failure
 * rolls back, and ReturnRefusalText turns the outcome into the user's message.
 */
#include "booking/Returns.h"

#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/MonthClose.h"
#include "store/statements/Returns.h"
#include "store/statements/Reversals.h"

namespace booking {

namespace {

using Row = store::Transaction;

// Rolls back first, so a refusal leaves the book as it was. left carries what may still come back,
// so a TooMany message can name it; it is 0 for refusals found before left is known.
ReturnOutcome Refuse(Row& row, ReturnRefusal refusal, qint64 left = 0) {
  row.Rollback();
  ReturnOutcome done;
  done.refusal = refusal;
  done.left = left;
  return done;
}

// The last engine call's failure, taken before the roll-back so the words
// are the refusal's own; a row dated in a closed month names the month.
ReturnOutcome Failure(store::Connection& db, Row* row, Result kind) {
  ReturnOutcome done;
  done.refusal = ReturnRefusal::Failed;
  // Environmental faults are reported as Unavailable whatever kind was passed in. Only a Refused
  // fault is checked for a closed month, which fills closedMonth for ReturnRefusalText.
  done.outcome = {kind, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(done.outcome.fault))
    done.outcome.result = Result::Unavailable;
  else if (done.outcome.fault == store::Fault::Refused)
    store::IsClosedMonthRefusal(db, done.outcome.engineText, &done.outcome.closedMonth);
  if (row) row->Rollback();
  return done;
}

// The return's own key, and its time even without a user: a stocktake
// finds the returns booked after it began by their number, a reader by this.
store::Entry Stamped(store::Entry entry) {
  // A zero key gets a fresh one here, so each call without a key is a new return. A retry that
  // should be recognised must pass the key the first try used.
  if (!entry.at.isValid()) entry.at = QDateTime::currentDateTime();
  if (entry.key == 0) entry.key = NewRowKey();
  return entry;
}

QString Figure(double value) {
  return store::RealText(value);
}

// What both kinds do around their own ledger change: the key asked first, so
// a second try of a stored return is told it is in rather than that too much
// came back; the original held and read; the request checked against it.
struct Plan {
  // Stores the row and changes the ledger; a refusal, or None.
  std::function<ReturnRefusal(const store::Booked& original, qint64* number, ReturnOutcome* done)> book;
  // The log's words once the row is in.
  std::function<QString(const store::Booked& original, const ReturnOutcome& done)> words;
};

ReturnOutcome Run(store::Connection& db, store::Movement kind, const ReturnRequest& request,
                  const store::Entry& entry, const Plan& plan) {
  const QString table = store::ReturnTable(kind);
  Row row(db);
  // With no transaction begun there is nothing to roll back, hence the null row.
  if (!row.Begun()) return Failure(db, nullptr, Result::Unavailable);
  qint64 already = 0;
  // A row of this table already carrying the key means an earlier try was stored. The outcome is
  // then AlreadyStored with that number and refusal None, and nothing is booked again.
  if (!store::FindKeyedRow(db, table, entry.key, &already)) return Failure(db, &row, Result::LedgerFailed);
  if (already > 0) {
    row.Rollback();
    ReturnOutcome done;
    done.outcome = {Result::AlreadyStored, store::Fault::None, {}, already};
    done.number = already;
    return done;
  }
  std::optional<store::Booked> original;
  // Holding the original row before reading it keeps the returned and reversedBy figures checked
  // below in force until this transaction ends.
  if (!store::HoldMovementRow(db, kind, request.of) || !store::ReadBooked(db, kind, request.of, &original))
    return Failure(db, &row, Result::MovementRefused);
  if (!original) return Refuse(row, ReturnRefusal::Gone);
  const store::Booked& b = *original;
  // Reversal rows, stocktake rows and rows of zero or negative quantity take no return at all.
  if (b.reversal.of > 0 || b.counted || b.quantity <= 0) return Refuse(row, ReturnRefusal::NotReturnable);
  if (b.reversedBy > 0) return Refuse(row, ReturnRefusal::Reversed);
  // Example: a row that moved 10 with 3 returned leaves 7. A request for 5 goes on, while one for
  // 8 is refused with left 7.
  const qint64 left = b.quantity - b.returned;
  // The checks run in this order, so a blank reason is reported before a bad quantity, and each of
  // these refusals carries left.
  if (store::RemoveSpaces(request.reason).isEmpty()) return Refuse(row, ReturnRefusal::NoReason, left);
  if (request.quantity <= 0) return Refuse(row, ReturnRefusal::NoQuantity, left);
  if (request.quantity > left) return Refuse(row, ReturnRefusal::TooMany, left);
  // Only the day counts: a return on the original's day at an earlier hour passes. An invalid date
  // is refused as before the original.
  if (!request.date.isValid() || (b.date.isValid() && request.date.date() < b.date.date()))
    return Refuse(row, ReturnRefusal::BeforeOriginal, left);

  ReturnOutcome done;
  // book may refuse, for example with WouldGoNegative, or fail. On Failed it has already put the
  // result kind into done.outcome, which Failure keeps while adding the engine's fault.
  const ReturnRefusal refusal = plan.book(b, &done.number, &done);
  if (refusal == ReturnRefusal::Failed) return Failure(db, &row, done.outcome.result);
  if (refusal != ReturnRefusal::None) return Refuse(row, refusal, left);
  // With left 7 and quantity 5, the outcome reports 2 still returnable.
  done.left = left - request.quantity;
  // A log entry is written only when the entry names a user. The action is 退货 for a stock-in's
  // return and 退库 otherwise, and the target is the table with the new return's number.
  if (!entry.by.isEmpty() &&
      !store::AppendLog(db,
                        {0, entry.at, entry.by, entry.window,
                         kind == store::Movement::StockIn ? QStringLiteral("退货") : QStringLiteral("退库"),
                         QStringLiteral("%1 %2").arg(table).arg(done.number), plan.words(b, done)}))
    return Failure(db, &row, Result::LedgerFailed);
  if (!row.Commit()) {
    Outcome outcome{Result::LedgerFailed, row.CommitFault(), row.CommitError()};
    // A lost connection during the outermost commit leaves it unknown whether the return went in.
    // The key is asked about again, and a found row is reported as Stored with its number. An
    // inner transaction's failed commit is not asked about.
    if (outcome.fault == store::Fault::Unreachable && row.Outermost()) {
      outcome = AskAfterLostCommit(db, table, entry.key, outcome);
      if (outcome.result == Result::Stored) {
        done.outcome = outcome;
        done.number = outcome.number;
        return done;
      }
    } else if (store::IsEnvironmental(outcome.fault)) {
      outcome.result = Result::Unavailable;
    }
    // This is a fresh outcome, so the left, unitValue and value worked out while booking are not
    // reported when the commit failed.
    ReturnOutcome failed;
    failed.refusal = ReturnRefusal::Failed;
    failed.outcome = outcome;
    return failed;
  }
  done.outcome = {Result::Stored, store::Fault::None, {}, done.number};
  return done;
}

}  // namespace

ReturnOutcome ReturnFromDepartment(store::Connection& db, const ReturnRequest& request) {
  const store::Entry entry = Stamped(request.entry);
  Plan plan;
  // The lambdas capture by reference and run only inside Run, while request, entry and db are
  // still alive.
  plan.book = [&](const store::Booked& b, qint64* number, ReturnOutcome* done) {
    // Back at the unit value the issue took them out at; an issue stored
    // before unit values were kept, at today's, as its reversal would be.
    done->unitValue = ReturnUnitValue(db, b);
    // The value is computed with IssueValue, the same way a stock-out reversal computes what it
    // gives back. The ledger is then raised by exactly this value.
    done->value = IssueValue(request.quantity, done->unitValue);
    // The return row copies the department and person from the original issue. A zero number
    // counts as failure just as a false result does.
    if (!store::InsertDepartmentReturn(db,
                                       {.date = request.date,
                                        .of = b.number,
                                        .code = b.code,
                                        .quantity = request.quantity,
                                        .unitValue = done->unitValue,
                                        .department = b.partner,
                                        .person = b.person,
                                        .reason = request.reason.trimmed(),
                                        .entry = entry},
                                       number) ||
        *number == 0) {
      done->outcome.result = Result::MovementRefused;
      return ReturnRefusal::Failed;
    }
    // Goods coming back need no cover check, since the ledger only grows.
    if (!RaiseStockByValue(db, b.code, request.quantity, done->value)) {
      done->outcome.result = Result::LedgerFailed;
      return ReturnRefusal::Failed;
    }
    return ReturnRefusal::None;
  };
  plan.words = [&](const store::Booked& b, const ReturnOutcome& done) {
    return QStringLiteral("%1 出库记录 %2 物品编码 %3 数量 %4 单位成本 %5 领用部门 %6 领用人员 %7 原因 %8")
        .arg(store::DbDateTime(request.date))
        .arg(b.number)
        .arg(b.code)
        .arg(request.quantity)
        .arg(Figure(done.unitValue), b.partner, b.person, request.reason.trimmed());
  };
  return Run(db, store::Movement::StockOut, request, entry, plan);
}

ReturnOutcome ReturnToSupplier(store::Connection& db, const ReturnRequest& request) {
  const store::Entry entry = Stamped(request.entry);
  Plan plan;
  plan.book = [&](const store::Booked& b, qint64* number, ReturnOutcome* done) {
    // A supplier return leaves at the stock-in's own price. Its value is PurchaseAmount of the
    // returned quantity at that price.
    done->unitValue = b.price;
    done->value = PurchaseAmount(request.quantity, b.price);
    const QString code = store::RemoveSpaces(b.code);
    // Held from the read to the change: no other desk's issue comes between.
    std::optional<store::LedgerRow> ledger;
    if (!store::ReadLedgerRow(db, code, &ledger, true)) {
      done->outcome.result = Result::LedgerFailed;
      return ReturnRefusal::Failed;
    }
    // This is checked before the row is inserted, so a shortage refuses with nothing written.
    if (!Covers(ledger, request.quantity, done->value)) return ReturnRefusal::WouldGoNegative;
    if (!store::InsertSupplierReturn(db,
                                     {.date = request.date,
                                      .of = b.number,
                                      .code = b.code,
                                      .quantity = request.quantity,
                                      .price = b.price,
                                      .supplier = b.partner,
                                      .reason = request.reason.trimmed(),
                                      .entry = entry},
                                     number) ||
        *number == 0) {
      done->outcome.result = Result::MovementRefused;
      return ReturnRefusal::Failed;
    }
    // Lowers both quantity and value. When the quantity reaches 0, ClearLeftover sets any
    // remaining value to 0 and reports it in leftover for the log's words.
    if (!store::RaiseLedgerRow(db, code, -request.quantity, -done->value) ||
        !ClearLeftover(db, code, &done->leftover)) {
      done->outcome.result = Result::LedgerFailed;
      return ReturnRefusal::Failed;
    }
    return ReturnRefusal::None;
  };
  plan.words = [&](const store::Booked& b, const ReturnOutcome& done) {
    QString text = QStringLiteral("%1 入库记录 %2 物品编码 %3 数量 %4 价格 %5 购进单位 %6 原因 %7")
                       .arg(store::DbDateTime(request.date))
                       .arg(b.number)
                       .arg(b.code)
                       .arg(request.quantity)
                       .arg(Figure(b.price), b.partner, request.reason.trimmed());
    // The note appears only when ClearLeftover actually cleared a value.
    if (done.leftover != 0)
      text += QStringLiteral("；数量为0，余下金额 %1 已清零").arg(Figure(done.leftover));
    return text;
  };
  return Run(db, store::Movement::StockIn, request, entry, plan);
}

QString ReturnRefusalText(const ReturnOutcome& outcome, store::Movement original) {
  // Any original kind other than a stock-in, a sale included, is worded as 退库 against a 出库记录.
  const bool back = original != store::Movement::StockIn;
  const QString what = back ? QStringLiteral("退库") : QStringLiteral("退货");
  const QString row = back ? QStringLiteral("出库记录") : QStringLiteral("入库记录");
  switch (outcome.refusal) {
    case ReturnRefusal::None:
      return {};
    case ReturnRefusal::Gone:
      return QStringLiteral("这条%1已不在账中（账本在此期间已被修改），请重新查询后再操作。").arg(row);
    case ReturnRefusal::NotReturnable:
      return QStringLiteral("这条记录是冲销记录或盘点记录，不能%1。").arg(what);
    case ReturnRefusal::Reversed:
      return QStringLiteral("这条%1已经冲销，不能再%2。").arg(row, what);
    case ReturnRefusal::NoReason:
      return QStringLiteral("请填写%1原因。").arg(what);
    case ReturnRefusal::NoQuantity:
      return QStringLiteral("%1数量必须是大于 0 的整数。").arg(what);
    case ReturnRefusal::TooMany:
      // With left 0 every unit has already come back, so the message says so instead of naming a
      // maximum.
      return outcome.left > 0 ? QStringLiteral("%1数量超过了可%1的数量（这条记录最多还能%1 %2）。")
                                    .arg(what)
                                    .arg(outcome.left)
                              : QStringLiteral("这条记录已全部%1，不能再%1。").arg(what);
    case ReturnRefusal::BeforeOriginal:
      return QStringLiteral("%1日期不能早于原%2的日期。")
          .arg(what, back ? QStringLiteral("出库") : QStringLiteral("入库"));
    case ReturnRefusal::WouldGoNegative:
      return QStringLiteral("按原入库价格退货后，库存数量或金额将小于零，不能退货。");
    case ReturnRefusal::Failed:
      break;
  }
  // A closed-month refusal shows the engine's reason alone. Unavailable or Unsure shows the reason
  // after the not-saved words. Any other failure gets the generic message.
  if (outcome.outcome.result == Result::MovementRefused && outcome.outcome.closedMonth.isValid())
    return Reason(outcome.outcome) + QStringLiteral("。");
  if (outcome.outcome.result == Result::Unavailable || outcome.outcome.result == Result::Unsure)
    return QStringLiteral("%1没有保存：%2。").arg(what, Reason(outcome.outcome));
  return QStringLiteral("%1没有保存，账本拒绝了这次修改，请稍后再试。").arg(what);
}

}  // namespace booking
