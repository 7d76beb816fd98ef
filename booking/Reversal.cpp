/*
 * Reverses a posted stock-in, stock-out or sale by inserting a row of opposite quantity that names
 * the original and the reason. Each public reversal hands Run a plan that, given the held original
 * row and a fresh entry, returns an insert callback and a ledger callback. Run opens the
 * transaction and loads and checks the row through Load and CheckReversible. It then runs the
 * ledger change before the insert, clears any value left with nothing on hand, logs 冲销 and
 * commits, rolling back on any refusal or failure. ClearLeftover and ReturnUnitValue are also
 * called by the returns.
 */
#include "booking/Reversal.h"

#include <cmath>

#include "booking/Requisitions.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Returns.h"

namespace booking {

namespace {

using Row = store::Transaction;

// Rolling back is left to the caller; Run rolls back before calling this.
ReversalOutcome Refuse(Refusal refusal) {
  return {refusal, {}, 0, 0};
}

// Fault and text are taken from the connection before the roll-back. Environmental faults are
// reported as Unavailable.
ReversalOutcome Failure(store::Connection& db, Row* row, Result kind) {
  Outcome outcome{kind, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  if (row) row->Rollback();
  return {Refusal::Failed, outcome, 0, 0};
}

QString Figure(double value) {
  return store::RealText(value);
}

// The stored row of that number, checked for reversal inside the transaction;
// held, so a return against it waits for the reversal or sees it.
Refusal Load(store::Connection& db, store::Movement kind, qint64 number, const QString& reason,
             const Reverser& by, std::optional<store::Booked>* row, bool* read) {
  *read = store::HoldMovementRow(db, kind, number) && store::ReadBooked(db, kind, number, row);
  // read false means the engine failed, which is not the same as a row not found (Gone). Run turns
  // the first into Failed and the second into a plain refusal.
  if (!*read) return Refusal::Failed;
  if (!*row) return Refusal::Gone;
  // The reason is checked before the reversibility rules, so a blank reason is reported even for a
  // row that is already reversed.
  if (store::RemoveSpaces(reason).isEmpty()) return Refusal::NoReason;
  return CheckReversible(**row, by);
}

using Insert = std::function<bool(qint64* number)>;
using Ledger = std::function<Refusal()>;

ReversalOutcome Run(
    store::Connection& db, store::Movement kind, qint64 number, const QString& reason, const Reverser& by,
    const std::function<std::pair<Insert, Ledger>(const store::Booked&, store::Entry)>& plan) {
  Row row(db);
  if (!row.Begun()) return Failure(db, nullptr, Result::Unavailable);
  std::optional<store::Booked> booked;
  bool read = false;
  const Refusal refusal = Load(db, kind, number, reason, by, &booked, &read);
  if (!read) return Failure(db, &row, Result::MovementRefused);
  if (refusal != Refusal::None) {
    row.Rollback();
    return Refuse(refusal);
  }
  // The reversal row gets its own time and a fresh key, whatever the Reverser's entry held. That
  // key is what a lost commit is asked about.
  store::Entry entry = by.entry;
  entry.at = QDateTime::currentDateTime();
  entry.key = NewRowKey();
  const auto [insert, ledger] = plan(*booked, entry);
  // The ledger change runs before the insert, so a stock-in whose goods have partly left is
  // refused before any reversal row exists.
  const Refusal ledgerRefusal = ledger();
  if (ledgerRefusal == Refusal::Failed) return Failure(db, &row, Result::LedgerFailed);
  if (ledgerRefusal != Refusal::None) {
    row.Rollback();
    return Refuse(ledgerRefusal);
  }
  ReversalOutcome done;
  // A zero number counts as failure, just as a false insert does.
  if (!insert(&done.number) || done.number == 0) return Failure(db, &row, Result::MovementRefused);
  const QString code = store::RemoveSpaces(booked->code);
  // Once the ledger has moved, a quantity of 0 with value left has that value cleared. The cleared
  // amount goes both into the outcome and onto the log text.
  if (!ClearLeftover(db, code, &done.leftover)) return Failure(db, &row, Result::LedgerFailed);
  QString text = QStringLiteral("冲销 %1 %2 物品编码 %3 数量 %4 原因 %5")
                     .arg(store::TableName(kind))
                     .arg(number)
                     .arg(booked->code)
                     .arg(booked->quantity)
                     .arg(reason);
  if (done.leftover != 0) text += QStringLiteral("；数量为0，余下金额 %1 已清零").arg(Figure(done.leftover));
  // The log entry is written whether or not entry.by is empty. Its target is the table with the
  // reversal row's number, and its text names the original's number.
  if (!store::AppendLog(db, {0, entry.at, entry.by, entry.window, QStringLiteral("冲销"),
                             QStringLiteral("%1 %2").arg(store::TableName(kind)).arg(done.number), text}))
    return Failure(db, &row, Result::LedgerFailed);
  if (!row.Commit()) {
    Outcome outcome{Result::LedgerFailed, row.CommitFault(), row.CommitError()};
    // An unreachable outermost commit is asked about by the key. A found row is reported as
    // success with that number and the leftover.
    if (outcome.fault == store::Fault::Unreachable && row.Outermost()) {
      outcome = AskAfterLostCommit(db, store::TableName(kind), entry.key, outcome);
      if (outcome.result == Result::Stored) return {Refusal::None, outcome, outcome.number, done.leftover};
    } else if (store::IsEnvironmental(outcome.fault)) {
      outcome.result = Result::Unavailable;
    }
    return {Refusal::Failed, outcome, 0, 0};
  }
  return done;
}

// Raises the ledger by quantity at the unit value given.
Refusal GiveBack(store::Connection& db, const QString& code, qint64 quantity, double unit) {
  // Used for sales, at the sale's own price.
  return RaiseStock(db, code, quantity, unit) ? Refusal::None : Refusal::Failed;
}

// Raises the ledger by quantity and exactly that value.
Refusal GiveBackValue(store::Connection& db, const QString& code, qint64 quantity, double value) {
  return RaiseStockByValue(db, code, quantity, value) ? Refusal::None : Refusal::Failed;
}

QDateTime Today() {
  // Now on today's date with the milliseconds cut: 10:15:30.742 becomes 10:15:30.
  return QDateTime(QDate::currentDate(), QTime::currentTime().addMSecs(-QTime::currentTime().msec()));
}

}  // namespace

bool ClearLeftover(store::Connection& db, const QString& code, double* leftover) {
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, code, &ledger, true)) return false;
  *leftover = 0;
  // Nothing is done when there is no ledger row, stock is still on hand, or the value is already
  // 0; leftover then stays 0. Example: quantity 0 with value 0.02 gives leftover 0.02 and sets the
  // value to 0.
  if (!ledger || ledger->quantity != 0 || ledger->value == 0) return true;
  *leftover = ledger->value;
  return store::SetLedgerValue(db, code, 0);
}

