#pragma once
// Booking a stock-in, a stock-out or a sale: the movement row and its
// ledger change in one transaction, returning what happened. No window, no
// message, no text parsing: the caller hands typed values and decides what
// the user reads.
#include <QDate>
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
  StockShort,       // not enough on hand: a stock-out, a sale, or a negative stock-in
  LedgerFailed,     // the ledger change or the commit was refused
  Unavailable,      // the book cannot be written just now (busy, full, gone, ...)
  AlreadyStored,    // a row of the same key is in the book already; nothing stored now
  Unsure,           // the connection broke during the commit and the book could not be asked
};

struct Outcome {
  Result result = Result::Stored;
  store::Fault fault = store::Fault::None;
  QString engineText{};  // for the log
  qint64 number = 0;     // the stored row's 编号 (Stored, AlreadyStored)
  // The commit's answer was lost and the book, asked again, said.
  bool askedAfterLoss = false;
  // StockShort: the quantity the row would take out and what the ledger held.
  qint64 needed = 0;
  qint64 onHand = 0;
  // MovementRefused for a row dated in a closed month: the last closed month.
  QDate closedMonth{};
};

// Why a row was not stored, in a few words for the user: the shortage with
// its figures, the book's refusal, or what kept the book from being written.
// Empty for a stored row.
QString Reason(const Outcome& outcome);
// For a fault that keeps the whole book from being written or read (busy,
// read-only, full, closed, a server gone, a disk error): what happened and
// what to do before trying again, again naming the work ("导入").
QString Unwritable(store::Fault fault, const QString& again);

// Work that belongs in the row's own transaction, run once the row, the
// ledger and the log are written, with the row's number; false rolls the
// whole row back.
using AlsoInRow = std::function<bool(qint64 number)>;

// A movement whose entry names a user gets the time of the save and an
// entry in the 操作日志, both in the row's transaction. Inside a caller's
// transaction the row joins it, and a failed row makes the whole fail.
// Every outcome comes after the row's transaction has ended: nothing is
// held while the caller tells the user. A row without a key gets one.
Outcome Book(store::Connection& db, store::StockIn in, const AlsoInRow& also = {});
// The unit book value the goods leave at is read here, inside the transaction.
Outcome Book(store::Connection& db, store::StockOut out, const AlsoInRow& also = {});
// The sale's unit price is read here, inside its transaction.
Outcome Book(store::Connection& db, store::Sale sale);

// A new key for a row, made before the row is sent.
qint64 NewRowKey();
// The connection broke while a row's commit was on its way (lost tells
// how): connects anew and asks the book for the row of that key in table.
// Stored with its number, Unavailable when it is not in, Unsure when the
// book cannot be asked.
Outcome AskAfterLostCommit(store::Connection& db, const QString& table, qint64 key, Outcome lost);

// The ledger arithmetic, in one place.
// A purchase adds quantity × price, kept to the 13 significant digits the
// amount is written with.
double PurchaseAmount(qint64 quantity, double price);
// What an issue of quantity at that unit value takes out of the ledger:
// the product the ledger's own statement makes, unrounded, so that giving
// it back restores the value the issue took.
double IssueValue(qint64 quantity, double unit);
// One purchase into the ledger, inside the caller's transaction: raises
// the row of the code (spaces removed) or, at the first purchase, makes it
// under the code as it stands. False when refused or when the value would
// stop being a finite number.
bool RaiseStock(store::Connection& db, const QString& code, qint64 quantity, double price);
// The same with the value given outright.
bool RaiseStockByValue(store::Connection& db, const QString& code, qint64 quantity, double amount);
// The row holds at least quantity, and its value less amount stays at or
// above zero to the cent: taking them out leaves no negative stock.
bool Covers(const std::optional<store::LedgerRow>& ledger, qint64 quantity, double amount);
// Value ÷ quantity; 0 with nothing on hand or without a ledger row.
double UnitValue(const std::optional<store::LedgerRow>& row);

}  // namespace booking
