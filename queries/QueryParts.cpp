#include "queries/QueryParts.h"

#include <QLineEdit>
#include <cmath>

#include "reference/ItemPickerWindow.h"
#include "store/Database.h"
#include "store/TextForms.h"
#include "ui/Grid.h"
#include "ui/Program.h"

namespace queries {

void QueryFilter::Equals(bool ticked, const QString& column, const QString& value) {
  if (!ticked) return;
  text_ += QStringLiteral(" and ") + column + QStringLiteral("=?");
  values_ << value;
}

void QueryFilter::DayRange(bool ticked, const QString& column, const QDate& start, const QDate& end) {
  if (!ticked) return;
  text_ += QStringLiteral(" and ") + column + QStringLiteral(" between ? and ?");
  values_ << store::DayStart(start) << store::DayEnd(end);
}

void ApplyLayout(ui::Grid* grid, const GridLayout& layout) { grid->SetLayout(layout.headers, layout.widths); }

void FillRows(ui::Grid* grid, const QString& sql, const QVariantList& values,
              const QStringList& fieldNames, const RowMaker& makeRow) {
  auto& record = store::记录集1;
  record.Open(sql, values);
  QList<int> field;
  field.reserve(fieldNames.size());
  for (const QString& name : fieldNames) field << record.FieldIndex(name);
  ui::Grid::Bulk bulk(grid);
  int number = 0;
  for (record.MoveFirst(); !record.Eof(); record.MoveNext()) grid->AppendRow(makeRow(record, field, ++number));
  record.Close();
}

QStringList SummaryHead(const store::ResultSet& record, int number) {
  return {QString::number(number), record.Text(0), record.Text(1), record.Text(2), record.Text(3),
          record.Text(4)};
}

QString AverageText(double total, double quantity) {
  if (quantity == 0) return {};
  const double average = store::RoundTo(total / quantity, 2);
  return std::isfinite(average) ? store::RealText(average) : QString();
}

double ColumnTotal(const ui::Grid* grid, int column) {
  double total = 0;
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
    total += store::NumberValue(grid->Text(row, column));
  return total;
}

void PickItemCodeInto(QWidget* parent, QLineEdit* box) {
  ItemPickerWindow picker(parent);
  ui::RunModal(picker);
  box->setText(PickedItemCode);
}

}  // namespace queries
