/*
 * Lists approved requests waiting to be issued and turns the chosen one into an issue batch.
 * ShowChosen reads the request into view_ and refills the recipient choices with the request's
 * department first. It then adds one row for each approved line with quantity still left, keyed by
 * its line number. Save sends those rows with the date and recipient, refreshes, and reports
 * stored and refused rows. It keeps the stored ones in lastStored_ for the print button. Saving
 * and typing quantities need booking::MayApprove, and the slip button is enabled only after a save
 * that stored at least one row.
 */
#include "movements/RequisitionIssueWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "movements/Registration.h"
#include "movements/RequisitionParts.h"
#include "reference/Listings.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/EditableColumn.h"
#include "ui/GridMenu.h"
#include "ui/IssueSlip.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {

// The code in column 1, as in every batch grid.
enum Column { kLine, kCode, kName, kModel, kUnit, kApproved, kIssued, kOnHand, kNow };

}  // namespace

RequisitionIssueWindow::RequisitionIssueWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("领用发放"));
  resize(820, 640);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("已批准待发放的申请（先提交的在前）"), this));
  高级表格待发放 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格待发放"));
  layout->addWidget(高级表格待发放, 2);
  标签申请 = ui::Make<QLabel>(this, QStringLiteral("标签申请"));
  标签申请->setWordWrap(true);
  layout->addWidget(标签申请);
  auto* when = new QHBoxLayout;
  when->addWidget(new QLabel(QStringLiteral("发放日期"), this));
  日期框发放 = ui::Make<ui::DateBox>(this, QStringLiteral("日期框发放"));
  日期框发放->setMinimumWidth(170);
  when->addWidget(日期框发放);
  when->addWidget(new QLabel(QStringLiteral("领取人员"), this));
  组合框领取人 = ui::Make<QComboBox>(this, QStringLiteral("组合框领取人"));
  组合框领取人->setEditable(true);
  组合框领取人->setMinimumWidth(120);
  when->addWidget(组合框领取人);
  when->addStretch();
  layout->addLayout(when);
  高级表格发放 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格发放"));
  layout->addWidget(高级表格发放, 2);
  auto* buttons = new QHBoxLayout;
  按钮保存 = ui::Make<QPushButton>(this, QStringLiteral("按钮保存"), QStringLiteral("发放保存"));
  按钮打印领用单 =
      ui::Make<QPushButton>(this, QStringLiteral("按钮打印领用单"), QStringLiteral("打印领用单"));
  按钮退出 = ui::Make<QPushButton>(this, QStringLiteral("按钮退出"), QStringLiteral("退出"));
  buttons->addWidget(按钮保存);
  buttons->addWidget(按钮打印领用单);
  buttons->addStretch();
  buttons->addWidget(按钮退出);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("申请记录"), this));
  高级表格记录 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格记录"));
  layout->addWidget(高级表格记录, 1);
  标签保存结果 = ui::Make<QLabel>(this, QStringLiteral("标签保存结果"));
  标签保存结果->setWordWrap(true);
  layout->addWidget(标签保存结果);

  requisitions::SetupRequestList(高级表格待发放);
  requisitions::SetupHistory(高级表格记录);
  // Less than what is left may be typed; the booking layer refuses more.
  quantity_ = new ui::EditableColumn(
      高级表格发放, kNow, [](const QString& text) { return registration::IsQuantityForm(text); }, {});
  // Row 0 is the header; data rows, and the loops in ShowChosen and Save, start at 1.
  高级表格发放->SetFixedRows(1);
  高级表格发放->SetLayout(
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
       QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("批准数量"),
       QStringLiteral("已发数量"), QStringLiteral("库存数量"), QStringLiteral("本次发放数量")},
      {40, 70, 110, 90, 60, 70, 70, 70, 90});
  高级表格发放->setSelectionBehavior(QAbstractItemView::SelectItems);
  // No save has stored anything yet, so there is no slip to print.
  按钮打印领用单->setEnabled(false);
  // Issuing is granted to the same users as approving.
  const bool issues = booking::MayApprove(session_.User());
  按钮保存->setEnabled(issues);
  quantity_->SetEditable(issues);
  if (!issues)
    标签保存结果->setText(booking::RequestRefusalText({.refusal = booking::RequestRefusal::NotAllowed}));

  connect(高级表格待发放->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RequisitionIssueWindow::ShowChosen);
  connect(按钮保存, &QPushButton::clicked, this, &RequisitionIssueWindow::Save);
  // Prints lastStored_, the rows of the last successful save, not the grid as it now stands.
  connect(按钮打印领用单, &QPushButton::clicked, this,
          [this] { PrintIssueSlip(this, lastStored_, store::OrganisationName()); });
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  ui::PressOnKeys(this, 按钮保存, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  for (ui::Grid* grid : {高级表格待发放, 高级表格发放, 高级表格记录})
    ui::InstallGridMenu(grid, listings::Describe(windowTitle()));
  Refresh();
}

