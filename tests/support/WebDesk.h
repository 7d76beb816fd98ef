#pragma once
// The requests service on a fresh book, served on 127.0.0.1 from a thread of
// the test: three users of two departments and an approver, a few items
// (one with a hostile name), and a client that carries its own cookie.
#include <QHash>
#include <QString>
#include <memory>
#include <thread>

#include "tests/support/Fixture.h"
#include "web/BookPool.h"
#include "web/Server.h"
#include "web/Service.h"

namespace httplib {
class Client;
}

namespace testing_support {

struct WebUser {
  QString name, password, department;
};
// 一般操作员 of 财务科 and of 后勤科, and a 管理员 of 办公室.
extern const WebUser kClerk, kOtherClerk, kKeeper;
// An item named to break out of HTML.
inline const QString kHostileName = QStringLiteral("<script>alert(\"x\")</script>笔");

class WebDesk {
 public:
  // connections: the pool's size.
  explicit WebDesk(int connections = 2);
  ~WebDesk();
  Book& TheBook() { return book_; }
  web::Service& TheService() { return *service_; }
  int Port() const { return server_->Port(); }
  QString Address() const { return server_->Address(); }

 private:
  Book book_;
  web::BookPool pool_;
  std::unique_ptr<web::Service> service_;
  std::unique_ptr<web::Server> server_;
  std::thread serving_;
};

// A browser of one user: its cookie, and the CSRF token of the last page.
class WebVisitor {
 public:
  explicit WebVisitor(int port);
  ~WebVisitor();
  struct Answer {
    int status = 0;                  // 0: no answer at all
    QString body, location, cookie;  // cookie: the Set-Cookie header
    QHash<QString, QString> headers;
  };
  Answer Get(const QString& path);
  // Posts the fields (the CSRF token of the last page added unless csrf is
  // given); a field named twice is sent twice.
  Answer Post(const QString& path, const QList<std::pair<QString, QString>>& fields,
              const QString* csrf = nullptr, const QString& origin = {});
  // Opens the sign-in page and signs in; the answer of the sign-in.
  Answer SignIn(const WebUser& user, const QString& password = {});
  QString Cookie() const { return cookie_; }
  void SetCookie(const QString& token) { cookie_ = token; }
  QString Csrf() const { return csrf_; }

 private:
  Answer Took(const void* result);
  std::unique_ptr<httplib::Client> client_;
  QString cookie_, csrf_;
};

}  // namespace testing_support
