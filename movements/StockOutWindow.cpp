/*
 * Runs the issue registration dialog, where goods handed out to a department and a person collect
 * in a batch grid and are booked as store::StockOut rows. The person list follows the chosen
 * department through FillPeople, which puts that department's people first without changing the
 * person chosen. StoreBatch books through SaveBatch, records each stored row's booking number, and
 * keeps the stored rows' texts in lastStored_. 打印领用单 prints those rows and is enabled only after a
 * confirmed save stored at least one row.
 */
#include "movements/StockOutWindow.h"

#include "movements/Registration.h"
#include "movements/RegistrationKeys.h"
#include "movements/RegistrationMenus.h"
#include "movements/StockLedger.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/IssueSlip.h"
#include "ui/Look.h"

namespace {
// Handed to the shared change and delete checks, for when the code in the box does not match the
// remembered row.
const QString kOtherCode = QStringLiteral("编号不同，请双击领用流水表格中要修改的数据，再进行修改..");
}

// The dialog has a fixed size, and every widget sits at absolute coordinates inside its parent
// group box, so moving one field means adjusting its neighbours by hand.
StockOutWindow::StockOutWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品出库出库登记"));
  setFixedSize(762, 648);
  move(50, 50);

  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 808, 64);
  分组框3 = Place<QGroupBox>(this, QStringLiteral("分组框3"), 7, 66, 745, 120);
  标签1 = Place<QLabel>(分组框3, QStringLiteral("标签1"), 8, 16, 56, 24, QStringLiteral("领用日期"));
  日期框出库 = Place<ui::DateBox>(分组框3, QStringLiteral("日期框出库"), 69, 16, 112, 24);
  标签4 = Place<QLabel>(分组框3, QStringLiteral("标签4"), 233, 12, 57, 24, QStringLiteral("领用部门"));
  组合框领用部门 = Place<QComboBox>(分组框3, QStringLiteral("组合框领用部门"), 291, 16, 98, 20);
  标签6 = Place<QLabel>(分组框3, QStringLiteral("标签6"), 441, 12, 57, 24, QStringLiteral("领取人员"));
  组合框领取人 = Place<QComboBox>(分组框3, QStringLiteral("组合框领取人"), 499, 16, 94, 20);
  标签7 = Place<QLabel>(分组框3, QStringLiteral("标签7"), 8, 51, 56, 24, QStringLiteral("物品编码"));
  编辑框编码_出库 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框编码_出库"), 69, 51, 139, 24);
  按钮查询 = Place<QPushButton>(分组框3, QStringLiteral("按钮查询"), 206, 50, 32, 24, QStringLiteral("查询"));
  标签10 = Place<QLabel>(分组框3, QStringLiteral("标签10"), 8, 86, 49, 16, QStringLiteral("物品类别"));
  编辑框类别 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框类别"), 62, 83, 82, 24);
  标签9 = Place<QLabel>(分组框3, QStringLiteral("标签9"), 149, 84, 49, 24, QStringLiteral("物品名称"));
  编辑框名称 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框名称"), 206, 84, 116, 24);
  标签2 = Place<QLabel>(分组框3, QStringLiteral("标签2"), 329, 84, 50, 24, QStringLiteral("规格型号"));
  编辑框型号 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框型号"), 386, 84, 78, 24);
  标签3 = Place<QLabel>(分组框3, QStringLiteral("标签3"), 476, 84, 49, 24, QStringLiteral("计量单位"));
  编辑框单位 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框单位"), 540, 84, 60, 24);
  标签5 = Place<QLabel>(分组框3, QStringLiteral("标签5"), 609, 84, 53, 24, QStringLiteral("领用数量"));
  编辑框数量 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框数量"), 662, 84, 73, 24);

  分组框4 = Place<QGroupBox>(this, QStringLiteral("分组框4"), 8, 192, 746, 64);
  按钮添加 = Place<QPushButton>(分组框4, QStringLiteral("按钮添加"), 20, 16, 80, 32, QStringLiteral("新增"));
  按钮修改 = Place<QPushButton>(分组框4, QStringLiteral("按钮修改"), 148, 16, 80, 32, QStringLiteral("修改"));
  按钮删除 = Place<QPushButton>(分组框4, QStringLiteral("按钮删除"), 252, 16, 80, 32, QStringLiteral("删除"));
  按钮保存 =
      Place<QPushButton>(分组框4, QStringLiteral("按钮保存"), 448, 16, 80, 32, QStringLiteral("批量保存"));
  按钮退出 = Place<QPushButton>(分组框4, QStringLiteral("按钮退出"), 620, 16, 80, 32, QStringLiteral("退出"));
  // In the free space between 删除 and 批量保存; usable once a save stored rows.
  按钮打印领用单 = Place<QPushButton>(分组框4, QStringLiteral("按钮打印领用单"), 344, 16, 92, 32,
                                      QStringLiteral("打印领用单"));
  // The button starts disabled because lastStored_ is empty until StoreBatch fills it.
  按钮打印领用单->setEnabled(false);

  分组框2 =
      Place<QGroupBox>(this, QStringLiteral("分组框2"), 7, 259, 745, 240, QStringLiteral("本次登记流水"));
  高级表格领用流水 = Place<ui::Grid>(分组框2, QStringLiteral("高级表格领用流水"), 9, 20, 728, 212);
  分组框1 =
      Place<QGroupBox>(this, QStringLiteral("分组框1"), 7, 505, 745, 109, QStringLiteral("产品实时库存"));
  高级表格库存 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格库存"), 8, 20, 729, 81);
  // In the free strip at the foot of the window.
  标签保存结果 = registration::PlaceReportLine(this, 9, 616, 743, 30);

  // Every box takes typing; the catalogue fields are only shaded.
  for (ui::EditBox* box : {编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位})
    box->SetBackground(ui::kLockedGrey);

  ui::FrameTitles(this);
  ui::LoadBanner(this, store::BannerPath());
  SetupStockGrid(高级表格库存);
  // Nine columns, indexed 0 to 8. AddRow writes them in this order, and RowDoubleClicked,
  // ChangeRow and IssueOf read them by index. Column 1 must stay the item code, because SaveBatch
  // reads it from there.
  registration::SetupBatchGrid(
      高级表格领用流水,
      {QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("领用数量"), QStringLiteral("领用部门"), QStringLiteral("领用人员")},
      {60, 60, 60, 60, 60, 60, 60, 60, 60});
  ui::AppendItems(组合框领用部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框领用部门);
  // The personnel list is read once and kept in people_, so FillPeople can reorder it on each
  // department change without reading the book again.
  people_ = store::Personnel(session_.Book());
  FillPeople();
  // FillPeople only fills the combo, so the first person is selected here; later department
  // changes keep the choice through the lambda below.
  ui::SelectFirstItem(组合框领取人);
  // Only the order follows the department; the person chosen stays chosen.
  connect(组合框领用部门, &QComboBox::currentIndexChanged, this, [this] {
    // The name is read before FillPeople clears the combo, then selected again by text.
    const QString chosen = 组合框领取人->currentText();
    FillPeople();
    ui::SelectComboItemByText(组合框领取人, chosen);
  });

  connect(按钮查询, &QPushButton::clicked, this, &StockOutWindow::PickItem);
  connect(按钮添加, &QPushButton::clicked, this, &StockOutWindow::AddRow);
  connect(高级表格领用流水, &ui::Grid::DoubleClicked, this, &StockOutWindow::RowDoubleClicked);
  connect(按钮修改, &QPushButton::clicked, this, &StockOutWindow::ChangeRow);
  connect(按钮删除, &QPushButton::clicked, this, &StockOutWindow::DeleteRow);
  connect(按钮保存, &QPushButton::clicked, this, &StockOutWindow::StoreBatch);
  // "退出" drops the batch without asking, as it always did.
  connect(按钮退出, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  registration::AddGridMenus(this, 高级表格领用流水, 高级表格库存);
  connect(按钮打印领用单, &QPushButton::clicked, this,
          [this] { PrintIssueSlip(this, lastStored_, store::OrganisationName()); });
  registration::FollowCode(session_.Book(), this,
                           {编辑框编码_出库, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位}, 高级表格库存);
  registration::AddKeys(
      {this, 按钮查询, 按钮添加, 按钮保存, 高级表格领用流水, {编辑框编码_出库, 编辑框数量}});
}

