/*
 * Keeps the item catalogue: a category tree and a list grid for browsing, and edit fields that
 * stay locked until 添加 or 修改 opens them. Both buttons take two presses: the first relabels to 保存
 * and opens the fields, and the second checks and writes. A double-click loads a grid row into the
 * fields and stores its code in session_.remembered.itemCode. 修改 and 删除 act on that code only
 * while the grid's current row still shows it. Each write runs inside store::WithLog with a
 * change-log entry and covers the item, its minimum stock and its order multiple. ShowMinimums
 * fills the minimum column after every listing.
 */
#include "reference/ItemCatalogueWindow.h"

#include <QEvent>

#include "reference/ChangeLog.h"
#include "reference/ItemList.h"
#include "reference/ReferenceMenus.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/LowStock.h"
#include "store/statements/PurchaseList.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"

using store::RemoveSpaces;

namespace {

const QString kAdd = QStringLiteral("添加");
const QString kChange = QStringLiteral("修改");
const QString kSave = QStringLiteral("保存");
const QString kDoubleClickFirst = QStringLiteral("修改或删除前，必须双击要处理的记录。");

// Accepts only the ASCII digits 0–9, so full-width digits and spaces fail: "0102" passes, "01 02"
// does not. Empty text passes.
bool AsciiDigitsOnly(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// One line of the item for the change log: code, category, name, model and unit, separated by
// spaces.
QString ItemText(const store::Item& item) {
  return QStringLiteral("%1 %2 %3 %4 %5").arg(item.code, item.category, item.name, item.model, item.unit);
}

}  // namespace

ItemCatalogueWindow::ItemCatalogueWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品编码信息管理"));
  setFixedSize(767, 540);

  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 760, 72);
  图片框1->setScaledContents(true);

  分组框2 = Place<QGroupBox>(this, QStringLiteral("分组框2"), 0, 72, 616, 80, QStringLiteral("编码信息"));
  标签7 = Place<QLabel>(分组框2, QStringLiteral("标签7"), 16, 17, 56, 24, QStringLiteral("物品编码"));
  编辑框编码 = Place<ui::EditBox>(分组框2, QStringLiteral("编辑框编码"), 77, 17, 116, 24);
  标签6 = Place<QLabel>(分组框2, QStringLiteral("标签6"), 211, 16, 51, 24, QStringLiteral("物品类别"));
  组合框类别 = Place<QComboBox>(分组框2, QStringLiteral("组合框类别"), 280, 19, 116, 20);
  标签1 = Place<QLabel>(分组框2, QStringLiteral("标签1"), 16, 48, 56, 24, QStringLiteral("物品名称"));
  编辑框名称 = Place<ui::EditBox>(分组框2, QStringLiteral("编辑框名称"), 76, 48, 116, 24);
  标签2 = Place<QLabel>(分组框2, QStringLiteral("标签2"), 210, 48, 51, 24, QStringLiteral("规格型号"));
  编辑框型号 = Place<ui::EditBox>(分组框2, QStringLiteral("编辑框型号"), 280, 48, 116, 24);
  标签3 = Place<QLabel>(分组框2, QStringLiteral("标签3"), 413, 47, 56, 24, QStringLiteral("计量单位"));
  组合框单位 = Place<QComboBox>(分组框2, QStringLiteral("组合框单位"), 480, 49, 116, 20);

  分组框4 = Place<QGroupBox>(this, QStringLiteral("分组框4"), 8, 160, 136, 344, QStringLiteral("物品类别"));
  树型框1 = Place<QTreeWidget>(分组框4, QStringLiteral("树型框1"), 7, 16, 121, 320);

  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 152, 161, 464, 303,
                             QStringLiteral("物品编码信息明清单"));
  高级表格编码清单 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格编码清单"), 8, 20, 448, 275);

  分组框3 =
      Place<QGroupBox>(this, QStringLiteral("分组框3"), 152, 464, 464, 36, QStringLiteral("附：编码规则"));
  标签5 = Place<QLabel>(
      分组框3, QStringLiteral("标签5"), 11, 15, 445, 14,
      QStringLiteral("编码手工设定，为数字形式，共4位，2+2规则，即主类2位，细类2位。如：0102。"));

  分组框5 = Place<QGroupBox>(this, QStringLiteral("分组框5"), 624, 73, 136, 391);
  按钮添加 = Place<QPushButton>(分组框5, QStringLiteral("按钮添加"), 28, 24, 80, 32, kAdd);
  标签4 = Place<QLabel>(分组框5, QStringLiteral("标签4"), 17, 74, 56, 24, QStringLiteral("输入名称"));
  编辑框查找名 = Place<ui::EditBox>(分组框5, QStringLiteral("编辑框查找名"), 12, 98, 112, 26);
  按钮全显 = Place<QPushButton>(分组框5, QStringLiteral("按钮全显"), 8, 129, 40, 24, QStringLiteral("全显"));
  按钮查找 = Place<QPushButton>(分组框5, QStringLiteral("按钮查找"), 81, 129, 40, 24, QStringLiteral("查找"));
  按钮修改 = Place<QPushButton>(分组框5, QStringLiteral("按钮修改"), 28, 181, 80, 32, kChange);
  按钮删除 = Place<QPushButton>(分组框5, QStringLiteral("按钮删除"), 28, 235, 80, 32, QStringLiteral("删除"));
  标签8 = Place<QLabel>(分组框5, QStringLiteral("标签8"), 8, 280, 120, 31, kDoubleClickFirst);
  标签8->setWordWrap(true);
  按钮退出 = Place<QPushButton>(分组框5, QStringLiteral("按钮退出"), 28, 340, 80, 32, QStringLiteral("退出"));
  标签最低库存 =
      Place<QLabel>(this, QStringLiteral("标签最低库存"), 160, 508, 56, 24, QStringLiteral("最低库存"));
  编辑框最低库存 = Place<ui::EditBox>(this, QStringLiteral("编辑框最低库存"), 220, 508, 116, 24);
  标签订货倍数 =
      Place<QLabel>(this, QStringLiteral("标签订货倍数"), 352, 508, 56, 24, QStringLiteral("订货倍数"));
  编辑框订货倍数 = Place<ui::EditBox>(this, QStringLiteral("编辑框订货倍数"), 412, 508, 116, 24);

  ui::FrameTitles(this);
  // Enter must not press 添加 or 保存 behind the user's back; in the search
  // box it searches.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  // The shared list grid is set up first, then laid out again with two more columns; ShowMinimums
  // writes the last one.
  SetupItemListGrid(this, 高级表格编码清单);
  // The catalogue also shows what an item is filed under and its minimum.
  高级表格编码清单->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                               QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("类别"),
                               QStringLiteral("最低库存")},
                              {70, 100, 100, 70, 70, 70, 70});
  ui::LoadBanner(this, store::BannerPath());
  // The category and unit boxes offer the book's 物品类别 and 计量单位 lists, with the first entry chosen.
  ui::AppendItems(组合框类别, store::ListEntries(session_.Book(), QStringLiteral("物品类别")));
  ui::SelectFirstItem(组合框类别);
  ui::AppendItems(组合框单位, store::ListEntries(session_.Book(), QStringLiteral("计量单位")));
  ui::SelectFirstItem(组合框单位);
  FillCategoryTree(session_.Book(), this, 树型框1);
  LockFields();

  // The filter sees each mouse press on the tree before the tree acts on it.
  树型框1->viewport()->installEventFilter(this);
  // Selection, not the current item: focus alone makes an item current
  // without the user choosing it.
  connect(树型框1, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> selected = 树型框1->selectedItems();
    if (selected.isEmpty()) return;
    ListCategory(selected.first());
    // Marks this press as handled so the itemClicked that ends the same press does not list the
    // category a second time.
    listedOnPress_ = true;
  });
  // A click on the category already selected changes no selection, so only this handler lists it,
  // and the press filter has cleared the flag first.
  connect(树型框1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (listedOnPress_) {
      listedOnPress_ = false;
      return;
    }
    ListCategory(item);
  });
  connect(按钮全显, &QPushButton::clicked, this, &ItemCatalogueWindow::ListAll);
  connect(按钮查找, &QPushButton::clicked, this, &ItemCatalogueWindow::Search);
  connect(编辑框查找名, &QLineEdit::returnPressed, this, &ItemCatalogueWindow::Search);
  connect(高级表格编码清单, &ui::Grid::DoubleClicked, this, &ItemCatalogueWindow::GridDoubleClicked);
  connect(按钮添加, &QPushButton::clicked, this, &ItemCatalogueWindow::AddPressed);
  connect(按钮修改, &QPushButton::clicked, this, &ItemCatalogueWindow::ChangePressed);
  connect(按钮删除, &QPushButton::clicked, this, &ItemCatalogueWindow::DeletePressed);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::accept);
  listings::AddGridMenu(this);
}

