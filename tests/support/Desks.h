#pragma once
// Two desks on one book, for the tests of what happens when they meet: a
// second connection, and a way to hold a desk inside its transaction at its
// first change of the ledger while the other desk goes on.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "store/book/Database.h"

namespace testing_support {

class Book;

// Holds a desk at its first change of the ledger (or of any table) until let go.
class Stop {
 public:
  enum class At { LedgerChange, AnyChange };
  explicit Stop(store::Connection& desk, At at = At::LedgerChange);
  ~Stop();
  Stop(const Stop&) = delete;
  Stop& operator=(const Stop&) = delete;
  // False when the desk finished without changing the ledger.
  bool WaitUntilReached(const std::atomic<bool>& finished);
  void Release();

 private:
  store::Connection& desk_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool released_ = false;
};

// A second desk on the fixture's book.
struct Desk {
  store::Connection db;
  explicit Desk(const Book& book);
  ~Desk() { db.Close(); }
};

}  // namespace testing_support
