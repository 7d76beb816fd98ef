#pragma once
// A throwaway PostgreSQL server: its own data folder and socket folder under
// a temporary folder, a free port on 127.0.0.1, trust for the local test
// user only. Run as root, the server runs as the unprivileged "postgres"
// user. It is stopped and its folders removed when its owner ends, and by a
// watcher process when the owner dies instead. Under ctest one server, with
// a ready-made book as the template of every test's book, serves the whole
// run (tests/support/pg_fixture.cpp); a program started by hand starts its own.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class PgServer {
 public:
  // The program's one server: the run's, when ctest started one and named
  // its file in TESSARYN_TEST_PG_FILE, else one of its own, started at first
  // use. A server that cannot start fails the program: there is no quiet skip.
  static PgServer& Shared();

  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // A commit waits for its log to reach the disk, as on a real server; by
  // default the throwaway server skips that. Set before Start.
  void SetDurable(bool durable) { durable_ = durable; }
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
  // A new book with its first user admin/admin in 办公室, copied from the
  // server's template book (made at first use); its address, or empty.
  QString NewBook(QString* problem);

  // The run's server: started here, it outlives this object, watched by
  // the process watcher instead, and told to others through file.
  QString StartForRun(const QString& file, qint64 watcher);
  // Stops the run's server named in file and removes its folders.
  static QString StopRun(const QString& file);
  // A user who must give a password over the network, allowed to work in
  // the book at url; the book's address for that user, or empty.
  QString AddPasswordUser(const QString& url, const QString& name, const QString& password);

 private:
  QString Prepare();
  QString Launch();
  void Stop();
  // Takes the run's server from its file; false when there is none.
  bool Attach(const QString& file);
  QString MakeTemplate();

  QTemporaryDir base_;
  qint64 watched_ = 0;  // the process whose end stops the server
  bool attached_ = false;
  bool durable_ = false;
  bool hasTemplate_ = false;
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
