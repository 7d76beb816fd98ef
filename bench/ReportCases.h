#pragma once
#include <vector>

#include "bench/Cases.h"

namespace bench {

// The statistics reports, each filled through its window; the floor is the
// report's one statement through the bare engine.
void AddReportCases(std::vector<Case>& cases);

}  // namespace bench
