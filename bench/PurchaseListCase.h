#pragma once
#include <vector>

#include "bench/Cases.h"

namespace bench {

// 采购建议 for every item of the large book, filled through its window
// against its one statement through the bare engine.
void AddPurchaseListCase(std::vector<Case>& cases);

}  // namespace bench
