/*
 * Lets the signed-in user replace their own password in a fixed-size dialog, either on request
 * (OpenFor) or right after sign-in when MustChoose says so (EnsureChosen). Confirm reads the
 * user's row fresh from the book through the session, checks the old password against the stored
 * digest, cleans and compares the new one, and stores its hash through a logged update. The dialog
 * is accepted only after a save succeeds, and EnsureChosen turns that result into go on or stop.
 * The static checks take a bare connection and a name, so they can run before any window exists.
 */
#include "users/PasswordWindow.h"

#include "booking/Session.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"
#include "store/statements/LoggedChange.h"
#include "store/statements/Reference.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {
// One caption for every message box this window raises.
const QString kTitle = QStringLiteral("温馨提示");
}

PasswordWindow::PasswordWindow(const Session& session, bool forced, QWidget* parent)
    : QDialog(parent), session_(session), forced_(forced) {
  using ui::Place;
  setWindowTitle(QStringLiteral("修改密码"));
  // The widgets are placed at absolute coordinates by ui::Place, so the size is fixed to match
  // them.
  setFixedSize(330, 220);
  标签说明 = Place<QLabel>(this, QStringLiteral("标签说明"), 16, 10, 300, 40,
                           forced ? QStringLiteral("你还在使用初始密码，请先设置新密码再继续。")
                                  : QStringLiteral("请输入原密码和两遍新密码。"));
  标签说明->setWordWrap(true);
  标签旧密码 = Place<QLabel>(this, QStringLiteral("标签旧密码"), 30, 58, 70, 24, QStringLiteral("原密码"));
  编辑框旧密码 = Place<ui::EditBox>(this, QStringLiteral("编辑框旧密码"), 110, 58, 180, 22);
  标签新密码 = Place<QLabel>(this, QStringLiteral("标签新密码"), 30, 92, 70, 24, QStringLiteral("新密码"));
  编辑框新密码 = Place<ui::EditBox>(this, QStringLiteral("编辑框新密码"), 110, 92, 180, 22);
  标签确认密码 =
      Place<QLabel>(this, QStringLiteral("标签确认密码"), 30, 126, 70, 24, QStringLiteral("确认新密码"));
  编辑框确认密码 = Place<ui::EditBox>(this, QStringLiteral("编辑框确认密码"), 110, 126, 180, 22);
  // All three boxes are put into password mode, so no typed password is shown.
  for (ui::EditBox* box : {编辑框旧密码, 编辑框新密码, 编辑框确认密码})
    box->SetMode(ui::EditBox::Mode::Password);
  按钮确定 = Place<QPushButton>(this, QStringLiteral("按钮确定"), 130, 172, 70, 28, QStringLiteral("确定"));
  按钮取消 = Place<QPushButton>(this, QStringLiteral("按钮取消"), 220, 172, 70, 28,
                                forced ? QStringLiteral("退出") : QStringLiteral("取消"));
  // Enter in any box confirms; a button that has the focus takes Enter itself.
  for (QPushButton* button : {按钮确定, 按钮取消}) button->setAutoDefault(true);
  按钮确定->setDefault(true);
  connect(按钮确定, &QPushButton::clicked, this, &PasswordWindow::Confirm);
  connect(按钮取消, &QPushButton::clicked, this, &QDialog::reject);
  // Typing starts in the first box, the one checked first.
  编辑框旧密码->setFocus();
}

