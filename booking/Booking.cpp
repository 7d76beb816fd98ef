#include "booking/Booking.h"

#include <QRandomGenerator>
#include <QThread>
#include <cmath>

#include "booking/MonthClose.h"
#include "store/book/Database.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/MonthClose.h"

namespace booking {

namespace {

using Row = store::Transaction;

constexpr int kReconnectTries = 3;
constexpr unsigned long kReconnectPauseMs = 1000;

// The outcome of the last engine call, as the kind given or, when the book
// cannot be written at all, as unavailable. Taken before the row's guard
// rolls back, so the engine's words are the refusal's own.
Outcome Failed(store::Connection& db, Result kind) {
  Outcome outcome{kind, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(outcome.fault))
    outcome.result = Result::Unavailable;
  else if (outcome.fault == store::Fault::Refused)
    store::IsClosedMonthRefusal(db, outcome.engineText, &outcome.closedMonth);
  return outcome;
}

Outcome LedgerFailure(Row& row, Outcome outcome) {
  row.Rollback();
  return outcome;
}

// A refused commit is a failed row, whatever the engine left open.
Outcome Finish(store::Connection& db, Row& row, const QString& table, qint64 key, qint64 number) {
  if (row.Commit()) return {Result::Stored, store::Fault::None, {}, number};
  Outcome outcome{Result::LedgerFailed, row.CommitFault(), row.CommitError()};
  if (outcome.fault == store::Fault::Unreachable && row.Outermost())
    return AskAfterLostCommit(db, table, key, outcome);
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  return outcome;
}

// A row of this key is in the book already: nothing is stored again.
Outcome Already(store::Connection& db, Row& row, const QString& table, qint64 key) {
  qint64 number = 0;
  if (!store::FindKeyedRow(db, table, key, &number))
    return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  row.Rollback();
  return {Result::AlreadyStored, store::Fault::None, {}, number};
}

// Who saved a row, from which window, and when; the entry in the log is
// written in the row's own transaction so neither is ever without the other.
void Stamp(store::Entry* entry) {
  if (!entry->by.isEmpty() && !entry->at.isValid()) entry->at = QDateTime::currentDateTime();
  if (entry->key == 0) entry->key = NewRowKey();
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

Outcome Short(qint64 needed, const std::optional<store::LedgerRow>& ledger) {
  Outcome outcome{Result::StockShort, store::Fault::None, {}};
  outcome.needed = needed;
  outcome.onHand = ledger ? ledger->quantity : 0;
  return outcome;
}

const QString kStockInTable = QStringLiteral("入库记录");
const QString kStockOutTable = QStringLiteral("出库记录");
const QString kSaleTable = QStringLiteral("销售记录");

// The stock test and the decrement are one statement; only when nothing
// was lowered is the row read, to tell "no row, nothing to issue" (stored)
// from a shortage. A shortage rolls the row back before it is told.
Outcome Outgoing(store::Connection& db, Row& row, const QString& table, const store::Entry& entry,
                 qint64 number, const QString& code, qint64 quantity, const LogLine& log) {
  if (number == 0) return Already(db, row, table, entry.key);
  const QString bare = store::RemoveSpaces(code);
  bool lowered = false;
  if (!store::LowerLedgerRowIfCovered(db, bare, quantity, &lowered))
    return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  if (!lowered) {
    std::optional<store::LedgerRow> ledger;
    if (!store::ReadLedgerRow(db, bare, &ledger)) return LedgerFailure(row, Failed(db, Result::StockShort));
    if (ledger || quantity > 0) return LedgerFailure(row, Short(quantity, ledger));
  }
  if (!log()) return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  return Finish(db, row, table, entry.key, number);
}

}  // namespace

// The book may have stored the row or not: the desk connects anew and asks
// by the row's key, so the answer is the book's, never a guess.
Outcome AskAfterLostCommit(store::Connection& db, const QString& table, qint64 key, Outcome lost) {
  lost.result = Result::Unsure;
  // A server that is being restarted takes a moment to answer again.
  bool back = false;
  for (int tries = 0; tries < kReconnectTries && !back; ++tries) {
    if (tries > 0) QThread::msleep(kReconnectPauseMs);
    back = db.Reconnect();
  }
  qint64 number = 0;
  if (!back || !store::FindKeyedRow(db, table, key, &number)) return lost;
  lost.askedAfterLoss = true;
  if (number > 0) return {Result::Stored, store::Fault::None, {}, number, true};
  lost.result = Result::Unavailable;
  return lost;
}

QString Reason(const Outcome& outcome) {
  switch (outcome.result) {
    case Result::Stored:
    case Result::AlreadyStored:
      return {};
    case Result::StockShort:
      // A negative stock-in may be short of value with the quantity on hand.
      if (outcome.onHand >= outcome.needed) return QStringLiteral("库存金额不足");
      return QStringLiteral("库存不足（需要 %1，库存 %2）").arg(outcome.needed).arg(outcome.onHand);
    case Result::MovementRefused:
      if (outcome.closedMonth.isValid())
        return QStringLiteral("日期所在的月份已结账（已结账至%1），不能再登记")
            .arg(MonthName(outcome.closedMonth));
      return QStringLiteral("账本拒绝保存这一行");
    case Result::LedgerFailed:
      return QStringLiteral("库存未能更新，这一行已全部回滚");
    case Result::Unsure:
      return QStringLiteral("与服务器的连接中断，无法确认是否已保存");
    case Result::Unavailable:
      break;
  }
  return store::FaultText(outcome.fault);
}

QString Unwritable(store::Fault fault, const QString& again) {
  const QString what = Reason({Result::Unavailable, fault, {}});
  switch (fault) {
    case store::Fault::Busy:
      return QStringLiteral("%1，请稍后再%2。").arg(what, again);
    case store::Fault::ReadOnly:
      return QStringLiteral("%1，请让管理员给予写入权限后再%2。").arg(what, again);
    case store::Fault::Full:
      return QStringLiteral("%1，请清理磁盘空间后再%2。").arg(what, again);
    case store::Fault::Closed:
      return QStringLiteral("%1，请重新启动本程序后再%2。").arg(what, again);
    case store::Fault::Unreachable:
      return QStringLiteral("%1，请检查网络连接和服务器是否在运行，然后再%2。").arg(what, again);
    default:
      return QStringLiteral("%1，请检查磁盘后再%2。").arg(what, again);
  }
}

qint64 NewRowKey() {
  // 63 random bits: positive, and never 0, which means "none".
  qint64 key = 0;
  while (key == 0) key = qint64(QRandomGenerator::system()->generate64() >> 1);
  return key;
}

double PurchaseAmount(qint64 quantity, double price) {
  const double product = double(quantity) * price;
  return std::isfinite(product) ? store::NumberValue(store::RealText(product)) : product;
}

double IssueValue(qint64 quantity, double unit) {
  return double(quantity) * unit;
}

bool RaiseStock(store::Connection& db, const QString& code, qint64 quantity, double price) {
  return RaiseStockByValue(db, code, quantity, PurchaseAmount(quantity, price));
}

bool RaiseStockByValue(store::Connection& db, const QString& code, qint64 quantity, double amount) {
  const QString bare = store::RemoveSpaces(code);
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

bool Covers(const std::optional<store::LedgerRow>& ledger, qint64 quantity, double amount) {
  return ledger && ledger->quantity >= quantity && store::RoundTo(ledger->value - amount, 2) >= 0;
}

double UnitValue(const std::optional<store::LedgerRow>& row) {
  if (!row || row->quantity == 0) return 0;
  const double unit = row->value / double(row->quantity);
  return std::isfinite(unit) ? unit : 0;
}

namespace {

// The stock-in's row, its ledger change and its log line, in whatever
// transaction is open. A negative stock-in takes goods out: the ledger row
// is held and must cover it, as an issue's must.
Result StockInSteps(store::Connection& db, store::StockIn& in, const AlsoInRow& also, qint64* given,
                    Outcome* shortage) {
  Stamp(&in.entry);
  qint64& number = *given;
  if (in.quantity < 0) {
    std::optional<store::LedgerRow> ledger;
    if (!store::ReadLedgerRow(db, store::RemoveSpaces(in.code), &ledger, true)) return Result::LedgerFailed;
    if (!Covers(ledger, -in.quantity, -PurchaseAmount(in.quantity, in.price))) {
      *shortage = Short(-in.quantity, ledger);
      return Result::StockShort;
    }
  }
  if (!store::InsertStockIn(db, in, &number)) return Result::MovementRefused;
  if (number == 0) return Result::AlreadyStored;
  if (!RaiseStock(db, in.code, in.quantity, in.price) ||
      !Logged(db, in.entry, QStringLiteral("入库"), kStockInTable, number,
              QStringLiteral("%1 物品编码 %2 数量 %3 价格 %4 购进单位 %5 验收人员 %6")
                  .arg(store::DbDateTime(in.date), in.code)
                  .arg(in.quantity)
                  .arg(Figure(in.price), in.supplier, in.receiver)) ||
      (also && !also(number)))
    return Result::LedgerFailed;
  return Result::Stored;
}

}  // namespace

Outcome Book(store::Connection& db, store::StockIn in, const AlsoInRow& also) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  qint64 number = 0;
  Outcome shortage;
  switch (StockInSteps(db, in, also, &number, &shortage)) {
    case Result::MovementRefused:
      return LedgerFailure(row, Failed(db, Result::MovementRefused));
    case Result::StockShort:
      return LedgerFailure(row, shortage);
    case Result::AlreadyStored:
      return Already(db, row, kStockInTable, in.entry.key);
    case Result::Stored:
      return Finish(db, row, kStockInTable, in.entry.key, number);
    default:
      return LedgerFailure(row, Failed(db, Result::LedgerFailed));
  }
}

Outcome Book(store::Connection& db, store::StockOut out, const AlsoInRow& also) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  Stamp(&out.entry);
  // The unit book value the goods leave at, kept so their cost is known
  // later; the row is held from here, so no other desk comes between.
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, store::RemoveSpaces(out.code), &ledger, true))
    return LedgerFailure(row, Failed(db, Result::MovementRefused));
  out.unitValue = UnitValue(ledger);
  qint64 number = 0;
  if (!store::InsertStockOut(db, out, &number))
    return LedgerFailure(row, Failed(db, Result::MovementRefused));
  return Outgoing(db, row, kStockOutTable, out.entry, number, out.code, out.quantity, [&] {
    return (!also || also(number)) &&
           Logged(db, out.entry, QStringLiteral("出库"), kStockOutTable, number,
                  QStringLiteral("%1 物品编码 %2 数量 %3 单位成本 %4 领用部门 %5 领用人员 %6")
                      .arg(store::DbDateTime(out.date), out.code)
                      .arg(out.quantity)
                      .arg(Figure(out.unitValue), out.department, out.person));
  });
}

