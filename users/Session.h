#pragma once
// What the sign-in leaves for the rest of the run.
#include <QString>

// The name found for the chosen user on the last press of "登录".
extern QString CurrentUserName;
// The role of the user who signed in ("超级管理员" or "一般操作员"); empty before.
extern QString CurrentUserRole;
// Wrong passwords so far; the third ends the program. Never reset.
extern int LoginFailures;

inline const QString kSuperAdministratorRole = QStringLiteral("超级管理员");
inline const QString kOperatorRole = QStringLiteral("一般操作员");
