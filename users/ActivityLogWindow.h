#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/DateBox.h"
#include "ui/Grid.h"

// The 操作日志, newest first, narrowed by days, user and action.
class ActivityLogWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ActivityLogWindow(const Session& session, QWidget* parent = nullptr);

  // Only a super administrator reads the log; others are told so.
  static void OpenFor(QWidget* parent, const Session& session);

  ui::Grid* 高级表格日志;
  QCheckBox* 选择框时间;
  ui::DateBox* 日期框始;
  QLabel* 标签至;
  ui::DateBox* 日期框终;
  QCheckBox* 选择框用户;
  QComboBox* 组合框用户;
  QCheckBox* 选择框动作;
  QComboBox* 组合框动作;
  QLabel* 标签条数;
  QPushButton* 按钮查询;
  QPushButton* 按钮退出;

  void RunQuery();

 private:
  const Session& session_;
};
