/*
 * Lets a department write a requisition and follow its requests. On the first tab, a code and
 * quantity pass EntryPasses and are completed by RowTexts with on-hand and promised quantities.
 * They are then added, changed or deleted in the batch grid. Submit files the whole batch under a
 * key held in key_ until the book accepts it. The second tab lists the chosen department's
 * requests, shows the chosen one's lines and history, and cancels a request whose state reads as
 * pending. Changing the department refills the applicant choices and that list.
 */
#include "movements/RequisitionWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "movements/Registration.h"
#include "movements/RegistrationKeys.h"
#include "movements/RegistrationMenus.h"
#include "movements/RequisitionParts.h"
#include "movements/StockLedger.h"
#include "reference/Listings.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {

const QString kOtherCode = QStringLiteral("编号不同，请双击申请物品表格中要修改的数据，再进行修改..");

// Batch grid columns, matching the SetupBatchGrid headers. RowTexts returns one text per column in
// this order, and ChangeRow indexes its result by these values.
enum Column { kLine, kCode, kCategory, kName, kModel, kUnit, kAsked, kOnHand, kPromised };

QLabel* Caption(QWidget* parent, const QString& text) {
  return new QLabel(text, parent);
}

}  // namespace

RequisitionWindow::RequisitionWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("领用申请"));
  resize(800, 640);
  auto* layout = new QVBoxLayout(this);
  选项卡 = ui::Make<QTabWidget>(this, QStringLiteral("选项卡"));
  layout->addWidget(选项卡, 1);

  // The request being written.
  auto* entry = new QWidget(选项卡);
  auto* entryLayout = new QVBoxLayout(entry);
  auto* head = new QGroupBox(QStringLiteral("申请信息"), entry);
  head->setObjectName(QStringLiteral("分组框申请"));
  auto* headGrid = new QGridLayout(head);
  组合框部门 = ui::Make<QComboBox>(head, QStringLiteral("组合框部门"));
  组合框申请人 = ui::Make<QComboBox>(head, QStringLiteral("组合框申请人"));
  组合框申请人->setEditable(true);
  日期框需用 = ui::Make<QDateEdit>(head, QStringLiteral("日期框需用"));
  日期框需用->setCalendarPopup(true);
  日期框需用->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  日期框需用->setDate(QDate::currentDate());
  编辑框用途 = ui::Make<QLineEdit>(head, QStringLiteral("编辑框用途"));
  headGrid->addWidget(Caption(head, QStringLiteral("申请部门")), 0, 0);
  headGrid->addWidget(组合框部门, 0, 1);
  headGrid->addWidget(Caption(head, QStringLiteral("申请人")), 0, 2);
  headGrid->addWidget(组合框申请人, 0, 3);
  headGrid->addWidget(Caption(head, QStringLiteral("需用日期")), 0, 4);
  headGrid->addWidget(日期框需用, 0, 5);
  headGrid->addWidget(Caption(head, QStringLiteral("用途")), 1, 0);
  headGrid->addWidget(编辑框用途, 1, 1, 1, 5);
  for (int column : {1, 3, 5}) headGrid->setColumnStretch(column, 1);
  entryLayout->addWidget(head);

  auto* item = new QGroupBox(QStringLiteral("物品"), entry);
  item->setObjectName(QStringLiteral("分组框物品"));
  auto* itemGrid = new QGridLayout(item);
  编辑框编码 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框编码"));
  按钮查询 = ui::Make<QPushButton>(item, QStringLiteral("按钮查询"), QStringLiteral("查询"));
  按钮查询->setFixedWidth(48);
  编辑框类别 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框类别"));
  编辑框名称 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框名称"));
  编辑框型号 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框型号"));
  编辑框单位 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框单位"));
  编辑框数量 = ui::Make<ui::EditBox>(item, QStringLiteral("编辑框数量"));
  // The category, name, model and unit boxes are filled from the code by FollowCode and PickItem,
  // not typed, and get the locked background.
  for (ui::EditBox* box : {编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位})
    box->SetBackground(ui::kLockedGrey);
  itemGrid->addWidget(Caption(item, QStringLiteral("物品编码")), 0, 0);
  auto* codeRow = new QHBoxLayout;
  codeRow->setSpacing(0);
  codeRow->addWidget(编辑框编码, 1);
  codeRow->addWidget(按钮查询);
  itemGrid->addLayout(codeRow, 0, 1);
  itemGrid->addWidget(Caption(item, QStringLiteral("申请数量")), 0, 2);
  itemGrid->addWidget(编辑框数量, 0, 3);
  itemGrid->addWidget(Caption(item, QStringLiteral("物品类别")), 1, 0);
  itemGrid->addWidget(编辑框类别, 1, 1);
  itemGrid->addWidget(Caption(item, QStringLiteral("物品名称")), 1, 2);
  itemGrid->addWidget(编辑框名称, 1, 3);
  itemGrid->addWidget(Caption(item, QStringLiteral("规格型号")), 1, 4);
  itemGrid->addWidget(编辑框型号, 1, 5);
  itemGrid->addWidget(Caption(item, QStringLiteral("计量单位")), 1, 6);
  itemGrid->addWidget(编辑框单位, 1, 7);
  for (int column : {1, 3, 5, 7}) itemGrid->setColumnStretch(column, 1);
  entryLayout->addWidget(item);

  auto* buttons = new QHBoxLayout;
  按钮添加 = ui::Make<QPushButton>(entry, QStringLiteral("按钮添加"), QStringLiteral("新增"));
  按钮修改 = ui::Make<QPushButton>(entry, QStringLiteral("按钮修改"), QStringLiteral("修改"));
  按钮删除 = ui::Make<QPushButton>(entry, QStringLiteral("按钮删除"), QStringLiteral("删除"));
  按钮保存 = ui::Make<QPushButton>(entry, QStringLiteral("按钮保存"), QStringLiteral("提交申请"));
  按钮退出 = ui::Make<QPushButton>(entry, QStringLiteral("按钮退出"), QStringLiteral("退出"));
  for (QPushButton* button : {按钮添加, 按钮修改, 按钮删除}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(按钮保存);
  buttons->addStretch();
  buttons->addWidget(按钮退出);
  entryLayout->addLayout(buttons);

  auto* batchBox = new QGroupBox(QStringLiteral("申请物品"), entry);
  batchBox->setObjectName(QStringLiteral("分组框申请物品"));
  auto* batchLayout = new QVBoxLayout(batchBox);
  高级表格申请 = ui::Make<ui::Grid>(batchBox, QStringLiteral("高级表格申请"));
  batchLayout->addWidget(高级表格申请);
  entryLayout->addWidget(batchBox, 1);
  auto* stockBox = new QGroupBox(QStringLiteral("产品实时库存"), entry);
  stockBox->setObjectName(QStringLiteral("分组框库存"));
  auto* stockLayout = new QVBoxLayout(stockBox);
  高级表格库存 = ui::Make<ui::Grid>(stockBox, QStringLiteral("高级表格库存"));
  // The stock grid is kept to a fixed short height so the batch grid takes the spare space.
  高级表格库存->setFixedHeight(72);
  stockLayout->addWidget(高级表格库存);
  entryLayout->addWidget(stockBox);
  标签保存结果 = ui::Make<QLabel>(entry, QStringLiteral("标签保存结果"));
  标签保存结果->setWordWrap(true);
  entryLayout->addWidget(标签保存结果);
  选项卡->addTab(entry, QStringLiteral("填写申请"));

  // The department's requests.
  auto* mine = new QWidget(选项卡);
  auto* mineLayout = new QVBoxLayout(mine);
  高级表格申请单 = ui::Make<ui::Grid>(mine, QStringLiteral("高级表格申请单"));
  mineLayout->addWidget(高级表格申请单, 2);
  mineLayout->addWidget(Caption(mine, QStringLiteral("申请的物品")));
  高级表格明细 = ui::Make<ui::Grid>(mine, QStringLiteral("高级表格明细"));
  mineLayout->addWidget(高级表格明细, 1);
  mineLayout->addWidget(Caption(mine, QStringLiteral("申请记录")));
  高级表格记录 = ui::Make<ui::Grid>(mine, QStringLiteral("高级表格记录"));
  mineLayout->addWidget(高级表格记录, 1);
  auto* mineButtons = new QHBoxLayout;
  mineButtons->addStretch();
  按钮撤销 = ui::Make<QPushButton>(mine, QStringLiteral("按钮撤销"), QStringLiteral("撤销申请"));
  mineButtons->addWidget(按钮撤销);
  mineLayout->addLayout(mineButtons);
  选项卡->addTab(mine, QStringLiteral("本部门的申请"));

  ui::FrameTitles(this);
  registration::SetupBatchGrid(
      高级表格申请,
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("申请数量"), QStringLiteral("库存数量"), QStringLiteral("已批未发")},
      {50, 70, 70, 100, 90, 60, 70, 70, 70});
  SetupStockGrid(高级表格库存);
  requisitions::SetupRequestList(高级表格申请单);
  // Row 0 is the header of the detail grid; request lines are appended below it.
  高级表格明细->SetFixedRows(1);
  高级表格明细->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("申请数量"),
                           QStringLiteral("批准数量"), QStringLiteral("已发数量"), QStringLiteral("原因")},
                          {50, 70, 100, 90, 60, 70, 70, 70, 150});
  requisitions::SetupHistory(高级表格记录);

  // An operator asks for their own department only; the book refuses any other.
  const SignedInUser& user = session_.User();
  // Departments come from the 所属单位 list, but a user who may not approve gets their own department
  // only. The user's department is put first whenever it is missing from the list.
  QStringList departments = store::ListEntries(session_.Book(), QStringLiteral("所属单位"));
  if (!booking::MayApprove(user)) departments = {user.department};
  if (!user.department.isEmpty() && !departments.contains(user.department))
    departments.prepend(user.department);
  ui::AppendItems(组合框部门, departments);
  ui::SelectComboItemByText(组合框部门, user.department);
  // When the user's department is not among the items, for instance because it is empty, the first
  // department is chosen instead.
  if (组合框部门->currentIndex() < 0) ui::SelectFirstItem(组合框部门);
  // Only approvers may switch to another department.
  组合框部门->setEnabled(booking::MayApprove(user));
  // Rebuilds the applicant list for the current department with the signed-in user first. The name
  // is removed from elsewhere so it is listed once. Whatever was typed before is restored, or the
  // user's own name when the box was empty.
  const auto fillPeople = [this] {
    const QString chosen = 组合框申请人->currentText();
    组合框申请人->clear();
    QStringList names =
        registration::PeopleDepartmentFirst(store::Personnel(session_.Book()), 组合框部门->currentText());
    if (!session_.User().name.isEmpty()) {
      names.removeAll(session_.User().name);
      names.prepend(session_.User().name);
    }
    ui::AppendItems(组合框申请人, names);
    组合框申请人->setCurrentText(chosen.isEmpty() ? session_.User().name : chosen);
  };
  fillPeople();
  // A department change refills the applicants and then lists that department's requests.
  connect(组合框部门, &QComboBox::currentIndexChanged, this, [this, fillPeople] {
    fillPeople();
    RefreshList();
  });

  connect(按钮查询, &QPushButton::clicked, this, &RequisitionWindow::PickItem);
  connect(按钮添加, &QPushButton::clicked, this, &RequisitionWindow::AddRow);
  connect(高级表格申请, &ui::Grid::DoubleClicked, this, &RequisitionWindow::RowDoubleClicked);
  connect(按钮修改, &QPushButton::clicked, this, &RequisitionWindow::ChangeRow);
  connect(按钮删除, &QPushButton::clicked, this, &RequisitionWindow::DeleteRow);
  connect(按钮保存, &QPushButton::clicked, this, &RequisitionWindow::Submit);
  connect(按钮退出, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(按钮撤销, &QPushButton::clicked, this, &RequisitionWindow::Cancel);
  connect(高级表格申请单->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RequisitionWindow::ShowChosen);
  registration::AddGridMenus(this, 高级表格申请, 高级表格库存);
  for (ui::Grid* grid : {高级表格申请单, 高级表格明细, 高级表格记录})
    ui::InstallGridMenu(grid,
                        listings::Describe(windowTitle(), [this] { return 组合框部门->currentText(); }));
  const registration::ItemBoxes boxes{编辑框编码, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位};
  registration::FollowCode(session_.Book(), this, boxes, 高级表格库存);
  // Ctrl+Enter adds a row, Tab runs from the code box to the quantity box, and the window opens on
  // the code box.
  registration::AddKeys({this, 按钮查询, 按钮添加, 按钮保存, 高级表格申请, {编辑框编码, 编辑框数量}});
  RefreshList();
}

