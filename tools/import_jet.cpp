// Brings a stock book kept in the older Jet format over into a new book.
//   import_jet FROM.mdb TO
// Prints the row counts and number-column sums of both sides; exits non-zero
// when anything failed or differs. TO must not exist yet. The reading runs
// in a child (this tool again), so a damaged file is refused, never a crash.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "store/transfer/BookConversion.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  // This tool is also the child that does the reading (see ConvertJetFileApart).
  if (args.size() == 3 && args[0] == QStringLiteral("--convert-jet"))
    return store::RunJetConversionChild(args[1], args[2]);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: import_jet FROM.mdb TO\n");
    return 2;
  }
  const QString to = args[1];
  if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(to).absolutePath())));
    return 1;
  }
  const store::Conversion result = store::ConvertJetFileApart(args[0], to);
  if (!result.figures.isEmpty())
    for (const QString& line : result.SummaryLines()) std::printf("%s\n", line.toUtf8().constData());
  if (!result.problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", result.problem.toUtf8().constData());
    return 1;
  }
  std::printf("%s\n", QStringLiteral("已转换：%1").arg(to).toUtf8().constData());
  return 0;
}
