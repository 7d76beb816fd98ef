/*
 * Lists the requests awaiting approval and lets an approver decide the chosen one, row by row, or
 * reject it whole. A cursor move in the pending list calls ShowChosen, which reads that request
 * into view_ and fills the detail grid. Each approved quantity starts equal to the asked one.
 * Approve and Reject send view_'s request number with the grid's rows or the decision text, and
 * Told reloads through Refresh before reporting the outcome. view_ is the shared state: a zero
 * head number means nothing is chosen, and both actions then do nothing. Every deciding control is
 * disabled for users booking::MayApprove refuses.
 */
#include "movements/RequisitionApprovalWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "movements/Registration.h"
#include "movements/RequisitionParts.h"
#include "reference/Listings.h"
#include "store/engine/TextForms.h"
#include "ui/EditableColumn.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {

// Column positions of the detail grid, in the order of the headers given to SetLayout below; rows
// are appended and read back by these positions.
enum Column {
  kLine,
  kCode,
  kName,
  kModel,
  kUnit,
  kAsked,
  kOnHand,
  kPromised,
  kAvailable,
  kApproved,
  kReason,
};

}  // namespace

RequisitionApprovalWindow::RequisitionApprovalWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("领用审批"));
  resize(820, 640);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("待审批的申请（先提交的在前）"), this));
  高级表格待审批 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格待审批"));
  layout->addWidget(高级表格待审批, 2);
  标签申请 = ui::Make<QLabel>(this, QStringLiteral("标签申请"));
  标签申请->setWordWrap(true);
  layout->addWidget(标签申请);
  高级表格明细 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格明细"));
  layout->addWidget(高级表格明细, 2);

  auto* rowReason = new QHBoxLayout;
  rowReason->addWidget(new QLabel(QStringLiteral("所选行的原因"), this));
  编辑框行原因 = ui::Make<QLineEdit>(this, QStringLiteral("编辑框行原因"));
  rowReason->addWidget(编辑框行原因, 1);
  按钮全部照批 = ui::Make<QPushButton>(this, QStringLiteral("按钮全部照批"), QStringLiteral("全部照批"));
  rowReason->addWidget(按钮全部照批);
  layout->addLayout(rowReason);

  auto* decision = new QHBoxLayout;
  decision->addWidget(new QLabel(QStringLiteral("审批说明或驳回原因"), this));
  编辑框原因 = ui::Make<QLineEdit>(this, QStringLiteral("编辑框原因"));
  decision->addWidget(编辑框原因, 1);
  按钮批准 = ui::Make<QPushButton>(this, QStringLiteral("按钮批准"), QStringLiteral("审批通过"));
  按钮驳回 = ui::Make<QPushButton>(this, QStringLiteral("按钮驳回"), QStringLiteral("驳回"));
  按钮退出 = ui::Make<QPushButton>(this, QStringLiteral("按钮退出"), QStringLiteral("退出"));
  for (QPushButton* button : {按钮批准, 按钮驳回, 按钮退出}) decision->addWidget(button);
  layout->addLayout(decision);

  layout->addWidget(new QLabel(QStringLiteral("申请记录"), this));
  高级表格记录 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格记录"));
  layout->addWidget(高级表格记录, 1);
  标签结果 = ui::Make<QLabel>(this, QStringLiteral("标签结果"));
  标签结果->setWordWrap(true);
  layout->addWidget(标签结果);

  requisitions::SetupRequestList(高级表格待审批);
  requisitions::SetupHistory(高级表格记录);
  // The approved quantity is typed in the grid; the proxy comes before the layout.
  approved_ = new ui::EditableColumn(
      高级表格明细, kApproved, [](const QString& text) { return registration::IsQuantityForm(text); }, {});
  // Row 0 is the fixed header row, so every loop over data rows below starts at 1.
  高级表格明细->SetFixedRows(1);
  高级表格明细->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("申请数量"),
                           QStringLiteral("库存数量"), QStringLiteral("已批未发"), QStringLiteral("可用数量"),
                           QStringLiteral("批准数量"), QStringLiteral("原因")},
                          {40, 70, 100, 80, 60, 70, 70, 70, 70, 70, 140});
  // Cells are selected one at a time, not whole rows, so a single approved quantity can be picked
  // out.
  高级表格明细->setSelectionBehavior(QAbstractItemView::SelectItems);

  // Approval is the administrators'; the booking layer refuses anyone else.
  const bool approves = booking::MayApprove(session_.User());
  for (QWidget* control :
       std::initializer_list<QWidget*>{按钮全部照批, 按钮批准, 按钮驳回, 编辑框原因, 编辑框行原因})
    control->setEnabled(approves);
  // The approved column follows the same permission as the buttons, so a non-approver sees the
  // grid but cannot type into it.
  approved_->SetEditable(approves);
  // The refusal text is built from an outcome carrying only NotAllowed, so the reason shows before
  // any button is tried.
  if (!approves)
    标签结果->setText(booking::RequestRefusalText({.refusal = booking::RequestRefusal::NotAllowed}));

  connect(高级表格待审批->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RequisitionApprovalWindow::ShowChosen);
  // Moving between detail rows loads that row's reason into the box. The blocker stops the
  // textChanged handler below from writing the same text straight back into the grid. The header
  // row shows an empty box.
  connect(高级表格明细->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    const int row = 高级表格明细->CursorRow();
    const QSignalBlocker quiet(编辑框行原因);
    编辑框行原因->setText(row >= 1 ? 高级表格明细->Text(row, kReason) : QString());
  });
  // Each keystroke stores the trimmed text as the current data row's reason. With the cursor on
  // the header, nothing is stored.
  connect(编辑框行原因, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int row = 高级表格明细->CursorRow();
    if (row >= 1) 高级表格明细->SetText(row, kReason, text.trimmed());
  });
  // Copies every row's asked quantity back into its approved cell, undoing any amounts lowered by
  // hand.
  connect(按钮全部照批, &QPushButton::clicked, this, [this] {
    for (int row = 1; row < 高级表格明细->RowCount(); ++row)
      高级表格明细->SetText(row, kApproved, 高级表格明细->Text(row, kAsked));
  });
  connect(按钮批准, &QPushButton::clicked, this, &RequisitionApprovalWindow::Approve);
  connect(按钮驳回, &QPushButton::clicked, this, &RequisitionApprovalWindow::Reject);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  for (ui::Grid* grid : {高级表格待审批, 高级表格明细, 高级表格记录})
    ui::InstallGridMenu(grid, listings::Describe(windowTitle()));
  // Refresh ends in ShowChosen, so the detail and history grids are filled at opening too.
  Refresh();
}