// Escape and the close button come here, so MayLeave on the batch grid can keep an unsubmitted
// batch open. The exit button calls done directly and does not pass through this check.
void RequisitionWindow::reject() {
  if (registration::MayLeave(高级表格申请)) QDialog::reject();
}

void RequisitionWindow::PickItem() {
  registration::PickItem(this, session_, {编辑框编码, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位},
                         高级表格库存);
  // After a pick, the catalogue boxes are filled, so the quantity is what remains to type.
  编辑框数量->setFocus();
}

// An item of the catalogue and a whole number above zero; the stock is no
// bar to asking.
bool RequisitionWindow::EntryPasses() {
  // Checks run in order and only the first failure is shown: no code, a code not in the catalogue,
  // no quantity, then a quantity that is not a whole number or is not above zero. For example, "0"
  // gives kBadQuantity. Spaces are removed from the code before it is looked up.
  QString problem;
  const QString quantity = 编辑框数量->text();
  if (store::RemoveSpaces(编辑框编码->text()).isEmpty())
    problem = registration::kNoCode;
  else if (!store::ItemExists(session_.Book(), store::RemoveSpaces(编辑框编码->text())))
    problem = registration::kUnknownCode;
  else if (store::RemoveSpaces(quantity).isEmpty())
    problem = registration::kNoQuantity;
  else if (!registration::IsQuantityForm(quantity) || store::IntegerValue(quantity) <= 0)
    problem = registration::kBadQuantity;
  if (problem.isEmpty()) return true;
  ui::ShowMessage(problem);
  return false;
}

