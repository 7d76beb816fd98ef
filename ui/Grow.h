#pragma once
// Windows that grow. A window whose controls are placed at fixed places
// opens at its placed size and may then be resized and maximised, never
// smaller than that: wider, its fields and lists widen in proportion and the
// rest keep their places beside them; taller, its lists (grids, trees, text
// views) take the extra height and what lies below them moves down. Each
// user's window sizes and column widths are remembered where the program
// keeps its settings.
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace ui {

// Call once every control of the window is placed.
void LetGrow(QWidget* window);

// Where sizes and widths are kept: the program gives a reader and a writer
// of values by key ("StockInWindow/size", "StockInWindow/高级表格入库/日期").
// Without them nothing is remembered.
struct LayoutMemory {
  std::function<QVariant(const QString& key)> read;
  std::function<void(const QString& key, const QVariant& value)> write;
};
void SetLayoutMemory(LayoutMemory memory);

}  // namespace ui
