#pragma once
// Storing a checked import file in one transaction, and writing each kind
// back out in the layout an import reads.
#include <QList>
#include <QPair>
#include <QString>

#include "booking/ImportPlan.h"

namespace store {
class Connection;
}

namespace importing {

struct Stored {
  bool stored = false;
  QString problem;                   // why nothing was stored
  QList<QPair<QString, int>> added;  // rows added, by table, in the order stored
  int skipped = 0;                   // refused lines left out
};

// Everything or nothing: the lines, the missing list entries when the plan
// takes them, opening stock as stock-ins from "期初" through the booking
// layer, and one 操作日志 entry naming the file and the counts. Refused
// lines stop the import unless skipRefused.
Stored Store(store::Connection& db, const Plan& plan, const QString& fileName, const QString& user,
             bool skipRefused);

// The counts as the user reads them: "物品编码 3 行，物品类别 1 行".
QString CountsText(const QList<QPair<QString, int>>& added);

// The kind's rows as an import file: header and rows in entry order, UTF-8
// with a byte-order mark. Empty on success, else the problem.
QString Export(store::Connection& db, Kind kind, const QString& path);

}  // namespace importing
