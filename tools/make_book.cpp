// Makes a new, empty stock book with its first user.
//   make_book [--if-absent] PATH
//   make_book --to postgresql://user@host:port/dbname
// Never overwrites: an existing file is an error, or with --if-absent is
// left alone; a server database must hold no tables yet.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "store/book/Schema.h"
#include "store/engine/Engine.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool ifAbsent = args.removeAll(QStringLiteral("--if-absent")) > 0;
  const bool toServer = args.removeAll(QStringLiteral("--to")) > 0;
  if (args.size() != 1 || toServer != store::IsServerLocation(args.first()) || (toServer && ifAbsent)) {
    std::fprintf(stderr, "usage: make_book [--if-absent] PATH\n       make_book --to postgresql://...\n");
    return 2;
  }
  const QString path = args.first();
  if (!toServer) {
    if (ifAbsent && QFileInfo::exists(path)) return 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
  }
  const QString problem =
      store::CreateBook(path, {QString::fromUtf8(FIRST_USER), QString::fromUtf8(FIRST_DEPARTMENT),
                               QString::fromUtf8(FIRST_PASSWORD)});
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return 1;
  }
  std::printf("made %s\n", store::LocationForPeople(path).toLocal8Bit().constData());
  return 0;
}
