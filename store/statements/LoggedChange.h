#pragma once
// A change and its 操作日志 entry, kept together or not at all.
#include <functional>

#include "store/statements/ActivityLog.h"

namespace store {

class Connection;

// Runs change and appends entry in one transaction on the program's
// connection; false, with nothing kept, when either is refused.
bool WithLog(Connection& db, const LogEntry& entry, const std::function<bool()>& change);

}  // namespace store
