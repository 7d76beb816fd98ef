#pragma once
// Requisitions: a department asks (领用申请), an administrator approves all,
// part or none of it (审批), and the approved rows leave the store room as
// stock-outs (发放). Who may do what and every change of state are decided
// here, for any front end: a window or a service hands the signed-in user
// and typed values, and reads the outcome. Nothing here asks or shows.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "booking/Booking.h"
#include "booking/Session.h"
#include "store/statements/Requisitions.h"

namespace store {
class Connection;
}

namespace booking {

// Who acts, where from (the window's title or the service's name, for the
// 操作日志) and when (now when left invalid).
struct Acting {
  SignedInUser user;
  QString place;
  QDateTime at{};
};

// 管理员 and 超级管理员 approve and issue.
bool MayApprove(const SignedInUser& user);
// An operator files for their own department, an approver for any.
bool MayFileFor(const SignedInUser& user, const QString& department);

enum class RequestRefusal {
  None,
  NotAllowed,        // the role may not approve or issue
  OtherDepartment,   // an operator files for their own department only
  NotRequester,      // only the requester (or who filed it) cancels
  Gone,              // no such request
  NotPending,        // decided or cancelled already
  NotApproved,       // nothing approved is left to issue (pending, rejected, cancelled, issued)
  NoRows,            // nothing asked, or nothing to issue
  BadRow,            // an unknown item, a quantity below or at zero, a row not of the request
  MoreThanAsked,     // approved above what was asked
  NoReason,          // a rejection, or a row approved below what was asked, without a reason
  MoreThanApproved,  // issued above what is approved and not yet issued
  NothingIssued,     // every row met a shortage
  Failed,            // the book refused or could not be written; see outcome
};

// One row of an issue as booked: Stored with the stock-out's 编号, or
// StockShort with the figures, that row being left out.
struct IssuedRow {
  int line = 0;
  QString code;
  qint64 quantity = 0;
  Outcome outcome;
};

struct RequestOutcome {
  RequestRefusal refusal = RequestRefusal::None;
  Outcome outcome{};  // the engine's side when Failed
  qint64 number = 0;  // the request's 编号
  QString requestNo{};
  QString state{};            // after the change; on a refusal, as found
  int row = 0;                // the row a refusal is about: its place from 1 when filing, else its 序号
  bool already = false;       // filing: a request of this key was in the book already
  QList<IssuedRow> issued{};  // an issue's rows
};

struct AskedRow {
  QString code;
  qint64 quantity = 0;
};

struct NewRequest {
  QString department, requester;
  QDate neededBy;
  QString purpose;
  QList<AskedRow> rows;
  qint64 key = 0;  // made by the desk; a request sent again with it is stored once
};

// Files the request as 待审批 and logs it; the outcome names its number.
RequestOutcome FileRequest(store::Connection& db, const NewRequest& request, const Acting& by);
// The requester takes back a request still pending.
RequestOutcome CancelRequest(store::Connection& db, qint64 number, const Acting& by);

struct RowDecision {
  int line = 0;  // 序号
  qint64 approved = 0;
  QString reason;  // needed below what was asked; the request's reason stands in when empty
};
// Every row decided at once: all as asked is 已批准, none at all 已驳回,
// anything between 部分批准. reason is the request's (驳回原因).
RequestOutcome ApproveRequest(store::Connection& db, qint64 number, const QList<RowDecision>& rows,
                              const QString& reason, const Acting& by);
// Nothing approved, with the reason.
RequestOutcome RejectRequest(store::Connection& db, qint64 number, const QString& reason, const Acting& by);

struct IssueRow {
  int line = 0;  // 序号
  qint64 quantity = 0;
};
struct Issue {
  QDateTime date;  // of the stock-outs; now when invalid
  QString person;  // who receives; the requester when empty
  QList<IssueRow> rows;
};
// Books each row with a quantity as a stock-out of the request's department
// carrying the request's number, all in one transaction with the rows'
// issued quantities, the new state (已发放 or 部分发放) and the log. A row
// the stock does not cover is left out and told; more than approved refuses
// the whole.
RequestOutcome IssueRequest(store::Connection& db, qint64 number, const Issue& issue, const Acting& by);

// Inside a reversal's transaction: the reversed stock-out's quantity no
// longer counts as issued to the request it answered (on its first row of
// that item with that much issued), and the request's state follows
// (已发放 → 部分发放, or back to its approval when nothing is issued). False
// only when the book refused; a stock-out of no request changes nothing.
bool TakeBackIssue(store::Connection& db, qint64 stockOut, const QString& code, qint64 quantity,
                   const Acting& by);

// What the user reads for a refusal; empty for none.
QString RequestRefusalText(const RequestOutcome& outcome);
// "SQ000012" for 编号 12.
QString RequestNoOf(qint64 number);
// The actions the requisitions write to the 操作日志.
const QStringList& RequestActions();

// Reading, for every front end.
struct RequestView {
  store::Requisition head;
  QList<store::RequisitionLine> lines;
  QHash<QString, qint64> onHand;    // by code
  QHash<QString, qint64> promised;  // approved and not yet issued to other requests, by code
};
// False when the book could not be read; head.number 0 when no such request.
bool ReadRequest(store::Connection& db, qint64 number, RequestView* view);
// Approved and not yet issued, by code, to the open requests but except.
bool ReadPromisedQuantities(store::Connection& db, QHash<QString, qint64>* promised, qint64 except = 0);
// What the ledger holds of the code; 0 without a row.
bool ReadOnHand(store::Connection& db, const QString& code, qint64* quantity);
bool PendingRequests(store::Connection& db, QList<store::Requisition>* heads);
bool IssuableRequests(store::Connection& db, QList<store::Requisition>* heads);
// Newest first; every department's when empty.
bool DepartmentRequests(store::Connection& db, const QString& department, QList<store::Requisition>* heads);

struct HistoryLine {
  QDateTime at;
  QString user, action, text;
};
// Every change of the request's state, oldest first.
bool RequestHistory(store::Connection& db, qint64 number, QList<HistoryLine>* lines);

}  // namespace booking
