#pragma once
// The 物品领用单 a storekeeper hands the receiving person to sign: one per
// day, department and person among the rows, each with the items and the
// signature lines of the issuer and the receiver.
#include <QList>
#include <QStringList>

#include "ui/GridPrint.h"

class QWidget;

// Rows in the columns of the stock-out grids: 日期, 物品编码, 物品类别,
// 物品名称, 规格型号, 计量单位, 领用数量, 领用部门, 领用人员.
ui::PrintJob IssueSlipJob(const QList<QStringList>& rows);
// The slips in the print preview, from which they are printed.
void PrintIssueSlip(QWidget* parent, const QList<QStringList>& rows);
