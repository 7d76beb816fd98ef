#pragma once
// A throwaway PostgreSQL server for one test program: its own data folder
// and socket folder under a temporary folder, a free port on 127.0.0.1,
// trust for the local test user only. Run as root, the server runs as the
// unprivileged "postgres" user. It is stopped and its folders removed when
// the program ends, and by a watcher process when the program dies instead.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class PgServer {
 public:
  // The program's one server, started at first use. A server that cannot
  // start fails the program: there is no quiet skip.
  static PgServer& Shared();

  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // Empty when the server answers, otherwise why not.
  QString Start();
  // Stops the server at once, as a crash or a pulled cable would, and waits
  // until it is gone.
  void Kill();
  bool Running() const { return pid_ > 0; }

  int Port() const { return port_; }
  // The address of a database on this server.
  QString Url(const QString& database) const;
  // A new, empty database; its address, or empty with the reason in *problem.
  QString NewDatabase(QString* problem);
  // A user who must give a password over the network, allowed to work in
  // the book at url; the book's address for that user, or empty.
  QString AddPasswordUser(const QString& url, const QString& name, const QString& password);

 private:
  QString Prepare();
  QString Launch();
  void Stop();

  QTemporaryDir base_;
  QString bin_;
  int port_ = 0;
  qint64 pid_ = 0;
  int databases_ = 0;
  bool asRoot_ = false;
};

// A port on 127.0.0.1 nothing listens on just now; 0 when none was found.
int FreePort();

// The engine a test program's books live on: "postgresql" when the test
// was started for the server, otherwise the embedded file engine.
bool TestingOnServer();

}  // namespace testing_support
