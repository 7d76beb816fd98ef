/*
 * Provides the sign-in dialog. It lists the user names, checks the typed password against the book
 * and, when the password is accepted, signs the user into the shared session and accepts. Each
 * refusal is counted in the session, and enough refusals end the program. Escape and the close
 * button cannot dismiss the dialog before a sign-in, so the only ways out are signing in or 退出,
 * which ends the program.
 */
#include "users/LoginWindow.h"

#include <QCloseEvent>

#include "booking/Session.h"
#include "booking/SignIn.h"
#include "store/book/Paths.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {
const QString kTitle = QStringLiteral("温馨提示");
}  // namespace

LoginWindow::LoginWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  ui::EnsureArtwork();
  setWindowTitle(QString());
  setFixedSize(357, 250);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 352, 64);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 5, 64, 340, 112);
  标签1 = Place<QLabel>(分组框1, QStringLiteral("标签1"), 34, 21, 56, 24, QStringLiteral("用户名"));
  组合框登录名 = Place<QComboBox>(分组框1, QStringLiteral("组合框登录名"), 88, 24, 160, 20);
  标签2 = Place<QLabel>(分组框1, QStringLiteral("标签2"), 34, 64, 48, 24, QStringLiteral("密  码"));
  编辑框密码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框密码"), 88, 67, 160, 20);
  编辑框密码->SetMode(ui::EditBox::Mode::Password);
  图片框2 = Place<QLabel>(分组框1, QStringLiteral("图片框2"), 263, 65, 40, 32);
  图片框2->setPixmap(QPixmap(QStringLiteral(":/login_key.png")));
  超级按钮登录 = Place<QPushButton>(this, QStringLiteral("超级按钮登录"), 47, 186, 70, 20,
                                    QIcon(QStringLiteral(":/btn_login.png")), QStringLiteral("登录"));
  超级按钮清除 = Place<QPushButton>(this, QStringLiteral("超级按钮清除"), 146, 186, 70, 20,
                                    QIcon(QStringLiteral(":/btn_clear.png")), QStringLiteral("清除"));
  超级按钮退出 = Place<QPushButton>(this, QStringLiteral("超级按钮退出"), 245, 186, 70, 20,
                                    QIcon(QStringLiteral(":/btn_exit.png")), QStringLiteral("退出"));

  // Enter signs in from the name or the password; a button that has the
  // focus takes Enter itself.
  for (QPushButton* button : {超级按钮登录, 超级按钮清除, 超级按钮退出}) button->setAutoDefault(true);
  // As the default button, 登录 is pressed by Enter typed in the name or password field.
  超级按钮登录->setDefault(true);

  connect(超级按钮登录, &QPushButton::clicked, this, &LoginWindow::SignIn);
  connect(超级按钮清除, &QPushButton::clicked, 编辑框密码, &QLineEdit::clear);
  connect(超级按钮退出, &QPushButton::clicked, this, [] { ui::EndProgram(); });

  LoadUserNames();
  ui::LoadBanner(this, store::BannerPath());
  ui::SelectFirstItem(组合框登录名);
  编辑框密码->setFocus();
}

void LoginWindow::LoadUserNames() {
  // Names in the order the users were added.
  组合框登录名->addItems(store::UserNames(session_.Book()));
}

void LoginWindow::SignIn() {
  const QString name = 组合框登录名->currentText();
  const booking::SignInCheck check = booking::CheckSignIn(session_.Book(), name, 编辑框密码->text());
  // The name is kept in the session once the check finds the user, whether or not the password was
  // right.
  if (check.user) session_.triedName = check.user->name;
  // A sign-in changes nothing else, so a refused entry does not stop it.
  if (!check.logged) qWarning("sign-in not logged");
  if (check.accepted) {
    user_ = {check.user->name, check.user->role, check.user->department};
    session_.SignIn(user_);
    signedIn_ = true;
    accept();
    return;
  }

  // The count rises only after a refusal has been shown. Starting from 0, the first two refusals
  // are told to retry, and the third ends the program.
  if (session_.loginFailures > 1) {
    ui::ShowMessage(QStringLiteral("非常遗憾，又错了，密码输入三次都不正确，程序将被强制退出！"), kTitle);
    ui::EndProgram();
    return;
  }
  ui::ShowMessage(QStringLiteral("密码不正确，请重新输入！"), kTitle);
  编辑框密码->clear();
  编辑框密码->setFocus();
  ++session_.loginFailures;
}

// Left empty so that Escape does not close the dialog.
void LoginWindow::reject() {}

void LoginWindow::closeEvent(QCloseEvent* event) {
  // Until a sign-in succeeds, the close is ignored.
  if (signedIn_)
    event->accept();
  else
    event->ignore();
}