// Reads the on-hand quantity and the whole promised map afresh for every row built. onHand starts
// at 0, and a code absent from the map counts as 0 promised. The line cell is left blank for
// Number to fill.
QStringList RequisitionWindow::RowTexts() const {
  const QString code = store::RemoveSpaces(编辑框编码->text());
  qint64 onHand = 0;
  booking::ReadOnHand(session_.Book(), code, &onHand);
  QHash<QString, qint64> promised;
  booking::ReadPromisedQuantities(session_.Book(), &promised);
  return {QString(),
          code,
          编辑框类别->text(),
          编辑框名称->text(),
          编辑框型号->text(),
          编辑框单位->text(),
          QString::number(store::IntegerValue(编辑框数量->text())),
          QString::number(onHand),
          QString::number(promised.value(code))};
}

// Renumbers every data row 1, 2, 3… in grid order after rows are added or deleted.
void RequisitionWindow::Number() {
  for (int row = 1; row < 高级表格申请->RowCount(); ++row)
    高级表格申请->SetText(row, kLine, QString::number(row));
}

// After a row is added, the code and quantity boxes are cleared for the next item.
void RequisitionWindow::AddRow() {
  if (!EntryPasses()) return;
  高级表格申请->AppendRow(RowTexts());
  Number();
  编辑框编码->clear();
  编辑框数量->clear();
  编辑框数量->setFocus();
}

