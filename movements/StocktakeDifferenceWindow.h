#pragma once
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "booking/CountFigures.h"
#include "ui/Grid.h"

// "盘点差异": only the items whose count differs from the book, each with the
// quantity and value of its difference, and the totals of surplus and
// shortage; printable as a sheet to sign.
class StocktakeDifferenceWindow : public QDialog {
  Q_OBJECT
 public:
  StocktakeDifferenceWindow(const QString& heading, const QList<CountDifference>& differences,
                            QWidget* parent = nullptr);

  QGroupBox* 分组框差异;
  ui::Grid* 高级表格差异;
  QLabel* 标签合计;
  QPushButton* 按钮打印;
  QPushButton* 按钮关闭;

 private:
  QString heading_;
  QList<CountDifference> differences_;
  QString totals_;
};
