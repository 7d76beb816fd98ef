#pragma once
// The requisitions as named statements: a department's request (领用申请)
// with its rows (领用申请明细), what was approved and issued of each row, and
// the request an issue (出库记录.申请编号) answers. No rule lives here; the
// booking layer decides who may change what.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/engine/Record.h"

namespace store {

class Connection;

inline const QString kRequestPending = QStringLiteral("待审批");
inline const QString kRequestApproved = QStringLiteral("已批准");
inline const QString kRequestPartlyApproved = QStringLiteral("部分批准");
inline const QString kRequestRejected = QStringLiteral("已驳回");
inline const QString kRequestIssued = QStringLiteral("已发放");
inline const QString kRequestPartlyIssued = QStringLiteral("部分发放");
inline const QString kRequestCancelled = QStringLiteral("已撤销");

// Every state, in the order a request passes them.
const QStringList& RequestStates();
// The states whose approved and not yet issued quantities are promised.
const QStringList& OpenRequestStates();

struct Requisition {
  qint64 number = 0;  // 编号
  QString requestNo;  // 申请号, what people read
  QString department, requester;
  QDate neededBy;
  QString purpose, state;
  QString approver;
  QDateTime approved;
  QString rejection;  // 驳回原因, or the reason of a partial approval
  QString enteredBy;
  QDateTime entered;
};

struct RequisitionLine {
  int line = 0;  // 序号, from 1
  QString code, category, name, model, unit;
  qint64 asked = 0;
  std::optional<qint64> approved;  // none until decided
  qint64 issued = 0;
  QString reason;
};

// Inside the caller's transaction: a new request (its 申请号 still empty)
// under the desk's key; 0 as its number when a request of the key is in
// already.
bool InsertRequisition(Connection& db, const Requisition& head, qint64 key, qint64* number);
// The number of the request of that key; 0 when none is stored.
bool FindRequisitionByKey(Connection& db, qint64 key, qint64* number);
bool WriteRequestNo(Connection& db, qint64 number, const QString& requestNo);
bool InsertRequisitionLine(Connection& db, qint64 number, int line, const QString& code, qint64 asked);

// The request; none when it is not in the book. Held, no other desk changes
// it until the transaction ends.
bool ReadRequisition(Connection& db, qint64 number, std::optional<Requisition>* head, bool hold = false);
// Its rows in their order, with the catalogue texts.
bool ReadRequisitionLines(Connection& db, qint64 number, QList<RequisitionLine>* lines);

// Each changes the request only while its state is still `from`; *changed
// tells whether it did, so two desks never both move it on.
bool ChangeRequestState(Connection& db, qint64 number, const QString& from, const QString& to, bool* changed);
bool WriteDecision(Connection& db, qint64 number, const QString& to, const QString& approver,
                   const QDateTime& at, const QString& reason, bool* changed);
// A row's approved quantity and reason, only while it is undecided and
// the quantity is within what was asked.
bool WriteLineApproved(Connection& db, qint64 number, int line, qint64 approved, const QString& reason,
                       bool* written);
// Adds to a row's issued quantity only while it stays within the approved.
bool AddLineIssued(Connection& db, qint64 number, int line, qint64 quantity, bool* added);
// The stock-out row answers the request.
bool MarkIssueOfRequest(Connection& db, qint64 stockOut, qint64 number);
// The request a stock-out row answers; 0 when none.
bool RequestOfStockOut(Connection& db, qint64 stockOut, qint64* number);
// Takes back from a row's issued quantity only while that much is issued.
bool TakeLineIssued(Connection& db, qint64 number, int line, qint64 quantity, bool* taken);

// Approved and not yet issued, by item code, over the open requests but
// the one left out (0: none).
bool ReadPromised(Connection& db, QHash<QString, qint64>* promised, qint64 except = 0);

// The requests of the state (all when empty), oldest first, heads only.
bool ReadRequisitions(Connection& db, const QString& state, QList<Requisition>* heads);
// The same of the open states, for the issue.
bool ReadOpenRequisitions(Connection& db, QList<Requisition>* heads);
// A department's requests (all when empty), newest first.
bool ReadDepartmentRequisitions(Connection& db, const QString& department, QList<Requisition>* heads);

// The 操作日志 entries of the request, oldest first: 时间, 用户, 动作, 内容.
bool ReadRequisitionHistory(Connection& db, qint64 number, const QStringList& actions,
                            const RecordVisitor& visit);

// The listing of request rows: 申请号, 申请日期, 部门, 申请人, 需用日期, 状态,
// 物品编码, 物品名称, 规格型号, 计量单位, 申请数量, 批准数量, 已发数量, 审批人,
// 用途, 编号; oldest first. Each filter only when set.
struct RequisitionFilter {
  QString state, department;
  std::optional<std::pair<QDate, QDate>> days;  // of the filing
};
bool RequisitionRows(Connection& db, const RequisitionFilter& filter, const RecordVisitor& visit);
// Per item with promised quantities: 物品编码, 物品类别, 物品名称, 规格型号,
// 计量单位, 库存数量, 已批未发, 申请单数; by code.
bool PromisedByItem(Connection& db, const RecordVisitor& visit);

}  // namespace store
