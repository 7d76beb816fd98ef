/*
 * Runs the sales registration dialog. Typed or picked sales collect as rows of a batch grid, and
 * StoreBatch books them together. A double-click loads a row back into the boxes and remembers its
 * index in selectedRow, which 修改 and 删除 then act on after checking the code box against that row.
 * SaleOf turns each grid row into a store::Sale, and SaveBatch books the rows one at a time under
 * each row's lasting key, removing the rows it stored. The stock grid at the foot shows the stock
 * of the item last picked or booked.
 */
#include "movements/SalesWindow.h"

#include "movements/Registration.h"
#include "movements/RegistrationKeys.h"
#include "movements/RegistrationMenus.h"
#include "movements/StockLedger.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {
// Handed to the shared change and delete checks, for when the code in the box does not match the
// remembered row.
const QString kOtherCode = QStringLiteral("编号不同，请双击销售流水表格中要修改的数据，再进行修改..");
}

// The dialog has a fixed size, and every widget sits at absolute coordinates inside its parent
// group box, so moving one field means adjusting its neighbours by hand.
SalesWindow::SalesWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品销售登记"));
  setFixedSize(729, 618);
  move(50, 50);

  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 8, 8, 808, 64);
  分组框3 = Place<QGroupBox>(this, QStringLiteral("分组框3"), 15, 74, 697, 110);
  标签1 = Place<QLabel>(分组框3, QStringLiteral("标签1"), 8, 16, 56, 24, QStringLiteral("销售日期"));
  日期框出库 = Place<ui::DateBox>(分组框3, QStringLiteral("日期框出库"), 69, 16, 112, 24);
  标签4 = Place<QLabel>(分组框3, QStringLiteral("标签4"), 233, 12, 80, 24, QStringLiteral("销售部门/人"));
  组合框领用部门 = Place<QComboBox>(分组框3, QStringLiteral("组合框领用部门"), 339, 16, 98, 20);
  标签7 = Place<QLabel>(分组框3, QStringLiteral("标签7"), 8, 46, 56, 24, QStringLiteral("物品编码"));
  编辑框编码_销售 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框编码_销售"), 69, 46, 139, 24);
  按钮查询 = Place<QPushButton>(分组框3, QStringLiteral("按钮查询"), 206, 46, 32, 24, QStringLiteral("查询"));
  标签10 = Place<QLabel>(分组框3, QStringLiteral("标签10"), 248, 49, 49, 16, QStringLiteral("物品类别"));
  编辑框类别 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框类别"), 302, 46, 82, 24);
  标签9 = Place<QLabel>(分组框3, QStringLiteral("标签9"), 389, 46, 49, 24, QStringLiteral("物品名称"));
  编辑框名称 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框名称"), 446, 46, 116, 24);
  标签2 = Place<QLabel>(分组框3, QStringLiteral("标签2"), 13, 78, 50, 24, QStringLiteral("规格型号"));
  编辑框型号 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框型号"), 70, 78, 78, 24);
  标签3 = Place<QLabel>(分组框3, QStringLiteral("标签3"), 160, 78, 49, 24, QStringLiteral("计量单位"));
  编辑框单位 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框单位"), 224, 78, 60, 24);
  标签5 = Place<QLabel>(分组框3, QStringLiteral("标签5"), 313, 78, 53, 24, QStringLiteral("销售数量"));
  编辑框数量 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框数量"), 374, 78, 73, 24);
  标签6 = Place<QLabel>(分组框3, QStringLiteral("标签6"), 481, 78, 56, 24, QStringLiteral("销售金额"));
  编辑框金额 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框金额"), 545, 78, 104, 24);
  标签8 = Place<QLabel>(分组框3, QStringLiteral("标签8"), 657, 78, 24, 24, QStringLiteral("元"));

  分组框4 = Place<QGroupBox>(this, QStringLiteral("分组框4"), 15, 187, 697, 53);
  按钮添加 = Place<QPushButton>(分组框4, QStringLiteral("按钮添加"), 20, 10, 80, 32, QStringLiteral("新增"));
  按钮修改 = Place<QPushButton>(分组框4, QStringLiteral("按钮修改"), 148, 10, 80, 32, QStringLiteral("修改"));
  按钮删除 = Place<QPushButton>(分组框4, QStringLiteral("按钮删除"), 252, 10, 80, 32, QStringLiteral("删除"));
  按钮保存 =
      Place<QPushButton>(分组框4, QStringLiteral("按钮保存"), 392, 10, 80, 32, QStringLiteral("批量保存"));
  按钮退出 = Place<QPushButton>(分组框4, QStringLiteral("按钮退出"), 564, 10, 80, 32, QStringLiteral("退出"));

  分组框2 =
      Place<QGroupBox>(this, QStringLiteral("分组框2"), 15, 243, 697, 221, QStringLiteral("本次登记流水"));
  高级表格销售流水 = Place<ui::Grid>(分组框2, QStringLiteral("高级表格销售流水"), 9, 20, 680, 193);
  分组框1 =
      Place<QGroupBox>(this, QStringLiteral("分组框1"), 15, 473, 697, 109, QStringLiteral("产品实时库存"));
  高级表格库存 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格库存"), 8, 20, 681, 81);
  // In the free strip at the foot of the window.
  标签保存结果 = registration::PlaceReportLine(this, 17, 584, 695, 32);

  ui::FrameTitles(this);
  ui::LoadBanner(this, store::BannerPath());
  SetupStockGrid(高级表格库存);
  // Nine columns, indexed 0 to 8. AddRow writes them in this order, and RowDoubleClicked,
  // ChangeRow and SaleOf read them by these indexes, so a column added or moved here must be
  // matched in all four. Column 1 must stay the item code, because SaveBatch reads the code from
  // there.
  registration::SetupBatchGrid(
      高级表格销售流水,
      {QStringLiteral("销售日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("销售部门")},
      {80, 70, 70, 70, 70, 60, 60, 80, 80});
  // The departments are the book's 所属单位 entries. Selecting the first one means a new row carries a
  // department whenever the list is not empty.
  ui::AppendItems(组合框领用部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框领用部门);

  connect(按钮查询, &QPushButton::clicked, this, &SalesWindow::PickItem);
  connect(按钮添加, &QPushButton::clicked, this, &SalesWindow::AddRow);
  connect(高级表格销售流水, &ui::Grid::DoubleClicked, this, &SalesWindow::RowDoubleClicked);
  connect(按钮修改, &QPushButton::clicked, this, &SalesWindow::ChangeRow);
  connect(按钮删除, &QPushButton::clicked, this, &SalesWindow::DeleteRow);
  connect(按钮保存, &QPushButton::clicked, this, &SalesWindow::StoreBatch);
  // "退出" drops the batch without asking, as it always did.
  connect(按钮退出, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  registration::AddGridMenus(this, 高级表格销售流水, 高级表格库存);
  // The boxes go in the same order as in PickItem: code, category, name, model, unit.
  registration::FollowCode(session_.Book(), this,
                           {编辑框编码_销售, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位}, 高级表格库存);
  registration::AddKeys(
      {this, 按钮查询, 按钮添加, 按钮保存, 高级表格销售流水, {编辑框编码_销售, 编辑框数量, 编辑框金额}});
}

void SalesWindow::reject() {
  if (registration::MayLeave(高级表格销售流水)) QDialog::reject();
}

void SalesWindow::PickItem() {
  // The boxes are passed in the same order as to FollowCode. Focus then moves to quantity, the
  // next field to type.
  registration::PickItem(this, session_, {编辑框编码_销售, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位},
                         高级表格库存);
  编辑框数量->setFocus();
}

bool SalesWindow::EntryPasses() {
  // The amount goes to the shared outgoing test along with the code and quantity. The result gates
  // both AddRow and ChangeRow.
  return registration::OutgoingEntryPasses(session_.Book(), 编辑框编码_销售->text(), 编辑框数量->text(),
                                           编辑框金额->text());
}

void SalesWindow::AddRow() {
  if (!EntryPasses()) return;
  // The date is stored as text through DateToText and parsed back with DateFromText in
  // RowDoubleClicked and SaleOf.
  高级表格销售流水->AppendRow({store::DateToText(日期框出库->dateTime()), 编辑框编码_销售->text(),
                               编辑框类别->text(), 编辑框名称->text(), 编辑框型号->text(), 编辑框单位->text(),
                               编辑框数量->text(), 编辑框金额->text(), 组合框领用部门->currentText()});
  // Only code, quantity and amount are cleared. Date, department and the catalogue boxes keep
  // their values for the next row.
  编辑框编码_销售->clear();
  编辑框数量->clear();
  编辑框金额->clear();
  编辑框数量->setFocus();
}

void SalesWindow::RowDoubleClicked() {
  ui::Grid* grid = 高级表格销售流水;
  const int row = grid->CursorRow();
  // A negative cursor row means nothing is under the cursor; selectedRow then keeps its earlier
  // value.
  if (row < 0) return;
  selectedRow = row;
  const QDateTime when = store::DateFromText(grid->Text(row, 0));
  // A date text that does not parse leaves the date box as it was, rather than setting an invalid
  // date.
  if (when.isValid()) 日期框出库->setDateTime(when);
  编辑框编码_销售->setText(grid->Text(row, 1));
  编辑框类别->setText(grid->Text(row, 2));
  编辑框名称->setText(grid->Text(row, 3));
  编辑框型号->setText(grid->Text(row, 4));
  编辑框单位->setText(grid->Text(row, 5));
  编辑框数量->setText(grid->Text(row, 6));
  编辑框金额->setText(grid->Text(row, 7));
  ui::SelectComboItemByText(组合框领用部门, grid->Text(row, 8));
}

void SalesWindow::ChangeRow() {
  ui::Grid* grid = 高级表格销售流水;
  // Both checks run before anything is written. First the remembered row and the code box must
  // agree, then the entry must pass the same tests as 新增.
  if (!registration::ReadyToChange(grid, selectedRow, 编辑框编码_销售->text(), kOtherCode)) return;
  if (!EntryPasses()) return;
  const int row = selectedRow;
  // Only quantity, amount and department are rewritten. The row's date, code and catalogue columns
  // keep their earlier values.
  grid->SetText(row, 6, 编辑框数量->text());
  grid->SetText(row, 7, 编辑框金额->text());
  grid->SetText(row, 8, 组合框领用部门->currentText());
  编辑框编码_销售->clear();
  编辑框数量->clear();
  编辑框金额->clear();
}

void SalesWindow::DeleteRow() {
  registration::DeleteRememberedRow(高级表格销售流水, selectedRow, 编辑框编码_销售->text(), kOtherCode);
}

// The unit price is left to the booking, which reads it inside the row's
// transaction.
store::Sale SalesWindow::SaleOf(int row) const {
  const ui::Grid* grid = 高级表格销售流水;
  store::Sale sale;
  sale.date = store::DateFromText(grid->Text(row, 0));
  sale.code = grid->Text(row, 1);
  // The quantity is read as an integer and the amount as a number, from texts that passed
  // EntryPasses when they were written.
  sale.quantity = store::IntegerValue(grid->Text(row, 6));
  sale.amount = store::NumberValue(grid->Text(row, 7));
  sale.department = grid->Text(row, 8);
  // The entry is filled from the window and session; StoreBatch's book function then overwrites
  // its key with the row's key.
  sale.entry = registration::EntryFrom(this, session_);
  return sale;
}

void SalesWindow::StoreBatch() {
  BatchSave save;
  save.batch = 高级表格销售流水;
  save.stock = 高级表格库存;
  // Lets SaveBatch reset selectedRow to 0 once stored rows have left the grid, so 修改 and 删除 do not
  // act on a shifted index.
  save.rememberedRow = &selectedRow;
  save.question = QStringLiteral("即将添加销售记录，批量导入需要一些时间，请检查后确认保存后继续...？");
  // SaveBatch calls this once per grid row, passing the row's lasting key, which replaces the
  // entry key before booking.
  save.book = [this](int row, qint64 key) {
    auto typed = SaleOf(row);
    typed.entry.key = key;
    return booking::Book(session_.Book(), typed);
  };
  registration::SaveReport report(高级表格销售流水);
  // The report wraps the book function to see each row's outcome. It must be assigned after
  // save.book is set, or it would wrap an empty function.
  save.book = report.Watch(save.book);
  // SaveBatch calls this only for rows newly stored, not for rows the book already held, so one
  // success message appears per new row.
  save.afterCommit = [](int) { ui::ShowMessage(QStringLiteral("保存成功，库存数据已经更新")); };
  // After a save that was not stopped, SaveBatch deletes empty ledger rows.
  save.purgeAfter = true;
  // SaveBatch returns false only when the question was declined, so the report line changes only
  // after a confirmed save.
  if (SaveBatch(session_.Book(), save)) registration::ShowReport(标签保存结果, report.Text());
}
