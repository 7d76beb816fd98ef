#pragma once
// The 采购单 a buyer takes to the suppliers: one for each supplier among
// the lines, each with its items, amounts and total, the total of them all
// at the end.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "ui/GridPrint.h"

namespace ui {

struct PurchaseLine {
  QString supplier;  // empty when the item was never bought
  QString code, name, model, unit;
  qint64 quantity = 0;
  QString price;                 // as the listing shows it; empty when unknown
  std::optional<double> amount;  // none when the price is unknown
};

// The suppliers in the order of their names, those without one last; each
// begins a page of its own. The organisation's name, when there is one, heads each.
PrintJob PurchaseOrderJob(const QList<PurchaseLine>& lines, const QString& organisation, const QDate& day);

}  // namespace ui
