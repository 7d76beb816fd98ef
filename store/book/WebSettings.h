#pragma once
// The web requests service's settings, under [web] in tessaryn.ini.
#include <QString>

namespace store {

struct WebSettings {
  // 127.0.0.1 unless the administrator names the address of the LAN card
  // (or 0.0.0.0): the pages are then reachable from other PCs.
  QString address = QStringLiteral("127.0.0.1");
  int port = 8470;
  // PEM files; both set means HTTPS only.
  QString certificate, key;
  int idleMinutes = 30;  // a session unused this long ends
  int holdMinutes = 5;   // a name is held this long after three wrong passwords
  int connections = 4;   // to the book, for requests served side by side
};

// What tessaryn.ini (or the file named) says, each unset or unusable value
// at its default.
WebSettings ReadWebSettings(const QString& file = {});
// Writes the defaults where the file has no [web] keys yet, so an
// administrator finds them.
void WriteDefaultWebSettings(const QString& file = {});

}  // namespace store
