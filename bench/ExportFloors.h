#pragma once
// The floors of the export cases: the same cells from a ready array,
// written by bare libxlsxwriter (constant-memory mode) and bare fwrite.
#include <QString>
#include <memory>

namespace ui {
class Table;
}

namespace bench {

class ReadyCells;

// Untimed: the table's cells typed and laid out as the floors want them.
std::shared_ptr<const ReadyCells> MakeReadyCells(const ui::Table& table);
double XlsxFloorMs(const ReadyCells& cells, const QString& path);
double CsvFloorMs(const ReadyCells& cells, const QString& path);

// Memory the process holds now and the most it held since the last reset.
long CurrentRssKb();
long PeakSinceResetKb();
void ResetPeak();

}  // namespace bench
