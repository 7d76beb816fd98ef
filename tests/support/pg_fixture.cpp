// The run's PostgreSQL server, as a ctest fixture: "start FILE" starts it
// with its template book and writes where it is; "stop FILE" stops it.
// Should ctest die first, the server follows it.
#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

#include "tests/support/PgServer.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3 || (args[1] != QLatin1String("start") && args[1] != QLatin1String("stop"))) {
    std::fprintf(stderr, "usage: pg_fixture start|stop FILE\n");
    return 2;
  }
  QString problem;
  if (args[1] == QLatin1String("start")) {
    testing_support::PgServer server;
    problem = server.StartForRun(args[2], qint64(::getppid()));
  } else {
    problem = testing_support::PgServer::StopRun(args[2]);
  }
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(problem));
    return 1;
  }
  std::printf("pg_fixture %s: done\n", qPrintable(args[1]));
  return 0;
}
