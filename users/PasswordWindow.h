#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/EditBox.h"

// The signed-in user changes their own password: the old one, the new one
// twice.
class PasswordWindow : public QDialog {
  Q_OBJECT
 public:
  // forced: the user still has a password someone else chose and may not
  // go on without another; "取消" then ends the program.
  explicit PasswordWindow(const Session& session, bool forced = false, QWidget* parent = nullptr);

  static void OpenFor(QWidget* parent, const Session& session);
  // After the sign-in: a user who must (see MustChoose) chooses a new
  // password. False when they would not, and the program must end.
  static bool EnsureChosen(QWidget* parent, const Session& session);
  // Whether the user's stored password is the build's first password.
  static bool HasFirstPassword(store::Connection& db, const QString& name);
  // Whether the user must choose a password before going on: one marked so
  // when someone else set it (a new book, an administrator), or the first.
  static bool MustChoose(store::Connection& db, const QString& name);

  QLabel* 标签说明;
  QLabel* 标签旧密码;
  ui::EditBox* 编辑框旧密码;
  QLabel* 标签新密码;
  ui::EditBox* 编辑框新密码;
  QLabel* 标签确认密码;
  ui::EditBox* 编辑框确认密码;
  QPushButton* 按钮确定;
  QPushButton* 按钮取消;

 private:
  void Confirm();
  const Session& session_;
  bool forced_;
};
