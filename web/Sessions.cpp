/*
 * Keeps the service's sessions and sign-in holds in memory, each class behind its own mutex.
 * Sessions maps a cookie token to its user, CSRF token and last use. Idle entries are dropped when
 * found and in a sweep every thousandth lookup. SignInGuard counts wrong passwords per name and
 * per address and turns each count into a hold once it reaches its limit.
 */
#include "web/Sessions.h"

#include <QRandomGenerator>

namespace web {

// Eight 32-bit words give 32 bytes, shown as 64 hex characters.
QString RandomToken() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool SameToken(const QString& a, const QString& b) {
  // An empty first token never matches, so a missing CSRF field cannot equal an empty one. Only
  // the length is told by timing.
  if (a.isEmpty() || a.size() != b.size()) return false;
  unsigned differ = 0;
  for (qsizetype i = 0; i < a.size(); ++i) differ |= a[i].unicode() ^ b[i].unicode();
  return differ == 0;
}

QString Sessions::Start(const SignedInUser& user, const QString& replacing) {
  const QString token = RandomToken();
  const std::lock_guard lock(mutex_);
  if (!replacing.isEmpty()) entries_.remove(replacing);
  // Anyone may open the sign-in page: past a bound, its visitors' sessions
  // make room before a signed-in user's ever would.
  if (entries_.size() >= kMostSessions)
    entries_.removeIf([](const auto& e) { return e.value().session.user.name.isEmpty(); });
  entries_.insert(token, Entry{WebSession{user, RandomToken()}, Clock::now()});
  return token;
}

std::optional<WebSession> Sessions::Find(const QString& token) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  // Visitors who never come back would otherwise pile up.
  if (++sinceSweep_ >= 1000) {
    sinceSweep_ = 0;
    // The sweep runs every thousandth call to Find, on whichever thread makes it.
    entries_.removeIf([&](const auto& e) { return now - e.value().used > idle_; });
  }
  const auto it = entries_.find(token);
  if (it == entries_.end()) return std::nullopt;
  if (now - it->used > idle_) {
    entries_.erase(it);
    return std::nullopt;
  }
  it->used = now;
  return it->session;
}

void Sessions::End(const QString& token) {
  const std::lock_guard lock(mutex_);
  entries_.remove(token);
}

void Sessions::Age(const QString& token, std::chrono::minutes by) {
  const std::lock_guard lock(mutex_);
  // Moving the last use back makes the session look idle, as if the time had passed.
  if (const auto it = entries_.find(token); it != entries_.end()) it->used -= by;
}

int Sessions::Count() {
  const std::lock_guard lock(mutex_);
  return int(entries_.size());
}

std::chrono::seconds SignInGuard::Wait(const QString& name, const QString& address) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  Clock::time_point until{};
  if (const auto it = names_.constFind(name); it != names_.cend()) until = it->heldUntil;
  if (const auto it = addresses_.constFind(address); it != addresses_.cend())
    until = std::max(until, it->heldUntil);
  if (until <= now) return std::chrono::seconds(0);
  // Rounded up, so 90.2 seconds left reads as 91 and never as zero while held.
  return std::chrono::ceil<std::chrono::seconds>(until - now);
}

bool SignInGuard::Failed(const QString& name, const QString& address) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  // Made-up names must not grow the counts without end; holds are kept.
  for (QHash<QString, Count>* counts : {&names_, &addresses_})
    if (counts->size() > kMostCounted)
      counts->removeIf([now](const auto& c) { return c.value().heldUntil <= now; });
  Count& byAddress = addresses_[address];
  // The address is counted before the name, and its hold never makes Failed return true.
  if (++byAddress.wrong >= kAddressStrikes) {
    byAddress.wrong = 0;
    byAddress.heldUntil = now + hold_;
  }
  Count& byName = names_[name];
  // On the third wrong password the count restarts at zero and the name is held for the full hold
  // from now.
  if (++byName.wrong < kStrikes) return false;
  byName.wrong = 0;
  byName.heldUntil = now + hold_;
  return true;
}

void SignInGuard::Succeeded(const QString& name) {
  const std::lock_guard lock(mutex_);
  names_.remove(name);
}

void SignInGuard::Expire() {
  const std::lock_guard lock(mutex_);
  names_.clear();
  addresses_.clear();
}

}  // namespace web
