#pragma once
// Backups of a server book through the server's own tools: pg_dump in its
// custom format, checked by listing the archive with pg_restore. The
// password reaches the tools through their environment only.
#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "store/transfer/Backup.h"

namespace store {

class PgEngine;

// A server address taken apart; a part the address leaves out is empty.
struct ServerAddress {
  QString withoutPassword;  // the whole address, any password taken out
  QString password;         // as written in the address, decoded
  QString host;
  QString port;
  QString user;
  QString database;
  // The address of another database on the same server, without password.
  QString WithDatabase(const QString& other) const;

  QString before;  // scheme, user and hosts
  QString after;   // the settings after the database
};
ServerAddress ParseServerAddress(const QString& location);

// The host, port and user the client library will use when the address
// leaves them out.
QString HostOrDefault(const ServerAddress& address);
QString PortOrDefault(const ServerAddress& address);
QString UserOrDefault(const ServerAddress& address);

struct DumpTools {
  QString dump;     // pg_dump
  QString restore;  // pg_restore beside it
  bool Found() const { return !dump.isEmpty() && !restore.isEmpty(); }
};
// pg_dump and pg_restore from the search path, else from the newest
// version under versionsRoot (where the distribution installs each version);
// the newest version there, too, when the path's pg_dump is the
// distribution's version-picking wrapper.
DumpTools FindDumpTools(const QStringList& searchPath, const QString& versionsRoot);
DumpTools FindDumpTools();
// Said when pg_dump is missing.
QString NoDumpToolText();

// What pg_dump is started with: never the password.
QStringList DumpArguments(const ServerAddress& address, const QString& file, const QString& snapshot);
// The environment of the server's tools: the password, when there is one,
// English messages (their lines are read), no prompt for a password.
QProcessEnvironment ToolEnvironment(const ServerAddress& address, const QString& password);

// The tables whose rows the archive at file holds; false with why when it
// cannot be listed.
bool DumpedTables(const DumpTools& tools, const QString& file, QStringList* tables, QString* why);

// A checked dump of the open server book into folder, named for now with
// ".dump"; the row counts are those of the moment the dump shows. Written
// under a temporary name; a failed or cancelled dump leaves no file.
BackupResult DumpServerBook(PgEngine& book, const QString& folder, const QDateTime& now,
                            const Engine::CopyProgress& keepGoing = {},
                            const DumpTools& tools = FindDumpTools());

}  // namespace store
