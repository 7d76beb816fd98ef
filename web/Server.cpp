#include "web/Server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QFile>
#include <QFileInfo>

#include "web/Service.h"

namespace web {

namespace {

constexpr size_t kLargestBody = 64 * 1024;  // a request of 200 rows is a few KB
// Above the book's connections, so pages that need no book never wait behind those that do.
constexpr size_t kThreads = 64;

QString Decoded(QByteArray part) {
  part.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// name=value&… as a browser sends a form; every value of a repeated name is kept.
void ReadForm(const std::string& text, QHash<QString, QString>* first, QHash<QString, QStringList>* all) {
  for (const QByteArray& pair : QByteArray::fromStdString(text).split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype equals = pair.indexOf('=');
    const QString name = Decoded(equals < 0 ? pair : pair.left(equals));
    const QString value = equals < 0 ? QString() : Decoded(pair.mid(equals + 1));
    if (!first->contains(name)) first->insert(name, value);
    (*all)[name].append(value);
  }
}

QString CookieValue(const std::string& header, const QByteArray& name) {
  for (const QByteArray& part : QByteArray::fromStdString(header).split(';')) {
    const QByteArray trimmed = part.trimmed();
    if (trimmed.startsWith(name + '=')) return QString::fromLatin1(trimmed.mid(name.size() + 1));
  }
  return {};
}

Request Translate(const httplib::Request& from) {
  Request to;
  to.method = QString::fromStdString(from.method);
  to.path = QString::fromStdString(from.path);
  // The query alone: a POST's own fields are read from its body below.
  const std::string& target = from.target;
  if (const size_t mark = target.find('?'); mark != std::string::npos) {
    QHash<QString, QStringList> unused;
    ReadForm(target.substr(mark + 1), &to.query, &unused);
  }
  if (to.method == QLatin1String("POST") &&
      from.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    ReadForm(from.body, &to.form, &to.formLists);
  to.cookie = CookieValue(from.get_header_value("Cookie"), Service::kCookie);
  to.origin = QString::fromStdString(from.get_header_value("Origin"));
  to.host = QString::fromStdString(from.get_header_value("Host"));
  to.address = QString::fromStdString(from.remote_addr);
  return to;
}

}  // namespace

Server::Server(Service& service) : service_(service) {}
Server::~Server() = default;

QString Server::Bind(const QString& address, int port, const QString& certificate, const QString& key) {
  secure_ = !certificate.isEmpty() || !key.isEmpty();
  if (secure_) {
    if (!QFileInfo(certificate).isReadable() || !QFileInfo(key).isReadable())
      return QStringLiteral("读不到 HTTPS 的证书或私钥文件：%1，%2").arg(certificate, key);
    auto tls = std::make_unique<httplib::SSLServer>(QFile::encodeName(certificate).constData(),
                                                    QFile::encodeName(key).constData());
    if (!tls->is_valid()) return QStringLiteral("HTTPS 的证书或私钥不能使用：%1，%2").arg(certificate, key);
    http_ = std::move(tls);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  http_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // The library's default also shares the port (SO_REUSEPORT): a second
  // service would then split the visitors with the first instead of failing.
  http_->set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socket_ = sock;
  });
  http_->set_payload_max_length(kLargestBody);
  http_->set_read_timeout(10, 0);
  http_->set_write_timeout(10, 0);
  http_->set_keep_alive_max_count(100);
  // Without it a page waits on the peer's delayed acknowledgement: 320 pages a second instead of 2,800.
  http_->set_tcp_nodelay(true);
  const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    const Reply reply = service_.Handle(Translate(request));
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
      response.set_header(name.toStdString(), value.toStdString());
    response.set_content(reply.body.toStdString(), reply.type.toStdString());
  };
  for (const char* pattern : {".*"}) {
    http_->Get(pattern, serve);
    http_->Post(pattern, serve);
    http_->Put(pattern, serve);
    http_->Delete(pattern, serve);
    http_->Patch(pattern, serve);
  }
  host_ = address;
  const std::string host = address.toStdString();
  port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0)
    return QStringLiteral("不能在 %1:%2 上接收连接（地址不对，或端口已被占用）。").arg(address).arg(port);
  // The library queues five connections at most; fifty browsers arriving
  // at once overflowed it and some were never answered.
  if (::listen(socket_, SOMAXCONN) != 0)
    return QStringLiteral("不能在 %1:%2 上接收连接。").arg(address).arg(port_);
  return {};
}

QString Server::Address() const {
  const QString shown =
      host_.contains(QLatin1Char(':')) ? QLatin1Char('[') + host_ + QLatin1Char(']') : host_;
  return QStringLiteral("%1://%2:%3/")
      .arg(secure_ ? QStringLiteral("https") : QStringLiteral("http"), shown)
      .arg(port_);
}

void Server::Run() {
  http_->listen_after_bind();
}

void Server::Stop() {
  if (http_) http_->stop();
}

}  // namespace web
