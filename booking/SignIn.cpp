#include "booking/SignIn.h"

#include "store/engine/Passwords.h"
#include "store/statements/LoggedChange.h"

namespace booking {

SignInCheck CheckSignIn(store::Connection& db, const QString& name, const QString& password,
                        const QString& window) {
  SignInCheck check;
  store::FindUser(db, name, &check.user);
  // An unknown name leaves the stored form empty, which no password matches.
  const QString stored = check.user ? check.user->digest : QString();
  check.accepted = store::PasswordMatches(stored, password);
  const QString who = check.accepted ? check.user->name : name;
  const store::LogEntry entry{0,
                              {},
                              who,
                              window,
                              check.accepted ? QStringLiteral("登录") : QStringLiteral("登录失败"),
                              QStringLiteral("用户 %1").arg(who),
                              check.accepted ? QStringLiteral("登录成功") : QStringLiteral("密码不正确")};
  // Hashed before the transaction: the slow part holds no lock on the book.
  const QString fresh =
      check.accepted && store::WantsNewForm(stored) ? store::PasswordHash(password) : QString();
  if (!fresh.isEmpty())
    check.logged =
        store::WithLog(db, entry, [&] { return store::ReplaceUserDigest(db, who, stored, fresh); });
  if (!check.logged) check.logged = store::WithLog(db, entry, [] { return true; });
  return check;
}

}  // namespace booking
