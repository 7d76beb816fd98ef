#pragma once
// What a window tells the export, copy and print machinery about a grid's
// listing, and the table they all read: the visible columns, the rows (all
// data rows or the selected ones) and the totals row.
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ui {

class Grid;

enum class ColumnKind { Text, Integer, Real, Date };

struct ColumnType {
  ColumnKind kind = ColumnKind::Text;
  int decimals = -1;  // Real: fixed decimals in the sheet; -1 as the value needs
};

inline ColumnType IntegerColumn() {
  return {ColumnKind::Integer, 0};
}
inline ColumnType RealColumn(int decimals) {
  return {ColumnKind::Real, decimals};
}
inline ColumnType DateColumn() {
  return {ColumnKind::Date, -1};
}

struct Listing {
  QString caption;
  // The conditions that produced the rows, in words; empty when none.
  std::function<QString()> filters;
  // A one-row grid of totals under the listing, same columns; may be null.
  const Grid* totals = nullptr;
  // Types by header text; a header not named here is text. Keyed by text
  // because the query windows switch layouts under one grid.
  QHash<QString, ColumnType> types;
};

// The data rows (as the grid counts them) with any selected cell, in order.
QList<int> SelectedGridRows(const Grid* grid);

// Progress of long work: rows done of total; false means the user cancelled.
using Progress = std::function<bool(qint64 done, qint64 total)>;

class Table {
 public:
  // All data rows, or only the selected ones when selectedOnly (all of them
  // when none is selected).
  Table(const Grid* grid, const Listing& listing, bool selectedOnly = false);

  const QString& Caption() const { return caption_; }
  const QString& Filters() const { return filters_; }
  const QDateTime& Made() const { return made_; }
  // "条件：…    制表时间：…", the line under the title.
  QString FilterLine() const;

  int Columns() const { return int(columns_.size()); }
  QString Header(int column) const;
  ColumnType Type(int column) const { return types_[column]; }
  int WidthPx(int column) const;

  qint64 Rows() const;
  QByteArrayView Cell(qint64 row, int column) const;
  bool HasTotals() const { return totals_ != nullptr; }
  QByteArrayView Total(int column) const;

 private:
  const Grid* grid_;
  const Grid* totals_ = nullptr;
  QString caption_;
  QString filters_;
  QDateTime made_;
  QList<int> columns_;  // grid columns, hidden ones left out
  QList<ColumnType> types_;
  QList<int> rows_;  // grid rows when a selection is taken
  bool selection_ = false;
};

}  // namespace ui
