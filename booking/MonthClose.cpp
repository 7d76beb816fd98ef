/*
 * Closes months one at a time in order and reopens only the last closed one. NextMonthToClose
 * finds the month after the last closed one, or the first month with a movement, and reads its
 * totals. CloseMonth checks the role, that the month is that one and has ended, then works inside
 * store::WithLog. There it holds movements, reads the position again, checks that the ledger
 * agrees with the movements, writes the close, and fills in the log text from the closing
 * balances. ReopenMonth needs a reason and the highest role. MonthRefusalText turns any refusal
 * into the user's words.
 */
#include "booking/MonthClose.h"

#include "booking/Session.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/LoggedChange.h"
#include "store/statements/MonthClose.h"
#include "store/statements/Reports.h"

namespace booking {

namespace {

// 管理员 and up close a month: the user window gives 超级管理员 alone that
// rank, and a book may carry 管理员 from before.
const QString kAdministratorRole = QStringLiteral("管理员");

// An invalid day stays invalid, so it never equals a real month in the comparisons below.
QDate FirstDay(const QDate& day) {
  return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

QString MonthKey(const QDate& month) {
  return month.toString(QStringLiteral("yyyy-MM"));
}

// The third field is set only for a Failed refusal.
MonthOutcome Refused(MonthRefusal refusal, const QString& detail = {}) {
  return {refusal, detail, refusal == MonthRefusal::Failed};
}

// Items whose ledger quantity is not what their movements add up to, one
// line each; the stock flow's totals over every movement give both. Values
// are left aside: a sale keeps its unit value to the cent, so the ledger's
// value and the movements' part by design.
bool LedgerDifferences(store::Connection& db, const QDate& month, QStringList* lines) {
  lines->clear();
  return store::StockFlow(db, month, month.addMonths(1).addDays(-1), [lines](const store::Record& r) {
    const qint64 movements = r.Integer(16), ledger = r.Integer(18);
    if (movements != ledger)
      lines->append(
          QStringLiteral("%1 %2：库存数量 %3，出入库合计 %4")
              .arg(r.Text(0), r.Text(2), store::IntegerText(ledger), store::IntegerText(movements)));
  });
}

}  // namespace

bool LastClosedMonth(store::Connection& db, QDate* month) {
  return store::ReadLastClosedMonth(db, month);
}

// The figures are reset first. True with an invalid month means nothing to close, as with no
// closed month and no movement at all. A last closed month M gives M plus one.
bool NextMonthToClose(store::Connection& db, MonthFigures* figures) {
  *figures = {};
  QDate last, next;
  if (!store::ReadLastClosedMonth(db, &last)) return false;
  // A month without a movement closes as well: its balances carry over.
  if (last.isValid())
    next = last.addMonths(1);
  else if (!store::ReadFirstMovementMonth(db, &next))
    return false;
  if (!next.isValid()) return true;
  figures->month = next;
  return store::MonthTotals(db, next, [figures](const store::Record& r) {
    figures->openingQuantity = r.Integer(0);
    figures->openingValue = r.Real(1);
    figures->inQuantity = r.Integer(2);
    figures->inValue = r.Real(3);
    figures->outQuantity = r.Integer(4);
    figures->outValue = r.Real(5);
    figures->salesQuantity = r.Integer(6);
    figures->salesValue = r.Real(7);
    figures->closingQuantity = r.Integer(8);
    figures->closingValue = r.Real(9);
    figures->backQuantity = r.Integer(10);
    figures->backValue = r.Real(11);
    figures->sentBackQuantity = r.Integer(12);
    figures->sentBackValue = r.Real(13);
  });
}

// Checks run in order: role, readable position, something to close, the right month, then an ended
// month. The month's own last day is still refused, since today must be later than it.
MonthOutcome CloseMonth(store::Connection& db, const QDate& month, const MonthActor& by, const QDate& today) {
  if (by.role != kSuperAdministratorRole && by.role != kAdministratorRole)
    return Refused(MonthRefusal::NotAllowed);
  const QDate wanted = FirstDay(month);
  MonthFigures next;
  if (!NextMonthToClose(db, &next)) return Refused(MonthRefusal::Failed);
  if (!next.month.isValid()) return Refused(MonthRefusal::NothingToClose);
  if (wanted != next.month) return Refused(MonthRefusal::NotNext);
  if (!(today > wanted.addMonths(1).addDays(-1))) return Refused(MonthRefusal::NotEnded);

  // One time serves both the close record and its log entry.
  const QDateTime at = by.entry.at.isValid() ? by.entry.at : QDateTime::currentDateTime();
  store::LogEntry entry{0,
                        at,
                        by.entry.by,
                        by.entry.window,
                        QStringLiteral("月末结账"),
                        QStringLiteral("已结账月份 %1").arg(MonthKey(wanted)),
                        {}};
  QStringList differences;
  bool moved = false;
  // A false from the callback makes WithLog report failure. The moved and differences flags
  // captured here then tell the caller which refusal it was.
  const bool closed = store::WithLog(db, entry, [&] {
    // Read again under the hold: no desk books between the check and the close.
    QDate last, first;
    if (!store::HoldMovements(db) || !store::ReadLastClosedMonth(db, &last)) return false;
    if (!last.isValid() && !store::ReadFirstMovementMonth(db, &first)) return false;
    moved = (last.isValid() ? last.addMonths(1) : first) != wanted;
    if (moved) return false;
    // A failed read and a found difference both end the close; only a non-empty differences list
    // turns into BookDiffers.
    if (!LedgerDifferences(db, wanted, &differences) || !differences.isEmpty()) return false;
    if (!store::WriteMonthClose(db, wanted, by.entry.by, at)) return false;
    qint64 items = 0, quantity = 0;
    double value = 0;
    // The item count, total quantity and summed value feed only the log text; the value is rounded
    // to two places there.
    if (!store::ReadClosingBalances(db, wanted, [&](const store::Record& r) {
          ++items;
          quantity += r.Integer(1);
          value += r.Real(2);
        }))
      return false;
    // The entry is appended after this change, with its words.
    entry.text = QStringLiteral("结账 %1：%2 种物品，期末数量 %3，期末金额 %4")
                     .arg(MonthName(wanted))
                     .arg(items)
                     .arg(store::IntegerText(quantity), store::RealText(store::RoundTo(value, 2)));
    return true;
  });
  if (closed) return {};
  if (!differences.isEmpty()) return Refused(MonthRefusal::BookDiffers, differences.join(QLatin1Char('\n')));
  if (moved) return Refused(MonthRefusal::NotNext);
  return Refused(MonthRefusal::Failed);
}

// Only the top role may reopen, and only the last closed month; a reason of spaces alone is
// refused. The last month is read again inside WithLog so a close made meanwhile is not undone.
MonthOutcome ReopenMonth(store::Connection& db, const QDate& month, const QString& reason,
                         const MonthActor& by) {
  if (by.role != kSuperAdministratorRole) return Refused(MonthRefusal::NotAllowed);
  QDate last;
  if (!store::ReadLastClosedMonth(db, &last)) return Refused(MonthRefusal::Failed);
  const QDate wanted = FirstDay(month);
  if (!last.isValid() || wanted != last) return Refused(MonthRefusal::NotLast);
  if (store::RemoveSpaces(reason).isEmpty()) return Refused(MonthRefusal::NoReason);
  const QDateTime at = by.entry.at.isValid() ? by.entry.at : QDateTime::currentDateTime();
  const store::LogEntry entry{0,
                              at,
                              by.entry.by,
                              by.entry.window,
                              QStringLiteral("取消结账"),
                              QStringLiteral("已结账月份 %1").arg(MonthKey(wanted)),
                              QStringLiteral("取消 %1 的结账，原因：%2").arg(MonthName(wanted), reason)};
  bool notLast = false;
  const bool reopened = store::WithLog(db, entry, [&] {
    QDate now;
    if (!store::ReadLastClosedMonth(db, &now)) return false;
    notLast = now != wanted;
    return !notLast && store::DeleteMonthClose(db, wanted);
  });
  if (reopened) return {};
  return Refused(notLast ? MonthRefusal::NotLast : MonthRefusal::Failed);
}

// The last closed date is cut to its month's first day, so any day of it names the same month.
// Failed breaks out to the closing generic message, which still says how far the book is closed.
QString MonthRefusalText(const MonthOutcome& outcome, const QDate& lastClosed) {
  const QDate last = FirstDay(lastClosed);
  const QString upTo =
      last.isValid() ? QStringLiteral("已结账至%1").arg(MonthName(last)) : QStringLiteral("还没有结账的月份");
  switch (outcome.refusal) {
    case MonthRefusal::None:
      return {};
    case MonthRefusal::NotAllowed:
      return QStringLiteral("对不起，只有管理员才能月末结账，只有超级管理员才能取消结账。");
    case MonthRefusal::NothingToClose:
      return QStringLiteral("账中还没有出入库记录，没有可以结账的月份。");
    case MonthRefusal::NotEnded:
      return QStringLiteral("这个月还没有结束，要到下个月才能结账。");
    case MonthRefusal::NotNext:
      return last.isValid() ? QStringLiteral("%1，只能结账%2。").arg(upTo, MonthName(last.addMonths(1)))
                            : QStringLiteral("%1，只能从最早有出入库记录的月份开始结账。").arg(upTo);
    case MonthRefusal::NotLast:
      return last.isValid() ? QStringLiteral("%1，只能取消最后结账的%2。").arg(upTo, MonthName(last))
                            : QStringLiteral("%1，没有可以取消的结账。").arg(upTo);
    case MonthRefusal::NoReason:
      return QStringLiteral("请填写取消结账的原因。");
    case MonthRefusal::BookDiffers:
      return QStringLiteral("库存账与出入库记录不一致，不能结账：\n%1").arg(outcome.detail);
    case MonthRefusal::Failed:
      break;
  }
  return QStringLiteral("账本拒绝了这次修改，结账情况没有改变（%1），请稍后再试。").arg(upTo);
}

// Month without zero padding, so a third month reads "3月".
QString MonthName(const QDate& month) {
  return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}

}  // namespace booking
