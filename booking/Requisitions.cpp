/*
 * Carries stock requisitions through their life: filing, cancelling by the requester, an
 * administrator's decision row by row, issuing from stock, and following a reversed stock-out back
 * into the request it served. FileRequest, CancelRequest, Decide and IssueRequest each open one
 * store::Transaction. The three that change an existing request read its head with the hold flag
 * set, so a second desk acting on the same request waits. They move the state only through
 * ChangeRequestState with the state they read, and write a log entry under one of the five actions
 * that RequestHistory reads back. StateOfRows derives every state after filing from the rows'
 * approved and issued quantities.
 */
#include "booking/Requisitions.h"

#include <QSet>
#include <algorithm>
#include <functional>

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Movements.h"
#include "store/statements/Reference.h"

namespace booking {

namespace {

// The five log actions of a request; RequestActions hands exactly these to the history query.
const QString kFiled = QStringLiteral("领用申请");
const QString kDecided = QStringLiteral("领用审批");
const QString kRejected = QStringLiteral("领用驳回");
const QString kIssued = QStringLiteral("领用发放");
const QString kCancelled = QStringLiteral("领用撤销");

// Every log entry for request 42 carries the record text 领用申请 42.
QString RecordOf(qint64 number) {
  return QStringLiteral("领用申请 %1").arg(number);
}

// A time given in Acting wins over the clock. Each operation takes it once, so its rows and its
// log entry carry the same moment.
QDateTime Now(const Acting& by) {
  return by.at.isValid() ? by.at : QDateTime::currentDateTime();
}

// Number stays 0 here. RequestRefusalText relies on that for NoRows to tell an empty new request
// from an issue with nothing to give.
RequestOutcome Refused(RequestRefusal refusal, int row = 0) {
  RequestOutcome outcome;
  outcome.refusal = refusal;
  outcome.row = row;
  return outcome;
}

// Copies the request's number, request number and current state so the refusal text can name the
// request and what state it is in.
RequestOutcome RefusedAs(RequestRefusal refusal, const store::Requisition& head, int row = 0) {
  RequestOutcome outcome = Refused(refusal, row);
  outcome.number = head.number;
  outcome.requestNo = head.requestNo;
  outcome.state = head.state;
  return outcome;
}

// The engine's side of a failure, taken before the transaction rolls back.
RequestOutcome Failure(store::Connection& db) {
  RequestOutcome outcome = Refused(RequestRefusal::Failed);
  outcome.outcome = {Result::LedgerFailed, db.LastFault(), db.LastError()};
  // Faults that store::IsEnvironmental flags are reported as Unavailable, not LedgerFailed.
  if (store::IsEnvironmental(outcome.outcome.fault)) outcome.outcome.result = Result::Unavailable;
  return outcome;
}

// Like Failure, but the fault comes from the transaction's commit rather than from the
// connection's last statement.
RequestOutcome CommitFailure(const store::Transaction& row) {
  RequestOutcome outcome = Refused(RequestRefusal::Failed);
  outcome.outcome = {Result::LedgerFailed, row.CommitFault(), row.CommitError()};
  if (store::IsEnvironmental(outcome.outcome.fault)) outcome.outcome.result = Result::Unavailable;
  return outcome;
}

// Appends one log entry with id 0, the acting user's name and place. False on failure, so every
// caller rolls back.
bool Log(store::Connection& db, const Acting& by, const QDateTime& at, const QString& action, qint64 number,
         const QString& text) {
  return store::AppendLog(db, {0, at, by.user.name, by.place, action, RecordOf(number), text});
}

// Codes are compared and looked up with spaces removed, so "A 01" and "A01" name the same item.
QString Blank(const QString& text) {
  return store::RemoveSpaces(text);
}

// A decided request's state, from its rows alone: nothing approved is
// 已驳回; once anything is issued, 已发放 when every row has had its approval,
// else 部分发放; before that, 已批准 when every row is approved as asked.
QString StateOfRows(const QList<store::RequisitionLine>& lines) {
  // Example: asked 5 and 2, approved 5 and 0, none issued gives kRequestPartlyApproved. After 5
  // are issued on the first row, some row is issued and 5>=5, 0>=0, so it becomes kRequestIssued.
  // An unset approval counts as 0.
  const auto every = [&lines](auto rule) { return std::all_of(lines.cbegin(), lines.cend(), rule); };
  if (every([](const store::RequisitionLine& l) { return l.approved.value_or(0) <= 0; }))
    return store::kRequestRejected;
  if (!every([](const store::RequisitionLine& l) { return l.issued <= 0; }))
    return every([](const store::RequisitionLine& l) { return l.issued >= l.approved.value_or(0); })
               ? store::kRequestIssued
               : store::kRequestPartlyIssued;
  return every([](const store::RequisitionLine& l) { return l.approved == l.asked; })
             ? store::kRequestApproved
             : store::kRequestPartlyApproved;
}

// Builds the per-row part of a log text, joined with the full-width comma.
QString Rows(const QList<store::RequisitionLine>& lines,
             const std::function<QString(const store::RequisitionLine&)>& one) {
  QStringList parts;
  for (const store::RequisitionLine& line : lines) parts << one(line);
  return parts.join(QStringLiteral("，"));
}

}  // namespace

// Only the two administrator roles approve and issue; every other role is refused.
bool MayApprove(const SignedInUser& user) {
  return user.role == kSuperAdministratorRole || user.role == kAdministratorRole;
}

// Approvers may file for any department. Anyone else needs a user name and may file only for a
// department equal to their own; the department is compared before trimming.
bool MayFileFor(const SignedInUser& user, const QString& department) {
  return MayApprove(user) || (!user.name.isEmpty() && department == user.department);
}

// Six digits, zero-padded: 42 gives SQ000042. Longer numbers keep all their digits.
QString RequestNoOf(qint64 number) {
  return QStringLiteral("SQ%1").arg(number, 6, 10, QLatin1Char('0'));
}

const QStringList& RequestActions() {
  // Built once on first use; the same list is returned to every caller.
  static const QStringList actions{kFiled, kDecided, kRejected, kIssued, kCancelled};
  return actions;
}

RequestOutcome FileRequest(store::Connection& db, const NewRequest& request, const Acting& by) {
  // Permission and row checks come before anything is written, so these refusals leave the book
  // untouched.
  if (!MayFileFor(by.user, request.department)) return Refused(RequestRefusal::OtherDepartment);
  if (request.rows.isEmpty()) return Refused(RequestRefusal::NoRows);
  // A blank requester falls back to the signed-in user's name.
  const QString requester =
      request.requester.trimmed().isEmpty() ? by.user.name : request.requester.trimmed();
  if (request.department.trimmed().isEmpty() || requester.isEmpty()) return Refused(RequestRefusal::BadRow);
  QList<AskedRow> rows;
  // Each row is checked before the transaction. The first bad one is reported by its 1-based
  // position, and codes are kept with spaces removed.
  for (int i = 0; i < request.rows.size(); ++i) {
    const AskedRow& asked = request.rows[i];
    const QString code = Blank(asked.code);
    if (code.isEmpty() || asked.quantity <= 0 || !store::ItemExists(db, code))
      return Refused(RequestRefusal::BadRow, i + 1);
    rows.append({code, asked.quantity});
  }
  const QDateTime at = Now(by);
  // A caller-supplied key lets a resend of the same request be recognised; 0 draws a fresh key.
  const qint64 key = request.key != 0 ? request.key : NewRowKey();
  store::Requisition head;
  head.department = request.department.trimmed();
  head.requester = requester;
  head.neededBy = request.neededBy;
  head.purpose = request.purpose.trimmed();
  head.state = store::kRequestPending;
  head.enteredBy = by.user.name;
  head.entered = at;

  store::Transaction transaction(db);
  if (!transaction.Begun()) return Failure(db);
  qint64 number = 0;
  // The book assigns the number. Zero back, without failure, means a request with this key already
  // exists.
  if (!store::InsertRequisition(db, head, key, &number)) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  if (number == 0) {
    // Sent before: the book answers with the request it already holds.
    if (!store::FindRequisitionByKey(db, key, &number) || number == 0) {
      RequestOutcome failed = Failure(db);
      transaction.Rollback();
      return failed;
    }
    // Nothing was written, so the rollback drops nothing. The earlier request is reported as
    // pending without rereading its state.
    transaction.Rollback();
    RequestOutcome outcome;
    outcome.number = number;
    outcome.requestNo = RequestNoOf(number);
    outcome.state = store::kRequestPending;
    outcome.already = true;
    return outcome;
  }
  const QString requestNo = RequestNoOf(number);
  // The request number derives from the assigned number, so it can only be written after the
  // insert.
  bool written = store::WriteRequestNo(db, number, requestNo);
  QStringList parts;
  // Stops at the first failed write. Rows are numbered from 1 in the order given, and each is also
  // collected for the log text.
  for (int i = 0; written && i < rows.size(); ++i) {
    written = store::InsertRequisitionLine(db, number, i + 1, rows[i].code, rows[i].quantity);
    parts << QStringLiteral("%1×%2").arg(rows[i].code).arg(rows[i].quantity);
  }
  // An unset needed-by date is logged as 未填.
  const QString needed =
      head.neededBy.isValid() ? head.neededBy.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("未填");
  written = written && Log(db, by, at, kFiled, number,
                           QStringLiteral("申请号 %1 部门 %2 申请人 %3 需用日期 %4 用途 %5：%6")
                               .arg(requestNo, head.department, head.requester, needed, head.purpose,
                                    parts.join(QStringLiteral("，"))));
  // Any failed write, including the log, undoes the whole filing; no partial request remains.
  if (!written) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  if (!transaction.Commit()) return CommitFailure(transaction);
  RequestOutcome outcome;
  outcome.number = number;
  outcome.requestNo = requestNo;
  outcome.state = store::kRequestPending;
  return outcome;
}

RequestOutcome CancelRequest(store::Connection& db, qint64 number, const Acting& by) {
  store::Transaction transaction(db);
  if (!transaction.Begun()) return Failure(db);
  std::optional<store::Requisition> head;
  // Read with the hold flag, so a concurrent decision on this request waits until this transaction
  // ends.
  if (!store::ReadRequisition(db, number, &head, true)) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  if (!head) return Refused(RequestRefusal::Gone);
  // Only the requester or the user who entered the request may cancel, and an empty user name
  // never matches.
  if (by.user.name.isEmpty() || (by.user.name != head->requester && by.user.name != head->enteredBy))
    return RefusedAs(RequestRefusal::NotRequester, *head);
  if (head->state != store::kRequestPending) return RefusedAs(RequestRefusal::NotPending, *head);
  bool changed = false;
  // The change applies only from pending. If another desk moved it first, changed stays false and
  // nothing is logged.
  if (!store::ChangeRequestState(db, number, store::kRequestPending, store::kRequestCancelled, &changed) ||
      (changed && !Log(db, by, Now(by), kCancelled, number,
                       QStringLiteral("申请号 %1 由申请人撤销").arg(head->requestNo)))) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  if (!changed) return RefusedAs(RequestRefusal::NotPending, *head);
  if (!transaction.Commit()) return CommitFailure(transaction);
  RequestOutcome outcome;
  outcome.number = number;
  outcome.requestNo = head->requestNo;
  outcome.state = store::kRequestCancelled;
  return outcome;
}

namespace {

// The decision written row by row, the request's state and the log, in
// one transaction; the state changes only while it is still pending.
RequestOutcome Decide(store::Connection& db, qint64 number, const QList<RowDecision>* rows,
                      const QString& reason, const Acting& by) {
  // Permission is checked before any transaction is opened.
  if (!MayApprove(by.user)) return Refused(RequestRefusal::NotAllowed);
  store::Transaction transaction(db);
  if (!transaction.Begun()) return Failure(db);
  std::optional<store::Requisition> head;
  QList<store::RequisitionLine> lines;
  // Rows are read only when the request exists.
  if (!store::ReadRequisition(db, number, &head, true) ||
      (head && !store::ReadRequisitionLines(db, number, &lines))) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  if (!head) return Refused(RequestRefusal::Gone);
  if (head->state != store::kRequestPending) return RefusedAs(RequestRefusal::NotPending, *head);
  QString why = reason.trimmed();
  // Every row once: the decision of the whole request.
  QHash<int, RowDecision> decided;
  // A line decided twice is refused, naming that line.
  if (rows) {
    for (const RowDecision& row : *rows) {
      if (decided.contains(row.line)) return RefusedAs(RequestRefusal::BadRow, *head, row.line);
      decided.insert(row.line, row);
    }
  } else if (why.isEmpty()) {
    return RefusedAs(RequestRefusal::NoReason, *head);
  }
  // Walks the stored rows, not the given ones. For a rejection each row keeps approved 0 and takes
  // the request's reason for the check below.
  for (store::RequisitionLine& line : lines) {
    RowDecision row{line.line, 0, {}};
    if (rows) {
      // An approval must decide every stored row; a missing one is refused by its line number.
      if (!decided.contains(line.line)) return RefusedAs(RequestRefusal::BadRow, *head, line.line);
      row = decided.take(line.line);
    }
    if (row.approved < 0) return RefusedAs(RequestRefusal::BadRow, *head, line.line);
    if (row.approved > line.asked) return RefusedAs(RequestRefusal::MoreThanAsked, *head, line.line);
    row.reason = row.reason.trimmed();
    // A short row without its own reason takes the request's. Example: asked 5, approved 3, no row
    // reason, request reason given: the row gets the request's text. With neither, the row is
    // refused.
    if (row.approved < line.asked && row.reason.isEmpty()) row.reason = why;
    if (row.approved < line.asked && row.reason.isEmpty())
      return RefusedAs(RequestRefusal::NoReason, *head, line.line);
    line.approved = row.approved;
    // On rejection no row reason is stored; the reason goes only to the request.
    line.reason = rows ? row.reason : QString();
  }
  // Anything left in decided names a line the request does not have.
  if (!decided.isEmpty()) return RefusedAs(RequestRefusal::BadRow, *head, decided.begin().key());
  const QString state = StateOfRows(lines);
  // Nothing approved: the rows' reasons are the rejection's when the request has none of its own.
  if (state == store::kRequestRejected && why.isEmpty()) {
    QStringList reasons;
    for (const store::RequisitionLine& line : lines)
      if (!line.reason.isEmpty() && !reasons.contains(line.reason)) reasons << line.reason;
    why = reasons.join(QStringLiteral("；"));
  }
  if (state == store::kRequestRejected && why.isEmpty()) return RefusedAs(RequestRefusal::NoReason, *head);
  const QDateTime at = Now(by);
  // WriteDecision reports changed only while the request was still pending. Rows are written only
  // then, and each row write must touch exactly one row.
  bool changed = false, written = store::WriteDecision(db, number, state, by.user.name, at, why, &changed);
  for (int i = 0; written && changed && i < lines.size(); ++i) {
    bool one = false;
    written =
        store::WriteLineApproved(db, number, lines[i].line, *lines[i].approved, lines[i].reason, &one) && one;
  }
  // A rejection logs only its reason; a decision logs each row as code 批准 approved/asked with any
  // row reason, then the request's note.
  const QString text =
      state == store::kRequestRejected
          ? QStringLiteral("申请号 %1 已驳回，原因：%2").arg(head->requestNo, why)
          : QStringLiteral("申请号 %1 %2：%3%4")
                .arg(head->requestNo, state,
                     Rows(lines,
                          [](const store::RequisitionLine& l) {
                            QString one =
                                QStringLiteral("%1 批准 %2/%3").arg(l.code).arg(*l.approved).arg(l.asked);
                            if (!l.reason.isEmpty()) one += QStringLiteral("（%1）").arg(l.reason);
                            return one;
                          }),
                     why.isEmpty() ? QString() : QStringLiteral("；说明：%1").arg(why));
  written = written && (!changed || Log(db, by, at, state == store::kRequestRejected ? kRejected : kDecided,
                                        number, text));
  if (!written) {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  }
  // Lost the race to another decision: the rollback on leaving undoes nothing the caller sees, and
  // the request is reported as not pending.
  if (!changed) return RefusedAs(RequestRefusal::NotPending, *head);
  if (!transaction.Commit()) return CommitFailure(transaction);
  RequestOutcome outcome;
  outcome.number = number;
  outcome.requestNo = head->requestNo;
  outcome.state = state;
  return outcome;
}

}  // namespace

RequestOutcome ApproveRequest(store::Connection& db, qint64 number, const QList<RowDecision>& rows,
                              const QString& reason, const Acting& by) {
  // Approval is Decide with the rows given.
  return Decide(db, number, &rows, reason, by);
}

RequestOutcome RejectRequest(store::Connection& db, qint64 number, const QString& reason, const Acting& by) {
  // Rejection is Decide with no rows, so every row is approved 0.
  return Decide(db, number, nullptr, reason, by);
}

RequestOutcome IssueRequest(store::Connection& db, qint64 number, const Issue& issue, const Acting& by) {
  if (!MayApprove(by.user)) return Refused(RequestRefusal::NotAllowed);
  const QDateTime at = Now(by);
  // The stock-out date may be set by the caller; the entry time is always the acting time.
  const QDateTime date = issue.date.isValid() ? issue.date : at;
  store::Transaction transaction(db);
  if (!transaction.Begun()) return Failure(db);
  // Captures the engine's fault before rolling back, for every read or write failure below.
  const auto fail = [&] {
    RequestOutcome failed = Failure(db);
    transaction.Rollback();
    return failed;
  };
  // Held: a second desk issuing the same request waits here until this one ends.
  std::optional<store::Requisition> head;
  QList<store::RequisitionLine> lines;
  if (!store::ReadRequisition(db, number, &head, true) ||
      (head && !store::ReadRequisitionLines(db, number, &lines)))
    return fail();
  if (!head) return Refused(RequestRefusal::Gone);
  // Only requests in an open state can be issued from.
  if (!store::OpenRequestStates().contains(head->state)) return RefusedAs(RequestRefusal::NotApproved, *head);
  QHash<int, store::RequisitionLine> byLine;
  for (const store::RequisitionLine& line : lines) byLine.insert(line.line, line);
  QSet<int> seen;
  QList<IssueRow> rows;
  for (const IssueRow& row : issue.rows) {
    // Each given line must exist in the request, appear once and be non-negative. Zero rows are
    // dropped without complaint.
    if (!byLine.contains(row.line) || seen.contains(row.line) || row.quantity < 0)
      return RefusedAs(RequestRefusal::BadRow, *head, row.line);
    seen.insert(row.line);
    const store::RequisitionLine& line = byLine[row.line];
    // Example: approved 10, already issued 4, so at most 6 may go now; 7 is refused by line.
    if (row.quantity > line.approved.value_or(0) - line.issued)
      return RefusedAs(RequestRefusal::MoreThanApproved, *head, row.line);
    if (row.quantity > 0) rows.append(row);
  }
  if (rows.isEmpty()) return RefusedAs(RequestRefusal::NoRows, *head);

  const QString person = issue.person.trimmed().isEmpty() ? head->requester : issue.person.trimmed();
  RequestOutcome outcome;
  outcome.number = number;
  outcome.requestNo = head->requestNo;
  qint64 firstKey = 0;
  QStringList parts;
  for (const IssueRow& row : rows) {
    const store::RequisitionLine& line = byLine[row.line];
    IssuedRow issued{row.line, line.code, row.quantity, {}};
    // The stock is read held, so the row books exactly when it is covered;
    // a shortage leaves the row out, as the stock-out window does.
    std::optional<store::LedgerRow> ledger;
    // The stock row is read held, so the check below and the booking see the same quantity.
    if (!store::ReadLedgerRow(db, line.code, &ledger, true)) return fail();
    const qint64 onHand = ledger ? ledger->quantity : 0;
    // A short row is reported with StockShort and the needed and on-hand counts, and skipped;
    // other rows still go.
    if (onHand < row.quantity) {
      issued.outcome.result = Result::StockShort;
      issued.outcome.needed = row.quantity;
      issued.outcome.onHand = onHand;
      outcome.issued.append(issued);
      parts << QStringLiteral("%1 库存不足未发（需要 %2，库存 %3）")
                   .arg(line.code)
                   .arg(row.quantity)
                   .arg(onHand);
      continue;
    }
    bool added = false;
    if (!store::AddLineIssued(db, number, row.line, row.quantity, &added)) return fail();
    // The book refused to raise the issued count, so another desk got there first; everything this
    // call booked is rolled back.
    if (!added) {
      transaction.Rollback();
      return RefusedAs(RequestRefusal::MoreThanApproved, *head, row.line);
    }
    store::StockOut out;
    out.date = date;
    out.code = line.code;
    out.quantity = row.quantity;
    out.department = head->department;
    out.person = person;
    out.entry = {by.user.name, by.place, at, NewRowKey()};
    // Remembers the first booked row's key; a lost commit is later checked by it.
    if (firstKey == 0) firstKey = out.entry.key;
    // Books the stock-out and, through the callback, ties it to this request inside the same
    // transaction.
    issued.outcome = Book(
        db, out, [&db, number](qint64 stockOut) { return store::MarkIssueOfRequest(db, stockOut, number); });
    // Any row that fails to book undoes the whole issue, including rows already booked, and
    // reports that row.
    if (issued.outcome.result != Result::Stored) {
      transaction.Rollback();
      RequestOutcome failed = RefusedAs(RequestRefusal::Failed, *head, row.line);
      failed.outcome = issued.outcome;
      return failed;
    }
    outcome.issued.append(issued);
    parts
        << QStringLiteral("%1×%2（出库记录 %3）").arg(line.code).arg(row.quantity).arg(issued.outcome.number);
  }
  // If every row was short, nothing is kept; the short rows are still returned so the window can
  // show them.
  if (std::none_of(outcome.issued.cbegin(), outcome.issued.cend(),
                   [](const IssuedRow& r) { return r.outcome.result == Result::Stored; })) {
    transaction.Rollback();
    RequestOutcome none = RefusedAs(RequestRefusal::NothingIssued, *head);
    none.issued = outcome.issued;
    return none;
  }
  // Rows are read again so the state reflects the issued counts just added.
  if (!store::ReadRequisitionLines(db, number, &lines)) return fail();
  outcome.state = StateOfRows(lines);
  // An unchanged state needs no write and counts as done. Otherwise the change applies only if the
  // state is still the one read.
  bool changed = head->state == outcome.state;
  if (!changed && !store::ChangeRequestState(db, number, head->state, outcome.state, &changed)) return fail();
  if (!changed) {
    transaction.Rollback();
    return RefusedAs(RequestRefusal::NotApproved, *head);
  }
  if (!Log(db, by, at, kIssued, number,
           QStringLiteral("申请号 %1 发放给 %2：%3；状态 %4")
               .arg(head->requestNo, person, parts.join(QStringLiteral("，")), outcome.state)))
    return fail();
  // If the commit fails, the outcome reports the request in the state it had before this issue.
  if (transaction.Commit()) return outcome;
  RequestOutcome failed = CommitFailure(transaction);
  failed.number = number;
  failed.requestNo = head->requestNo;
  failed.state = head->state;
  // The answer to the commit was lost: the book is asked by the first row's key.
  if (failed.outcome.fault == store::Fault::Unreachable && transaction.Outermost()) {
    const Outcome asked = AskAfterLostCommit(db, QStringLiteral("出库记录"), firstKey,
                                             {Result::LedgerFailed, failed.outcome.fault});
    if (asked.result == Result::Stored) return outcome;
    failed.outcome = asked;
  }
  return failed;
}

// Opens no transaction of its own, so its writes stand or fall with the caller's. True means there
// was nothing to follow or it was followed.
bool TakeBackIssue(store::Connection& db, qint64 stockOut, const QString& code, qint64 quantity,
                   const Acting& by) {
  qint64 number = 0;
  if (!store::RequestOfStockOut(db, stockOut, &number)) return false;
  // The stock-out was not made for a request.
  if (number == 0) return true;
  std::optional<store::Requisition> head;
  QList<store::RequisitionLine> lines;
  if (!store::ReadRequisition(db, number, &head, true)) return false;
  if (!head) return true;  // the request is gone: nothing to follow
  if (!store::ReadRequisitionLines(db, number, &lines)) return false;
  // The first row with the same code, spaces ignored, that has at least the reversed quantity
  // issued.
  const auto line = std::find_if(lines.begin(), lines.end(), [&](const store::RequisitionLine& l) {
    return Blank(l.code) == Blank(code) && l.issued >= quantity;
  });
  // A row no longer to be found leaves the request as it stands: the reversal itself goes on.
  if (line == lines.end()) return true;
  bool taken = false;
  if (!store::TakeLineIssued(db, number, line->line, quantity, &taken)) return false;
  // The book did not lower the count; the request is left as it is.
  if (!taken) return true;
  // The local copy is adjusted instead of reread. Example: approved 5, issued 5, taking back 2
  // leaves 3 and the state becomes kRequestPartlyIssued.
  line->issued -= quantity;
  const QString state = StateOfRows(lines);
  bool changed = state == head->state;
  if (!changed && !store::ChangeRequestState(db, number, head->state, state, &changed)) return false;
  // The reversal is logged under the issue action, naming the stock-out and the new state.
  return Log(db, by, Now(by), kIssued, number,
             QStringLiteral("申请号 %1：出库记录 %2 冲销，%3 已发数量减 %4，状态 %5")
                 .arg(head->requestNo)
                 .arg(stockOut)
                 .arg(line->code)
                 .arg(quantity)
                 .arg(state));
}

// Failed is the only case that falls out of the switch. It is worded from the engine's outcome
// through Reason.
QString RequestRefusalText(const RequestOutcome& outcome) {
  switch (outcome.refusal) {
    case RequestRefusal::None:
      return {};
    case RequestRefusal::NotAllowed:
      return QStringLiteral("对不起，只有管理员才能审批和发放领用申请。");
    case RequestRefusal::OtherDepartment:
      return QStringLiteral("对不起，一般操作员只能为本部门提交领用申请。");
    case RequestRefusal::NotRequester:
      return QStringLiteral("只有申请人本人才能撤销这份申请。");
    case RequestRefusal::Gone:
      return QStringLiteral("这份领用申请已不在账本中。");
    case RequestRefusal::NotPending:
      return QStringLiteral("申请 %1 的状态是“%2”，只有待审批的申请才能审批或撤销。")
          .arg(outcome.requestNo, outcome.state);
    case RequestRefusal::NotApproved:
      return QStringLiteral("申请 %1 的状态是“%2”，没有可以发放的物品。")
          .arg(outcome.requestNo, outcome.state);
    case RequestRefusal::NoRows:
      // Number 0 means a new request had no rows; otherwise an issue had only zero quantities.
      return outcome.number == 0 ? QStringLiteral("请至少添加一行物品。")
                                 : QStringLiteral("发放数量都为 0，没有要发放的物品。");
    case RequestRefusal::BadRow:
      // Row 0 comes from the filing's own checks on department and requester.
      return outcome.row > 0 ? QStringLiteral("第 %1 行的物品编码或数量不正确。").arg(outcome.row)
                             : QStringLiteral("请填写领用部门和申请人。");
    case RequestRefusal::MoreThanAsked:
      return QStringLiteral("第 %1 行的批准数量超过了申请数量。").arg(outcome.row);
    case RequestRefusal::NoReason:
      return outcome.row > 0 ? QStringLiteral("第 %1 行少批或不批，请填写原因。").arg(outcome.row)
                             : QStringLiteral("请填写驳回原因。");
    case RequestRefusal::MoreThanApproved:
      return QStringLiteral("第 %1 行的发放数量超过了批准而未发放的数量，不能多发。").arg(outcome.row);
    case RequestRefusal::NothingIssued:
      return QStringLiteral("库存不足，这次没有发放任何物品。");
    case RequestRefusal::Failed:
      break;
  }
  return QStringLiteral("%1，领用申请没有改变。").arg(Reason(outcome.outcome));
}

// The view is emptied first. A missing request still returns true, with an empty view.
bool ReadRequest(store::Connection& db, qint64 number, RequestView* view) {
  *view = {};
  std::optional<store::Requisition> head;
  if (!store::ReadRequisition(db, number, &head)) return false;
  if (!head) return true;
  view->head = *head;
  if (!store::ReadRequisitionLines(db, number, &view->lines) ||
      !ReadPromisedQuantities(db, &view->promised, number))
    return false;
  for (const store::RequisitionLine& line : view->lines) {
    qint64 quantity = 0;
    // Each row's code is read again, so a code on several rows is read each time.
    if (!ReadOnHand(db, line.code, &quantity)) return false;
    view->onHand.insert(line.code, quantity);
  }
  return true;
}

bool ReadPromisedQuantities(store::Connection& db, QHash<QString, qint64>* promised, qint64 except) {
  // except names a request whose promises are left out of the totals.
  return store::ReadPromised(db, promised, except);
}

bool ReadOnHand(store::Connection& db, const QString& code, qint64* quantity) {
  std::optional<store::LedgerRow> row;
  if (!store::ReadLedgerRow(db, Blank(code), &row)) return false;
  *quantity = row ? row->quantity : 0;
  return true;
}

bool PendingRequests(store::Connection& db, QList<store::Requisition>* heads) {
  // Lists only requests in the pending state.
  return store::ReadRequisitions(db, store::kRequestPending, heads);
}

bool IssuableRequests(store::Connection& db, QList<store::Requisition>* heads) {
  return store::ReadOpenRequisitions(db, heads);
}

bool DepartmentRequests(store::Connection& db, const QString& department, QList<store::Requisition>* heads) {
  return store::ReadDepartmentRequisitions(db, department, heads);
}

bool RequestHistory(store::Connection& db, qint64 number, QList<HistoryLine>* lines) {
  lines->clear();
  // Clears first, then appends one line per log entry of this request under the five actions:
  // time, then the next three columns as read.
  return store::ReadRequisitionHistory(db, number, RequestActions(), [lines](const store::Record& r) {
    lines->append({store::FromDbDateTime(r.Text(0)), r.Text(1), r.Text(2), r.Text(3)});
  });
}

}  // namespace booking
