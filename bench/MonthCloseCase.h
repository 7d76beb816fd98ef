#pragma once
// Month close on the large book: closing one month, and the stock flow of
// the month after a closed one against the same report from every movement.
#include <QString>

namespace bench {

// Prints the two rows of the table; false when a goal was missed or a step failed.
bool RunMonthCloseCases(const QString& book, int runs);

}  // namespace bench