void StockOutWindow::FillPeople() {
  // The combo is cleared before appending, so each refill replaces the list instead of adding to
  // it.
  组合框领取人->clear();
  ui::AppendItems(组合框领取人, registration::PeopleDepartmentFirst(people_, 组合框领用部门->currentText()));
}

void StockOutWindow::reject() {
  if (registration::MayLeave(高级表格领用流水)) QDialog::reject();
}

void StockOutWindow::PickItem() {
  registration::PickItem(this, session_, {编辑框编码_出库, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位},
                         高级表格库存);
}

bool StockOutWindow::EntryPasses() {
  // Only the code and quantity go to the shared outgoing test, because issue rows carry no amount.
  return registration::OutgoingEntryPasses(session_.Book(), 编辑框编码_出库->text(), 编辑框数量->text());
}

void StockOutWindow::AddRow() {
  if (!EntryPasses()) return;
  高级表格领用流水->AppendRow({store::DateToText(日期框出库->dateTime()), 编辑框编码_出库->text(),
                               编辑框类别->text(), 编辑框名称->text(), 编辑框型号->text(), 编辑框单位->text(),
                               编辑框数量->text(), 组合框领用部门->currentText(),
                               组合框领取人->currentText()});
  编辑框编码_出库->clear();
  编辑框数量->clear();
  // Focus returns to quantity. Date, department, person and the catalogue boxes keep their values
  // for the next row.
  编辑框数量->setFocus();
}

