/*
 * Builds the Table that export, copy and print read, as a view over the live grid. It keeps only
 * column and row indices and reads texts from the grid on each call, so the grid must not change
 * while a Table is in use.
 */
#include "ui/GridListing.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "ui/Grid.h"

namespace ui {

Table::Table(const Grid* grid, const Listing& listing, bool selectedOnly)
    : grid_(grid), caption_(listing.caption), made_(QDateTime::currentDateTime()) {
  if (listing.filters) filters_ = listing.filters();
  for (int c = 0; c < grid->ColumnCount(); ++c) {
    // Columns of width 0 or less are hidden and left out; types_ stays parallel to columns_.
    if (grid->ColumnWidthPx(c) <= 0) continue;
    columns_ << c;
    types_ << listing.types.value(grid->Text(0, c));
  }
  if (!grid->FixedRows())  // no header row: every column is text
    for (ColumnType& type : types_) type = {};
  if (selectedOnly) {
    rows_ = SelectedGridRows(grid);
    // An empty selection leaves selection_ false, so Rows and Cell fall back to all data rows.
    selection_ = !rows_.isEmpty();
  }
  // The totals are of all rows, so they go with all rows only.
  if (!selection_ && listing.totals && listing.totals->RowCount() > 0) totals_ = listing.totals;
}

QList<int> SelectedGridRows(const Grid* grid) {
  QList<int> rows;
  if (!grid->selectionModel()) return rows;
  for (const QItemSelectionRange& range : grid->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows << row + grid->FixedRows();
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QString Table::FilterLine() const {
  return QStringLiteral("条件：") + (filters_.isEmpty() ? QStringLiteral("全部") : filters_) +
         QStringLiteral("    制表时间：") + made_.toString(QStringLiteral("yyyy年M月d日 HH:mm"));
}

QString Table::Header(int column) const {
  return grid_->FixedRows() ? grid_->Text(0, columns_[column]) : QString();
}

int Table::WidthPx(int column) const {
  return grid_->ColumnWidthPx(columns_[column]);
}

qint64 Table::Rows() const {
  return selection_ ? rows_.size() : grid_->RowCount() - grid_->FixedRows();
}

QByteArrayView Table::Cell(qint64 row, int column) const {
  const int gridRow = selection_ ? rows_[int(row)] : int(row) + grid_->FixedRows();
  return grid_->TextUtf8(gridRow, columns_[column]);
}

QByteArrayView Table::Total(int column) const {
  return totals_ ? totals_->TextUtf8(0, columns_[column]) : QByteArrayView();
}

}  // namespace ui
