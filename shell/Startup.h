#pragma once
// What happens between starting the program and its main window: the offer
// to convert an old book, opening (and if need be upgrading) the book, the
// day's first copy and the sign-in. The main window is made afterwards and
// told who signed in. The run's session is made here and lives as long.
#include <QObject>
#include <memory>

#include "booking/Session.h"
#include "shell/HelpKey.h"
#include "store/book/Database.h"

class MainWindow;

namespace shell {

class Startup {
 public:
  // Runs every step; a step that ends the program stops the rest.
  Startup();
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // False when a step asked to end the program.
  bool Finished() const { return finished_; }
  // Made in every case, so whoever started can look at it; shown only by
  // the program when start-up finished.
  MainWindow& Window() { return *window_; }
  // Who signed in and what the windows remember, for the whole run.
  Session& Context() { return session_; }
  // The run's one connection to its book.
  store::Connection& Book() { return book_; }

 private:
  bool Run();

  bool finished_ = false;
  store::Connection book_;
  Session session_{book_};
  // Hears the day's copy on the main thread; gone before the session is.
  QObject backupReceiver_;
  // F1 in any window, for the whole run.
  HelpKey helpKey_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace shell
