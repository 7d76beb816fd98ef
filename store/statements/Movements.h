#pragma once
// The movement tables and the stock ledger as named statements: what a
// booking stores, read and written with typed values. No rule lives here;
// the booking layer decides what to store.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace store {

class Connection;

// Who saved a movement, from which window, and when (stamped at the save);
// a movement without a user is stored without a trail (tools, conversions).
// key is the row's identity, made by the desk before the row is sent: a row
// of a key already stored is not stored again. 0: none.
struct Entry {
  QString by;
  QString window;
  QDateTime at;
  qint64 key = 0;
};

// A reversal names the number of the row it undoes and why.
struct Reversal {
  qint64 of = 0;  // 0: not a reversal
  QString reason;
};

struct StockIn {
  QDateTime date;
  QString supplier;
  QString code;
  double price = 0;
  qint64 quantity = 0;
  QString receiver;
  Entry entry{};
  Reversal reversal{};
};

struct StockOut {
  QDateTime date;
  QString code;
  qint64 quantity = 0;
  QString department;
  QString person;
  double unitValue = 0;  // the unit book value it left stock at; set when booked
  Entry entry{};
  Reversal reversal{};
};

struct Sale {
  QDateTime date;
  QString code;
  qint64 quantity = 0;
  double unitPrice = 0;  // the unit book value when sold, to 2 decimals
  double amount = 0;
  QString department;
  Entry entry{};
  Reversal reversal{};
};

// Each stores one movement row and gives its number; a row whose key is
// already stored stores nothing and gives 0.
bool InsertStockIn(Connection& db, const StockIn& row, qint64* number);
bool InsertStockOut(Connection& db, const StockOut& row, qint64* number);
bool InsertSale(Connection& db, const Sale& row, qint64* number);
// The number of the row of that key in the table, 0 when none is stored.
bool FindKeyedRow(Connection& db, const QString& table, qint64 key, qint64* number);

struct LedgerRow {
  qint64 quantity = 0;
  double value = 0;
};

// The ledger row of a code (the last one read where there are several);
// false when the read itself failed, so "no row" is never a guess. Held, no
// other desk changes it until the transaction ends.
bool ReadLedgerRow(Connection& db, const QString& code, std::optional<LedgerRow>* row, bool hold = false);
// The first purchase of a code: makes its row, or adds to the row another
// desk made meanwhile, in one statement, so two desks make one row.
bool AddLedgerRow(Connection& db, const QString& code, qint64 quantity, double value);
bool RaiseLedgerRow(Connection& db, const QString& code, qint64 quantity, double amount);
// Lowers quantity and value at the unit book value the row had before the
// statement (with nothing on hand the value part is 0), only where the row
// holds at least quantity; *lowered tells whether it did. Test and change
// are one statement, so two desks can never both take the last units.
bool LowerLedgerRowIfCovered(Connection& db, const QString& code, qint64 quantity, bool* lowered);
// Every value of the code's ledger rows is a finite number.
bool LedgerValuesFinite(Connection& db, const QString& code, bool* finite);
bool DeleteEmptyLedgerRows(Connection& db);

// A ledger row below zero in quantity, or in value by more than a rounding,
// as a book from before the rule may still hold; the book refuses any new one.
struct LedgerBreach {
  QString code, name;
  qint64 quantity = 0;
  double value = 0;
};
bool ReadLedgerBreaches(Connection& db, QList<LedgerBreach>* breaches);

// A ledger row joined with its catalogue entry, as the stock grids show it.
struct ItemStock {
  QString code, category, name, model, unit;
  qint64 quantity = 0;
  double value = 0;
};
QList<ItemStock> ItemStockOf(Connection& db, const QString& code);

}  // namespace store
