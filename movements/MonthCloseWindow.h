#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "booking/MonthClose.h"
#include "booking/Session.h"
#include "ui/Grid.h"

// 月末结账: the month to close next with its totals, the close itself, and
// reopening the last closed month with a reason.
class MonthCloseWindow : public QDialog {
  Q_OBJECT
 public:
  explicit MonthCloseWindow(const Session& session, QWidget* parent = nullptr);

  QLabel* 标签月份;
  ui::Grid* 高级表格数字;
  QPushButton* 按钮结账;
  QLabel* 标签已结账;
  QLineEdit* 编辑框原因;
  QPushButton* 按钮反结账;
  QLabel* 标签结果;
  QPushButton* 按钮退出;

  // Reads the book again: what is closed and what comes next.
  void Refresh();

 private:
  void Close();
  void Reopen();
  booking::MonthActor Actor() const;
  const Session& session_;
  booking::MonthFigures next_;
  QDate closed_;
};
