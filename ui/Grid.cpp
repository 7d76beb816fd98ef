/*
 * A table view over a GridModel, with at most one fixed row: the horizontal header, counted as
 * grid row 0 when fixed_ is 1. Row numbers in the public methods are grid rows, and each subtracts
 * fixed_ before reaching the model. Beside the model the grid keeps a key per data row and notes
 * that grey a row and become its tooltip. Both are indexed by data row and cut or shifted as rows
 * go. Column widths are held as base widths times scale_, so SetWidthScale widens every shown
 * column at once.
 */
#include "ui/Grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cmath>

#include "ui/Look.h"

namespace ui {

namespace {

// Marked rows in grey, however the style draws the rest.
class MarkedRows : public QStyledItemDelegate {
 public:
  MarkedRows(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // index.row() is a data row; adding FixedRows gives the grid row that RowNote subtracts again.
    if (!grid_->RowNote(index.row() + grid_->FixedRows()).isEmpty()) {
      option->palette.setColor(QPalette::Text, Qt::gray);
      option->palette.setColor(QPalette::HighlightedText, Qt::lightGray);
    }
  }

 private:
  Grid* grid_;
};

}  // namespace

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  setModel(model_);
  // The grid starts read-only; EditableColumn widens the edit triggers for its column.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::AlternateBase, kGridAlternate);
  setPalette(colours);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  // A minimum of zero lets a column shrink freely; a base width of zero or less hides the column
  // instead.
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  setItemDelegate(new MarkedRows(this));
  connect(this, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { emit DoubleClicked(index.row() + fixed_); });
}

void Grid::SetLayout(const QStringList& headers, const QList<int>& widths) {
  // A new layout drops every row key and note before the columns change.
  DropRowExtras(0);
  SetColumnCount(int(headers.size()));
  for (int c = 0; c < headers.size(); ++c) {
    model_->SetHeaderText(c, headers[c]);
    // A column without a given width gets a base width of 70 px.
    SetColumnWidthPx(c, c < widths.size() ? widths[c] : 70);
  }
}

void Grid::SetColumnCount(int columns) {
  model_->SetColumnCount(columns);
  // Zero base widths mean unknown; SetWidthScale and BaseWidths then take the shown width divided
  // by scale_.
  base_ = QList<double>(model_->columnCount(), 0);
  // The header is shown only when the grid has its fixed row.
  horizontalHeader()->setVisible(fixed_ > 0);
}

void Grid::SetColumnWidthPx(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  if (base_.size() != ColumnCount()) base_.resize(ColumnCount(), 0);
  base_[column] = std::max(0, width);
  setColumnHidden(column, width <= 0);
  // Shown width is the base times the scale, rounded: 70 at scale 1.25 is 87.5, shown as 88.
  if (width > 0) setColumnWidth(column, int(std::lround(width * scale_)));
}

void Grid::SetWidthScale(double scale) {
  // Scales below 1 are raised to 1. Unknown bases are recovered from the old scale: 100 px shown
  // at 1.25 is base 80, so at 1.5 it becomes 120.
  scale = std::max(1.0, scale);
  if (scale == scale_) return;
  if (base_.size() != ColumnCount()) base_.resize(ColumnCount(), 0);
  for (int c = 0; c < ColumnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    if (base_[c] <= 0) base_[c] = columnWidth(c) / scale_;
    setColumnWidth(c, int(std::lround(base_[c] * scale)));
  }
  scale_ = scale;
}

double Grid::BaseWidths() const {
  double sum = 0;
  for (int c = 0; c < ColumnCount(); ++c)
    if (!isColumnHidden(c)) sum += c < base_.size() && base_[c] > 0 ? base_[c] : columnWidth(c) / scale_;
  return sum;
}

// Records the width now shown, for example after a drag, as the column's base, so a later rescale
// keeps it.
double Grid::KeepShownWidth(int column) {
  if (column < 0 || column >= ColumnCount()) return 0;
  if (base_.size() != ColumnCount()) base_.resize(ColumnCount(), 0);
  base_[column] = columnWidth(column) / scale_;
  return base_[column];
}

int Grid::ColumnWidthPx(int column) const {
  return isColumnHidden(column) ? 0 : columnWidth(column);
}

void Grid::SetFixedRows(int rows) {
  const int keep = RowCount();
  // Any positive count means one fixed row. Keys and notes are dropped because every data-row
  // number moves when the header row comes or goes.
  fixed_ = rows > 0 ? 1 : 0;
  DropRowExtras(0);
  horizontalHeader()->setVisible(fixed_ > 0);
  model_->SetRows(std::max(0, keep - fixed_));
}

void Grid::SetRowCount(int rows) {
  // Keys and notes past the new last data row are dropped with the rows.
  DropRowExtras(std::max(0, rows - fixed_));
  model_->SetRows(std::max(0, rows - fixed_));
}

