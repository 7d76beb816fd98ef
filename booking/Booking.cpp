#include "booking/Booking.h"

#include <cmath>

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"

namespace booking {

namespace {

using Row = store::Transaction;

// The outcome of the last engine call, as the kind given or, when the book
// cannot be written at all, as unavailable.
Outcome Failed(store::Connection& db, Result kind) {
  Outcome outcome{kind, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  return outcome;
}

// A refusal shown before the roll-back; the transaction is still open then.
Outcome Refused(store::Connection& db, Result kind, const WhileOpen& whileOpen) {
  const Outcome outcome = Failed(db, kind);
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

// Who saved a row, from which window, and when; the entry in the log is
// written in the row's own transaction so neither is ever without the other.
void Stamp(store::Entry* entry) {
  if (!entry->by.isEmpty() && !entry->at.isValid()) entry->at = QDateTime::currentDateTime();
}

bool Logged(store::Connection& db, const store::Entry& entry, const QString& action, const QString& table,
            qint64 number, const QString& text) {
  if (entry.by.isEmpty()) return true;
  return store::AppendLog(db, {0, entry.at, entry.by, entry.window, action,
                               QStringLiteral("%1 %2").arg(table).arg(number), text});
}

QString Figure(double value) {
  return store::RealText(value);
}

using LogLine = std::function<bool()>;

Outcome Numbered(Outcome outcome, qint64 number) {
  if (outcome.result == Result::Stored) outcome.number = number;
  return outcome;
}

// The stock test and the decrement are one statement; only when nothing
// was lowered is the row read, to tell "no row, nothing to issue" (stored)
// from a shortage.
Outcome Outgoing(store::Connection& db, Row& row, const QString& code, qint64 quantity,
                 const WhileOpen& whileOpen, const LogLine& log) {
  const QString bare = store::RemoveSpaces(code);
  bool lowered = false;
  if (!store::LowerLedgerRowIfCovered(db, bare, quantity, &lowered))
    return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  if (!lowered) {
    std::optional<store::LedgerRow> ledger;
    if (!store::ReadLedgerRow(db, bare, &ledger)) return Refused(db, Result::StockShort, whileOpen);
    if (ledger || quantity > 0) {
      const Outcome shortOutcome{Result::StockShort, store::Fault::None, {}};
      if (whileOpen) whileOpen(shortOutcome);
      return shortOutcome;
    }
  }
  if (!log()) return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  return Finish(row);
}

}  // namespace

double PurchaseAmount(qint64 quantity, double price) {
  const double product = double(quantity) * price;
  return std::isfinite(product) ? store::NumberValue(store::RealText(product)) : product;
}

bool RaiseStock(store::Connection& db, const QString& code, qint64 quantity, double price) {
  const QString bare = store::RemoveSpaces(code);
  const double amount = PurchaseAmount(quantity, price);
  if (!std::isfinite(amount)) return false;
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, bare, &ledger)) return false;
  // An overflow to infinity must not reach the book.
  bool finite = true;
  if (!ledger)
    return store::AddLedgerRow(db, code, quantity, amount) && store::LedgerValuesFinite(db, bare, &finite) &&
           finite;
  return store::RaiseLedgerRow(db, bare, quantity, amount) && store::LedgerValuesFinite(db, bare, &finite) &&
         finite;
}

double UnitValue(const std::optional<store::LedgerRow>& row) {
  if (!row || row->quantity == 0) return 0;
  const double unit = row->value / double(row->quantity);
  return std::isfinite(unit) ? unit : 0;
}

namespace {

// The stock-in's row, its ledger change and its log line, in whatever
// transaction is open.
Result StockInSteps(store::Connection& db, store::StockIn in, const AlsoInRow& also, qint64* given) {
  Stamp(&in.entry);
  qint64& number = *given;
  if (!store::InsertStockIn(db, in, &number)) return Result::MovementRefused;
  if (!RaiseStock(db, in.code, in.quantity, in.price) ||
      !Logged(db, in.entry, QStringLiteral("入库"), QStringLiteral("入库记录"), number,
              QStringLiteral("%1 物品编码 %2 数量 %3 价格 %4 购进单位 %5 验收人员 %6")
                  .arg(store::DbDateTime(in.date), in.code)
                  .arg(in.quantity)
                  .arg(Figure(in.price), in.supplier, in.receiver)) ||
      (also && !also(number)))
    return Result::LedgerFailed;
  return Result::Stored;
}

}  // namespace

Outcome Book(store::Connection& db, store::StockIn in, const WhileOpen& whileOpen, const AlsoInRow& also) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  qint64 number = 0;
  switch (StockInSteps(db, std::move(in), also, &number)) {
    case Result::MovementRefused:
      return Refused(db, Result::MovementRefused, whileOpen);
    case Result::Stored:
      return Numbered(Finish(row), number);
    default:
      return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  }
}

Outcome Book(store::Connection& db, store::StockOut out, const WhileOpen& whileOpen, const AlsoInRow& also) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  Stamp(&out.entry);
  // The unit book value the goods leave at, kept so their cost is known later.
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, store::RemoveSpaces(out.code), &ledger, true))
    return Refused(db, Result::MovementRefused, whileOpen);
  out.unitValue = UnitValue(ledger);
  qint64 number = 0;
  if (!store::InsertStockOut(db, out, &number)) return Refused(db, Result::MovementRefused, whileOpen);
  return Numbered(
      Outgoing(db, row, out.code, out.quantity, whileOpen,
               [&] {
                 return (!also || also(number)) &&
                        Logged(db, out.entry, QStringLiteral("出库"), QStringLiteral("出库记录"), number,
                               QStringLiteral("%1 物品编码 %2 数量 %3 单位成本 %4 领用部门 %5 领用人员 %6")
                                   .arg(store::DbDateTime(out.date), out.code)
                                   .arg(out.quantity)
                                   .arg(Figure(out.unitValue), out.department, out.person));
               }),
      number);
}

Outcome Book(store::Connection& db, store::Sale sale, const WhileOpen& whileOpen) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  Stamp(&sale.entry);
  // The unit book value the rows stored before this one left, held so that
  // no other desk's booking comes between it and this sale's decrement.
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, store::RemoveSpaces(sale.code), &ledger, true))
    return Refused(db, Result::MovementRefused, whileOpen);
  sale.unitPrice = store::RoundTo(UnitValue(ledger), 2);
  qint64 number = 0;
  if (!store::InsertSale(db, sale, &number)) return Refused(db, Result::MovementRefused, whileOpen);
  return Numbered(Outgoing(db, row, sale.code, sale.quantity, whileOpen,
                           [&] {
                             return Logged(
                                 db, sale.entry, QStringLiteral("销售"), QStringLiteral("销售记录"), number,
                                 QStringLiteral("%1 物品编码 %2 数量 %3 物品价格 %4 销售金额 %5 销售部门 %6")
                                     .arg(store::DbDateTime(sale.date), sale.code)
                                     .arg(sale.quantity)
                                     .arg(Figure(sale.unitPrice), Figure(sale.amount), sale.department));
                           }),
                  number);
}

}  // namespace booking