bool ItemCatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
  // A new press starts a new click; a press that changes the selection has
  // listed already, and its click is then skipped.
  if (watched == 树型框1->viewport() && event->type() == QEvent::MouseButtonPress) listedOnPress_ = false;
  return QDialog::eventFilter(watched, event);
}

// Clears all five boxes and makes them read-only and grey. The two combo boxes keep their choice
// but are disabled. Runs at start and after each successful add.
void ItemCatalogueWindow::LockFields() {
  locked_ = true;
  for (ui::EditBox* box : {编辑框编码, 编辑框名称, 编辑框型号}) {
    box->clear();
    box->SetMode(ui::EditBox::Mode::ReadOnly);
    box->SetBackground(ui::kLockedGrey);
  }
  for (ui::EditBox* box : {编辑框最低库存, 编辑框订货倍数}) {
    box->clear();
    box->SetMode(ui::EditBox::Mode::ReadOnly);
    box->SetBackground(ui::kLockedGrey);
  }
  组合框类别->setEnabled(false);
  组合框单位->setEnabled(false);
}

// Unlocks without clearing, so 修改 edits the values a double-click loaded, while 添加 clears first.
// The code, minimum and multiple boxes take whole numbers only; name and model take any text.
void ItemCatalogueWindow::OpenFields() {
  locked_ = false;
  编辑框编码->SetMode(ui::EditBox::Mode::WholeNumber);
  编辑框名称->SetMode(ui::EditBox::Mode::Normal);
  编辑框型号->SetMode(ui::EditBox::Mode::Normal);
  for (ui::EditBox* box : {编辑框编码, 编辑框名称, 编辑框型号}) box->SetBackground(Qt::white);
  for (ui::EditBox* box : {编辑框最低库存, 编辑框订货倍数}) {
    box->SetMode(ui::EditBox::Mode::WholeNumber);
    box->SetBackground(Qt::white);
  }
  组合框类别->setEnabled(true);
  组合框单位->setEnabled(true);
}

