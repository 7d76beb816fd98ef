/*
 * Runs a change and its log entry in one transaction, rolling back both when either is refused.
 */
#include "store/statements/LoggedChange.h"

#include "store/book/Database.h"

namespace store {

bool WithLog(Connection& db, const LogEntry& entry, const std::function<bool()>& change) {
  Transaction row(db);
  if (!row.Begun()) return false;
  if (!change() || !AppendLog(db, entry)) {
    row.Rollback();
    return false;
  }
  return row.Commit();
}

}  // namespace store
