/*
 * Picks the server or the file engine by the location's scheme, and makes, opens or discards a new
 * book's place to match.
 */
#include "store/engine/Engine.h"

#include <QFile>
#include <QUrl>

#include "store/engine/PgEngine.h"
#include "store/engine/SqliteEngine.h"

namespace store {

bool IsServerLocation(const QString& location) {
  return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString LocationForPeople(const QString& location) {
  if (!IsServerLocation(location)) return location;
  // Parsing as a URL lets the password be dropped; file paths pass through unchanged.
  return QUrl(location).toDisplayString(QUrl::RemovePassword);
}

std::unique_ptr<Engine> MakeEngine(const QString& location) {
  if (IsServerLocation(location)) return std::make_unique<PgEngine>();
  return std::make_unique<SqliteEngine>();
}

QString OpenNewStore(const QString& location, std::unique_ptr<Engine>* opened) {
  if (!IsServerLocation(location)) {
    std::unique_ptr<SqliteEngine> file;
    const QString problem = SqliteEngine::CreateFile(location, &file);
    if (problem.isEmpty()) *opened = std::move(file);
    return problem;
  }
  auto server = std::make_unique<PgEngine>();
  const QString problem = server->Open(location);
  if (!problem.isEmpty()) return problem;
  QStringList tables;
  if (!server->Tables(&tables)) return server->LastError();
  // Any existing table stops the server path before anything is written, so a refused server
  // database is left exactly as found.
  if (!tables.isEmpty())
    return QStringLiteral("数据库中已经有数据表，不会覆盖：%1").arg(LocationForPeople(location));
  *opened = std::move(server);
  return {};
}

// A server book is made in one transaction, so a failed one left nothing.
void DiscardNewStore(const QString& location) {
  if (!IsServerLocation(location)) QFile::remove(location);
}

}  // namespace store
