#pragma once
// The counts of the store room and their lines: a count lists every item of
// the count with its book quantity and value at the start; the counted
// quantities are kept as a draft until the count is posted.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace store {

class Connection;

inline const QString kCountDraft = QStringLiteral("草稿");
inline const QString kCountPosted = QStringLiteral("已过账");

struct Count {
  qint64 number = 0;
  QDateTime started;
  QString category;  // empty: all categories
  QString state;
  QString startedBy, postedBy;
  QDateTime posted;
};

struct CountLine {
  int line = 0;
  QString code, category, name, model, unit;
  qint64 bookQuantity = 0;
  double bookValue = 0;
  std::optional<qint64> counted;
  qint64 stockIn = 0, stockOut = 0;  // the movement that booked the difference; 0: none
  double bookedUnit = 0;             // its price or unit cost
  qint64 bookedQuantity = 0;         // + into stock, - out of it
  QString note;                      // what posting did with the line
  double lastPrice = 0;              // the last purchase price of the item; 0 without one
};

// The open count, if any.
bool ReadOpenCount(Connection& db, std::optional<Count>* count);
// Every count, newest first.
bool ReadCounts(Connection& db, QList<Count>* counts);
bool ReadCount(Connection& db, qint64 number, std::optional<Count>* count);

// Inside the caller's transaction: a new draft with one line per item of the
// category (all items when empty) and its ledger figures now. Refused while
// another count is open.
bool InsertCount(Connection& db, const QDateTime& started, const QString& category, const QString& by,
                 qint64* number);
// The lines in their order, with the catalogue texts.
bool ReadCountLines(Connection& db, qint64 count, QList<CountLine>* lines);
// Writes the counted quantity of one line (null: not counted).
bool WriteCounted(Connection& db, qint64 count, int line, std::optional<qint64> counted);
// What posting did with a line.
bool WriteLinePosted(Connection& db, qint64 count, int line, qint64 stockIn, qint64 stockOut,
                     const QString& note);
bool WriteCountPosted(Connection& db, qint64 count, const QString& by, const QDateTime& at);

// The codes of the count that were booked after it began, returns too,
// leaving out the count's own bookings.
bool ReadMovedCodes(Connection& db, qint64 count, QSet<QString>* codes);
// The price of the code's last purchase that is neither a count's surplus
// nor a reversal; 0 without one.
bool ReadLastPurchasePrice(Connection& db, const QString& code, double* price);

// A filter condition for the query listings: the movement row's number is
// none a count booked. column: "入库记录.编号" or "出库记录.编号".
QString NotFromCount(const QString& column, bool stockIn);

}  // namespace store