void PasswordWindow::Confirm() {
  // The digest is read from the book here, not kept from the sign-in, so a change made since then
  // is seen.
  const QString name = session_.User().name;
  std::optional<store::User> user;
  // Whether the lookup fails or finds no such user, nothing is changed and the window stays open.
  if (!store::FindUser(session_.Book(), name, &user) || !user) {
    ui::ShowMessage(QStringLiteral("找不到当前用户，密码没有修改。"), kTitle);
    return;
  }
  if (!store::PasswordMatches(user->digest, 编辑框旧密码->text())) {
    ui::ShowMessage(QStringLiteral("原密码不正确，请重新输入！"), kTitle);
    // Only the wrong box is emptied; the new password and its confirmation stay as typed.
    编辑框旧密码->clear();
    编辑框旧密码->setFocus();
    return;
  }
  // The same rules as user administration: spaces go, empty is refused; the
  // hash takes UTF-8, so any character will do.
  const QString password = store::RemoveSpaces(编辑框新密码->text());
  if (password.isEmpty()) {
    ui::ShowMessage(QStringLiteral("对不起，新密码不能为空"), kTitle);
    return;
  }
  // Both entries lose their spaces before they are compared, so "ab c" and "abc" confirm each
  // other.
  if (password != store::RemoveSpaces(编辑框确认密码->text())) {
    ui::ShowMessage(QStringLiteral("两次输入的新密码不一致，请重新输入！"), kTitle);
    // Only the confirmation is cleared; the new password is kept for a second try.
    编辑框确认密码->clear();
    return;
  }
  // Checked against the stored digest, so the old password is refused as the new one even when it
  // was typed with spaces that were just removed.
  if (store::PasswordMatches(user->digest, password)) {
    ui::ShowMessage(QStringLiteral("新密码与原密码相同，请换一个。"), kTitle);
    return;
  }
  const QString hash = store::PasswordHash(password);
  // An empty hash is taken as a failure to hash, and nothing is written.
  if (hash.isEmpty()) {
    ui::ShowMessage(QStringLiteral("密码没有保存，请稍后再试。"), kTitle);
    return;
  }
  // WithLog runs the digest update and records who changed it, from which window and what; saved
  // is false when that fails.
  const bool saved = store::WithLog(session_.Book(),
                                    {0,
                                     {},
                                     name,
                                     windowTitle(),
                                     QStringLiteral("修改密码"),
                                     QStringLiteral("用户 %1").arg(name),
                                     QStringLiteral("修改了自己的密码")},
                                    [&] { return store::UpdateUserDigest(session_.Book(), name, hash); });
  if (!saved) {
    ui::ShowMessage(QStringLiteral("密码没有保存，请稍后再试。"), kTitle);
    return;
  }
  // At start-up the main window opening is the answer.
  if (!forced_) ui::ShowMessage(QStringLiteral("密码修改成功！"), kTitle);
  // accept() sets the result to Accepted, which EnsureChosen reads once the modal run ends.
  accept();
}

// Not forced, so the cancel button only closes; the result is not looked at.
void PasswordWindow::OpenFor(QWidget* parent, const Session& session) {
  PasswordWindow window(session, false, parent);
  ui::RunModal(window);
}

// True only when the user is found and the stored digest matches the build's first password; a
// failed lookup or a missing user gives false.
bool PasswordWindow::HasFirstPassword(store::Connection& db, const QString& name) {
  std::optional<store::User> user;
  return store::FindUser(db, name, &user) && user &&
         store::PasswordMatches(user->digest, QString::fromUtf8(TESSARYN_FIRST_PASSWORD));
}

bool PasswordWindow::MustChoose(store::Connection& db, const QString& name) {
  std::optional<store::User> user;
  if (!store::FindUser(db, name, &user) || !user) return false;
  // The marker is cheap to see; the first password of an older book is not.
  return store::MustChangePassword(user->digest) ||
         store::PasswordMatches(user->digest, QString::fromUtf8(TESSARYN_FIRST_PASSWORD));
}

// Returns true at once when no new password is needed. Otherwise the forced window runs, and only
// an accepted window (a saved new password) gives true; its cancel button or any other reject
// gives false.
bool PasswordWindow::EnsureChosen(QWidget* parent, const Session& session) {
  if (!MustChoose(session.Book(), session.User().name)) return true;
  PasswordWindow window(session, true, parent);
  ui::RunModal(window);
  return window.result() == QDialog::Accepted;
}
