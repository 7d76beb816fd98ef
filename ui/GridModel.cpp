/*
 * Shows a CellStore's UTF-8 texts to Qt views as a flat table, and keeps one header text and one
 * alignment per column beside the store. Each mutator changes the store and, outside a bulk fill,
 * sends the matching insert, remove, reset or change signals. BeginBulk and EndBulk nest through a
 * counter and wrap a fill in a single model reset. ShowSoFar may end that reset early, so that
 * rowCount reports only the rows present at that moment. EndBulk then runs a second reset to show
 * the rest.
 */
#include "ui/GridModel.h"

#include <algorithm>

namespace ui {

namespace {
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kFigure = Qt::AlignRight | Qt::AlignVCenter;
}  // namespace

// True when the header ends with any of the listed endings, and SetHeaderText then right-aligns
// the column. Only the end of the header is tested, so a header that contains an ending anywhere
// else stays left-aligned.
bool NamesFigure(const QString& header) {
  static const QStringList endings{QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("价格"),
                                   QStringLiteral("单价"), QStringLiteral("成本"), QStringLiteral("毛利"),
                                   QStringLiteral("估算"), QStringLiteral("价值"), QStringLiteral("行数"),
                                   QStringLiteral("序号"), QStringLiteral("行号"), QStringLiteral("已批未发"),
                                   QStringLiteral("单数")};
  for (const QString& ending : endings)
    if (header.endsWith(ending)) return true;
  return false;
}

int GridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // After ShowSoFar the view was told about shown_ rows, and rows appended since then were never
  // announced. Reporting them before EndBulk's reset would contradict the view. The min also
  // covers rows removed in the meantime.
  return shownEarly_ ? std::min(shown_, cells_.Rows()) : cells_.Rows();
}
int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cells_.Columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Alignment comes back as an int, the form views read for this role.
  if (role == Qt::TextAlignmentRole) return int(Alignment(index.column()));
  if (role != Qt::DisplayRole) return {};
  return Text(index.row(), index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return HeaderText(section);
  // Row headers count from 1, so section 0 reads 1.
  return section + 1;
}

void GridModel::SetColumnCount(int columns) {
  if (!bulk_) beginResetModel();
  cells_.Reset(columns);
  // Header texts and alignments are sized from the store's own column count, so they always match
  // it. Every column starts with an empty header and left alignment.
  header_ = QStringList(cells_.Columns(), QString());
  alignments_ = QList<Qt::Alignment>(cells_.Columns(), kText);
  if (!bulk_) endResetModel();
}

void GridModel::SetHeaderText(int column, const QString& text) {
  if (column < 0 || column >= cells_.Columns()) return;
  header_[column] = text;
  if (!bulk_) emit headerDataChanged(Qt::Horizontal, column, column);
  // This runs after the header signal and replaces any alignment set earlier, so a window's own
  // alignment must be set after its header text.
  SetAlignment(column, NamesFigure(text) ? kFigure : kText);
}

QString GridModel::HeaderText(int column) const {
  return column >= 0 && column < cells_.Columns() ? header_[column] : QString();
}

void GridModel::SetAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= cells_.Columns() || alignments_[column] == alignment) return;
  alignments_[column] = alignment;
  // The signal is sent only when rows exist, because an empty table has no last-row index for the
  // range.
  if (!bulk_ && cells_.Rows() > 0)
    emit dataChanged(index(0, column), index(cells_.Rows() - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment GridModel::Alignment(int column) const {
  return column >= 0 && column < cells_.Columns() ? alignments_[column] : kText;
}

void GridModel::SetRows(int rows) {
  rows = std::max(0, rows);
  const int before = cells_.Rows();
  // A negative request was clamped to 0 above, and an equal count changes nothing and sends
  // nothing.
  if (rows == before) return;
  // Example: from 5 rows, SetRows(3) removes rows 3..4 and SetRows(8) inserts rows 5..7. Going to
  // 0 uses a reset instead.
  if (rows == 0) {
    if (!bulk_) beginResetModel();
    cells_.SetRows(0);
    if (!bulk_) endResetModel();
  } else if (rows < before) {
    if (!bulk_) beginRemoveRows({}, rows, before - 1);
    cells_.SetRows(rows);
    if (!bulk_) endRemoveRows();
  } else {
    if (!bulk_) beginInsertRows({}, before, rows - 1);
    cells_.SetRows(rows);
    if (!bulk_) endInsertRows();
  }
}

int GridModel::AppendRow() {
  SetRows(cells_.Rows() + 1);
  return cells_.Rows() - 1;
}

int GridModel::AppendRowUtf8(std::span<const QByteArrayView> texts) {
  // The index the new row will take, read before the store grows.
  const int row = cells_.Rows();
  if (!bulk_) beginInsertRows({}, row, row);
  cells_.AppendRow(texts);
  if (!bulk_) endInsertRows();
  return row;
}

void GridModel::RemoveRow(int row) {
  if (row < 0 || row >= cells_.Rows()) return;
  if (!bulk_) beginRemoveRows({}, row, row);
  cells_.RemoveRow(row);
  if (!bulk_) endRemoveRows();
}

QString GridModel::Text(int row, int column) const {
  return QString::fromUtf8(TextUtf8(row, column));
}

QByteArrayView GridModel::TextUtf8(int row, int column) const {
  return cells_.Text(row, column);
}

void GridModel::SetText(int row, int column, const QString& text) {
  SetTextUtf8(row, column, text.toUtf8());
}

void GridModel::SetTextUtf8(int row, int column, QByteArrayView text) {
  // A cell outside the table is ignored without any signal.
  if (row < 0 || row >= cells_.Rows() || column < 0 || column >= cells_.Columns()) return;
  cells_.SetText(row, column, text);
  if (!bulk_) {
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }
}

void GridModel::BeginBulk() {
  // Only the outermost call begins the reset; nested calls only count.
  if (bulk_++ == 0) beginResetModel();
}

void GridModel::EndBulk() {
  // A stray EndBulk at depth 0 does nothing, and inner EndBulk calls only count down.
  if (bulk_ == 0 || --bulk_ > 0) return;
  // Rows shown early may have changed since: one reset shows the whole.
  if (shownEarly_) {
    // ShowSoFar already ended the first reset, so a new one must begin before the endResetModel
    // below.
    beginResetModel();
    shownEarly_ = false;
  }
  endResetModel();
}

void GridModel::ShowSoFar() {
  // Works only inside a fill and only once per fill; shownEarly_ stays set until EndBulk clears
  // it.
  if (bulk_ == 0 || shownEarly_) return;
  shown_ = cells_.Rows();
  shownEarly_ = true;
  // Ends the reset that BeginBulk began. bulk_ stays above zero, so later appends still send
  // nothing until EndBulk.
  endResetModel();
}

}  // namespace ui
