#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "ui/DateBox.h"
#include "ui/Grid.h"

namespace ui {
class EditableColumn;
}

// 领用发放: the approved requests, oldest first; the one chosen becomes a
// stock-out batch at once, each approved row filled with what is left to
// issue, which the keeper may lower, never raise. Saving books the
// stock-outs with the request's number and prints its 领用单.
class RequisitionIssueWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RequisitionIssueWindow(Session& session, QWidget* parent = nullptr);

  ui::Grid* 高级表格待发放;
  QLabel* 标签申请;
  ui::DateBox* 日期框发放;
  QComboBox* 组合框领取人;
  ui::Grid* 高级表格发放;
  QPushButton* 按钮保存;
  QPushButton* 按钮打印领用单;
  QPushButton* 按钮退出;
  ui::Grid* 高级表格记录;
  QLabel* 标签保存结果;

  // The approved requests read again.
  void Refresh();
  // Chooses the request in the list and fills the batch from it.
  void Choose(qint64 number);

 private:
  void ShowChosen();
  void Save();

  Session& session_;
  ui::EditableColumn* quantity_ = nullptr;
  booking::RequestView view_;
  QList<QStringList> lastStored_;  // for the slip
};
