#pragma once
#include <memory>

#include "bench/Cases.h"

namespace bench {

// The online copy of the large book through the program's engine, against
// the bare engine's one backup call into a new file.
std::unique_ptr<Scenario> MakeCopyScenario(store::Connection& book);
// "开始备份" pressed in the backup window: the copy and its check, against
// the bare backup call, integrity check and row counts.
std::unique_ptr<Scenario> MakeBackupWindowScenario(store::Connection& book);
// "开始备份" on a server book, against a bare pg_dump -Fc of its database.
std::unique_ptr<Scenario> MakeServerBackupScenario(store::Connection& book);

}  // namespace bench