// The double-clicked row is remembered in selectedRow, and its code and quantity are loaded for
// ChangeRow or DeleteRow. The header row is ignored.
void RequisitionWindow::RowDoubleClicked() {
  const int row = 高级表格申请->CursorRow();
  if (row < 1) return;
  selectedRow = row;
  编辑框编码->setText(高级表格申请->Text(row, kCode));
  编辑框数量->setText(高级表格申请->Text(row, kAsked));
}

// Only the asked, on-hand and promised cells are rewritten, from kAsked to kPromised, so the row's
// code and item texts stay as they were. selectedRow is kept, so a further change goes to the same
// row.
void RequisitionWindow::ChangeRow() {
  if (!registration::ReadyToChange(高级表格申请, selectedRow, 编辑框编码->text(), kOtherCode)) return;
  if (!EntryPasses()) return;
  const QStringList texts = RowTexts();
  for (int column = kAsked; column <= kPromised; ++column)
    高级表格申请->SetText(selectedRow, column, texts[column]);
  编辑框编码->clear();
  编辑框数量->clear();
}

void RequisitionWindow::DeleteRow() {
  // Renumbering follows, so the line column stays consecutive after a removal.
  registration::DeleteRememberedRow(高级表格申请, selectedRow, 编辑框编码->text(), kOtherCode);
  Number();
}

