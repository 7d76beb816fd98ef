/*
 * Resolves the program's folder, where the book data lives and where its shipped files are found.
 * Every path starts from ProgramDirectory, which SetProgramDirectory can override. Portable
 * decides between that folder's data/ and the user's folders, and OwnFile prefers a copy beside
 * the program.
 */
#include "store/book/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store {

namespace {
QString& Override() {
  // Empty until SetProgramDirectory sets it; an empty value means the executable's folder is used.
  static QString directory;
  return directory;
}

// The program's own file: beside a portable program or one that carries
// it, else under the installed share folder.
QString OwnFile(const QString& beside, const QString& installed) {
  const QString here = ProgramDirectory() + QLatin1Char('/') + beside;
  // A portable program gets the path beside it even when the file is missing there.
  if (Portable() || QFileInfo::exists(here)) return here;
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + installed);
}
}  // namespace

QString ProgramDirectory() {
  if (!Override().isEmpty()) return Override();
  return QCoreApplication::applicationDirPath();
}

void SetProgramDirectory(const QString& directory) {
  Override() = directory;
}

bool Portable() {
  const QFileInfo data(ProgramDirectory() + QStringLiteral("/data"));
  return data.isDir() && data.isWritable();
}

QString DataDirectory() {
  if (Portable()) return ProgramDirectory() + QStringLiteral("/data");
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString BookPath() {
  return DataDirectory() + QStringLiteral("/wupinku.mdb");
}
QString BannerPath() {
  return OwnFile(QStringLiteral("images/gybt.jpg"), QStringLiteral("tessaryn/images/gybt.jpg"));
}
QString GuidePath() {
  return OwnFile(QStringLiteral("readme.txt"), QStringLiteral("doc/tessaryn/readme.txt"));
}

}  // namespace store
