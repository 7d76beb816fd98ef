#pragma once
// Paints the text of chosen grid rows in a colour of its own, asked row by
// row as the rows are painted, so a refill needs no bookkeeping.
#include <QColor>
#include <functional>

namespace ui {

class Grid;

// marked gets grid rows as the grid counts them (data rows from 1).
void MarkRows(Grid* grid, std::function<bool(int row)> marked, const QColor& colour);

}  // namespace ui
