#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "ui/Grid.h"

namespace ui {
class EditableColumn;
}

// 领用审批: the pending requests, oldest first; for the one chosen, each row
// with what is on hand, promised to other requests and so available, and
// the quantity approved (as asked, less or none, with a reason), then the
// whole approved or rejected.
class RequisitionApprovalWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RequisitionApprovalWindow(Session& session, QWidget* parent = nullptr);

  ui::Grid* 高级表格待审批;
  QLabel* 标签申请;
  ui::Grid* 高级表格明细;
  QLineEdit* 编辑框行原因;
  QPushButton* 按钮全部照批;
  QLineEdit* 编辑框原因;
  QPushButton* 按钮批准;
  QPushButton* 按钮驳回;
  QPushButton* 按钮退出;
  ui::Grid* 高级表格记录;
  QLabel* 标签结果;

  // The pending requests read again.
  void Refresh();

 private:
  void ShowChosen();
  void Approve();
  void Reject();
  void Told(const booking::RequestOutcome& outcome);

  Session& session_;
  ui::EditableColumn* approved_ = nullptr;
  booking::RequestView view_;
};