// Length counts the GBK bytes of the code without spaces, so four ASCII digits pass. Two Chinese
// characters, also four bytes, pass the length but then fail the digit test, and so does "01 02".
// testDuplicate is true only for 添加, because a changed item may keep its own code.
bool ItemCatalogueWindow::CodeAndNameAcceptable(bool testDuplicate) {
  const QString code = 编辑框编码->text();
  if (store::GbkBytes(RemoveSpaces(code)).size() != 4) {
    ui::ShowMessage(QStringLiteral("对不起，编码长度必须是4位，请检查！"));
    return false;
  }
  if (!AsciiDigitsOnly(code)) {
    ui::ShowMessage(QStringLiteral("编码设置必须为纯数字文本！"));
    return false;
  }
  if (testDuplicate) {
    // By now the code holds only digits, so checking it as typed is the same as checking it
    // without spaces.
    if (store::ItemExists(session_.Book(), code)) {
      ui::ShowMessage(QStringLiteral("对不起，编号重复，请重新输入！"), QStringLiteral("温馨提示"));
      ui::ShowMessage(QStringLiteral("对不起，编码已经存在，请重新设定！"));
      return false;
    }
  }
  if (RemoveSpaces(编辑框名称->text()).isEmpty()) {
    ui::ShowMessage(QStringLiteral("请输入物品名称！"));
    return false;
  }
  return true;
}

