#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// "备份数据": a checked copy of the open book into a folder the user picks.
class BackupWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BackupWindow(const Session& session, QWidget* parent = nullptr);

  QLabel* 标签说明;
  QLabel* 标签文件夹;
  QLineEdit* 编辑框文件夹;
  QPushButton* 按钮选择;
  QPushButton* 按钮备份;
  QPushButton* 按钮退出;
  QLabel* 标签结果;
  ui::Grid* 表格行数;

 private:
  void PickFolder();
  void MakeCopy();
  const Session& session_;
};
