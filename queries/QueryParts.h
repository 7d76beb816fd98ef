#pragma once
// What the query windows share: the optional filter conditions with their
// bound values, the grid layouts the radio buttons switch between, the fill
// loop over the shared result set and the item picker hand-over.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "store/engine/Record.h"

class QAbstractButton;
class QLineEdit;
class QWidget;
class Session;

namespace store {
class Connection;
enum class Movement;
}  // namespace store
namespace ui {
class Grid;
}

namespace queries {

// The columns a listing's totals row adds up: the amounts always, the
// quantity only when every row has the same unit (-1: none); the average,
// when the layout has one, is the first amount over the quantity, on the
// same condition.
struct TotalColumns {
  int unit = 5;
  int quantity = -1;
  QList<int> amounts;
  int average = -1;
};

struct GridLayout {
  QStringList headers;
  QList<int> widths;
  TotalColumns totals;
};

// The header row of the layout and no data rows.
void ApplyLayout(ui::Grid* grid, const GridLayout& layout);

// Makes `totals` the totals row of `listing`: one row of its own right under
// the listing, so it is never counted, chosen or sorted with the listing's
// rows, with no header, focus or scroll bars, its columns as wide and as
// aligned as the listing's and scrolled with them. The listing's menu
// exports it when told of it (ui::Listing::totals).
void FollowColumns(ui::Grid* listing, ui::Grid* totals);
// The layout for the listing and its columns for the totals, whose label
// (cell 0) stays while the figures go with the old layout.
void ShowLayout(ui::Grid* listing, ui::Grid* totals, const GridLayout& layout);
// The totals' figures emptied; the label stays.
void ClearTotals(ui::Grid* totals);
// The label and the totals of the listing's rows as they are shown.
void WriteTotals(const ui::Grid* listing, ui::Grid* totals, const QString& label,
                 const TotalColumns& columns);

// One listed row while its writer makes it. Its texts are gathered here and
// go into the grid in one piece once the writer is done, one call per row
// rather than one per cell. A text set here must live until then: the
// record's own, this row's number buffer, or a text the row keeps.
class RowTexts {
 public:
  explicit RowTexts(ui::Grid* grid);
  ui::Grid* Grid() const { return grid_; }
  // The grid row this one becomes.
  int Index() const { return index_; }
  // Outside the grid's columns does nothing.
  void Set(int column, QByteArrayView text) {
    if (column >= 0 && size_t(column) < cells_.size()) cells_[size_t(column)] = text;
  }
  void SetText(int column, const QString& text);
  // Room for one number's text in this column.
  char* Buffer(int column);

  // For the fill: a new, empty row, and its texts once written.
  void Begin(int index);
  std::span<const QByteArrayView> Cells() const { return cells_; }

 private:
  ui::Grid* grid_;
  int index_ = 0;
  std::vector<QByteArrayView> cells_;
  std::vector<std::array<char, 32>> buffers_;
  std::vector<QByteArray> kept_;
};

// Writes one row's cells from the current record. field holds the indexes
// of the named fields, looked up once per query; number counts rows from 1.
using RowWriter =
    std::function<void(RowTexts& row, const store::Record& record, const QList<int>& field, int number)>;
// A store listing, handing its rows to the visitor.
using Listing = std::function<bool(const store::RecordVisitor& visit)>;

// Appends one grid row per record of the listing, in the order they come,
// straight into the grid: the listing is held once, in the grid.
void FillRows(ui::Grid* grid, const Listing& listing, const QStringList& fieldNames,
              const RowWriter& writeRow);

// A field's text copied into a cell as it stands.
inline void CopyText(RowTexts& row, int column, const store::Record& record, int field) {
  row.Set(column, record.Utf8(field));
}

// Real text and integer text written straight into a cell.
void WriteReal(RowTexts& row, int column, double value);
void WriteInteger(RowTexts& row, int column, qint64 value);
void WriteReal(ui::Grid* grid, int row, int column, double value);

// The date part of a date-time field, as the detail grids show it.
void WriteDateOnly(RowTexts& row, int column, const store::Record& record, int field);

// The trail fields of a detail listing, to append to a window's field names.
const QStringList& TrailFields();
// Keeps the row's number with the grid row, and marks a return's own row
// with what it returns and why; first is the index in field of the first
// trail field. A return's row keeps no number.
void WriteTrail(RowTexts& row, const store::Record& record, const QList<int>& field, int first);
// Once a detail listing is in: marks its reversed rows and its reversals
// with who, when and why, and a row with returns against it with how many.
void MarkReversals(ui::Grid* grid, store::Connection& db, store::Movement movement);

// A summary row's start: the running number and the five catalogue texts
// the summary statements put at positions 0 to 4.
void WriteSummaryHead(RowTexts& row, const store::Record& record, int number);

// total / quantity rounded to 2 decimals as real text; empty when the
// quantity is 0, so a row never shows inf or nan.
QString AverageText(double total, double quantity);

// Sum of the number values of one column's cells over the data rows.
double ColumnTotal(const ui::Grid* grid, int column);

// Opens the item picker above parent and, once it closes, writes the
// handed-over code into box. The filter's check box is left as it is.
void PickItemCodeInto(QWidget* parent, Session& session, QLineEdit* box);

// Ctrl+Enter presses the window's "查询", F9 its picker button.
void AddQueryKeys(QWidget* window, QAbstractButton* query, QAbstractButton* pick);

}  // namespace queries