void Grid::DropRowExtras(int fromDataRow) {
  if (size_t(fromDataRow) < keys_.size()) keys_.resize(size_t(fromDataRow));
  for (auto it = notes_.begin(); it != notes_.end();)
    it = it.key() >= fromDataRow ? notes_.erase(it) : std::next(it);
}

void Grid::SetRowKey(int row, qint64 key) {
  const int data = row - fixed_;
  if (data < 0) return;
  // A listing keys its rows as they arrive: growing by one is the usual case.
  if (keys_.size() == size_t(data)) {
    keys_.push_back(key);
    return;
  }
  if (keys_.size() < size_t(data)) keys_.resize(size_t(data) + 1, 0);
  keys_[size_t(data)] = key;
}

qint64 Grid::RowKey(int row) const {
  const int data = row - fixed_;
  return data >= 0 && size_t(data) < keys_.size() ? keys_[size_t(data)] : 0;
}

void Grid::MarkRow(int row, const QString& note) {
  if (row < fixed_) return;
  // An empty note unmarks the row. The viewport is repainted either way so the grey follows at
  // once.
  if (note.isEmpty())
    notes_.remove(row - fixed_);
  else
    notes_.insert(row - fixed_, note);
  viewport()->update();
}

QString Grid::RowNote(int row) const {
  return notes_.value(row - fixed_);
}

int Grid::AppendRow() {
  return model_->AppendRow() + fixed_;
}

int Grid::AppendRow(const QStringList& texts) {
  const int row = model_->AppendRow();
  // Texts past the model's columns are handed to the model's SetText as they are.
  for (int c = 0; c < texts.size(); ++c) model_->SetText(row, c, texts[c]);
  return row + fixed_;
}

int Grid::AppendRowUtf8(std::span<const QByteArrayView> texts) {
  return model_->AppendRowUtf8(texts) + fixed_;
}

void Grid::RemoveRow(int row) {
  if (row < fixed_) return;
  const int data = row - fixed_;
  if (size_t(data) < keys_.size()) keys_.erase(keys_.begin() + data);
  QHash<int, QString> notes;
  for (auto it = notes_.cbegin(); it != notes_.cend(); ++it)
    if (it.key() != data) notes.insert(it.key() > data ? it.key() - 1 : it.key(), it.value());
  notes_.swap(notes);
  model_->RemoveRow(data);
}

QString Grid::Text(int row, int column) const {
  // With a fixed row, grid row 0 reads the header text of the column.
  if (fixed_ && row == 0) return model_->HeaderText(column);
  return model_->Text(row - fixed_, column);
}

void Grid::SetText(int row, int column, const QString& text) {
  if (fixed_ && row == 0)
    model_->SetHeaderText(column, text);
  else
    model_->SetText(row - fixed_, column, text);
}

void Grid::focusInEvent(QFocusEvent* event) {
  // Gaining focus alone does not put the cursor on a row; a click or a key does.
  const bool hadCursor = currentIndex().isValid();
  QTableView::focusInEvent(event);
  // QTableView may set a current cell on focus. That cell is cleared again when there was none
  // before, without touching the selection.
  if (!hadCursor && currentIndex().isValid())
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

bool Grid::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  // index.row() here is already a data row, the key notes_ uses.
  const QString note = index.isValid() ? notes_.value(index.row()) : QString();
  if (!note.isEmpty()) {
    QToolTip::showText(help->globalPos(), note, viewport(), visualRect(index));
    return true;
  }
  const QString text = index.isValid() ? model_->Text(index.row(), index.column()) : QString();
  // The cell's text area is the column less the style's margins on both sides.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // A note wins over the text. The text is shown only when it is wider than the cell's text area.
  // Otherwise the tip is hidden and the event ignored, yet still reported as handled.
  if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > columnWidth(index.column()) - 2 * margin) {
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

QByteArrayView Grid::TextUtf8(int row, int column) const {
  // The header row has no stored UTF-8 text, so an empty view is returned.
  if (fixed_ && row == 0) return {};
  return model_->TextUtf8(row - fixed_, column);
}

void Grid::SetTextUtf8(int row, int column, QByteArrayView text) {
  if (fixed_ && row == 0)
    model_->SetHeaderText(column, QString::fromUtf8(text));
  else
    model_->SetTextUtf8(row - fixed_, column, text);
}

int Grid::CursorRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + fixed_ : -1;
}

void Grid::SetCursorRow(int row) {
  // A row outside the data rows clears the cursor rather than clamping.
  if (row < fixed_ || row >= RowCount()) {
    setCurrentIndex({});
    return;
  }
  int column = 0;
  while (column < ColumnCount() - 1 && isColumnHidden(column)) ++column;
  setCurrentIndex(model()->index(row - fixed_, column));
}

}  // namespace ui
