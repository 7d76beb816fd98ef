#pragma once
// The spreadsheet-like grid the windows are written against. Row 0 is the
// header row and counts in RowCount(); data rows are 1 .. RowCount() - 1.
// With no fixed row (SetFixedRows(0)) every row is a data row.
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <span>
#include <vector>

#include "ui/GridModel.h"

namespace ui {

class Grid : public QTableView {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);

  // Column count, header texts and widths at once; drops every data row.
  void SetLayout(const QStringList& headers, const QList<int>& widths);
  void SetColumnCount(int columns);
  int ColumnCount() const { return model_->columnCount(); }
  // The width a window gives a column, before the grid's widening (see
  // SetWidthScale); 0 hides the column.
  void SetColumnWidthPx(int column, int width);
  // The width shown.
  int ColumnWidthPx(int column) const;
  // A grid that has grown shows every column wider by this factor (1 or more).
  void SetWidthScale(double scale);
  // The shown columns' widths before widening, added up.
  double BaseWidths() const;
  // Takes a column's shown width as its own, as after the user dragged it;
  // the width before widening, which the grid now keeps.
  double KeepShownWidth(int column);
  // Figures read right-aligned: a header that names one (see NamesFigure)
  // aligns its column right; a grid without a header row is told.
  void SetColumnAlignment(int column, Qt::Alignment alignment) { model_->SetAlignment(column, alignment); }
  Qt::Alignment ColumnAlignment(int column) const { return model_->Alignment(column); }
  void SetFixedRows(int rows);  // 0 or 1
  int FixedRows() const { return fixed_; }

  int RowCount() const { return model_->Rows() + fixed_; }
  void SetRowCount(int rows);
  int AppendRow();  // index of the new row
  int AppendRow(const QStringList& texts);
  void RemoveRow(int row);
  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  // A data cell's UTF-8 without making a QString; valid until the grid changes.
  QByteArrayView TextUtf8(int row, int column) const;
  // The fast path for big fills: UTF-8 straight from the result set.
  void SetTextUtf8(int row, int column, QByteArrayView text);
  // Faster still: a whole row at once, from the first column. Its index.
  int AppendRowUtf8(std::span<const QByteArrayView> texts);

  // A number a data row stands for (a record's key), kept out of sight;
  // 0 when none was set. Marked rows are drawn grey and show their note as
  // the tool tip. Both go with the rows when the layout or the count changes.
  void SetRowKey(int row, qint64 key);
  qint64 RowKey(int row) const;
  void MarkRow(int row, const QString& note);
  QString RowNote(int row) const;

  // The row of the cell cursor, -1 when there is none.
  int CursorRow() const;
  void SetCursorRow(int row);

  // Inside a Bulk: lets the view see the rows filled so far, once.
  void ShowRowsSoFar() { model_->ShowSoFar(); }

  // Fills many rows with one view update at the end.
  class Bulk {
   public:
    explicit Bulk(Grid* grid) : grid_(grid) { grid_->model_->BeginBulk(); }
    ~Bulk() { grid_->model_->EndBulk(); }
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    Grid* grid_;
  };

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // A cell whose text is cut off shows the whole text as a tool tip.
  bool viewportEvent(QEvent* event) override;

 signals:
  // A double-click on a data row; the handler reads CursorRow().
  void DoubleClicked(int row);

 private:
  void DropRowExtras(int fromDataRow);

  GridModel* model_;
  int fixed_ = 1;
  std::vector<qint64> keys_;   // by data row
  QHash<int, QString> notes_;  // by data row
  QList<double> base_;         // each column's width before widening; 0: not set
  double scale_ = 1;
};

}  // namespace ui
