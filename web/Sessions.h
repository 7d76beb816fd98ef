#pragma once
// Who holds which cookie, and who may not try a password for a while. Kept
// in the service's memory only: a restart signs everyone out. Every member
// may be called from any of the server's threads.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

#include "booking/Session.h"

namespace web {

using Clock = std::chrono::steady_clock;

struct WebSession {
  SignedInUser user;  // empty name: a visitor who has not signed in yet
  QString csrf;       // the token its forms carry
};

class Sessions {
 public:
  explicit Sessions(std::chrono::minutes idle) : idle_(idle) {}

  // A new random token for the session; the old one, if any, is forgotten
  // (a sign-in never keeps the visitor's token).
  QString Start(const SignedInUser& user, const QString& replacing = {});
  // The session of the token, unless unknown or idle too long; each find
  // counts as a use.
  std::optional<WebSession> Find(const QString& token);
  void End(const QString& token);
  // For the tests: make a session idle as if time had passed.
  void Age(const QString& token, std::chrono::minutes by);
  int Count();

  static constexpr int kMostSessions = 50000;

 private:
  struct Entry {
    WebSession session;
    Clock::time_point used;
  };
  std::chrono::minutes idle_;
  std::mutex mutex_;
  QHash<QString, Entry> entries_;
  int sinceSweep_ = 0;
};

// Three wrong passwords for one name hold that name; many wrong ones from one
// address hold the address, so trying one password on every name is slowed too.
class SignInGuard {
 public:
  explicit SignInGuard(std::chrono::minutes hold) : hold_(hold) {}

  // How long the name or the address must still wait; zero when it may try.
  std::chrono::seconds Wait(const QString& name, const QString& address);
  // Counts a wrong password; true when it was the third for the name, which
  // is held from now.
  bool Failed(const QString& name, const QString& address);
  void Succeeded(const QString& name);
  // For the tests: let the holds run out.
  void Expire();

  static constexpr int kStrikes = 3;
  static constexpr int kAddressStrikes = 20;
  static constexpr int kMostCounted = 10000;

 private:
  struct Count {
    int wrong = 0;
    Clock::time_point heldUntil{};
  };
  std::chrono::minutes hold_;
  std::mutex mutex_;
  QHash<QString, Count> names_, addresses_;
};

// 32 random bytes as hex, from the system's source of randomness.
QString RandomToken();
// Compares without telling by its time how much matched.
bool SameToken(const QString& a, const QString& b);

}  // namespace web
