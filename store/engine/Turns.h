#pragma once
// Turns between desks that write one book file. The engine lets one writer
// in at a time and wakes a waiting one only by its polling, so a desk saving
// a long batch would take every turn. Here a desk that finds the book busy
// marks itself as waiting (a shared lock on a small file beside the book),
// and a desk that has just ended a write holds back while another is
// marked, until that one is in. The marks are the system's own file locks:
// they go with the desk that held them, however it ends.
#include <QString>

namespace store {

class Turns {
 public:
  // The marks live in path, made when a desk first has to wait.
  explicit Turns(QString path) : path_(std::move(path)) {}
  ~Turns();
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // Marks this desk as waiting, or takes the mark away.
  void Waiting(bool waiting);
  bool IsWaiting() const { return marked_; }
  // After a write: lets a desk marked as waiting go first, holding back
  // for at most limitMs.
  void LetOthersIn(int limitMs);

 private:
  bool OpenFile(bool create);
  bool OthersWaiting() const;

  QString path_;
  int fd_ = -1;
  bool marked_ = false;
};

}  // namespace store
