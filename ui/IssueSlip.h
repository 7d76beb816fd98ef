#pragma once
// The 物品领用单 a storekeeper hands the receiving person to sign: one per
// day, department and person among the rows, each with the items and the
// signature lines of the issuer and the receiver.
#include <QList>
#include <QStringList>

#include "ui/GridPrint.h"

class QWidget;

// Rows in the columns of the stock-out grids: 日期, 物品编码, 物品类别,
// 物品名称, 规格型号, 计量单位, 领用数量, 领用部门, 领用人员, then the row's
// 编号 in 出库记录 where the caller has it, then, for an issue against a
// requisition, its 申请号, requester and approver, printed under the
// heading. A slip is numbered by the smallest 编号 among its rows, so the
// same rows printed again carry the same number. The organisation's name,
// when there is one, heads each slip.
ui::PrintJob IssueSlipJob(const QList<QStringList>& rows, const QString& organisation);
// The slips in the print preview, from which they are printed.
void PrintIssueSlip(QWidget* parent, const QList<QStringList>& rows, const QString& organisation);