Refusal CheckReversible(const store::Booked& row, const Reverser& by) {
  if (row.reversal.of > 0) return Refusal::IsReversal;
  if (row.reversedBy > 0) return Refusal::AlreadyReversed;
  // Undoing the whole row would count what came back a second time.
  if (row.returned > 0) return Refusal::HasReturns;
  // An operator may reverse only rows entered under their own non-empty name, while an
  // administrator may reverse any row. Because of this order, IsReversal, AlreadyReversed and
  // HasReturns are reported before NotYours.
  if (!by.administrator && (by.entry.by.isEmpty() || row.entry.by != by.entry.by)) return Refusal::NotYours;
  return Refusal::None;
}

QString RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return {};
    case Refusal::Gone:
      return QStringLiteral("这条记录已不在账中（账本在此期间已被修改），请重新查询后再操作。");
    case Refusal::AlreadyReversed:
      return QStringLiteral("这条记录已经冲销过，不能再次冲销。");
    case Refusal::IsReversal:
      return QStringLiteral("这条记录本身是冲销记录，不能冲销。");
    case Refusal::NotYours:
      return QStringLiteral("一般操作员只能冲销自己录入的记录。");
    case Refusal::NoReason:
      return QStringLiteral("请填写冲销原因。");
    case Refusal::WouldGoNegative:
      return QStringLiteral("这批物品已部分出库，冲销后库存数量或金额将小于零，不能冲销。请改为出库处理。");
    case Refusal::HasReturns:
      return QStringLiteral("这条记录已有退库或退货，不能冲销。");
    case Refusal::Failed:
      break;
  }
  return QStringLiteral("冲销没有保存，账本拒绝了这次修改，请稍后再试。");
}

double ReturnUnitValue(store::Connection& db, const store::Booked& row) {
  // A stored unit value is used when present; otherwise the ledger's current unit value is used.
  if (row.unitValue) return *row.unitValue;
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, store::RemoveSpaces(row.code), &ledger, true)) return 0;
  return UnitValue(ledger);
}

