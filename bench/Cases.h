#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// One measured action, driven through a real window.
class Scenario {
 public:
  virtual ~Scenario() = default;
  virtual void Prepare() {}  // untimed, before every run
  virtual void Run() = 0;    // timed
};

enum class Kind { Listing, Save };

struct Case {
  QString name;
  Kind kind;
  std::function<std::unique_ptr<Scenario>()> make;
};

std::vector<Case> AllCases();

}  // namespace bench
