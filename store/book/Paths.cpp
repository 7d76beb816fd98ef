#include "store/book/Paths.h"

#include <QCoreApplication>

namespace store {

namespace {
QString& Override() {
  static QString directory;
  return directory;
}
}  // namespace

QString ProgramDirectory() {
  if (!Override().isEmpty()) return Override();
  return QCoreApplication::applicationDirPath();
}

void SetProgramDirectory(const QString& directory) {
  Override() = directory;
}

QString BookPath() {
  return ProgramDirectory() + QStringLiteral("/data/wupinku.mdb");
}
QString BannerPath() {
  return ProgramDirectory() + QStringLiteral("/images/gybt.jpg");
}
QString GuidePath() {
  return ProgramDirectory() + QStringLiteral("/readme.txt");
}

}  // namespace store