// Row 0 is the heading, so data rows start at 1. The current row counts only if column 1 still
// shows the code remembered at the last double-click. Moving the cursor to another row after
// double-clicking gives -1.
int ItemCatalogueWindow::RowOfSelectedItem() const {
  const int row = 高级表格编码清单->CursorRow();
  if (row < 1 || row >= 高级表格编码清单->RowCount()) return -1;
  return 高级表格编码清单->Text(row, 1) == session_.remembered.itemCode ? row : -1;
}

void ItemCatalogueWindow::ListCategory(QTreeWidgetItem* item) {
  const QString text = item->text(0);
  // The all-categories node lists every item instead of filtering by its text.
  if (text == kAllCategories) {
    ListAll();
    return;
  }
  FillItemListGrid(session_.Book(), 高级表格编码清单, store::ItemsWhere::Category, text);
  ShowMinimums();
}

void ItemCatalogueWindow::ListAll() {
  // Items in the order they were entered.
  FillItemListGrid(session_.Book(), 高级表格编码清单, store::ItemsWhere::All);
  ShowMinimums();
}

void ItemCatalogueWindow::Search() {
  const QString text = RemoveSpaces(编辑框查找名->text());
  FillItemListGrid(session_.Book(), 高级表格编码清单, store::ItemsWhere::NameContains, text);
  ShowMinimums();
}

// Reads the book's minimums once into a hash keyed by code, then writes kMinimumColumn row by row.
// A row whose code has no entry is blanked, so a row for 0102 with {0102: 5} shows 5.
void ItemCatalogueWindow::ShowMinimums() {
  ui::Grid* grid = 高级表格编码清单;
  QHash<QString, qint64> minimums;
  // Without them the column stays empty; the listing itself is whole.
  if (!store::ReadMinimumStocks(session_.Book(), &minimums)) return;
  ui::Grid::Bulk bulk(grid);
  for (int row = 1; row < grid->RowCount(); ++row) {
    const auto found = minimums.constFind(grid->Text(row, 1));
    grid->SetText(row, kMinimumColumn, found == minimums.cend() ? QString() : QString::number(*found));
  }
}

// Taken from the minimum box, not the book, so it must be read before LockFields clears the box.
QString ItemCatalogueWindow::MinimumText() const {
  const std::optional<qint64> minimum = Minimum();
  return minimum ? QString::number(*minimum) : QString();
}

// Copies columns 1 to 5 of the current row into the fields without unlocking them; the combo boxes
// are matched by text.
void ItemCatalogueWindow::GridDoubleClicked() {
  ui::Grid* grid = 高级表格编码清单;
  const int row = grid->CursorRow();
  // A double-click on the heading row or outside the rows loads nothing.
  if (row < 1 || row >= grid->RowCount()) return;
  编辑框编码->setText(grid->Text(row, 1));
  编辑框名称->setText(grid->Text(row, 2));
  编辑框型号->setText(grid->Text(row, 3));
  ui::SelectComboItemByText(组合框单位, grid->Text(row, 4));
  ui::SelectComboItemByText(组合框类别, grid->Text(row, 5));
  // Remembered before the reads below, which look up this code.
  session_.remembered.itemCode = 编辑框编码->text();
  std::optional<qint64> minimum;
  // A failed read is reported but does not stop the load: the box is filled from minimum as it
  // stands, and stays empty when minimum holds no value.
  if (!store::ReadMinimumStock(session_.Book(), session_.remembered.itemCode, &minimum))
    ui::ShowMessage(QStringLiteral("读取最低库存失败！"));
  编辑框最低库存->setText(minimum ? QString::number(*minimum) : QString());
  std::optional<qint64> multiple;
  if (!store::ReadOrderMultiple(session_.Book(), session_.remembered.itemCode, &multiple))
    ui::ShowMessage(QStringLiteral("读取订货倍数失败！"));
  编辑框订货倍数->setText(multiple ? QString::number(*multiple) : QString());
}

