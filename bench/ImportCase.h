#pragma once
#include <memory>

#include "bench/Cases.h"

namespace bench {

// 10,000 items read from a CSV file, checked and stored in one go through
// the import window into a new book, against the same rows inserted bare.
std::unique_ptr<Scenario> MakeImportScenario(store::Connection& book);

}  // namespace bench
