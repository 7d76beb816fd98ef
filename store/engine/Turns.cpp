#include "store/engine/Turns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace store {

namespace {

// Locks of the open file itself, not of the process: two connections of
// one program see each other's marks as two programs do.
bool Lock(int fd, short type, int command) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return fcntl(fd, command, &lock) == 0;
}

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

}  // namespace

Turns::~Turns() {
  if (fd_ >= 0) close(fd_);
}

bool Turns::OpenFile(bool create) {
  if (fd_ >= 0) return true;
  const QByteArray name = path_.toLocal8Bit();
  fd_ = open(name.constData(), create ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void Turns::Waiting(bool waiting) {
  if (waiting == marked_) return;
  // A folder this desk may not write leaves it without a mark: it waits as
  // the engine alone would have it wait.
  if (waiting && !OpenFile(true)) return;
  if (fd_ < 0) return;
  marked_ = Lock(fd_, waiting ? F_RDLCK : F_UNLCK, F_OFD_SETLK) ? waiting : marked_;
}

bool Turns::OthersWaiting() const {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 1;
  return fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void Turns::LetOthersIn(int limitMs) {
  // Nobody has ever waited while there is no file: nothing to look at.
  if (!OpenFile(false)) return;
  const long long until = NowMs() + limitMs;
  while (OthersWaiting() && NowMs() < until) usleep(200);
}

}  // namespace store
