#include "movements/Booking.h"

#include <cmath>

#include "store/Database.h"
#include "store/TextForms.h"

namespace booking {

namespace {

using store::数据库连接1;

using Row = store::Transaction;

// The outcome of the last engine call, as the kind given or, when the book
// cannot be written at all, as unavailable.
Outcome Failed(Result kind) {
  Outcome outcome{kind, 数据库连接1.LastFault(), 数据库连接1.LastError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  return outcome;
}

// A refusal shown before the roll-back; the transaction is still open then.
Outcome Refused(Result kind, const WhileOpen& whileOpen) {
  const Outcome outcome = Failed(kind);
  if (outcome.result != Result::Unavailable && whileOpen) whileOpen(outcome);
  return outcome;
}

// A refused commit is a failed row, whatever the engine left open.
Outcome Finish(Row& row) {
  if (row.Commit()) return {};
  Outcome outcome{Result::LedgerFailed, row.CommitFault(), row.CommitError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  return outcome;
}

Outcome LedgerFailure(Row& row, Outcome outcome) {
  row.Rollback();
  return outcome;
}

// The stock test and the decrement are one statement; only when nothing
// was lowered is the row read, to tell "no row, nothing to issue" (stored)
// from a shortage.
Outcome Outgoing(Row& row, const QString& code, qint64 quantity, const WhileOpen& whileOpen) {
  const QString bare = store::RemoveSpaces(code);
  bool lowered = false;
  if (!store::LowerLedgerRowIfCovered(bare, quantity, &lowered)) return LedgerFailure(row, Failed(Result::LedgerFailed));
  if (!lowered) {
    std::optional<store::LedgerRow> ledger;
    if (!store::ReadLedgerRow(bare, &ledger)) return Refused(Result::StockShort, whileOpen);
    if (ledger || quantity > 0) {
      const Outcome shortOutcome{Result::StockShort, store::Fault::None, {}};
      if (whileOpen) whileOpen(shortOutcome);
      return shortOutcome;
    }
  }
  return Finish(row);
}

}  // namespace

double PurchaseAmount(qint64 quantity, double price) {
  const double product = double(quantity) * price;
  return std::isfinite(product) ? store::NumberValue(store::RealText(product)) : product;
}

bool RaiseStock(const QString& code, qint64 quantity, double price) {
  const QString bare = store::RemoveSpaces(code);
  const double amount = PurchaseAmount(quantity, price);
  if (!std::isfinite(amount)) return false;
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(bare, &ledger)) return false;
  // An overflow to infinity must not reach the book.
  bool finite = true;
  if (!ledger) return store::AddLedgerRow(code, quantity, amount) && store::LedgerValuesFinite(bare, &finite) && finite;
  return store::RaiseLedgerRow(bare, quantity, amount) && store::LedgerValuesFinite(bare, &finite) && finite;
}

double UnitValue(const std::optional<store::LedgerRow>& row) {
  if (!row || row->quantity == 0) return 0;
  const double unit = row->value / double(row->quantity);
  return std::isfinite(unit) ? unit : 0;
}

Outcome Book(const store::StockIn& in, const WhileOpen& whileOpen) {
  Row row;
  if (!row.Begun()) return Failed(Result::Unavailable);
  if (!store::InsertStockIn(in)) return Refused(Result::MovementRefused, whileOpen);
  if (!RaiseStock(in.code, in.quantity, in.price)) return LedgerFailure(row, Failed(Result::LedgerFailed));
  return Finish(row);
}

Outcome Book(const store::StockOut& out, const WhileOpen& whileOpen) {
  Row row;
  if (!row.Begun()) return Failed(Result::Unavailable);
  if (!store::InsertStockOut(out)) return Refused(Result::MovementRefused, whileOpen);
  return Outgoing(row, out.code, out.quantity, whileOpen);
}

Outcome Book(store::Sale sale, const WhileOpen& whileOpen) {
  Row row;
  if (!row.Begun()) return Failed(Result::Unavailable);
  // The unit book value the rows stored before this one left, held so that
  // no other desk's booking comes between it and this sale's decrement.
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(store::RemoveSpaces(sale.code), &ledger, true))
    return Refused(Result::MovementRefused, whileOpen);
  sale.unitPrice = store::RoundTo(UnitValue(ledger), 2);
  if (!store::InsertSale(sale)) return Refused(Result::MovementRefused, whileOpen);
  return Outgoing(row, sale.code, sale.quantity, whileOpen);
}

}  // namespace booking
