/*
 * Manages the users who may sign in, for a super administrator only. The constructor fills the
 * department and role choices and the list; choosing a row copies its name, department and role
 * into the form. AddUser and DeleteUser check their input and the book, then write through WithLog
 * with an entry naming the acting user, and refresh the list when it succeeds. A failed check
 * shows a message and changes nothing.
 */
#include "users/UserAdminWindow.h"

#include <algorithm>
#include <vector>

#include "booking/Session.h"
#include "store/book/Paths.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"
#include "store/statements/LoggedChange.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {
const QString kTitle = QStringLiteral("温馨提示");

// Every log entry from this window has the signed-in user as actor, this window's name, and "用户
// name" as its subject.
store::LogEntry Entry(const Session& session, const QString& action, const QString& name,
                      const QString& text) {
  const QString window = QStringLiteral("基础用户信息设置");
  return {0, {}, session.User().name, window, action, QStringLiteral("用户 %1").arg(name), text};
}
}  // namespace

UserAdminWindow::UserAdminWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("基础用户信息设置"));
  // Sized to hold the absolute positions given to Place below.
  setFixedSize(528, 343);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 520, 72);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 3, 72, 216, 160);
  标签1 = Place<QLabel>(分组框1, QStringLiteral("标签1"), 17, 18, 56, 24, QStringLiteral("姓名"));
  编辑框姓名 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框姓名"), 97, 18, 104, 20);
  标签3 = Place<QLabel>(分组框1, QStringLiteral("标签3"), 17, 50, 56, 24, QStringLiteral("隶属部门"));
  组合框部门 = Place<QComboBox>(分组框1, QStringLiteral("组合框部门"), 97, 50, 104, 20);
  标签4 = Place<QLabel>(分组框1, QStringLiteral("标签4"), 17, 82, 40, 24, QStringLiteral("密码"));
  编辑框密码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框密码"), 97, 90, 104, 20);
  // A password is never shown on screen.
  编辑框密码->SetMode(ui::EditBox::Mode::Password);
  标签2 = Place<QLabel>(分组框1, QStringLiteral("标签2"), 17, 122, 56, 24, QStringLiteral("权限"));
  组合框权限 = Place<QComboBox>(分组框1, QStringLiteral("组合框权限"), 97, 130, 104, 20);
  // 管理员 approves and issues requisitions; a new item after the two there were.
  组合框权限->addItems({kSuperAdministratorRole, kOperatorRole, kAdministratorRole});
  超级列表框显示 = Place<ui::ReportList>(this, QStringLiteral("超级列表框显示"), 224, 88, 290, 208);
  // Five column headers with their widths in the same order; the password column only ever holds a
  // mask.
  超级列表框显示->SetLayout({QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("部门"),
                             QStringLiteral("密码"), QStringLiteral("权限")},
                            {30, 70, 70, 30, 70});
  按钮添加 = Place<QPushButton>(this, QStringLiteral("按钮添加"), 11, 264, 60, 32, QStringLiteral("添加"));
  按钮删除 = Place<QPushButton>(this, QStringLiteral("按钮删除"), 83, 264, 60, 32, QStringLiteral("删除"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 155, 264, 60, 32, QStringLiteral("退出"));

  connect(超级列表框显示, &ui::ReportList::RowSelected, this, &UserAdminWindow::RowSelected);
  connect(按钮添加, &QPushButton::clicked, this, &UserAdminWindow::AddUser);
  connect(按钮删除, &QPushButton::clicked, this, &UserAdminWindow::DeleteUser);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);

  ui::LoadBanner(this, store::BannerPath());
  // Departments come from the book's "所属单位" list entries, and the first one is selected.
  ui::AppendItems(组合框部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框部门);
  // Index 0 is the super administrator role, the first of the three items added above.
  组合框权限->setCurrentIndex(0);
  RefreshUserList();
}

void UserAdminWindow::OpenFor(QWidget* parent, Session& session) {
  // Checked on the session's user before the window is built, so no one else ever sees the list.
  if (!session.User().IsAdministrator()) {
    ui::ShowMessage(QStringLiteral("对不起，只有超级管理员才能进行用户信息设置。"), kTitle);
    return;
  }
  UserAdminWindow window(session, parent);
  ui::RunModal(window);
}

void UserAdminWindow::RefreshUserList() {
  超级列表框显示->ClearRows();
  QList<store::User> users = store::UsersByName(session_.Book());
  // The engine orders by its own bytes; the list is ordered as the GBK texts compare.
  std::stable_sort(users.begin(), users.end(), [](const store::User& a, const store::User& b) {
    return store::CompareText(a.name, b.name) < 0;
  });
  // Row numbers start at 1 and follow the sorted order, not anything stored.
  int number = 0;
  for (const store::User& user : users)
    超级列表框显示->AppendRow(
        {QString::number(++number), user.name, user.department, QStringLiteral("***"), user.role});
}

