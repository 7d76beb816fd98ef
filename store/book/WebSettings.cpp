/*
 * Reads the [web] group of an INI settings file into a WebSettings, keeping each field's built-in
 * default wherever the stored value is missing, not a number or out of range. It also seeds a file
 * with those defaults without touching keys already there. An empty file name means the path
 * SettingsPath gives.
 */
#include "store/book/WebSettings.h"

#include <QSettings>

#include "store/book/Settings.h"

namespace store {

namespace {

// Gives the value under key only when it parses as an integer from 1 to most, and fallback
// otherwise; "0", "abc" or "2000" with most 1440 give fallback, while "45" gives 45.
int Positive(const QSettings& settings, const QString& key, int fallback, int most) {
  bool number = false;
  const int value = settings.value(key).toInt(&number);
  return number && value > 0 && value <= most ? value : fallback;
}

}  // namespace

WebSettings ReadWebSettings(const QString& file) {
  const QSettings settings(file.isEmpty() ? SettingsPath() : file, QSettings::IniFormat);
  WebSettings web;
  if (const QString address = settings.value(QStringLiteral("web/address")).toString().trimmed();
      !address.isEmpty())
    web.address = address;
  // 0 takes any free port, as on the command line.
  bool number = false;
  if (const int port = settings.value(QStringLiteral("web/port")).toInt(&number);
      number && port >= 0 && port <= 65535)
    web.port = port;
  web.certificate = settings.value(QStringLiteral("web/certificate")).toString().trimmed();
  web.key = settings.value(QStringLiteral("web/key")).toString().trimmed();
  web.idleMinutes = Positive(settings, QStringLiteral("web/idle_minutes"), web.idleMinutes, 24 * 60);
  web.holdMinutes = Positive(settings, QStringLiteral("web/hold_minutes"), web.holdMinutes, 24 * 60);
  // Capped at 32 connections; anything above that falls back to the default of 4.
  web.connections = Positive(settings, QStringLiteral("web/connections"), web.connections, 32);
  return web;
}

void WriteDefaultWebSettings(const QString& file) {
  QSettings settings(file.isEmpty() ? SettingsPath() : file, QSettings::IniFormat);
  const WebSettings web;
  // Sets a key only when it is absent, so repeated calls never undo an administrator's edits.
  const auto keep = [&settings](const QString& key, const QVariant& value) {
    if (!settings.contains(key)) settings.setValue(key, value);
  };
  keep(QStringLiteral("web/address"), web.address);
  keep(QStringLiteral("web/port"), web.port);
  // Written empty, which ReadWebSettings reads back as no certificate.
  keep(QStringLiteral("web/certificate"), QString());
  keep(QStringLiteral("web/key"), QString());
  keep(QStringLiteral("web/idle_minutes"), web.idleMinutes);
  keep(QStringLiteral("web/hold_minutes"), web.holdMinutes);
}

}  // namespace store
