/*
 * Writes a checked Plan into the book inside one store::Transaction, and writes each kind back out
 * as a file an import can read. Store tests the plan first, then adds the missing list entries
 * that the taken lines need. After that it stores each taken line through StoreLine and appends
 * one activity-log entry. Every failure returns before Commit, with the reason built by Refusal. A
 * Counter records the rows added per table, in the order first added, for both the result and the
 * log text. Export reads the kind's rows and hands them to csv::Write in the order Columns gives.
 */
#include "booking/Importer.h"

#include <QHash>
#include <QSet>

#include "booking/Booking.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Reference.h"

namespace importing {

namespace {

const QString kWindow = QStringLiteral("导入数据");

// Example: Add("A"), Add("B"), Add("A") gives Counts() of (A, 2), (B, 1); order_ keeps the
// first-seen order that the hash cannot.
class Counter {
 public:
  void Add(const QString& table) {
    if (!counts_.contains(table)) order_ << table;
    ++counts_[table];
  }
  QList<QPair<QString, int>> Counts() const {
    QList<QPair<QString, int>> counts;
    for (const QString& table : order_) counts.append({table, counts_.value(table)});
    return counts;
  }

 private:
  QStringList order_;
  QHash<QString, int> counts_;
};

// The list entries the taken lines name, in the order the plan met them.
QList<MissingEntry> NeededEntries(const Plan& plan) {
  // Only taken lines count, so an entry that the plan recorded but only refused lines name is not
  // added. The key joins table and entry with a newline, and the result follows plan.missing's
  // order.
  QSet<QString> named;
  for (const Line& line : plan.lines) {
    if (!line.reason.isEmpty()) continue;
    if (plan.kind == Kind::Items) {
      named << QStringLiteral("物品类别\n") + line.values.at(1)
            << QStringLiteral("计量单位\n") + line.values.at(4);
    } else if (plan.kind == Kind::Personnel) {
      named << QStringLiteral("所属单位\n") + line.values.at(1);
    }
  }
  QList<MissingEntry> needed;
  for (const MissingEntry& entry : plan.missing)
    if (named.contains(entry.table + u'\n' + entry.entry)) needed << entry;
  return needed;
}

// The book's answer to the statement just sent: stored, or why not.
booking::Outcome Answer(store::Connection& db, bool ok) {
  if (ok) return {};
  booking::Outcome outcome{booking::Result::MovementRefused, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = booking::Result::Unavailable;
  return outcome;
}

// The values are in the canonical text the Checker wrote. Opening lines go through booking::Book,
// whose outcome is returned as is; the others are plain inserts judged by Answer.
booking::Outcome StoreLine(store::Connection& db, Kind kind, const QStringList& v, const QString& user) {
  switch (kind) {
    case Kind::Items:
      return Answer(db, store::InsertItem(db, {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4)}));
    case Kind::Personnel:
      return Answer(db, store::InsertPerson(db, {v.at(0), v.at(1)}));
    case Kind::Opening: {
      const qint64 quantity = v.at(1).toLongLong();
      // Price from the amount, unrounded, so the ledger gets the amount itself.
      const double price = store::NumberValue(v.at(3)) / double(quantity);
      const store::StockIn in{
          .date = QDateTime(QDate::fromString(v.at(4), QStringLiteral("yyyy-MM-dd")), QTime(0, 0)),
          .supplier = QStringLiteral("期初"),
          .code = v.at(0),
          .price = price,
          .quantity = quantity,
          .receiver = {},
          .entry = {.by = user, .window = kWindow, .at = {}},
          .reversal = {}};
      return booking::Book(db, in);
    }
    default:
      return Answer(db, store::InsertListEntry(db, KindName(kind), v.at(0)));
  }
}

// Opening lines are counted under the stock-in table they land in; other kinds under their own
// name.
QString TableOf(Kind kind) {
  return kind == Kind::Opening ? QStringLiteral("入库记录") : KindName(kind);
}

// Why nothing was imported, in the program's words; the engine's own went
// to the log when the connection saw the statement fail. part names what
// the file can mend ("这一行"); none for the program's own steps.
QString Refusal(const QString& what, const booking::Outcome& outcome, const QString& part = {}) {
  // Outages come first, then stock and closed-month refusals with their own reason. Then comes the
  // file's part when one is named, else the program's own step.
  QString why;
  if (outcome.result == booking::Result::Unavailable || outcome.result == booking::Result::Unsure)
    why = booking::Unwritable(outcome.fault, QStringLiteral("导入"));
  else if (outcome.result == booking::Result::StockShort || outcome.closedMonth.isValid())
    why = booking::Reason(outcome) + QStringLiteral("。");
  else if (!part.isEmpty())
    why = QStringLiteral(
              "账本拒绝保存%1（内容不符合账本的规则）。请检查文件中的%1，改正或删去后再导入；"
              "详细原因已记入日志文件。")
              .arg(part);
  else
    why = QStringLiteral("账本拒绝了这次保存。详细原因已记入日志文件，请交给维护人员查看。");
  return QStringLiteral("%1，没有导入任何数据。\n%2").arg(what, why);
}

}  // namespace

QString CountsText(const QList<QPair<QString, int>>& added) {
  QStringList parts;
  for (const auto& [table, count] : added) parts << QStringLiteral("%1 %2 行").arg(table).arg(count);
  return parts.isEmpty() ? QStringLiteral("没有添加任何行") : parts.join(QStringLiteral("，"));
}

// Checks run in order: the plan's own problem, refused lines unless skipRefused, then whether a
// transaction could begin. skipped is set to the refused count, which is zero when none were
// refused.
Stored Store(store::Connection& db, const Plan& plan, const QString& fileName, const QString& user,
             bool skipRefused) {
  Stored result;
  if (!plan.problem.isEmpty()) {
    result.problem = plan.problem;
    return result;
  }
  const int refused = plan.Refused();
  if (refused > 0 && !skipRefused) {
    result.problem = QStringLiteral("有 %1 行不能导入，没有导入任何数据。").arg(refused);
    return result;
  }
  store::Transaction transaction(db);
  if (!transaction.Begun()) {
    result.problem = Refusal(QStringLiteral("账本现在不能写入"), Answer(db, false));
    return result;
  }
  Counter counter;
  if (plan.addMissing) {
    // Entries are added before any line so the lines that name them find them in the book.
    for (const MissingEntry& entry : NeededEntries(plan)) {
      if (!store::InsertListEntry(db, entry.table, entry.entry)) {
        result.problem = Refusal(QStringLiteral("%1“%2”没能保存").arg(entry.table, entry.entry),
                                 Answer(db, false), QStringLiteral("这一项"));
        return result;
      }
      counter.Add(entry.table);
    }
  }
  for (const Line& line : plan.lines) {
    if (!line.reason.isEmpty()) continue;
    if (const booking::Outcome stored = StoreLine(db, plan.kind, line.values, user);
        stored.result != booking::Result::Stored) {
      result.problem =
          Refusal(QStringLiteral("第 %1 行没能保存").arg(line.number), stored, QStringLiteral("这一行"));
      return result;
    }
    counter.Add(TableOf(plan.kind));
  }
  result.added = counter.Counts();
  result.skipped = refused;
  QString text = QStringLiteral("%1 %2：%3").arg(KindName(plan.kind), fileName, CountsText(result.added));
  if (refused > 0) text += QStringLiteral("，跳过 %1 行").arg(refused);
  // The log entry is written inside the same transaction, so it is kept or lost with the rows it
  // counts.
  if (!store::AppendLog(db, {0, {}, user, kWindow, QStringLiteral("导入"), fileName, text})) {
    result.problem = Refusal(QStringLiteral("操作日志没能保存"), Answer(db, false));
    return result;
  }
  // On a failed commit no rows remain, so the counts are cleared to match.
  if (!transaction.Commit()) {
    booking::Outcome commit{booking::Result::LedgerFailed, transaction.CommitFault(), {}};
    if (store::IsEnvironmental(commit.fault)) commit.result = booking::Result::Unavailable;
    result.problem = Refusal(QStringLiteral("账本没有接受这次导入"), commit);
    result.added.clear();
    result.skipped = 0;
    return result;
  }
  result.stored = true;
  return result;
}

// Records start with the header from Columns, so an exported file maps back one to one in
// MapHeader. Personnel leaves read true, as store::Personnel returns its list directly.
QString Export(store::Connection& db, Kind kind, const QString& path) {
  QList<QStringList> records{Columns(kind)};
  bool read = true;
  switch (kind) {
    case Kind::Items:
      read = store::ListItems(db, store::ItemsWhere::All, {}, [&records](const store::Record& r) {
        // The record's columns are reordered into the Columns order for Items.
        records.append({r.Text(0), r.Text(4), r.Text(1), r.Text(2), r.Text(3)});
      });
      break;
    case Kind::Personnel:
      for (const store::Person& person : store::Personnel(db))
        records.append({person.name, person.department});
      break;
    case Kind::Opening: {
      QList<store::LedgerLine> lines;
      read = store::ReadLedgerLines(db, &lines);
      for (const store::LedgerLine& line : lines)
        records.append({line.code,
                        store::IntegerText(line.quantity),
                        store::RealText(line.value / double(line.quantity)),
                        store::RealText(line.value),
                        {}});
      break;
    }
    default: {
      QStringList entries;
      read = store::ReadListEntries(db, KindName(kind), &entries);
      for (const QString& entry : entries) records.append({entry});
    }
  }
  if (!read) return QStringLiteral("读取%1失败，没有导出。").arg(KindName(kind));
  return csv::Write(path, records);
}

}  // namespace importing
