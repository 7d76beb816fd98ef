/*
 * Works out the differences shown for a count and their totals. A line with a booked movement
 * shows what was booked. A counted line shows counted less book quantity, priced at the unit book
 * value or the last purchase price. Zero differences are left out.
 */
#include "booking/CountFigures.h"

#include "booking/Booking.h"
#include "store/engine/TextForms.h"

namespace {

// Uses the same rule as posting: book value over quantity while stock is positive, else the last
// purchase price.
double BookUnit(const store::CountLine& line) {
  if (line.bookQuantity > 0) return booking::UnitValue(store::LedgerRow{line.bookQuantity, line.bookValue});
  return line.lastPrice;
}

}  // namespace

QList<CountDifference> Differences(const QList<store::CountLine>& lines) {
  QList<CountDifference> out;
  for (const store::CountLine& line : lines) {
    CountDifference d{line, 0, 0, 0};
    if (line.stockIn > 0 || line.stockOut > 0) {
      d.quantity = line.bookedQuantity;
      d.unitValue = line.bookedUnit;
    } else if (line.counted) {
      d.quantity = *line.counted - line.bookQuantity;
      d.unitValue = BookUnit(line);
    }
    if (d.quantity == 0) continue;
    // For example, -3 at 2.5 gives a value of -7.5.
    d.value = store::RoundTo(double(d.quantity) * d.unitValue, 2);
    out << d;
  }
  return out;
}

CountTotals TotalsOf(const QList<CountDifference>& differences) {
  CountTotals t;
  for (const CountDifference& d : differences) {
    if (d.quantity > 0) {
      t.surplusQuantity += d.quantity;
      t.surplusValue += d.value;
    } else {
      // Shortage totals are kept positive by subtracting the negative quantity and value.
      t.shortageQuantity -= d.quantity;
      t.shortageValue -= d.value;
    }
  }
  return t;
}