void StockOutWindow::RowDoubleClicked() {
  ui::Grid* grid = 高级表格领用流水;
  const int row = grid->CursorRow();
  // A negative cursor row means nothing is under the cursor, so no box is loaded and selectedRow
  // keeps its value.
  if (row < 0) return;
  selectedRow = row;
  const QDateTime when = store::DateFromText(grid->Text(row, 0));
  if (when.isValid()) 日期框出库->setDateTime(when);
  编辑框编码_出库->setText(grid->Text(row, 1));
  编辑框类别->setText(grid->Text(row, 2));
  编辑框名称->setText(grid->Text(row, 3));
  编辑框型号->setText(grid->Text(row, 4));
  编辑框单位->setText(grid->Text(row, 5));
  编辑框数量->setText(grid->Text(row, 6));
  ui::SelectComboItemByText(组合框领用部门, grid->Text(row, 7));
  // The department is set first because its change refills the person list. Selecting the person
  // afterwards leaves the stored name chosen.
  ui::SelectComboItemByText(组合框领取人, grid->Text(row, 8));
}

void StockOutWindow::ChangeRow() {
  ui::Grid* grid = 高级表格领用流水;
  if (!registration::ReadyToChange(grid, selectedRow, 编辑框编码_出库->text(), kOtherCode)) return;
  if (!EntryPasses()) return;
  const int row = selectedRow;
  // Date, quantity, department and person are rewritten; the code and catalogue columns keep the
  // row's values.
  grid->SetText(row, 0, store::DateToText(日期框出库->dateTime()));
  grid->SetText(row, 6, 编辑框数量->text());
  grid->SetText(row, 7, 组合框领用部门->currentText());
  grid->SetText(row, 8, 组合框领取人->currentText());
  编辑框编码_出库->clear();
  编辑框数量->clear();
}

void StockOutWindow::DeleteRow() {
  registration::DeleteRememberedRow(高级表格领用流水, selectedRow, 编辑框编码_出库->text(), kOtherCode);
}

store::StockOut StockOutWindow::IssueOf(int row) const {
  const ui::Grid* grid = 高级表格领用流水;
  // The integer quantity is read from column 6, the department from column 7 and the person from
  // column 8. StoreBatch sets the entry key afterwards.
  return {.date = store::DateFromText(grid->Text(row, 0)),
          .code = grid->Text(row, 1),
          .quantity = store::IntegerValue(grid->Text(row, 6)),
          .department = grid->Text(row, 7),
          .person = grid->Text(row, 8),
          .entry = registration::EntryFrom(this, session_)};
}

void StockOutWindow::StoreBatch() {
  BatchSave save;
  save.batch = 高级表格领用流水;
  save.stock = 高级表格库存;
  save.rememberedRow = &selectedRow;
  save.question = registration::kSaveQuestion;
  // A stored row is told right after its booking: the slip takes its 编号 from there.
  qint64 number = 0;
  save.book = [this, &number](int row, qint64 key) {
    auto typed = IssueOf(row);
    typed.entry.key = key;
    const booking::Outcome outcome = booking::Book(session_.Book(), typed);
    number = outcome.number;
    return outcome;
  };
  registration::SaveReport report(高级表格领用流水);
  save.book = report.Watch(save.book);
  save.purgeAfter = true;
  QList<QStringList> stored;
  // Each stored row gives its nine grid texts plus its booking number as a tenth. Rows the book
  // already held never reach this function, so they are left off the slip.
  save.rowStored = [&stored, &number](const QStringList& texts) {
    stored << texts + QStringList{QString::number(number)};
  };
  // If the question is declined, lastStored_ and the print button stay as they were.
  if (!SaveBatch(session_.Book(), save)) return;
  registration::ShowReport(标签保存结果, report.Text());
  // This is replaced even when the save stopped partway, so it holds only the rows stored in this
  // save.
  lastStored_ = stored;
  按钮打印领用单->setEnabled(!stored.isEmpty());
}
