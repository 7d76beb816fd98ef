#pragma once
// What the three requisition windows share: the list of requests, the
// request's history, who acts, and the rows of an issue slip.
#include <QList>
#include <QString>
#include <QStringList>

#include "booking/Requisitions.h"
#include "booking/Session.h"

class QWidget;

namespace ui {
class Grid;
}

namespace requisitions {

// 申请号, 申请日期, 部门, 申请人, 需用日期, 用途, 状态, 审批人, 说明; each
// row keeps the request's 编号 as its key.
void SetupRequestList(ui::Grid* grid);
void FillRequestList(ui::Grid* grid, const QList<store::Requisition>& heads);
// The key of the list's cursor row; 0 when none.
qint64 ChosenRequest(const ui::Grid* grid);
// Puts the cursor back on the request, when it is still listed.
void ChooseRequest(ui::Grid* grid, qint64 number);

// 时间, 用户, 动作, 内容.
void SetupHistory(ui::Grid* grid);
// The request's history; false (the grid emptied) when it could not be read.
bool FillHistory(store::Connection& db, ui::Grid* grid, qint64 number);

// The signed-in user acting from the window.
booking::Acting ActingFrom(const QWidget* window, const Session& session);

// "申请号 SQ000001　部门 后勤　申请人 李四　需用日期 2024-03-10　用途 办公".
QString HeadWords(const store::Requisition& head);
QString DayText(const QDate& day);

// The rows an issue stored, as the issue slip takes them.
QList<QStringList> SlipRows(const booking::RequestView& view, const booking::RequestOutcome& issued,
                            const QDateTime& date, const QString& person);

}  // namespace requisitions
