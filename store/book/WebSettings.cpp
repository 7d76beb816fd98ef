#include "store/book/WebSettings.h"

#include <QSettings>

#include "store/book/Settings.h"

namespace store {

namespace {

int Positive(const QSettings& settings, const QString& key, int fallback, int most) {
  bool number = false;
  const int value = settings.value(key).toInt(&number);
  return number && value > 0 && value <= most ? value : fallback;
}

}  // namespace

WebSettings ReadWebSettings() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  WebSettings web;
  if (const QString address = settings.value(QStringLiteral("web/address")).toString().trimmed();
      !address.isEmpty())
    web.address = address;
  web.port = Positive(settings, QStringLiteral("web/port"), web.port, 65535);
  web.certificate = settings.value(QStringLiteral("web/certificate")).toString().trimmed();
  web.key = settings.value(QStringLiteral("web/key")).toString().trimmed();
  web.idleMinutes = Positive(settings, QStringLiteral("web/idle_minutes"), web.idleMinutes, 24 * 60);
  web.holdMinutes = Positive(settings, QStringLiteral("web/hold_minutes"), web.holdMinutes, 24 * 60);
  web.connections = Positive(settings, QStringLiteral("web/connections"), web.connections, 32);
  return web;
}

void WriteDefaultWebSettings() {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  const WebSettings web;
  const auto keep = [&settings](const QString& key, const QVariant& value) {
    if (!settings.contains(key)) settings.setValue(key, value);
  };
  keep(QStringLiteral("web/address"), web.address);
  keep(QStringLiteral("web/port"), web.port);
  keep(QStringLiteral("web/certificate"), QString());
  keep(QStringLiteral("web/key"), QString());
  keep(QStringLiteral("web/idle_minutes"), web.idleMinutes);
  keep(QStringLiteral("web/hold_minutes"), web.holdMinutes);
}

}  // namespace store
