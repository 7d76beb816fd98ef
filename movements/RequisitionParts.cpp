/*
 * Helpers the three requisition windows share: the request list, the history grid, the acting
 * user, the one-line head summary and the issue-slip rows. Every grid set up here has one fixed
 * header row at index 0. Request rows carry the request's number as their key, which ChosenRequest
 * and ChooseRequest use to find the same request again after a refill.
 */
#include "movements/RequisitionParts.h"

#include <QWidget>

#include "store/engine/TextForms.h"
#include "ui/Grid.h"

namespace requisitions {

void SetupRequestList(ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout({QStringLiteral("申请号"), QStringLiteral("申请日期"), QStringLiteral("部门"),
                   QStringLiteral("申请人"), QStringLiteral("需用日期"), QStringLiteral("用途"),
                   QStringLiteral("状态"), QStringLiteral("审批人"), QStringLiteral("说明")},
                  {76, 80, 70, 60, 80, 110, 60, 60, 140});
  grid->SetRowCount(1);
}

// An invalid date, such as a request without a needed-by date, prints as an empty cell.
QString DayText(const QDate& day) {
  return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The chosen request is read before the grid is emptied and then chosen again. The cursor
// therefore stays on the same request across a refill, or is cleared when that request has gone.
void FillRequestList(ui::Grid* grid, const QList<store::Requisition>& heads) {
  const qint64 chosen = ChosenRequest(grid);
  grid->SetRowCount(1);
  for (const store::Requisition& head : heads) {
    const int row =
        grid->AppendRow({head.requestNo, DayText(head.entered.date()), head.department, head.requester,
                         DayText(head.neededBy), head.purpose, head.state, head.approver, head.rejection});
    grid->SetRowKey(row, head.number);
  }
  ChooseRequest(grid, chosen);
}

qint64 ChosenRequest(const ui::Grid* grid) {
  const int row = grid->CursorRow();
  // A cursor on the header row, or on no row at all, gives 0.
  return row >= grid->FixedRows() ? grid->RowKey(row) : 0;
}

void ChooseRequest(ui::Grid* grid, qint64 number) {
  // Number 0 never matches, because the loop condition stops at once, and it ends with the cursor
  // cleared.
  for (int row = grid->FixedRows(); number != 0 && row < grid->RowCount(); ++row)
    if (grid->RowKey(row) == number) {
      grid->SetCursorRow(row);
      return;
    }
  grid->SetCursorRow(-1);
}

void SetupHistory(ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout(
      {QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("动作"), QStringLiteral("内容")},
      {130, 60, 70, 420});
  grid->SetRowCount(1);
}

// The grid is emptied before the read, so a failed read leaves no rows from the previously shown
// request.
bool FillHistory(store::Connection& db, ui::Grid* grid, qint64 number) {
  grid->SetRowCount(1);
  if (number == 0) return true;
  QList<booking::HistoryLine> lines;
  if (!booking::RequestHistory(db, number, &lines)) return false;
  for (const booking::HistoryLine& line : lines)
    grid->AppendRow(
        {line.at.toString(QStringLiteral("yyyy-MM-dd hh:mm")), line.user, line.action, line.text});
  return true;
}

booking::Acting ActingFrom(const QWidget* window, const Session& session) {
  return {session.User(), window->windowTitle(), {}};
}

QString HeadWords(const store::Requisition& head) {
  QStringList words{QStringLiteral("申请号 %1").arg(head.requestNo),
                    QStringLiteral("部门 %1").arg(head.department),
                    QStringLiteral("申请人 %1").arg(head.requester)};
  if (head.neededBy.isValid()) words << QStringLiteral("需用日期 %1").arg(DayText(head.neededBy));
  if (!head.purpose.isEmpty()) words << QStringLiteral("用途 %1").arg(head.purpose);
  words << QStringLiteral("状态 %1").arg(head.state);
  if (!head.approver.isEmpty()) words << QStringLiteral("审批人 %1").arg(head.approver);
  return words.join(QStringLiteral("　"));
}

// Only rows the booking stored become slip lines. Each finds its request line by line number, and
// if none matches, the item columns stay empty. Columns are: date, code, category, name, model,
// unit, quantity, department, recipient, the outcome's number, request number, requester and
// approver.
QList<QStringList> SlipRows(const booking::RequestView& view, const booking::RequestOutcome& issued,
                            const QDateTime& date, const QString& person) {
  QList<QStringList> rows;
  for (const booking::IssuedRow& row : issued.issued) {
    if (row.outcome.result != booking::Result::Stored) continue;
    store::RequisitionLine line;
    for (const store::RequisitionLine& one : view.lines)
      if (one.line == row.line) line = one;
    rows << QStringList{store::DateToText(date),
                        line.code,
                        line.category,
                        line.name,
                        line.model,
                        line.unit,
                        QString::number(row.quantity),
                        view.head.department,
                        person,
                        QString::number(row.outcome.number),
                        view.head.requestNo,
                        view.head.requester,
                        view.head.approver};
  }
  return rows;
}

}  // namespace requisitions
