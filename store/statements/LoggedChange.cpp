#include "store/statements/LoggedChange.h"

#include "store/book/Database.h"

namespace store {

bool WithLog(const LogEntry& entry, const std::function<bool()>& change) {
  Transaction row;
  if (!row.Begun()) return false;
  if (!change() || !AppendLog(entry)) {
    row.Rollback();
    return false;
  }
  return row.Commit();
}

}  // namespace store
