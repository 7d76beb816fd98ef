#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/EditBox.h"
#include "ui/ReportList.h"

// Lists, adds and deletes the users who may sign in. A user is changed by
// deleting and adding it again.
class UserAdminWindow : public QDialog {
  Q_OBJECT
 public:
  explicit UserAdminWindow(Session& session, QWidget* parent = nullptr);

  // Opens the window modally for a signed-in super administrator; anyone
  // else is told so and nothing opens.
  static void OpenFor(QWidget* parent, Session& session);

  QLabel* 图片框1;
  QGroupBox* 分组框1;
  QLabel* 标签1;
  ui::EditBox* 编辑框姓名;
  QLabel* 标签3;
  QComboBox* 组合框部门;
  QLabel* 标签4;
  ui::EditBox* 编辑框密码;
  QLabel* 标签2;
  QComboBox* 组合框权限;
  ui::ReportList* 超级列表框显示;
  QPushButton* 按钮添加;
  QPushButton* 按钮删除;
  QPushButton* 按钮退出;

 private:
  void RefreshUserList();
  bool UserNameTaken(const QString& name);
  void RowSelected(int row);
  void AddUser();
  void DeleteUser();
  Session& session_;
};
