#pragma once
// One request as the service's pages see it: the request and the session
// its cookie names (a visitor's, or none).
#include "web/Service.h"

namespace web {

struct Service::Visit {
  const Request& request;
  QString token;  // empty: the cookie named no live session
  WebSession session{};
  bool SignedIn() const { return !token.isEmpty() && !session.user.name.isEmpty(); }
};

// What a page says when the book could not be read.
inline const QString kUnreadable = QStringLiteral("账本暂时无法读取，请稍后再试。");

// The reply's cookie header for the token; an empty token clears it.
QByteArray CookieFor(const QString& token, bool secure);
// A whole number from 1 to limit typed in a form; 0 when it is not one.
qint64 PositiveNumber(const QString& text, qint64 limit);

}  // namespace web
