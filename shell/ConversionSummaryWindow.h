#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "store/transfer/BookConversion.h"
#include "ui/Grid.h"

// What a conversion of an old-format book carried over: the row count of
// every table and the sum of every number column, old beside new.
class ConversionSummaryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ConversionSummaryWindow(const store::Conversion& conversion, QWidget* parent = nullptr);

  QLabel* 标签说明;
  ui::Grid* 表格结果;
  QLabel* 标签未转换;
  QLabel* 标签检查;
  QPushButton* 按钮确定;
};
