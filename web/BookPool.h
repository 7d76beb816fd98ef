#pragma once
// A few connections to the one book, so that requests are served side by
// side; a connection serves one request at a time, as the store wants.
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace store {
class Connection;
}

namespace web {

class BookPool {
 public:
  BookPool();
  ~BookPool();
  BookPool(const BookPool&) = delete;
  BookPool& operator=(const BookPool&) = delete;

  // Opens size connections to the book; the first problem in the program's
  // words, empty when all opened.
  QString Open(const QString& location, int size);
  // Runs work on a free connection, waiting for one when all are busy.
  void Use(const std::function<void(store::Connection&)>& work);

 private:
  std::vector<std::unique_ptr<store::Connection>> all_;
  std::vector<store::Connection*> free_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace web
