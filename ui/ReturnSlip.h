#pragma once
// The slip a return is signed on, like the issue slip: 退库单 for goods a
// department brings back, 退货单 for goods sent back to a supplier. One
// return, one slip, numbered by the return's 编号.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "ui/GridPrint.h"

class QWidget;

struct ReturnSlip {
  QString title;  // "退库单" or "退货单"
  qint64 number = 0;
  // The lines above the items, each a caption and its text: the date, who
  // returns, the original row.
  QList<QPair<QString, QString>> heads;
  // The items' header and the one row under it, in the same columns.
  QStringList headers;
  QStringList row;
  QString reason;
  // The two who sign, left and right, e.g. "退回人" and "收货人".
  QString leftSigner, rightSigner;
};

ui::PrintJob ReturnSlipJob(const ReturnSlip& slip, const QString& organisation);
// The slip in the print preview, from which it is printed.
void PrintReturnSlip(QWidget* parent, const ReturnSlip& slip, const QString& organisation);
