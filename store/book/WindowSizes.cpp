#include "store/book/WindowSizes.h"

#include <QFileInfo>
#include <QSettings>

#include "store/book/Settings.h"

namespace store {

namespace {
// One group per user; a name is text of any kind, so it goes in as hex.
QString KeyOf(const QString& user, const QString& key) {
  return QString::fromLatin1(user.toUtf8().toHex()) + QLatin1Char('/') + key;
}
}  // namespace

QString LayoutsPath() {
  return QFileInfo(SettingsPath()).absolutePath() + QStringLiteral("/layouts.ini");
}

QVariant ReadLayout(const QString& user, const QString& key) {
  const QSettings settings(LayoutsPath(), QSettings::IniFormat);
  return settings.value(KeyOf(user, key));
}

void WriteLayout(const QString& user, const QString& key, const QVariant& value) {
  QSettings settings(LayoutsPath(), QSettings::IniFormat);
  settings.setValue(KeyOf(user, key), value);
}

}  // namespace store
