/*
 * Shows a QTreeWidget as a flat list with single selection. SetLayout fixes the columns and
 * records which ones hold figures, and AppendRow right-aligns those cells as each row is added.
 */
#include "ui/ReportList.h"

#include <QHeaderView>

#include "ui/GridModel.h"
#include "ui/Look.h"

namespace ui {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAlternatingRowColors(true);
  QPalette colours = palette();
  colours.setColor(QPalette::AlternateBase, kGridAlternate);
  setPalette(colours);
  header()->setStretchLastSection(false);
  // Narrow columns keep the width they are given; the style's minimum would
  // widen them past the list and bring up a scroll bar.
  header()->setMinimumSectionSize(0);
  // Clearing the selection emits nothing; only a row that is actually selected is reported.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    const int row = SelectedRow();
    if (row >= 0) emit RowSelected(row);
  });
}

void ReportList::SetLayout(const QStringList& headers, const QList<int>& widths) {
  setColumnCount(int(headers.size()));
  setHeaderLabels(headers);
  for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
  // Call this before appending rows. Alignment is set on each item as it is appended, so rows
  // already in the list keep their old alignment.
  figures_.clear();
  for (int c = 0; c < headers.size(); ++c)
    if (NamesFigure(headers[c])) figures_ << c;
}

void ReportList::AppendRow(const QStringList& texts) {
  auto* item = new QTreeWidgetItem(texts);
  for (int c : std::as_const(figures_)) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  addTopLevelItem(item);
}

void ReportList::ClearRows() {
  clear();
}

QString ReportList::Text(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->text(column) : QString();
}

int ReportList::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // With single selection at most one item is selected, so its top-level index is the row.
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportList::SelectRow(int row) {
  QTreeWidgetItem* item = topLevelItem(row);
  // A row out of range, such as -1, leaves nothing selected.
  if (!item) {
    clearSelection();
    return;
  }
  setCurrentItem(item);
  item->setSelected(true);
}

}  // namespace ui
