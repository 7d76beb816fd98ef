#pragma once
// The differences of a count as the windows and the sheet show them: before
// posting, counted less book at the unit value the posting would take
// (the last purchase price when nothing was on hand); after, what was booked.
#include <QList>

#include "store/statements/Stocktake.h"

struct CountDifference {
  store::CountLine line;
  qint64 quantity = 0;  // + surplus, - shortage
  double unitValue = 0;
  double value = 0;
};

struct CountTotals {
  qint64 surplusQuantity = 0, shortageQuantity = 0;
  double surplusValue = 0, shortageValue = 0;
};

// Only the lines whose count differs from the book, in line order;
// uncounted lines are left out.
QList<CountDifference> Differences(const QList<store::CountLine>& lines);
CountTotals TotalsOf(const QList<CountDifference>& differences);
