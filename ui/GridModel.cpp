#include "ui/GridModel.h"

namespace ui {

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return Text(index.row(), index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return HeaderText(section);
  return section + 1;
}

void GridModel::SetColumnCount(int columns) {
  if (!bulk_) beginResetModel();
  columns_ = std::max(0, columns);
  header_ = QStringList(columns_, QString());
  rows_ = 0;
  cells_.clear();
  arena_.clear();
  garbage_ = 0;
  if (!bulk_) endResetModel();
}

void GridModel::SetHeaderText(int column, const QString& text) {
  if (column < 0 || column >= columns_) return;
  header_[column] = text;
  if (!bulk_) emit headerDataChanged(Qt::Horizontal, column, column);
}

QString GridModel::HeaderText(int column) const {
  return column >= 0 && column < columns_ ? header_[column] : QString();
}

void GridModel::SetRows(int rows) {
  rows = std::max(0, rows);
  if (rows == rows_) return;
  if (rows == 0) {
    if (!bulk_) beginResetModel();
    rows_ = 0;
    cells_.clear();
    arena_.clear();
    garbage_ = 0;
    if (!bulk_) endResetModel();
    return;
  }
  if (rows < rows_) {
    if (!bulk_) beginRemoveRows({}, rows, rows_ - 1);
    cells_.resize(size_t(rows) * size_t(columns_));
    rows_ = rows;
    if (!bulk_) endRemoveRows();
  } else {
    if (!bulk_) beginInsertRows({}, rows_, rows - 1);
    cells_.resize(size_t(rows) * size_t(columns_));
    rows_ = rows;
    if (!bulk_) endInsertRows();
  }
}

int GridModel::AppendRow() {
  SetRows(rows_ + 1);
  return rows_ - 1;
}

void GridModel::RemoveRow(int row) {
  if (row < 0 || row >= rows_) return;
  if (!bulk_) beginRemoveRows({}, row, row);
  const auto first = cells_.begin() + ptrdiff_t(size_t(row) * size_t(columns_));
  for (auto it = first; it != first + columns_; ++it) garbage_ += it->length;
  cells_.erase(first, first + columns_);
  --rows_;
  if (!bulk_) endRemoveRows();
}

QString GridModel::Text(int row, int column) const { return QString::fromUtf8(TextUtf8(row, column)); }

QByteArrayView GridModel::TextUtf8(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  const Span& span = cells_[size_t(row) * size_t(columns_) + size_t(column)];
  return QByteArrayView(arena_.data() + span.offset, qsizetype(span.length));
}

void GridModel::SetText(int row, int column, const QString& text) { SetTextUtf8(row, column, text.toUtf8()); }

void GridModel::SetTextUtf8(int row, int column, QByteArrayView text) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  Span& span = cells_[size_t(row) * size_t(columns_) + size_t(column)];
  garbage_ += span.length;
  span.offset = quint32(arena_.size());
  span.length = quint32(text.size());
  arena_.insert(arena_.end(), text.data(), text.data() + text.size());
  if (garbage_ > 4096 && garbage_ > arena_.size() / 2) Compact();
  if (!bulk_) {
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }
}

void GridModel::BeginBulk() {
  if (bulk_++ == 0) beginResetModel();
}

void GridModel::EndBulk() {
  if (bulk_ > 0 && --bulk_ == 0) endResetModel();
}

void GridModel::Compact() {
  std::vector<char> fresh;
  fresh.reserve(arena_.size() - garbage_);
  for (Span& span : cells_) {
    const quint32 offset = quint32(fresh.size());
    fresh.insert(fresh.end(), arena_.begin() + span.offset, arena_.begin() + span.offset + span.length);
    span.offset = offset;
  }
  arena_.swap(fresh);
  garbage_ = 0;
}

}  // namespace ui
