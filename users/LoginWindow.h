#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/EditBox.h"

// Sign-in: choose a user, type the password. Only a right password or the
// end of the program closes it; the session counts the wrong ones.
class LoginWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LoginWindow(Session& session, QWidget* parent = nullptr);

  QLabel* 图片框1;
  QGroupBox* 分组框1;
  QLabel* 标签1;
  QComboBox* 组合框登录名;
  QLabel* 标签2;
  ui::EditBox* 编辑框密码;
  QLabel* 图片框2;
  QPushButton* 超级按钮登录;
  QPushButton* 超级按钮清除;
  QPushButton* 超级按钮退出;

  // Escape lands here: refused like the title bar's close.
  void reject() override;

  // Who signed in, also signed into the session; empty until a right password.
  const SignedInUser& User() const { return user_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadUserNames();
  void SignIn();

  Session& session_;
  bool signedIn_ = false;
  SignedInUser user_;
};
