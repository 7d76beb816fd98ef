#pragma once
#include <QString>
#include <vector>

#include "bench/Harness.h"

namespace bench {

// The statements through bare libpq on a connection of its own: every value
// sent as text for the server to read, every cell of every row read as text.
// -1, with the reason on stderr, when the server refuses one of them.
double ReplayPgMs(const QString& url, const std::vector<Statement>& statements);

}  // namespace bench
