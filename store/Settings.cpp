/*
 * Keeps per-installation choices in an INI file in the program's folder: how many backups to keep,
 * the last folder used for each purpose, and the day the low-stock reminder was silenced. Each
 * call opens its own QSettings on that file.
 */
#include "store/Settings.h"

#include <QSettings>

#include "store/Paths.h"

namespace store {

namespace {
constexpr int kDefaultKeep = 30;
}

QString SettingsPath() { return ProgramDirectory() + QStringLiteral("/tessaryn.ini"); }

int BackupKeep() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  bool number = false;
  const int keep = settings.value(QStringLiteral("backup/keep")).toInt(&number);
  // A missing, non-numeric, zero or negative entry falls back to 30.
  return number && keep > 0 ? keep : kDefaultKeep;
}

QString LastFolder(const QString& purpose) {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("folders/") + purpose).toString();
}

void RememberFolder(const QString& purpose, const QString& folder) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("folders/") + purpose, folder);
}

QDate LowStockSilencedOn() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  // Gives an invalid date when nothing is stored or the stored text is not an ISO date.
  return QDate::fromString(settings.value(QStringLiteral("reminders/lowstock")).toString(), Qt::ISODate);
}

void SilenceLowStock(const QDate& day) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("reminders/lowstock"), day.toString(Qt::ISODate));
}

}  // namespace store
