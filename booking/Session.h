#pragma once
// What the run keeps beyond any one window: the book it works in, who
// signed in, the sign-in's tries and the choices windows remember until the
// program ends. Start-up makes the one Session and hands it to every window
// that needs it; a test may hold several, each on its own connection.
#include <QString>

namespace store {
class Connection;
}

struct SignedInUser {
  QString name;
  QString role;
  QString department;
  bool IsAdministrator() const;
};

// Choices kept for the whole run, so that "修改" and "删除" still address the
// row last chosen after a window is closed and opened again.
struct KeptChoices {
  // 常用人员 row last selected on the personnel page, and its department as
  // the department box showed it then.
  QString personName;
  QString personDept;
  // 内容 of the lookup-list row last selected.
  QString listEntry;
  // 编码 of the catalogue row last double-clicked.
  QString itemCode;
  // The code the picker last handed back; a picker left without a choice
  // leaves it as it was.
  QString pickedItemCode;
};

class Session {
 public:
  explicit Session(store::Connection& book) : book_(&book) {}

  // The connection every window of this session reads and books through.
  store::Connection& Book() const { return *book_; }

  // Who is signed in; empty before a sign-in.
  const SignedInUser& User() const { return user_; }
  void SignIn(const SignedInUser& user) { user_ = user; }

  // The name found for the chosen user on the last press of "登录", whether
  // the password was right or not.
  QString triedName;
  // Wrong passwords so far; the third ends the program. Never reset.
  int loginFailures = 0;
  KeptChoices remembered;

 private:
  store::Connection* book_;
  SignedInUser user_;
};

inline const QString kSuperAdministratorRole = QStringLiteral("超级管理员");
inline const QString kAdministratorRole = QStringLiteral("管理员");
inline const QString kOperatorRole = QStringLiteral("一般操作员");
