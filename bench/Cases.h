#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "booking/Session.h"

namespace store {
class Connection;
}

namespace bench {

// One measured action, driven through a real window.
class Scenario {
 public:
  explicit Scenario(store::Connection& book) : session_(book) {}
  virtual ~Scenario() = default;
  virtual void Prepare() {}  // untimed, before every run
  virtual void Run() = 0;    // timed
  // A floor of the case's own, timed after each run; none: the statements
  // of the run replayed through bare SQLite.
  virtual std::optional<double> FloorMs() { return std::nullopt; }
  // Memory the last run added at its peak over what was held before it, in KB; -1 unknown.
  virtual long GrowthKb() { return -1; }

 protected:
  Session session_;  // on the case's book; nobody signed in
};

// Copy: the book is read, not written; goal as a save's. ServerCopy runs on
// a server book only. Import: a whole file taken in, whose goal is a time a
// user does not wait for. Report: one statement and its window, held to
// its floor alone.
enum class Kind { Listing, Save, Export, Copy, ServerCopy, Import, Report };

struct Case {
  QString name;
  Kind kind;
  std::function<std::unique_ptr<Scenario>(store::Connection& book)> make;
};

std::vector<Case> AllCases();

}  // namespace bench