// Blank means no minimum. Other text goes through toLongLong, which yields 0 for text it cannot
// parse, so "7" gives 7.
std::optional<qint64> ItemCatalogueWindow::Minimum() const {
  const QString text = RemoveSpaces(编辑框最低库存->text());
  if (text.isEmpty()) return std::nullopt;
  return text.toLongLong();
}

// Blank, zero, negative and unparsable text all give no multiple, since toLongLong yields 0 for
// the first and last; "12" gives 12.
std::optional<qint64> ItemCatalogueWindow::Multiple() const {
  const qint64 multiple = RemoveSpaces(编辑框订货倍数->text()).toLongLong();
  if (multiple <= 0) return std::nullopt;
  return multiple;
}

bool ItemCatalogueWindow::SaveItem(const std::function<bool()>& work) {
  // The item and its minimum are stored together or not at all.
  store::Transaction transaction(session_.Book());
  // Each step runs only if the one before succeeded: work only after Begun, and Commit only after
  // work returns true.
  return transaction.Begun() && work() && transaction.Commit();
}

void ItemCatalogueWindow::AddPressed() {
  编辑框编码->setFocus();
  // First press: relabel to 保存, clear and open the fields, and wait for a second press to save.
  if (按钮添加->text() == kAdd) {
    按钮添加->setText(kSave);
    for (ui::EditBox* box : {编辑框编码, 编辑框名称, 编辑框型号, 编辑框最低库存, 编辑框订货倍数})
      box->clear();
    OpenFields();
    return;
  }
  // The second press validates with the duplicate check, since the new code must not exist yet.
  if (!CodeAndNameAcceptable(true)) return;
  const QString code = 编辑框编码->text();
  const QString category = 组合框类别->currentText();
  const QString name = 编辑框名称->text();
  const QString model = 编辑框型号->text();
  const QString unit = 组合框单位->currentText();
  const store::Item item{code, category, name, model, unit};
  if (!store::WithLog(session_.Book(),
                      reference::ChangeEntry(session_, windowTitle(), QStringLiteral("增加物品"),
                                             QStringLiteral("物品编码 %1").arg(code), ItemText(item)),
                      [&] {
                        // The lambda returns false at the first failed write. On failure the label
                        // stays 保存 and the fields stay open for another try.
                        return store::InsertItem(session_.Book(), item) &&
                               store::WriteMinimumStock(session_.Book(), RemoveSpaces(code), Minimum()) &&
                               store::WriteOrderMultiple(session_.Book(), code, Multiple());
                      })) {
    ui::ShowMessage(QStringLiteral("保存失败！"));
    return;
  }
  ui::ShowMessage(QStringLiteral("保存成功！"));
  按钮添加->setText(kAdd);
  // The new row's index doubles as its 序号, since data rows start at 1 below the heading.
  const int row = 高级表格编码清单->AppendRow();
  const QStringList texts = {QString::number(row), code, name, model, unit, category, MinimumText()};
  for (int c = 0; c < texts.size(); ++c) 高级表格编码清单->SetText(row, c, texts[c]);
  LockFields();
}

