#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "store/statements/Reversals.h"
#include "ui/EditBox.h"

// Shows one posted booking and, once a reason is given, books its exact
// opposite.
class ReversalWindow : public QDialog {
  Q_OBJECT
 public:
  ReversalWindow(const store::Booked& row, const Session& session, QWidget* parent = nullptr);

  // Reads the row of that number and opens the window for it, or says why
  // it cannot be reversed. True when a reversal was stored.
  static bool OpenFor(QWidget* parent, const Session& session, store::Movement kind, qint64 number);

  QLabel* 标签记录;
  QLabel* 标签说明;
  QLabel* 标签原因;
  ui::EditBox* 编辑框冲销原因;
  QPushButton* 按钮确定;
  QPushButton* 按钮取消;

 private:
  void Confirm();

  store::Booked row_;
  const Session& session_;
};