Outcome Book(store::Connection& db, store::Sale sale) {
  Row row(db);
  if (!row.Begun()) return Failed(db, Result::Unavailable);
  Stamp(&sale.entry);
  // The unit book value the rows stored before this one left, held so that
  // no other desk's booking comes between it and this sale's decrement.
  std::optional<store::LedgerRow> ledger;
  if (!store::ReadLedgerRow(db, store::RemoveSpaces(sale.code), &ledger, true))
    return LedgerFailure(row, Failed(db, Result::MovementRefused));
  sale.unitPrice = store::RoundTo(UnitValue(ledger), 2);
  qint64 number = 0;
  if (!store::InsertSale(db, sale, &number)) return LedgerFailure(row, Failed(db, Result::MovementRefused));
  return Outgoing(db, row, kSaleTable, sale.entry, number, sale.code, sale.quantity, [&] {
    return Logged(db, sale.entry, QStringLiteral("销售"), kSaleTable, number,
                  QStringLiteral("%1 物品编码 %2 数量 %3 物品价格 %4 销售金额 %5 销售部门 %6")
                      .arg(store::DbDateTime(sale.date), sale.code)
                      .arg(sale.quantity)
                      .arg(Figure(sale.unitPrice), Figure(sale.amount), sale.department));
  });
}

}  // namespace booking
