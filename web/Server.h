#pragma once
// Carries HTTP between the network and the Service; the only file that
// knows the HTTP library.
#include <QString>
#include <memory>

namespace httplib {
class Server;
}

namespace web {

class Service;

class Server {
 public:
  explicit Server(Service& service);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on address:port (0: a free port), over HTTPS when a certificate
  // and its key are given. The problem in words, empty when bound.
  QString Bind(const QString& address, int port, const QString& certificate = {}, const QString& key = {});
  int Port() const { return port_; }
  bool Secure() const { return secure_; }
  // What a browser opens.
  QString Address() const;
  // Serves until Stop; call from the thread that is to serve.
  void Run();
  void Stop();

 private:
  Service& service_;
  std::unique_ptr<httplib::Server> http_;
  QString host_;
  int port_ = 0;
  int socket_ = -1;  // the listening socket, once bound
  bool secure_ = false;
};

}  // namespace web
