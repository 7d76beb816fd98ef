/*
 * Registers four report cases, each a ReportScenario over one report window. The scenario builds
 * its window on the session. It sets the date range through the 日期框始 and 日期框终 date edits when the
 * window has them, and optionally picks an entry of 组合框分组. Each Run clicks the named button. A
 * missing button or combo box ends the process through Control, while a missing date edit is
 * simply skipped.
 */
#include "bench/ReportCases.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>

#include "queries/IssueStatsWindow.h"
#include "queries/MonthlyChartWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockValueWindow.h"

namespace bench {

namespace {

// Looks up the control by object name. qFatal stops the benchmark when the name is absent, rather
// than timing a click on nothing.
template <class T>
T* Control(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromUtf8(name));
  if (!found) qFatal("bench: no control %s", name);
  return found;
}

// The book's last year, or its whole ten years.
template <class Window>
class ReportScenario : public Scenario {
 public:
  ReportScenario(store::Connection& book, const char* button, const QDate& from, const QDate& to,
                 int choice = -1)
      : Scenario(book), button_(button) {
    // The template keyword is needed because window_ depends on Window. Either date box may be
    // missing; whichever exists receives its date.
    if (auto* start = window_.template findChild<QDateEdit*>(QStringLiteral("日期框始")))
      start->setDate(from);
    if (auto* end = window_.template findChild<QDateEdit*>(QStringLiteral("日期框终"))) end->setDate(to);
    // A choice of -1 leaves the combo box as the window set it. The issue-statistics case passes
    // 2.
    if (choice >= 0) Control<QComboBox>(&window_, "组合框分组")->setCurrentIndex(choice);
  }
  void Run() override { Control<QAbstractButton>(&window_, button_)->click(); }

 private:
  // session_ belongs to the Scenario base, which is constructed before this member.
  Window window_{session_};
  // Points at a string literal passed by the factories below, so it stays valid for the scenario's
  // whole life.
  const char* button_;
};

}  // namespace

void AddReportCases(std::vector<Case>& cases) {
  // The factories capture these dates by value with [=], so scenarios can be built after
  // AddReportCases has returned.
  const QDate yearStart(2025, 1, 1), yearEnd(2025, 12, 31), first(2016, 1, 1);
  cases.push_back(
      {QStringLiteral("report, stock value by category"), Kind::Report, [=](store::Connection& book) {
         return std::make_unique<ReportScenario<StockValueWindow>>(book, "按钮刷新", yearStart, yearEnd);
       }});
  cases.push_back({QStringLiteral("report, issues by department and person, a year"), Kind::Report,
                   [=](store::Connection& book) {
                     return std::make_unique<ReportScenario<IssueStatsWindow>>(book, "按钮查询", yearStart,
                                                                               yearEnd, 2);
                   }});
  cases.push_back({QStringLiteral("report, stock flow, a year"), Kind::Report, [=](store::Connection& book) {
                     return std::make_unique<ReportScenario<StockFlowWindow>>(book, "按钮查询", yearStart,
                                                                              yearEnd);
                   }});
  cases.push_back(
      {QStringLiteral("report, monthly chart, ten years"), Kind::Report, [=](store::Connection& book) {
         return std::make_unique<ReportScenario<MonthlyChartWindow>>(book, "按钮查询", first, yearEnd);
       }});
}

}  // namespace bench