void RequisitionIssueWindow::Refresh() {
  QList<store::Requisition> heads;
  if (!booking::IssuableRequests(session_.Book(), &heads))
    ui::ShowMessage(QStringLiteral("读取领用申请失败"), windowTitle());
  requisitions::FillRequestList(高级表格待发放, heads);
  // As in the approval window: the cursor stays on the previously chosen request if still listed,
  // otherwise it falls on the first row when there is one.
  if (requisitions::ChosenRequest(高级表格待发放) == 0 && 高级表格待发放->RowCount() > 1)
    高级表格待发放->SetCursorRow(1);
  ShowChosen();
}

// If the number is not listed, ChooseRequest clears the cursor and ShowChosen leaves the batch
// empty.
void RequisitionIssueWindow::Choose(qint64 number) {
  requisitions::ChooseRequest(高级表格待发放, number);
  ShowChosen();
}

void RequisitionIssueWindow::ShowChosen() {
  const qint64 number = requisitions::ChosenRequest(高级表格待发放);
  高级表格发放->SetRowCount(1);
  view_ = {};
  标签申请->clear();
  if (number != 0 && booking::ReadRequest(session_.Book(), number, &view_) && view_.head.number != 0) {
    标签申请->setText(requisitions::HeadWords(view_.head));
    const QString person = 组合框领取人->currentText();
    // The recipient list is rebuilt for every chosen request, and the box is set to that request's
    // requester.
    组合框领取人->clear();
    ui::AppendItems(组合框领取人, registration::PeopleDepartmentFirst(store::Personnel(session_.Book()),
                                                                      view_.head.department));
    组合框领取人->setCurrentText(view_.head.requester);
    // One step: every approved row with what is left of it.
    for (const store::RequisitionLine& line : view_.lines) {
      // A missing approval counts as 0. Approved 5 with 3 already issued gives a row of 2; fully
      // issued or unapproved lines are skipped.
      const qint64 left = line.approved.value_or(0) - line.issued;
      if (left <= 0) continue;
      const int row =
          高级表格发放->AppendRow({QString::number(line.line), line.code, line.name, line.model, line.unit,
                                   QString::number(line.approved.value_or(0)), QString::number(line.issued),
                                   QString::number(view_.onHand.value(line.code)), QString::number(left)});
      // The key is the request line number, and Save sends it back as the row's line.
      高级表格发放->SetRowKey(row, line.line);
    }
  }
  requisitions::FillHistory(session_.Book(), 高级表格记录, number);
}

void RequisitionIssueWindow::Save() {
  // Nothing is sent without a chosen request or with only the header row.
  if (view_.head.number == 0 || 高级表格发放->RowCount() <= 1) return;
  booking::Issue issue{日期框发放->dateTime(), 组合框领取人->currentText(), {}};
  for (int row = 1; row < 高级表格发放->RowCount(); ++row)
    issue.rows.append({int(高级表格发放->RowKey(row)), store::IntegerValue(高级表格发放->Text(row, kNow))});
  if (!ui::Ask(QStringLiteral("确定按本次发放数量发放申请 %1 的物品吗？").arg(view_.head.requestNo),
               windowTitle()))
    return;
  // Refresh below rereads view_ and can empty it once the request leaves the issuable list, so the
  // lines as they were are kept for SlipRows.
  const booking::RequestView before = view_;
  const booking::RequestOutcome done = booking::IssueRequest(session_.Book(), view_.head.number, issue,
                                                             requisitions::ActingFrom(this, session_));
  // The lists are reread before the outcome is examined, so they are current even after a refusal.
  Refresh();
  if (done.refusal != booking::RequestRefusal::None) {
    标签保存结果->setText(booking::RequestRefusalText(done));
    ui::ShowMessage(booking::RequestRefusalText(done), windowTitle());
    return;
  }
  // Told as the stock-out window tells them: the short rows, each by its code.
  int stored = 0;
  QStringList rest;
  // Stored rows are only counted. Each other row is added to the report with its line, code and
  // booking reason, and also raises its own message box.
  for (const booking::IssuedRow& row : done.issued) {
    if (row.outcome.result == booking::Result::Stored) {
      ++stored;
      continue;
    }
    rest << QStringLiteral("第 %1 行未发放：%2 %3").arg(row.line).arg(row.code, booking::Reason(row.outcome));
    ui::ShowMessage(QStringLiteral("编号为") + row.code +
                    QStringLiteral("的物品，库存数量不足，这一行没有发放。"));
  }
  // E.g. two rows stored and one refused gives the count 2, then the state, then the refused row
  // after a full-width semicolon.
  QString report =
      QStringLiteral("申请 %1 已发放 %2 行，状态：%3").arg(done.requestNo).arg(stored).arg(done.state);
  if (!rest.isEmpty()) report += QStringLiteral("；") + rest.join(QStringLiteral("；"));
  标签保存结果->setText(report + QStringLiteral("。"));
  // The tooltip holds the same report without the closing full stop.
  标签保存结果->setToolTip(report);
  // A blank recipient box falls back to the request's requester on the slip.
  lastStored_ = requisitions::SlipRows(
      before, done, issue.date, issue.person.trimmed().isEmpty() ? before.head.requester : issue.person);
  按钮打印领用单->setEnabled(!lastStored_.isEmpty());
}