// At least one data row is needed. Each row is sent as its code and its asked quantity parsed to
// an integer.
void RequisitionWindow::Submit() {
  if (高级表格申请->RowCount() <= 1) {
    ui::ShowMessage(QStringLiteral("请至少添加一行物品。"), windowTitle());
    return;
  }
  if (!ui::Ask(QStringLiteral("确定提交这份领用申请吗？"), windowTitle())) return;
  booking::NewRequest request;
  request.department = 组合框部门->currentText();
  request.requester = 组合框申请人->currentText();
  request.neededBy = 日期框需用->date();
  request.purpose = 编辑框用途->text();
  for (int row = 1; row < 高级表格申请->RowCount(); ++row)
    request.rows.append(
        {高级表格申请->Text(row, kCode), store::IntegerValue(高级表格申请->Text(row, kAsked))});
  // The same key until the book has the request: a second press after a
  // lost answer stores nothing twice.
  if (key_ == 0) key_ = booking::NewRowKey();
  request.key = key_;
  const booking::RequestOutcome filed =
      booking::FileRequest(session_.Book(), request, requisitions::ActingFrom(this, session_));
  if (filed.refusal != booking::RequestRefusal::None) {
    // A bad-row refusal that names a row moves the grid cursor to it, so it can be double-clicked
    // and corrected.
    if (filed.refusal == booking::RequestRefusal::BadRow && filed.row > 0)
      高级表格申请->SetCursorRow(filed.row);
    ui::ShowMessage(booking::RequestRefusalText(filed), windowTitle());
    return;
  }
  // On success the key is released so the next batch gets a new one. The batch, the remembered row
  // and the purpose are cleared, while the department, applicant and needed-by date stay.
  key_ = 0;
  高级表格申请->SetRowCount(1);
  selectedRow = 0;
  编辑框用途->clear();
  标签保存结果->setText(QStringLiteral("已提交申请 %1，等待审批。").arg(filed.requestNo));
  RefreshList();
  // After the list is reread, the cursor is put on the request just filed.
  requisitions::ChooseRequest(高级表格申请单, filed.number);
}

void RequisitionWindow::RefreshList() {
  QList<store::Requisition> heads;
  // A failed read is reported, and the list is still refilled from heads.
  if (!booking::DepartmentRequests(session_.Book(), 组合框部门->currentText(), &heads))
    ui::ShowMessage(QStringLiteral("读取领用申请失败"), windowTitle());
  requisitions::FillRequestList(高级表格申请单, heads);
  ShowChosen();
}

// view stays default when nothing is chosen or the read fails. A line without an approval shows an
// empty approved cell, and 撤销申请 is enabled only for a chosen request whose state reads as pending.
void RequisitionWindow::ShowChosen() {
  const qint64 number = requisitions::ChosenRequest(高级表格申请单);
  高级表格明细->SetRowCount(1);
  booking::RequestView view;
  if (number != 0 && booking::ReadRequest(session_.Book(), number, &view))
    for (const store::RequisitionLine& line : view.lines)
      高级表格明细->AppendRow({QString::number(line.line), line.code, line.name, line.model, line.unit,
                               QString::number(line.asked),
                               line.approved ? QString::number(*line.approved) : QString(),
                               QString::number(line.issued), line.reason});
  requisitions::FillHistory(session_.Book(), 高级表格记录, number);
  按钮撤销->setEnabled(number != 0 && view.head.state == store::kRequestPending);
}

void RequisitionWindow::Cancel() {
  const qint64 number = requisitions::ChosenRequest(高级表格申请单);
  if (number == 0) return;
  // The request number shown in the question is taken from the first column of the cursor row.
  const QString requestNo = 高级表格申请单->Text(高级表格申请单->CursorRow(), 0);
  if (!ui::Ask(QStringLiteral("确定撤销申请 %1 吗？").arg(requestNo), windowTitle())) return;
  const booking::RequestOutcome done =
      booking::CancelRequest(session_.Book(), number, requisitions::ActingFrom(this, session_));
  // The list is reread whatever the outcome, so it shows the request's current state before any
  // refusal is shown.
  RefreshList();
  if (done.refusal != booking::RequestRefusal::None)
    ui::ShowMessage(booking::RequestRefusalText(done), windowTitle());
}
