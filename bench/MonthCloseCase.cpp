/*
 * Benchmarks month close on the large book. A file copy first gets the close dated 1 October 2025
 * written in one transaction. November is then closed through booking::CloseMonth, timed and held
 * to two seconds. Next, the December stock flow is timed on the closed copy and on the untouched
 * book, alternating run by run, and the copy's median must be at most a tenth of the book's. Each
 * result is printed as a table row, and the return value says whether both goals were met.
 */
#include "bench/MonthCloseCase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/Harness.h"
#include "booking/MonthClose.h"
#include "booking/Session.h"
#include "store/book/Database.h"
#include "store/book/Upgrade.h"
#include "store/statements/MonthClose.h"
#include "store/statements/Reports.h"

namespace bench {

namespace {

// The report read whole, every field of every row, as a window reads it.
double StockFlowMs(store::Connection& book, const QDate& from, const QDate& to) {
  // Summing the byte sizes of every field forces each value to be read, and it leaves zero when
  // the report is empty.
  qint64 fields = 0;
  const double start = NowMs();
  const bool ok = store::StockFlow(book, from, to, [&fields](const store::Record& r) {
    for (int i = 0; i < r.FieldCount(); ++i) fields += r.Utf8(i).size();
  });
  const double ms = NowMs() - start;
  // Returns -1 when the statement fails or yields no field bytes, so an empty December is never
  // counted as fast.
  return ok && fields > 0 ? ms : -1;
}

}  // namespace

bool RunMonthCloseCases(const QString& book, int runs) {
  // The large book's last month is December 2025; the months up to October
  // are taken as closed (kept straight, not one by one), November is
  // closed as a user closes it, and December is reported on.
  const QDate closedBefore(2025, 10, 1), closing(2025, 11, 1), reported(2025, 12, 1);
  QTemporaryDir scratch;
  const QString copy = scratch.filePath(QStringLiteral("closed.mdb"));
  // Closing writes to the book, so it works on a copy; the original stays open and unchanged as
  // the comparison.
  if (!QFile::copy(book, copy)) {
    std::fprintf(stderr, "cannot copy the book\n");
    return false;
  }
  store::Connection closed, open;
  if (!closed.Open(copy).isEmpty() || !open.Open(book).isEmpty()) {
    std::fprintf(stderr, "cannot open the books\n");
    return false;
  }
  {
    // If beginning or either step fails, the early return leaves this transaction uncommitted.
    store::Transaction before(closed);
    if (!before.Begun() ||
        !store::WriteMonthClose(closed, closedBefore, QStringLiteral("bench"),
                                QDateTime::currentDateTime()) ||
        !before.Commit()) {
      std::fprintf(stderr, "cannot close the months before\n");
      return false;
    }
  }
  const booking::MonthActor actor{
      {QStringLiteral("bench"), QStringLiteral("月末结账"), QDateTime::currentDateTime(), 0},
      kSuperAdministratorRole};
  const double start = NowMs();
  // A fixed day after November's end is passed instead of today's date, so this argument does not
  // vary with when the benchmark runs.
  const booking::MonthOutcome outcome = booking::CloseMonth(closed, closing, actor, QDate(2026, 1, 15));
  const double closeMs = NowMs() - start;
  bool allMet = true;
  // The close goal is met only when nothing was refused and the close took under 2000 ms.
  const bool closeMet = outcome.refusal == booking::MonthRefusal::None && closeMs < 2000;
  allMet = allMet && closeMet;
  if (outcome.refusal != booking::MonthRefusal::None)
    std::printf("| month close, one month of the large book | failed: %s | | | | | | |\n",
                qPrintable(booking::MonthRefusalText(outcome, closedBefore)));
  else
    std::printf("| month close, one month of the large book | %.1f | — | — | <2 s %s | — | — | — |\n",
                closeMs, closeMet ? "met" : "MISSED");
  std::fflush(stdout);

  // The two take turns run by run.
  std::vector<double> fast, full;
  // The last day of the reported month: 2025-12-01 plus one month is 2026-01-01, minus one day is
  // 2025-12-31.
  const QDate to = reported.addMonths(1).addDays(-1);
  // At least three rounds run even when runs is 1 or 2, so each median has three samples.
  for (int r = 0; r < std::max(runs, 3); ++r) {
    fast.push_back(StockFlowMs(closed, reported, to));
    full.push_back(StockFlowMs(open, reported, to));
  }
  const double median = Median(fast), without = Median(full);
  const bool ok = median > 0 && without > 0;
  // For example, 12 ms against 150 ms gives 0.08, which is met. When either median is not positive
  // the ratio is 0 and ok makes the goal missed.
  const double ratio = ok ? median / without : 0;
  const bool met = ok && ratio <= 0.1;
  allMet = allMet && met;
  std::printf(
      "| report, stock flow, the month after a closed one | %.1f | — | — | ≤0.1× from every movement %s | — "
      "| %.1f | %.2f |\n",
      median, met ? "met" : "MISSED", without, ratio);
  std::fflush(stdout);
  return allMet;
}

}  // namespace bench
