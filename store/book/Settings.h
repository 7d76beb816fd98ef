#pragma once
// tessaryn.ini beside the program: the few settings a user or an
// administrator may change, and what the program remembers between runs.
#include <QDate>
#include <QString>

namespace store {

QString SettingsPath();

// Where the book is: --book on the command line, else [book] url in
// tessaryn.ini, else data/wupinku.mdb beside the program. A server address
// never holds the password; it is asked for at start-up instead.
QString BookLocation();
void SetBookFromCommandLine(const QString& location);
// Takes --book LOCATION (or --book=LOCATION) out of the arguments; true
// when it was there without a location.
bool TakeBookArgument(QStringList* arguments);

// How many copies data/backup keeps ([backup] keep, 30 when unset or not a
// positive number).
int BackupKeep();

// The folder last used for a purpose ("backup", "restore"); empty when none.
QString LastFolder(const QString& purpose);
void RememberFolder(const QString& purpose, const QString& folder);

// The day the low-stock reminder was silenced; invalid when never.
QDate LowStockSilencedOn();
void SilenceLowStock(const QDate& day);

}  // namespace store
