#pragma once
// What an import checks its lines against and what an export writes out,
// each read in one pass; the rows themselves are stored with the named
// statements of store/Reference.h and the booking layer.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace store {

class Connection;

// The book as an import sees it.
struct ImportFacts {
  QSet<QString> codes;                  // 物品编码
  QSet<QString> people;                 // 常用人员
  QSet<QString> ledgerCodes;            // codes with a 库存记录 row
  QHash<QString, QSet<QString>> lists;  // the four lists by table name
};
// False when a read was refused; facts then hold what was read.
bool ReadImportFacts(Connection& db, ImportFacts* facts);

// One 库存记录 row, for the export of the stock as the next book's opening.
struct LedgerLine {
  QString code;
  qint64 quantity = 0;
  double value = 0;
};
// Rows with something on hand, in code order.
bool ReadLedgerLines(Connection& db, QList<LedgerLine>* lines);

}  // namespace store
