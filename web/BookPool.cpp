/*
 * Keeps a fixed set of connections to one book and lends them out one per piece of work. Open
 * creates them: all_ owns each connection, free_ lists the idle ones. Use takes an idle one under
 * mutex_, waiting on freed_ while none is free, and a guard puts it back and wakes one waiter when
 * the work returns or throws. Use needs Open to have given at least one connection; with none it
 * waits indefinitely.
 */
#include "web/BookPool.h"

#include "store/book/Database.h"

namespace web {

BookPool::BookPool() = default;
BookPool::~BookPool() = default;

QString BookPool::Open(const QString& location, int size) {
  for (int i = 0; i < size; ++i) {
    auto db = std::make_unique<store::Connection>();
    // On the first failure Open stops and returns the problem; connections already opened stay in
    // the pool.
    if (const QString problem = db->Open(location); !problem.isEmpty()) return problem;
    // The raw pointer is taken before ownership moves into all_, which keeps it alive for the
    // pool's lifetime.
    free_.push_back(db.get());
    all_.push_back(std::move(db));
  }
  return {};
}

void BookPool::Use(const std::function<void(store::Connection&)>& work) {
  store::Connection* db = nullptr;
  {
    std::unique_lock lock(mutex_);
    // The predicate form rechecks free_ after each wake-up, so a spurious wake never takes from an
    // empty list.
    freed_.wait(lock, [this] { return !free_.empty(); });
    db = free_.back();
    free_.pop_back();
  }
  // Handed back however the work ends, so one failed page never shrinks the pool.
  struct Back {
    BookPool* pool;
    store::Connection* db;
    ~Back() {
      {
        const std::lock_guard lock(pool->mutex_);
        pool->free_.push_back(db);
      }
      // Notified after the lock is released, so the woken thread can take the mutex at once.
      pool->freed_.notify_one();
    }
  } back{this, db};
  work(*db);
}

}  // namespace web
