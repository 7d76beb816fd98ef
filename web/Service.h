#pragma once
// The requests service: what each address answers, whoever carries the
// request to it. Every request is treated as hostile: its session, its
// CSRF token and its right to the row it names are checked here, on every
// request, before the book is read.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <utility>

#include "web/Sessions.h"

namespace web {

class BookPool;

struct Request {
  QString method;  // GET or POST
  QString path;
  QHash<QString, QString> query, form;    // the form: a POST's url-encoded body
  QHash<QString, QStringList> formLists;  // every value of a repeated field (the rows)
  QString cookie;                         // the session cookie's value
  QString origin;                         // the Origin header, when sent
  QString host;                           // the Host header
  QString address;                        // the peer's
};

struct Reply {
  int status = 200;
  QByteArray type = "text/html; charset=utf-8";
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers;
  void Add(const QByteArray& name, const QByteArray& value) { headers.append(std::make_pair(name, value)); }
};

struct ServiceOptions {
  std::chrono::minutes idle{30};
  std::chrono::minutes hold{5};
  bool secure = false;  // served over HTTPS: cookies only over it
};

class Service {
 public:
  Service(BookPool& book, const ServiceOptions& options);
  Reply Handle(const Request& request);

  // For the tests, that must make time pass.
  Sessions& SessionsKept() { return sessions_; }
  SignInGuard& Guard() { return guard_; }

  static inline const QByteArray kCookie = "tessaryn_session";
  // The place the 操作日志 names for what the service books.
  static inline const QString kPlace = QStringLiteral("网页领用");

 private:
  struct Visit;
  Reply SignInPage(const Visit& visit, const QString& notice, const QString& name, int status = 200);
  Reply SignIn(const Visit& visit);
  Reply SignOut(const Visit& visit);
  Reply RequestList(const Visit& visit);
  Reply RequestPage(const Visit& visit, qint64 number, const QString& notice, bool ok,
                    const QString& onlyWhile);
  Reply Cancel(const Visit& visit, qint64 number);
  Reply NewForm(const Visit& visit, const QString& notice);
  Reply File(const Visit& visit);
  Reply Items(const Visit& visit);
  Reply Pending(const Visit& visit);
  Reply Problem(const Visit& visit, int status, const QString& text);
  Reply Redirect(const QString& to) const;
  Reply Framed(const Visit& visit, const QString& title, const QString& body, int status = 200);

  BookPool& book_;
  ServiceOptions options_;
  Sessions sessions_;
  SignInGuard guard_;
};

}  // namespace web
