#pragma once
// The 盘点表 the counters take to the shelves and sign: the count's heading,
// the items in rows with the columns the window chose (an empty column to
// write the counted quantity in), a closing line and the signature lines.
#include <QList>
#include <QStringList>

#include "ui/GridPrint.h"

struct CountSheet {
  QString heading;       // the count's number, start and category
  QStringList headers;   // 序号 first
  QList<double> shares;  // of the page width, one per header
  QList<int> rightAligned;
  QList<QStringList> rows;
  QString closing;  // after the last row (totals); may be empty
};

ui::PrintJob CountSheetJob(const CountSheet& sheet);
