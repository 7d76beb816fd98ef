#pragma once
// One column of a grid the user types into, the rest read-only: the cell
// editor takes what `accepts` allows, Enter stores the text and moves down
// the column to the next row's cell.
#include <QObject>
#include <functional>

namespace ui {

class Grid;
class ColumnProxy;

class EditableColumn : public QObject {
  Q_OBJECT
 public:
  // accepts sees the typed text (empty included); changed hears the grid
  // row whose cell was stored.
  EditableColumn(Grid* grid, int column, std::function<bool(const QString&)> accepts,
                 std::function<void(int row)> changed);
  void SetEditable(bool editable);
  bool Editable() const;
  int Column() const { return column_; }
  // Opens the editor on the cell of a data row.
  void EditRow(int row);

 private:
  Grid* grid_;
  int column_;
  ColumnProxy* proxy_;
};

}  // namespace ui