double ReturnValue(store::Connection& db, const store::Booked& row) {
  // Computed with IssueValue like the stock-out reversal's ledger change, so the two agree.
  return IssueValue(row.quantity, ReturnUnitValue(db, row));
}

ReversalOutcome ReverseStockIn(store::Connection& db, qint64 number, const QString& reason,
                               const Reverser& by) {
  return Run(
      db, store::Movement::StockIn, number, reason, by, [&](const store::Booked& b, store::Entry entry) {
        // Captures b and entry by value. The reversal row is dated now, has the negative quantity,
        // and links to the original's number and reason.
        const Insert insert = [&db, b, entry, reason](qint64* given) {
          return store::InsertStockIn(db,
                                      {.date = Today(),
                                       .supplier = b.partner,
                                       .code = b.code,
                                       .price = b.price,
                                       .quantity = -b.quantity,
                                       .receiver = b.person,
                                       .entry = entry,
                                       .reversal = {b.number, reason}},
                                      given);
        };
        const Ledger ledger = [&db, b] {
          const QString code = store::RemoveSpaces(b.code);
          // Held from the read to the change: no other desk's issue comes between.
          std::optional<store::LedgerRow> row;
          if (!store::ReadLedgerRow(db, code, &row, true)) return Refusal::Failed;
          // The value taken out is the original's full purchase amount at its own price, not the
          // ledger's current unit value.
          const double amount = PurchaseAmount(b.quantity, b.price);
          // Cents decide: a value a rounding below zero is none.
          if (!Covers(row, b.quantity, amount)) return Refusal::WouldGoNegative;
          return store::RaiseLedgerRow(db, code, -b.quantity, -amount) ? Refusal::None : Refusal::Failed;
        };
        return std::make_pair(insert, ledger);
      });
}

ReversalOutcome ReverseStockOut(store::Connection& db, qint64 number, const QString& reason,
                                const Reverser& by) {
  return Run(
      db, store::Movement::StockOut, number, reason, by, [&](const store::Booked& b, store::Entry entry) {
        // Read once, so the reversal row and the ledger change use the same unit value.
        const double unit = ReturnUnitValue(db, b);
        const Insert insert = [&db, b, entry, reason, unit](qint64* given) {
          return store::InsertStockOut(db,
                                       {.date = Today(),
                                        .code = b.code,
                                        .quantity = -b.quantity,
                                        .department = b.partner,
                                        .person = b.person,
                                        .unitValue = unit,
                                        .entry = entry,
                                        .reversal = {b.number, reason}},
                                       given);
        };
        // A rounded unit value times the quantity would miss by crumbs.
        // An issue that answered a request no longer counts as issued to it.
        const Ledger ledger = [&db, b, unit, entry] {
          const Refusal given = GiveBackValue(db, b.code, b.quantity, IssueValue(b.quantity, unit));
          if (given != Refusal::None) return given;
          // Next, the request this issue answered, if any, has its issued quantity lowered in the
          // same transaction. A false result fails the whole reversal.
          return TakeBackIssue(db, b.number, b.code, b.quantity, {{entry.by, {}, {}}, entry.window, entry.at})
                     ? Refusal::None
                     : Refusal::Failed;
        };
        return std::make_pair(insert, ledger);
      });
}

ReversalOutcome ReverseSale(store::Connection& db, qint64 number, const QString& reason, const Reverser& by) {
  return Run(db, store::Movement::Sale, number, reason, by, [&](const store::Booked& b, store::Entry entry) {
    const Insert insert = [&db, b, entry, reason](qint64* given) {
      return store::InsertSale(db,
                               {.date = Today(),
                                .code = b.code,
                                .quantity = -b.quantity,
                                .unitPrice = b.price,
                                .amount = -b.amount,
                                .department = b.partner,
                                .entry = entry,
                                .reversal = {b.number, reason}},
                               given);
    };
    // A sale reversal needs no cover check, since the goods come back at the sale's price.
    const Ledger ledger = [&db, b] { return GiveBack(db, b.code, b.quantity, b.price); };
    return std::make_pair(insert, ledger);
  });
}

ReversalOutcome Reverse(store::Connection& db, store::Movement kind, qint64 number, const QString& reason,
                        const Reverser& by) {
  // Sale, and any kind not listed, both end in ReverseSale.
  switch (kind) {
    case store::Movement::StockIn:
      return ReverseStockIn(db, number, reason, by);
    case store::Movement::StockOut:
      return ReverseStockOut(db, number, reason, by);
    case store::Movement::Sale:
      break;
  }
  return ReverseSale(db, number, reason, by);
}

}  // namespace booking
