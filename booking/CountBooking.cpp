/*
 * Runs a stock count through the booking layer: starting it, saving counted quantities on a draft,
 * and posting its differences. PostCount makes one pass over the count's lines. Each line with a
 * difference gets its own transaction. That transaction holds the ledger row, and the nested Book
 * call joins it and marks the line posted through its AlsoInRow callback. Lines closed without a
 * booking are only collected as notes. A final transaction writes those notes, marks the count
 * posted and logs it. A run that stops keeps what it booked, and its notes are worked out again on
 * the next run.
 */
#include "booking/CountBooking.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Stocktake.h"

namespace booking {

namespace {

// Any environmental fault turns the given kind into Unavailable. Other faults keep the kind and
// carry the engine's fault and text.
Outcome Failure(store::Connection& db, Result kind) {
  Outcome outcome{kind, db.LastFault(), db.LastError()};
  if (store::IsEnvironmental(outcome.fault)) outcome.result = Result::Unavailable;
  return outcome;
}

QString CountRecord(qint64 count) {
  return QStringLiteral("盘点记录 %1").arg(count);
}

bool Log(store::Connection& db, const store::Entry& entry, const QString& action, qint64 count,
         const QString& text) {
  if (entry.by.isEmpty()) return true;
  // The log line names the count as its subject, e.g. "盘点记录 12", and leaves the time field empty.
  return store::AppendLog(db, {0, {}, entry.by, entry.window, action, CountRecord(count), text});
}

// The value a difference is booked at: the unit book value, or the last
// purchase price when nothing is on hand to take it from.
bool UnitValueOf(store::Connection& db, const QString& code, const std::optional<store::LedgerRow>& ledger,
                 double* unit) {
  // Zero or negative stock on hand falls through to the last purchase price, so a surplus on an
  // empty row still gets a price.
  if (ledger && ledger->quantity > 0) {
    *unit = UnitValue(ledger);
    return true;
  }
  return store::ReadLastPurchasePrice(db, code, unit);
}

// Inside a transaction: only a draft changes.
bool IsDraft(store::Connection& db, qint64 count) {
  std::optional<store::Count> c;
  // False when the read fails, when no count has that number, or when the count is no longer a
  // draft.
  return store::ReadCount(db, count, &c) && c && c->state == store::kCountDraft;
}

}  // namespace

bool StartCount(store::Connection& db, const QString& category, const store::Entry& entry, qint64* number) {
  store::Transaction row(db);
  if (!row.Begun()) return false;
  const QDateTime now = QDateTime::currentDateTime();
  // InsertCount fills *number before Log uses it. A failure returns without Commit, so neither the
  // count nor its log line is committed.
  if (!store::InsertCount(db, now, category, entry.by, number) ||
      !Log(db, entry, QStringLiteral("开始盘点"), *number,
           QStringLiteral("类别 %1").arg(category.isEmpty() ? QStringLiteral("全部") : category)))
    return false;
  return row.Commit();
}

bool KeepCounted(store::Connection& db, qint64 count, const QList<Counted>& lines) {
  store::Transaction row(db);
  // The draft test runs inside the same transaction as the writes. Any refused line returns before
  // Commit, so no line of the batch is committed.
  if (!row.Begun() || !IsDraft(db, count)) return false;
  for (const Counted& line : lines)
    if (!store::WriteCounted(db, count, line.line, line.quantity)) return false;
  return row.Commit();
}

CountPosting PostCount(store::Connection& db, qint64 count, const store::Entry& entry, MovedItems moved) {
  CountPosting posting;
  // A count that is missing or already posted stops the run as MovementRefused, or as Unavailable
  // for an environmental fault.
  if (!IsDraft(db, count)) {
    posting.stop = Failure(db, Result::MovementRefused);
    return posting;
  }
  QList<store::CountLine> lines;
  QSet<QString> movedCodes;
  if (!store::ReadCountLines(db, count, &lines) || !store::ReadMovedCodes(db, count, &movedCodes)) {
    posting.stop = Failure(db, Result::Unavailable);
    return posting;
  }
  struct Note {
    int line;
    QString text;
  };
  QList<Note> notes;  // lines closed without a booking, written with the count
  qint64 surplus = 0, shortage = 0;
  for (const store::CountLine& line : lines) {
    if (!line.note.isEmpty()) continue;  // done by an earlier run
    if (!line.counted) {
      // Notes are only written by the closing transaction. If the run stops earlier, these lines
      // are judged again on the next run.
      notes.append({line.line, QStringLiteral("未盘点")});
      continue;
    }
    // With TakeCount, a moved line is posted like any other: the counted quantity less what the
    // ledger holds now.
    if (moved == MovedItems::Leave && movedCodes.contains(store::RemoveSpaces(line.code))) {
      notes.append({line.line, kMovedNote + QStringLiteral("，未过账")});
      continue;
    }
    // The line's read and its booking are one transaction with the ledger
    // row held, so the difference is taken from stock no other desk moves.
    store::Transaction held(db);
    std::optional<store::LedgerRow> ledger;
    if (!held.Begun() || !store::ReadLedgerRow(db, store::RemoveSpaces(line.code), &ledger, true)) {
      posting.stoppedAt = line.code;
      posting.stop = Failure(db, Result::Unavailable);
      return posting;
    }
    // No ledger row counts as 0 on hand. For example, counted 8 with 10 on hand gives -2, a
    // stock-out of 2. Counted 5 with no row gives +5, a stock-in of 5.
    const qint64 difference = *line.counted - (ledger ? ledger->quantity : 0);
    if (difference == 0) {
      notes.append({line.line, QStringLiteral("无差异")});
      continue;
    }
    BookedLine booked{line.line, line.code, difference, 0, 0};
    Outcome outcome;
    const QDateTime now = QDateTime::currentDateTime();
    store::Entry keyed = entry;
    // Each booking gets a fresh key, so that after a lost commit its row can be looked up in the
    // table by that key.
    keyed.key = NewRowKey();
    if (difference > 0) {
      if (!UnitValueOf(db, line.code, ledger, &booked.unitValue)) {
        posting.stoppedAt = line.code;
        posting.stop = Failure(db, Result::Unavailable);
        return posting;
      }
      outcome = Book(
          db,
          store::StockIn{.date = now,
                         .supplier = kSurplus,
                         .code = line.code,
                         .price = booked.unitValue,
                         .quantity = difference,
                         .receiver = entry.by,
                         .entry = keyed},
          [&](qint64 number) { return store::WriteLinePosted(db, count, line.line, number, 0, kSurplus); });
    } else {
      // This matches the unit value Book reads for the stock-out, because the ledger row stays
      // held in between.
      booked.unitValue = UnitValue(ledger);
      outcome = Book(
          db,
          store::StockOut{.date = now,
                          .code = line.code,
                          .quantity = -difference,
                          .department = kShortage,
                          .person = entry.by,
                          .entry = keyed},
          [&](qint64 number) { return store::WriteLinePosted(db, count, line.line, 0, number, kShortage); });
    }
    // Book joined the held transaction, so its own commit did not end it. The real commit is this
    // one, and so is the lost-commit check.
    if (outcome.result == Result::Stored && !held.Commit()) {
      // These must be the table names Book inserts stock-ins and stock-outs into, or the lookup by
      // key finds nothing.
      const QString table = difference > 0 ? QStringLiteral("入库记录") : QStringLiteral("出库记录");
      outcome = {Result::LedgerFailed, held.CommitFault(), held.CommitError()};
      if (outcome.fault == store::Fault::Unreachable)
        outcome = AskAfterLostCommit(db, table, keyed.key, outcome);
      else if (store::IsEnvironmental(outcome.fault))
        outcome.result = Result::Unavailable;
    }
    // Any result other than Stored stops the run, AlreadyStored included. The count then stays
    // open with the code recorded.
    if (outcome.result != Result::Stored) {
      posting.stoppedAt = line.code;
      posting.stop = outcome;
      return posting;
    }
    booked.number = outcome.number;
    (difference > 0 ? surplus : shortage) += difference > 0 ? difference : -difference;
    posting.booked.append(booked);
  }
  // The notes, the posted mark and the log line commit together. Any failure returns before Commit
  // and leaves the count open.
  store::Transaction close(db);
  if (!close.Begun()) {
    posting.stop = Failure(db, Result::Unavailable);
    return posting;
  }
  for (const Note& note : notes)
    if (!store::WriteLinePosted(db, count, note.line, 0, 0, note.text)) {
      posting.stop = Failure(db, Result::LedgerFailed);
      return posting;
    }
  const QDateTime now = QDateTime::currentDateTime();
  // The log totals count only the lines booked in this run, with shortages as positive quantities.
  if (!store::WriteCountPosted(db, count, entry.by, now) ||
      !Log(db, entry, QStringLiteral("盘点过账"), count,
           QStringLiteral("本次过账 %1 项，盘盈数量 %2，盘亏数量 %3")
               .arg(posting.booked.size())
               .arg(surplus)
               .arg(shortage))) {
    posting.stop = Failure(db, Result::LedgerFailed);
    return posting;
  }
  if (!close.Commit()) {
    posting.stop = {Result::LedgerFailed, close.CommitFault(), close.CommitError()};
    return posting;
  }
  // Set only after the closing commit succeeds.
  posting.posted = true;
  return posting;
}

}  // namespace booking
