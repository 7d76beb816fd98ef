#include "store/book/Settings.h"

#include <QSettings>
#include <QStandardPaths>

#include "store/book/Paths.h"

namespace store {

namespace {
constexpr int kDefaultKeep = 30;

QString& CommandLineBook() {
  static QString location;
  return location;
}
}  // namespace

QString SettingsPath() {
  if (Portable()) return ProgramDirectory() + QStringLiteral("/tessaryn.ini");
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/tessaryn.ini");
}

QString BookLocation() {
  // The command line, then the settings, then the book beside a portable
  // program, then the user's own.
  if (!CommandLineBook().isEmpty()) return CommandLineBook();
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  const QString url = settings.value(QStringLiteral("book/url")).toString().trimmed();
  return url.isEmpty() ? BookPath() : url;
}

bool BookIsNamed() {
  if (!CommandLineBook().isEmpty()) return true;
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return !settings.value(QStringLiteral("book/url")).toString().trimmed().isEmpty();
}

void SetBookFromCommandLine(const QString& location) {
  CommandLineBook() = location;
}

bool TakeBookArgument(QStringList* arguments) {
  for (qsizetype i = 0; i < arguments->size(); ++i) {
    const QString& argument = arguments->at(i);
    if (argument.startsWith(QLatin1String("--book="))) {
      SetBookFromCommandLine(argument.mid(7));
      arguments->removeAt(i);
      return CommandLineBook().isEmpty();
    }
    if (argument == QLatin1String("--book")) {
      if (i + 1 >= arguments->size()) return true;
      SetBookFromCommandLine(arguments->at(i + 1));
      arguments->remove(i, 2);
      return false;
    }
  }
  return false;
}

void WriteDefaultSettings() {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  if (!settings.contains(QStringLiteral("backup/keep")))
    settings.setValue(QStringLiteral("backup/keep"), kDefaultKeep);
  if (!settings.contains(QStringLiteral("print/organisation")))
    settings.setValue(QStringLiteral("print/organisation"), QString());
}

int BackupKeep() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  bool number = false;
  const int keep = settings.value(QStringLiteral("backup/keep")).toInt(&number);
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

QString OrganisationName() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("print/organisation")).toString().trimmed();
}

void SetOrganisationName(const QString& name) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("print/organisation"), name.trimmed());
}

QDate LowStockSilencedOn() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return QDate::fromString(settings.value(QStringLiteral("reminders/lowstock")).toString(), Qt::ISODate);
}

void SilenceLowStock(const QDate& day) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("reminders/lowstock"), day.toString(Qt::ISODate));
}

}  // namespace store
