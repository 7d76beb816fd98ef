/*
 * Makes one grid column editable by putting a QIdentityProxyModel between the grid's own model and
 * the view. The proxy flags that column editable and fills the editor from the shown text.
 * Accepted, trimmed text is written back through Grid::SetText. A delegate on the column opens a
 * right-aligned line editor whose Enter key stores the text and moves down. The view counts data
 * rows only, so the proxy and EditRow add or subtract Grid::FixedRows to speak the grid's row
 * numbers. The constructor wraps whatever model the grid holds when it runs.
 */
#include "ui/EditableColumn.h"

#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "ui/Grid.h"

namespace ui {

// The grid's own model stays as it is; the view sees it through this proxy,
// which opens one column for editing and writes through the grid.
class ColumnProxy : public QIdentityProxyModel {
 public:
  ColumnProxy(Grid* grid, int column, std::function<bool(const QString&)> accepts,
              std::function<void(int)> changed)
      : QIdentityProxyModel(grid),
        grid_(grid),
        column_(column),
        accepts_(std::move(accepts)),
        changed_(std::move(changed)) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Only the chosen column gains ItemIsEditable, and only while editable_ is set; every other
    // flag is the grid model's own.
    if (editable_ && index.column() == column_) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Asking for EditRole yields the display text, so the editor opens on exactly what the cell
    // shows.
    return QIdentityProxyModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!editable_ || role != Qt::EditRole || index.column() != column_) return false;
    // The text is trimmed before both the check and the store. A refused text returns false and
    // the cell keeps its old text.
    const QString text = value.toString().trimmed();
    if (!accepts_(text)) return false;
    // View row 4 is grid row 5 when the grid has its header row.
    const int row = index.row() + grid_->FixedRows();
    // Storing equal text is skipped and still reports success, so changed_ hears only real
    // changes.
    if (grid_->Text(row, column_) == text) return true;
    grid_->SetText(row, column_, text);
    if (changed_) changed_(row);
    return true;
  }

  // Public so that EditableColumn can switch editing on and off through the proxy pointer.
  bool editable_ = true;

 private:
  Grid* grid_;
  int column_;
  std::function<bool(const QString&)> accepts_;
  std::function<void(int)> changed_;
};

namespace {

class EnterMovesDown : public QStyledItemDelegate {
 public:
  EnterMovesDown(Grid* grid, std::function<bool(const QString&)> accepts)
      : QStyledItemDelegate(grid), grid_(grid), accepts_(std::move(accepts)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Every cell of the column gets a plain line edit, right-aligned, whatever the cell holds.
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("单元格编辑框"));
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return editor;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter and Return are taken over. Refused text swallows the key and leaves the editor open.
      // Accepted text is committed and the editor closed. If the cell below exists, it becomes
      // current and opens. At the last row the editor just closes.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Text the column does not take stays in the editor to be put right.
        if (!accepts_(editor->text().trimmed())) return true;
        // The edited cell's index is taken before the editor closes, so the next row is found from
        // it.
        const QModelIndex at = grid_->currentIndex();
        emit commitData(editor);
        // NoHint keeps the view from moving by itself; the move below is the only one.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next = at.sibling(at.row() + 1, at.column());
        if (next.isValid()) {
          grid_->setCurrentIndex(next);
          grid_->edit(next);
        }
        return true;
      }
    }
    // Other keys, Escape and Tab among them, behave as in any item delegate.
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  Grid* grid_;
  std::function<bool(const QString&)> accepts_;
};

}  // namespace

EditableColumn::EditableColumn(Grid* grid, int column, std::function<bool(const QString&)> accepts,
                               std::function<void(int row)> changed)
    : QObject(grid), grid_(grid), column_(column) {
  proxy_ = new ColumnProxy(grid, column, accepts, std::move(changed));
  QAbstractItemModel* source = grid->model();
  proxy_->setSourceModel(source);
  // From here the grid's model() is the proxy, and indexes from the view are proxy indexes.
  grid->setModel(proxy_);
  // This column now draws through EnterMovesDown instead of the grid's own delegate.
  grid->setItemDelegateForColumn(column, new EnterMovesDown(grid, accepts));
  // Any key may start editing, yet only the proxy's editable column opens an editor.
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void EditableColumn::SetEditable(bool editable) {
  proxy_->editable_ = editable;
}

bool EditableColumn::Editable() const {
  return proxy_->editable_;
}

void EditableColumn::EditRow(int row) {
  // EditRow takes a grid row. A header row or a row past the data gives an invalid index and
  // nothing opens.
  const QModelIndex at = proxy_->index(row - grid_->FixedRows(), column_);
  if (!at.isValid()) return;
  grid_->setCurrentIndex(at);
  grid_->edit(at);
}

}  // namespace ui
