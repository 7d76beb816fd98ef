#include "tests/support/WebDesk.h"

#include <httplib.h>

#include <QRegularExpression>
#include <QUrl>

#include "store/engine/Passwords.h"
#include "store/statements/Reference.h"

namespace testing_support {

// The three users the desk inserts: the book stores only each password's hash, and the plain
// password here is what a visitor types.
const WebUser kClerk{QStringLiteral("张三"), QStringLiteral("zhang-pass"), QStringLiteral("财务科")};
const WebUser kOtherClerk{QStringLiteral("李四"), QStringLiteral("li-pass"), QStringLiteral("后勤科")};
const WebUser kKeeper{QStringLiteral("王五"), QStringLiteral("wang-pass"), QStringLiteral("办公室")};

WebDesk::WebDesk(int connections) {
  // The clerks get the operator role and the keeper the administrator role; a refused insert stops
  // the whole test program rather than leaving a desk without its users.
  for (const auto& [user, role] :
       {std::pair{kClerk, kOperatorRole}, {kOtherClerk, kOperatorRole}, {kKeeper, kAdministratorRole}})
    if (!store::InsertUser(Db(), {user.name, user.department, store::PasswordHash(user.password), role}))
      qFatal("the web desk's users were refused");
  // Only the two clerks' departments are added to 所属单位; the keeper's is not inserted here.
  for (const QString& d : {kClerk.department, kOtherClerk.department})
    book_.Exec(QStringLiteral("insert into 所属单位(内容) values (?)"), {d});
  // The third item carries kHostileName and a specification made of a quote, a double quote and an
  // ampersand, so every page that shows it must escape them.
  const QList<store::Item> items{{QStringLiteral("0101"), QStringLiteral("办公"), QStringLiteral("签字笔"),
                                  QStringLiteral("0.5mm"), QStringLiteral("支")},
                                 {QStringLiteral("0102"), QStringLiteral("办公"), QStringLiteral("复印纸"),
                                  QStringLiteral("A4"), QStringLiteral("包")},
                                 {QStringLiteral("0103"), QStringLiteral("办公"), kHostileName,
                                  QStringLiteral("'\"&"), QStringLiteral("支")}};
  for (const store::Item& item : items)
    if (!store::InsertItem(Db(), item)) qFatal("the web desk's items were refused");
  // The pool is opened only after all rows above have been written through the fixture's own
  // connection.
  if (const QString problem = pool_.Open(book_.Path(), connections); !problem.isEmpty())
    qFatal("the web desk's book did not open: %s", qPrintable(problem));
  service_ = std::make_unique<web::Service>(pool_, web::ServiceOptions{});
  server_ = std::make_unique<web::Server>(*service_);
  // Port 0 leaves the choice of port to the system; Port() and Address() report what was bound.
  if (const QString problem = server_->Bind(QStringLiteral("127.0.0.1"), 0); !problem.isEmpty())
    qFatal("the web desk could not listen: %s", qPrintable(problem));
  // Run blocks on this thread; the destructor stops the server and then joins, in that order,
  // since joining first would wait on a server still running.
  serving_ = std::thread([this] { server_->Run(); });
}

WebDesk::~WebDesk() {
  server_->Stop();
  serving_.join();
}

WebVisitor::WebVisitor(int port) : client_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
  client_->set_read_timeout(30, 0);
}

WebVisitor::~WebVisitor() = default;

// The result comes in as a void pointer because the header declares no httplib::Result.
WebVisitor::Answer WebVisitor::Took(const void* raw) {
  const auto& result = *static_cast<const httplib::Result*>(raw);
  Answer answer;
  // A request with no answer at all, such as a refused connection or a read past the 30-second
  // timeout, leaves status 0 and keeps the stored cookie and token.
  if (!result) return answer;
  answer.status = result->status;
  answer.body = QString::fromStdString(result->body);
  answer.location = QString::fromStdString(result->get_header_value("Location"));
  answer.cookie = QString::fromStdString(result->get_header_value("Set-Cookie"));
  for (const auto& [name, value] : result->headers)
    answer.headers.insert(QString::fromStdString(name), QString::fromStdString(value));
  // Only a Set-Cookie that begins with the session cookie replaces the kept token; answers that
  // set nothing keep the old one, so the visitor stays signed in across requests.
  static const QRegularExpression token(QStringLiteral("^tessaryn_session=([^;]*)"));
  if (const auto m = token.match(answer.cookie); m.hasMatch()) cookie_ = m.captured(1);
  // Any page whose form has a hex csrf field replaces the kept token; a page without one leaves
  // the previous token in place.
  static const QRegularExpression field(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));
  if (const auto m = field.match(answer.body); m.hasMatch()) csrf_ = m.captured(1);
  return answer;
}

WebVisitor::Answer WebVisitor::Get(const QString& path) {
  httplib::Headers headers;
  if (!cookie_.isEmpty()) headers.emplace("Cookie", ("tessaryn_session=" + cookie_).toStdString());
  const httplib::Result result = client_->Get(path.toStdString(), headers);
  return Took(&result);
}

WebVisitor::Answer WebVisitor::Post(const QString& path, const QList<std::pair<QString, QString>>& fields,
                                    const QString* csrf, const QString& origin) {
  httplib::Headers headers;
  if (!cookie_.isEmpty()) headers.emplace("Cookie", ("tessaryn_session=" + cookie_).toStdString());
  if (!origin.isEmpty()) headers.emplace("Origin", origin.toStdString());
  QStringList body;
  // A null csrf sends the last page's token, a pointer to an empty string sends no csrf field at
  // all, and any other pointer sends its own value, so a test can post a token of its choosing.
  const QString token = csrf ? *csrf : csrf_;
  if (!csrf || !csrf->isEmpty())
    body << QStringLiteral("csrf=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
  // Fields follow the token in the given order, each name and value percent-encoded, so a name
  // listed twice appears twice in the body.
  for (const auto& [name, value] : fields)
    body << QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(value));
  const httplib::Result result =
      client_->Post(path.toStdString(), headers, body.join(QLatin1Char('&')).toStdString(),
                    "application/x-www-form-urlencoded");
  return Took(&result);
}

WebVisitor::Answer WebVisitor::SignIn(const WebUser& user, const QString& password) {
  // Opening the sign-in page first gives the visitor that page's csrf token, which the following
  // Post sends; an empty password falls back to the user's own.
  Get(QStringLiteral("/signin"));
  return Post(QStringLiteral("/signin"),
              {{QStringLiteral("name"), user.name},
               {QStringLiteral("password"), password.isEmpty() ? user.password : password}});
}

}  // namespace testing_support