// Shows its own message when the name is taken, so the caller only has to return.
bool UserAdminWindow::UserNameTaken(const QString& name) {
  if (store::UserExists(session_.Book(), name)) {
    ui::ShowMessage(QStringLiteral("操作员名字重复，请重新输入！"), kTitle);
    return true;
  }
  return false;
}

void UserAdminWindow::RowSelected(int row) {
  // Columns 1, 2 and 4 are name, department and role; the password box is left alone, so adding
  // the user again needs a password typed.
  编辑框姓名->setText(超级列表框显示->Text(row, 1));
  ui::SelectComboItemByText(组合框部门, 超级列表框显示->Text(row, 2));
  ui::SelectComboItemByText(组合框权限, 超级列表框显示->Text(row, 4));
}

void UserAdminWindow::AddUser() {
  // Spaces are removed from both, so "张 三" is stored as "张三" and a password of only spaces counts
  // as empty.
  const QString name = store::RemoveSpaces(编辑框姓名->text());
  const QString password = store::RemoveSpaces(编辑框密码->text());
  if (name.isEmpty() || password.isEmpty()) {
    ui::ShowMessage(QStringLiteral("对不起，增加的用户及密码不能为空"), kTitle);
    return;
  }
  // A name is compared and listed by its GBK form, so it must have one; the
  // password's hash takes any character.
  if (!store::FitsGbk(name)) {
    ui::ShowMessage(QStringLiteral("对不起，用户名或密码中有无法使用的字符（如表情符号），请重新输入"),
                    kTitle);
    return;
  }
  if (UserNameTaken(name)) return;
  // The administrator knows this password: its owner chooses another at the
  // first sign-in.
  const store::User user{name, 组合框部门->currentText(), store::PasswordHashToChange(password),
                         组合框权限->currentText()};
  // An empty digest means hashing failed; nothing is written.
  if (user.digest.isEmpty()) {
    ui::ShowMessage(QStringLiteral("不小心失败了,嘻嘻"), kTitle);
    return;
  }
  const bool saved = store::WithLog(session_.Book(),
                                    Entry(session_, QStringLiteral("添加用户"), name,
                                          QStringLiteral("部门 %1 权限 %2").arg(user.department, user.role)),
                                    [this, &user] { return store::InsertUser(session_.Book(), user); });
  if (!saved) {
    ui::ShowMessage(QStringLiteral("不小心失败了,嘻嘻"), kTitle);
    return;
  }
  ui::ShowMessage(QStringLiteral("保存成功"), kTitle);
  // The list is reloaded from the book; department and role stay chosen for the next user.
  RefreshUserList();
  编辑框姓名->clear();
  编辑框密码->clear();
}

void UserAdminWindow::DeleteUser() {
  const int row = 超级列表框显示->SelectedRow();
  // The name comes from the list's name column; empty when no row is selected.
  const QString name = row >= 0 ? 超级列表框显示->Text(row, 1) : QString();

  // This check comes before the selection check, so with one user left any press of "删除" gets this
  // message.
  if (store::UserCount(session_.Book()) <= 1) {
    ui::ShowMessage(QStringLiteral("对不起，用户只剩一个了，不能删除该用户"), kTitle);
    return;
  }
  if (row < 0) {
    ui::ShowMessage(QStringLiteral("请在列表中选择要删除的用户："), kTitle);
    return;
  }
  // Someone must keep the right to manage users.
  const QStringList administrators = store::AdministratorNames(session_.Book());
  // Only the last super administrator is protected: with administrators {A}, deleting A is
  // refused; with {A, B} it goes ahead, and a non-administrator is never stopped here.
  if (administrators.contains(name) && administrators.size() <= 1) {
    ui::ShowMessage(QStringLiteral("对不起，超级管理员只剩一个了，不能删除该用户"), kTitle);
    return;
  }
  // Nothing is written unless the user confirms.
  if (!ui::Ask(QStringLiteral("真的要删除这个用户吗？"), QStringLiteral("请确认！"))) return;
  if (store::WithLog(
          session_.Book(),
          Entry(session_, QStringLiteral("删除用户"), name, QStringLiteral("删除用户 %1").arg(name)),
          [this, &name] { return store::DeleteUser(session_.Book(), name); })) {
    ui::ShowMessage(QStringLiteral("成功删除该用户！"), kTitle);
    编辑框姓名->clear();
    RefreshUserList();
  } else {
    ui::ShowMessage(QStringLiteral("删除失败，请检查！"), kTitle);
  }
}
