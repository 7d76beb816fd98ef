#pragma once
// What the sign-in leaves for the rest of the run.
#include <QString>

// The name found for the chosen user on the last press of "登录".
extern QString CurrentUserName;
// The role of the user who signed in ("超级管理员" or "一般操作员"); empty before.
extern QString CurrentUserRole;
// Wrong passwords so far; the third ends the program. Never reset.
extern int LoginFailures;

// Who is signed in: the one place windows ask, so who signed in is never
// read from the sign-in window's own fields. Empty before a sign-in.
struct SignedInUser {
  QString name;
  QString role;
  QString department;
  bool IsAdministrator() const;
};
SignedInUser SignedIn();
// The sign-in calls this once a password was accepted.
void SetSignedIn(const SignedInUser& user);

inline const QString kSuperAdministratorRole = QStringLiteral("超级管理员");
inline const QString kOperatorRole = QStringLiteral("一般操作员");
