#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// "数据检查": the integrity of the book file and every item's stock ledger
// against its movements, listed as a table of differences. Repairs nothing.
class BookCheckWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BookCheckWindow(const Session& session, QWidget* parent = nullptr);

  QLabel* 标签说明;
  QLabel* 标签完整性;
  QLabel* 标签结果;
  ui::Grid* 表格差异;
  QPushButton* 按钮检查;
  QPushButton* 按钮退出;

 private:
  void RunCheck();
  const Session& session_;
};
