/*
 * MarkRows replaces the grid's item delegate with one that asks marked about each row as it is
 * painted, and recolours that row's text when the answer is yes.
 */
#include "ui/RowMark.h"

#include <QStyledItemDelegate>

#include "ui/Grid.h"

namespace ui {

namespace {

class MarkDelegate : public QStyledItemDelegate {
 public:
  MarkDelegate(Grid* grid, std::function<bool(int)> marked, const QColor& colour)
      : QStyledItemDelegate(grid), grid_(grid), marked_(std::move(marked)), colour_(colour) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The model row plus the grid's fixed rows gives the row in the grid's own numbering.
    if (!marked_(index.row() + grid_->FixedRows())) return;
    option->palette.setColor(QPalette::Text, colour_);
    // Highlighted text gets the colour too, so a selected marked row keeps it.
    option->palette.setColor(QPalette::HighlightedText, colour_);
  }

 private:
  Grid* grid_;
  std::function<bool(int)> marked_;
  QColor colour_;
};

}  // namespace

void MarkRows(Grid* grid, std::function<bool(int row)> marked, const QColor& colour) {
  grid->setItemDelegate(new MarkDelegate(grid, std::move(marked), colour));
}

}  // namespace ui