// FillRequestList keeps the cursor on the previously chosen request while it is still listed. Only
// when nothing is chosen and at least one request exists does the cursor fall on the first row. A
// failed read is reported, but the list is still refilled from heads.
void RequisitionApprovalWindow::Refresh() {
  QList<store::Requisition> heads;
  if (!booking::PendingRequests(session_.Book(), &heads))
    ui::ShowMessage(QStringLiteral("读取领用申请失败"), windowTitle());
  requisitions::FillRequestList(高级表格待审批, heads);
  if (requisitions::ChosenRequest(高级表格待审批) == 0 && 高级表格待审批->RowCount() > 1)
    高级表格待审批->SetCursorRow(1);
  ShowChosen();
}

// Everything is cleared first. A request that is no longer chosen, fails to read, or reads back
// with head number 0 therefore leaves an empty view, and Approve and Reject return at once.
void RequisitionApprovalWindow::ShowChosen() {
  const qint64 number = requisitions::ChosenRequest(高级表格待审批);
  高级表格明细->SetRowCount(1);
  view_ = {};
  标签申请->clear();
  编辑框行原因->clear();
  if (number != 0 && booking::ReadRequest(session_.Book(), number, &view_) && view_.head.number != 0) {
    标签申请->setText(requisitions::HeadWords(view_.head));
    // Approved as asked until the keeper says otherwise.
    for (const store::RequisitionLine& line : view_.lines) {
      // Codes missing from the maps count as 0. Available is on hand minus promised: 10 on hand
      // with 4 promised shows 6, and it goes negative when more is promised than held.
      const qint64 onHand = view_.onHand.value(line.code), promised = view_.promised.value(line.code);
      高级表格明细->AppendRow({QString::number(line.line), line.code, line.name, line.model, line.unit,
                               QString::number(line.asked), QString::number(onHand),
                               QString::number(promised), QString::number(onHand - promised),
                               QString::number(line.asked), QString()});
    }
  }
  // With number 0 this just leaves the history grid empty.
  requisitions::FillHistory(session_.Book(), 高级表格记录, number);
}

// Refresh runs first whatever the outcome, so both lists show the book as it now stands. On a
// refusal the decision text is kept for another try, and the reason goes to the result label and a
// message box. It is cleared only on success.
void RequisitionApprovalWindow::Told(const booking::RequestOutcome& outcome) {
  Refresh();
  if (outcome.refusal != booking::RequestRefusal::None) {
    标签结果->setText(booking::RequestRefusalText(outcome));
    ui::ShowMessage(booking::RequestRefusalText(outcome), windowTitle());
    return;
  }
  编辑框原因->clear();
  标签结果->setText(QStringLiteral("申请 %1：%2。").arg(outcome.requestNo, outcome.state));
}

// One decision per data row: the line number parsed from the first column, the approved quantity
// parsed from its cell, and the row's reason. The user confirms before anything is sent, and the
// booking layer judges the quantities.
void RequisitionApprovalWindow::Approve() {
  if (view_.head.number == 0) return;
  QList<booking::RowDecision> rows;
  for (int row = 1; row < 高级表格明细->RowCount(); ++row)
    rows.append({int(store::IntegerValue(高级表格明细->Text(row, kLine))),
                 store::IntegerValue(高级表格明细->Text(row, kApproved)), 高级表格明细->Text(row, kReason)});
  if (!ui::Ask(QStringLiteral("确定按表中的批准数量审批申请 %1 吗？").arg(view_.head.requestNo),
               windowTitle()))
    return;
  Told(booking::ApproveRequest(session_.Book(), view_.head.number, rows, 编辑框原因->text(),
                               requisitions::ActingFrom(this, session_)));
}

// The reason must be non-blank after trimming; focus moves to the box so it can be typed. The text
// is sent as typed, untrimmed.
void RequisitionApprovalWindow::Reject() {
  if (view_.head.number == 0) return;
  if (编辑框原因->text().trimmed().isEmpty()) {
    ui::ShowMessage(QStringLiteral("请填写驳回原因。"), windowTitle());
    编辑框原因->setFocus();
    return;
  }
  if (!ui::Ask(QStringLiteral("确定驳回申请 %1 吗？").arg(view_.head.requestNo), windowTitle())) return;
  Told(booking::RejectRequest(session_.Book(), view_.head.number, 编辑框原因->text(),
                              requisitions::ActingFrom(this, session_)));
}
