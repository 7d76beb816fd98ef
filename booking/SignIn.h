#pragma once
// The check of a typed password against the book, for the sign-in window
// and any other door to the book: one rule for every door.
#include <QString>
#include <optional>

#include "store/statements/Reference.h"

namespace store {
class Connection;
}

namespace booking {

struct SignInCheck {
  std::optional<store::User> user;  // the row of the name, right password or not
  bool accepted = false;
  bool logged = false;  // the attempt's 操作日志 entry was kept
};

// Reads the user's row, checks the password against its stored form and logs
// the attempt under window. A right password over an old form has the new
// form stored in the log entry's transaction; where that is refused, the
// entry alone is tried, as a sign-in changes nothing else. Counting the
// wrong tries is the caller's.
SignInCheck CheckSignIn(store::Connection& db, const QString& name, const QString& password,
                        const QString& window = QStringLiteral("登录"));

}  // namespace booking
