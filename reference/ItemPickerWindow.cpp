/*
 * Runs a modal picker that lists items whose names contain the typed text and hands back one code.
 * Each edit restarts a 250 ms single-shot timer whose timeout searches, and the search button and
 * Enter in the box search at once. The event filter moves Up and Down between the box and the
 * grid, and Enter in the grid confirms the cursor row. Confirm stores the code in chosen_ and in
 * the session before accepting.
 */
#include "reference/ItemPickerWindow.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QTimer>

#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemList.h"
#include "reference/ReferenceMenus.h"
#include "store/engine/TextForms.h"
#include "ui/Look.h"
#include "ui/Program.h"

ItemPickerWindow::ItemPickerWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品编码列表"));
  setFixedSize(500, 362);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 8, 20, 56, 24, QStringLiteral("物品名称"));
  编辑框物品查名 = Place<ui::EditBox>(this, QStringLiteral("编辑框物品查名"), 67, 20, 141, 28);
  按钮查询 = Place<QPushButton>(this, QStringLiteral("按钮查询"), 216, 17, 80, 32, QStringLiteral("查询"));
  按钮新增 = Place<QPushButton>(this, QStringLiteral("按钮新增"), 400, 17, 80, 32, QStringLiteral("新增"));
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 8, 56, 472, 224);
  高级表格查询编码列表 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格查询编码列表"), 12, 19, 452, 189);
  标签2 = Place<QLabel>(this, QStringLiteral("标签2"), 24, 296, 80, 24, QStringLiteral("选中物品编码"));
  编辑框选定编码 = Place<ui::EditBox>(this, QStringLiteral("编辑框选定编码"), 112, 292, 152, 28);
  // The code box is read-only, so a code reaches it only from a grid row.
  编辑框选定编码->SetMode(ui::EditBox::Mode::ReadOnly);
  按钮确定 =
      Place<QPushButton>(this, QStringLiteral("按钮确定"), 272, 288, 80, 32, QStringLiteral("确定并返回"));
  按钮退出 =
      Place<QPushButton>(this, QStringLiteral("按钮退出"), 384, 288, 80, 32, QStringLiteral("退出窗口"));

  SetupItemListGrid(this, 高级表格查询编码列表);

  connect(按钮查询, &QPushButton::clicked, this, &ItemPickerWindow::Search);
  // Enter searches from the search box only; no button of the picker takes it.
  connect(编辑框物品查名, &QLineEdit::returnPressed, this, &ItemPickerWindow::Search);
  connect(按钮新增, &QPushButton::clicked, this, &ItemPickerWindow::AddItem);
  connect(按钮确定, &QPushButton::clicked, this, &ItemPickerWindow::Confirm);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
  connect(高级表格查询编码列表, &ui::Grid::DoubleClicked, this, &ItemPickerWindow::GridDoubleClicked);
  listings::AddGridMenu(this);

  // The list follows the typing once the user pauses, so a long list never
  // holds up the next key.
  typingPause_ = new QTimer(this);
  typingPause_->setSingleShot(true);
  typingPause_->setInterval(250);
  connect(typingPause_, &QTimer::timeout, this, &ItemPickerWindow::Search);
  // textEdited fires only for user edits, so a programmatic setText on the box starts no search.
  connect(编辑框物品查名, &QLineEdit::textEdited, typingPause_, qOverload<>(&QTimer::start));
  // Both filters are needed: the box's filter handles Up and Down, and the grid's filter handles
  // Enter and Up from the top row.
  编辑框物品查名->installEventFilter(this);
  高级表格查询编码列表->installEventFilter(this);
  编辑框物品查名->setFocus();
}

bool ItemPickerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // A key pressed with any modifier is passed on untouched, so shortcuts and Shift selection
  // behave as usual.
  if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return QDialog::eventFilter(watched, event);
  if (watched == 编辑框物品查名 && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
    EnterList();
    return true;
  }
  if (watched == 高级表格查询编码列表) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      PickCursorRow();
      return true;
    }
    // Up from the first item goes back to the typing.
    if (key->key() == Qt::Key_Up && 高级表格查询编码列表->CursorRow() <= 1) {
      编辑框物品查名->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ItemPickerWindow::EnterList() {
  // Typing not yet searched is searched first, so the list shows what the box says.
  if (typingPause_->isActive()) {
    typingPause_->stop();
    Search();
  }
  ui::Grid* grid = 高级表格查询编码列表;
  // A row count of 1 means only the header is shown, so focus stays in the box.
  if (grid->RowCount() <= 1) return;
  // A cursor on the header or on no row is moved to the first data row.
  if (grid->CursorRow() < 1) grid->SetCursorRow(1);
  grid->setFocus(Qt::OtherFocusReason);
}

// Enter in the list: the highlighted item, handed back as "确定并返回" would.
void ItemPickerWindow::PickCursorRow() {
  const int row = 高级表格查询编码列表->CursorRow();
  // The range check keeps the header row and an out-of-range cursor from confirming a code.
  if (row < 1 || row >= 高级表格查询编码列表->RowCount()) return;
  编辑框选定编码->setText(高级表格查询编码列表->Text(row, 1));
  Confirm();
}

void ItemPickerWindow::Search() {
  // Stopping the timer means a button or Enter search is not repeated when the pause would have
  // ended.
  typingPause_->stop();
  const QString text = store::RemoveSpaces(编辑框物品查名->text());
  FillItemListGrid(session_.Book(), 高级表格查询编码列表, store::ItemsWhere::NameContains, text);
}

void ItemPickerWindow::GridDoubleClicked(int) {
  const int row = 高级表格查询编码列表->CursorRow();
  if (row < 1 || row >= 高级表格查询编码列表->RowCount()) return;  // not on a data row
  // A double click only fills the code box; confirming still needs the button or Enter.
  编辑框选定编码->setText(高级表格查询编码列表->Text(row, 1));
}

void ItemPickerWindow::Confirm() {
  chosen_ = 编辑框选定编码->text();
  // An empty code box still yields an empty chosen_, and PickItemCode returns that rather than the
  // remembered code.
  session_.remembered.pickedItemCode = *chosen_;
  accept();
}

void ItemPickerWindow::AddItem() {
  ItemCatalogueWindow catalogue(session_, this);
  ui::RunModal(catalogue);
}

QString PickItemCode(QWidget* parent, Session& session) {
  ItemPickerWindow picker(session, parent);
  ui::RunModal(picker);
  // Chosen() is unset only when Confirm never ran, for example after the exit button or closing
  // the window.
  return picker.Chosen().value_or(session.remembered.pickedItemCode);
}
