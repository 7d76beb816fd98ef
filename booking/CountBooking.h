#pragma once
// A count of the store room through the booking layer: starting it, keeping
// the counted quantities, and posting its differences, each difference as a
// movement of its own transaction with its entry in the 操作日志.
#include <QList>
#include <QString>
#include <optional>

#include "booking/Booking.h"
#include "store/statements/Movements.h"

namespace store {
class Connection;
}

namespace booking {

inline const QString kSurplus = QStringLiteral("盘盈");
inline const QString kShortage = QStringLiteral("盘亏");
inline const QString kMovedNote = QStringLiteral("盘点开始后有出入库");

// A new count of the category (all when empty), logged; false when refused
// (also while another count is open).
bool StartCount(store::Connection& db, const QString& category, const store::Entry& entry, qint64* number);

// The counted quantities of a draft, line by line, in one transaction.
struct Counted {
  int line = 0;
  std::optional<qint64> quantity;
};
bool KeepCounted(store::Connection& db, qint64 count, const QList<Counted>& lines);

// What posting does with items booked after the count began.
enum class MovedItems {
  TakeCount,  // the counted quantity is what is on hand now
  Leave,      // not posted; the line says why
};

struct BookedLine {
  int line = 0;
  QString code;
  qint64 difference = 0;  // + surplus, - shortage
  double unitValue = 0;
  qint64 number = 0;  // the movement's 编号
};

struct CountPosting {
  QList<BookedLine> booked;  // in this run
  bool posted = false;       // the count is closed
  QString stoppedAt;         // the code whose booking was refused
  Outcome stop;              // why
};

// Books what is still unbooked of the count and, when every line is done,
// closes it. A refused booking stops the run: what was booked stays booked,
// the count stays open and a later run carries on from there.
CountPosting PostCount(store::Connection& db, qint64 count, const store::Entry& entry, MovedItems moved);

}  // namespace booking
