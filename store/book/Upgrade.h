#pragma once
// The book's version, and bringing a book made by an earlier version up to
// this one. A book without the version table is the first version.
#include <QString>
#include <QStringList>
#include <functional>

namespace store {

class Engine;

// The version this program writes. Each step to a version is a list of
// statements in UpgradeStatements; a new book runs them all.
inline constexpr int kBookVersion = 13;

// The lowest value a ledger row may hold: below zero by less than half a cent.
inline constexpr char kLedgerValueFloor[] = "-0.005";

// The words the book refuses a movement row with when it is dated in a closed
// month; the server's refusal goes on to name the last closed month.
inline constexpr char kClosedMonthRefusal[] = "日期所在的月份已结账";

// The statements that take a book from version to - 1 to version to, in the
// engine's own dialect, ending with the version's own row.
QStringList UpgradeStatements(int to, const Engine& engine);

// False when the version could not be read.
bool ReadBookVersion(Engine& engine, int* version);

enum class UpgradeResult { Current, Upgraded, TooNew, Failed };

struct UpgradeOutcome {
  UpgradeResult result = UpgradeResult::Current;
  int from = 0;
  QString problem;     // for Failed and TooNew, in words a user can act on
  QString engineText;  // the engine's own words, for the log
};

// Upgrades the open book in place, in one transaction, checking that every
// table keeps its row count and its number sums. A book it cannot upgrade
// is left as it was. step hears each finished statement (done of all, over
// every step the book needs).
using UpgradeProgress = std::function<void(int done, int all)>;
UpgradeOutcome UpgradeBook(Engine& engine, const QString& book, const UpgradeProgress& step = {});

}  // namespace store
