#pragma once
// Version 3: indexes that hold every column the per-item summaries read, so
// the engine answers them from the index without touching the table.
#include <QString>
#include <QStringList>
#include <vector>

namespace store {

class Engine;

struct SummaryIndex {
  QString name, table, columns;
  bool covering;  // holds every column its summaries read
};

// What version 3 adds. Each movement table's index on item and date is
// replaced by the item's summary index.
const std::vector<SummaryIndex>& SummaryIndexes();

// The statements of the step, in either engine's dialect (both take them as
// written); they end by refreshing the tables' statistics, so the planner
// weighs the new indexes as it does the old ones.
QStringList ToVersion3(const Engine& engine);

// Version 13: on the server each movement table's date index carries the
// entry order after the date, so the detail listings (by date, then entry)
// stream straight from the index instead of being sorted again. The
// embedded engine's index already ends in the row number: nothing to do.
QStringList ToVersion13(const Engine& engine);

}  // namespace store
