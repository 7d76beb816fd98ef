/*
 * Holds one connection inside its statement observer at its first matching change until the test
 * lets it go, and opens a second connection on the fixture's book.
 */
#include "tests/support/Desks.h"

#include <QtGlobal>
#include <chrono>

#include "tests/support/Fixture.h"

namespace testing_support {

Stop::Stop(store::Connection& desk, At at) : desk_(desk) {
  desk_.SetObserver([this, at](const QString& sql, const QVariantList&) {
    const bool change = sql.startsWith(QStringLiteral("update")) || sql.startsWith(QStringLiteral("insert"));
    if (!change || (at == At::LedgerChange && !sql.contains(QStringLiteral("库存记录")))) return;
    std::unique_lock lock(mutex_);
    if (reached_) return;
    reached_ = true;
    changed_.notify_all();
    // Runs on the thread executing the statement and blocks it there, with the lock given up while
    // waiting, until Release sets released_; later changes pass at once because reached_ stays
    // true.
    changed_.wait(lock, [this] { return released_; });
  });
}

Stop::~Stop() {
  Release();
  desk_.SetObserver(nullptr);
}

bool Stop::WaitUntilReached(const std::atomic<bool>& finished) {
  std::unique_lock lock(mutex_);
  while (!reached_ && !finished) changed_.wait_for(lock, std::chrono::milliseconds(10));
  return reached_;
}

void Stop::Release() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

Desk::Desk(const Book& book) {
  const QString problem = db.Open(book.Path());
  if (!problem.isEmpty()) qFatal("second desk: %s", qPrintable(problem));
}

}  // namespace testing_support
