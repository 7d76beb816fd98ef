#pragma once
// What a whole detail listing is held to: its plain statement (no row
// numbers, no reversal marks) through the bare engine, every cell read as
// text, row by row as the program reads.
#include <QString>

namespace bench {

// The plain statement of a "… detail all" case; empty for any other case.
QString PlainDetailStatement(const QString& caseName);

// Through the SQLite C API, or bare libpq in single-row mode for a server
// address. -1, with the reason on stderr, when it cannot run.
double PlainListingMs(const QString& book, const QString& sql);

}  // namespace bench
