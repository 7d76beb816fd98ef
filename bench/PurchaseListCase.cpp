#include "bench/PurchaseListCase.h"

#include "queries/PurchaseListWindow.h"

namespace bench {

namespace {

// The book's last quarter, and a lead time of a year so that nearly every
// item used in it is listed and has its last purchase looked up: the most
// the statement can be asked for.
class PurchaseListScenario : public Scenario {
 public:
  explicit PurchaseListScenario(store::Connection& book) : Scenario(book) {
    window_.日期框终->setDate(QDate(2025, 12, 31));
    window_.数字框月数->setValue(3);
    window_.数字框交货期->setValue(365);
  }
  void Run() override { window_.按钮查询->click(); }

 private:
  PurchaseListWindow window_{session_};
};

}  // namespace

void AddPurchaseListCase(std::vector<Case>& cases) {
  cases.push_back({QStringLiteral("report, purchase list, every item"), Kind::Report,
                   [](store::Connection& book) { return std::make_unique<PurchaseListScenario>(book); }});
}

}  // namespace bench