void ItemCatalogueWindow::ChangePressed() {
  // Pressing 修改 abandons any add in progress by restoring 添加's label.
  按钮添加->setText(kAdd);
  if (按钮修改->text() == kChange) {
    按钮修改->setText(kSave);
    OpenFields();
    return;
  }
  if (!CodeAndNameAcceptable(false)) return;
  // Write only the item the grid's current row shows, so the record changed
  // and the row updated below are one and the same.
  const int row = RowOfSelectedItem();
  if (row < 0) {
    ui::ShowMessage(kDoubleClickFirst);
    return;
  }
  const QString code = RemoveSpaces(编辑框编码->text());
  const QString category = 组合框类别->currentText();
  const QString name = 编辑框名称->text();
  const QString model = 编辑框型号->text();
  const QString unit = 组合框单位->currentText();
  const store::Item item{code, category, name, model, unit};
  // The stored item before the change feeds the log text; when it cannot be found, the old code
  // alone stands for it.
  const std::optional<store::Item> before = store::FindItem(session_.Book(), session_.remembered.itemCode);
  const QString text =
      reference::BeforeAfter(before ? ItemText(*before) : session_.remembered.itemCode, ItemText(item));
  // The minimum and the multiple follow the item to its new code.
  if (!store::WithLog(
          session_.Book(),
          reference::ChangeEntry(session_, windowTitle(), QStringLiteral("修改物品"),
                                 QStringLiteral("物品编码 %1").arg(session_.remembered.itemCode), text),
          [&] {
            // The item is updated under its old code, then the old code's minimum and multiple are
            // cleared and the new code's are written. Changing 0102 to 0103 with minimum 5 leaves
            // none under 0102 and 5 under 0103. With the code unchanged, the clear is simply
            // followed by a rewrite.
            return store::UpdateItem(session_.Book(), session_.remembered.itemCode, item) &&
                   store::WriteMinimumStock(session_.Book(), RemoveSpaces(session_.remembered.itemCode),
                                            std::nullopt) &&
                   store::WriteMinimumStock(session_.Book(), code, Minimum()) &&
                   store::WriteOrderMultiple(session_.Book(), RemoveSpaces(session_.remembered.itemCode),
                                             std::nullopt) &&
                   store::WriteOrderMultiple(session_.Book(), code, Multiple());
          })) {
    ui::ShowMessage(QStringLiteral("修改保存失败！"));
    return;
  }
  ui::ShowMessage(QStringLiteral("修改成功！"));
  按钮修改->setText(kChange);
  // Column 0, the 序号, is left alone, and columns 1 to 6 take the new values.
  const QStringList texts = {code, name, model, unit, category, MinimumText()};
  for (int c = 0; c < texts.size(); ++c) 高级表格编码清单->SetText(row, c + 1, texts[c]);
}

void ItemCatalogueWindow::DeletePressed() {
  // Deleting restores both button labels, abandoning an add or change in progress.
  按钮添加->setText(kAdd);
  按钮修改->setText(kChange);
  const int row = 高级表格编码清单->CursorRow();
  // Row 0 is the heading, so a cursor before row 1 means no record was chosen.
  if (row < 1) {
    ui::ShowMessage(QStringLiteral("请选择即将删除的记录！"));
    return;
  }
  // The current row must be the one last double-clicked, so the record deleted is the one on
  // screen.
  if (RowOfSelectedItem() != row) {
    ui::ShowMessage(kDoubleClickFirst);
    return;
  }
  if (!ui::Ask(QStringLiteral("确认要删除这一条数据么？"))) return;
  // Read before deleting so the log keeps the item's fields; the old code alone stands in when the
  // item is not found.
  const std::optional<store::Item> before = store::FindItem(session_.Book(), session_.remembered.itemCode);
  if (store::WithLog(session_.Book(),
                     reference::ChangeEntry(session_, windowTitle(), QStringLiteral("删除物品"),
                                            QStringLiteral("物品编码 %1").arg(session_.remembered.itemCode),
                                            before ? ItemText(*before) : session_.remembered.itemCode),
                     [this] {
                       // The item's minimum stock and order multiple are cleared along with it.
                       return store::DeleteItem(session_.Book(), session_.remembered.itemCode) &&
                              store::WriteMinimumStock(session_.Book(),
                                                       RemoveSpaces(session_.remembered.itemCode),
                                                       std::nullopt) &&
                              store::WriteOrderMultiple(
                                  session_.Book(), RemoveSpaces(session_.remembered.itemCode), std::nullopt);
                     })) {
    // The row is removed only after the write succeeded.
    高级表格编码清单->RemoveRow(row);
    ui::ShowMessage(QStringLiteral("指定记录成功删除"));
  } else {
    ui::ShowMessage(QStringLiteral("记录未能删除，请检查..."));
  }
}
