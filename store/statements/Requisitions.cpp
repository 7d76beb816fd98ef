/*
 * Builds and runs the SQL for requests and their rows over 领用申请 and 领用申请明细, binding C++ values as
 * parameters and turning result rows back into Requisition and RequisitionLine values. Reads and
 * guarded updates go through ReadRows with a row callback, and plain writes go through db.Execute.
 * Updates that two desks could race on end in a returning clause, so the callback running proves
 * the where clause matched. A new request is stored without its 申请号, which WriteRequestNo sets
 * afterwards. Promised quantities and the open listings are filtered by the state list
 * OpenRequestStates gives.
 */
#include "store/statements/Requisitions.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"

namespace store {

namespace {

// An invalid date-time is stored as SQL null rather than as a formatted string.
QVariant Stored(const QDateTime& when) {
  return when.isValid() ? QVariant(DbDateTime(when)) : QVariant();
}

// A day is stored as that date at 00:00, in the same text form as full date-times; an invalid date
// gives null.
QVariant StoredDay(const QDate& day) {
  return day.isValid() ? QVariant(DbDateTime(QDateTime(day, QTime(0, 0)))) : QVariant();
}

// Empty text is bound as null, so an empty enteredBy or reason leaves the column null.
QVariant TextOrNull(const QString& text) {
  return text.isEmpty() ? QVariant() : QVariant(text);
}

// The column order here is the index order HeadOf reads, so renaming, adding or reordering a
// column means changing HeadOf to match.
const QString kHeadColumns =
    QStringLiteral("编号,申请号,部门,申请人,需用日期,用途,状态,审批人,审批时间,驳回原因,录入人员,录入时间");

// Nullable date columns are checked first, so a null gives an invalid QDate or QDateTime instead
// of a parse of an empty value; 需用日期 is parsed as a day and the two timestamps as date-times.
Requisition HeadOf(const Record& r) {
  Requisition head;
  head.number = r.Integer(0);
  head.requestNo = r.Text(1);
  head.department = r.Text(2);
  head.requester = r.Text(3);
  head.neededBy = r.IsNull(4) ? QDate() : DayOfDb(r.Utf8(4));
  head.purpose = r.Text(5);
  head.state = r.Text(6);
  head.approver = r.Text(7);
  head.approved = r.IsNull(8) ? QDateTime() : FromDbDateTime(r.Text(8));
  head.rejection = r.Text(9);
  head.enteredBy = r.Text(10);
  head.entered = r.IsNull(11) ? QDateTime() : FromDbDateTime(r.Text(11));
  return head;
}

// Builds a comma-separated placeholder list for an in (...) clause; for example, count 3 gives
// "?,?,?" and count 0 gives an empty string.
QString Marks(qsizetype count) {
  QStringList marks;
  for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1Char(','));
}

// Turns the texts into bound values in list order, so they line up with the placeholders Marks
// made for the same list.
QVariantList Values(const QStringList& texts) {
  QVariantList values;
  for (const QString& text : texts) values << text;
  return values;
}

// The where text is inserted as it stands (empty, or starting with "where"), and values must match
// its placeholders in order; heads is cleared first and then filled in the given order.
bool ReadHeads(Connection& db, const QString& where, const QVariantList& values, const QString& order,
               QList<Requisition>* heads) {
  heads->clear();
  return ReadRows(db,
                  QStringLiteral("select %1 from 领用申请 %2 order by %3").arg(kHeadColumns, where, order),
                  values, [heads](const Record& r) { heads->append(HeadOf(r)); });
}

// An update that says whether it changed a row.
bool Guarded(Connection& db, const QString& sql, const QVariantList& values, bool* changed) {
  *changed = false;
  // The statement must end in a returning clause, because the callback runs once per updated row;
  // *changed turns true only when the where clause matched and stays false when the row no longer
  // qualifies.
  return ReadRows(db, sql, values, [changed](const Record&) { *changed = true; });
}

}  // namespace

// Built once on first call and returned by reference, so callers may keep the reference.
const QStringList& RequestStates() {
  static const QStringList states{kRequestPending,      kRequestApproved, kRequestPartlyApproved,
                                  kRequestPartlyIssued, kRequestIssued,   kRequestRejected,
                                  kRequestCancelled};
  return states;
}

const QStringList& OpenRequestStates() {
  // Only these three states count as holding promised stock; ReadPromised, ReadOpenRequisitions
  // and PromisedByItem leave out pending, issued, rejected and cancelled requests.
  static const QStringList states{kRequestApproved, kRequestPartlyApproved, kRequestPartlyIssued};
  return states;
}

// Only the listed head fields are stored; number, requestNo, approver, approved and rejection are
// ignored. A key of 0 is bound as null, which the partial conflict clause never matches, so such
// inserts are never skipped as duplicates. A repeated non-zero key adds nothing and returns no
// row, so *number stays 0.
bool InsertRequisition(Connection& db, const Requisition& head, qint64 key, qint64* number) {
  *number = 0;
  return ReadRows(
      db,
      QStringLiteral("insert into 领用申请(部门,申请人,需用日期,用途,状态,录入人员,录入时间,行标识) "
                     "values (?,?,?,?,?,?,?,?) on conflict (行标识) where 行标识 is not null do nothing "
                     "returning 编号"),
      {head.department, head.requester, StoredDay(head.neededBy), head.purpose, head.state,
       TextOrNull(head.enteredBy), Stored(head.entered), key != 0 ? QVariant(key) : QVariant()},
      [number](const Record& r) { *number = r.Integer(0); });
}

// *number stays 0 when no row carries the key; if several rows match, the last one read wins.
bool FindRequisitionByKey(Connection& db, qint64 key, qint64* number) {
  *number = 0;
  return ReadRows(db, QStringLiteral("select 编号 from 领用申请 where 行标识=?"), {key},
                  [number](const Record& r) { *number = r.Integer(0); });
}

bool WriteRequestNo(Connection& db, qint64 number, const QString& requestNo) {
  return db.Execute(QStringLiteral("update 领用申请 set 申请号=? where 编号=?"), {requestNo, number});
}

// Issued starts at 0; 批准数量 is not written here, so WriteLineApproved's is-null test must hold for
// the row until a decision is made.
bool InsertRequisitionLine(Connection& db, qint64 number, int line, const QString& code, qint64 asked) {
  return db.Execute(
      QStringLiteral("insert into 领用申请明细(申请编号,序号,物品编码,申请数量,已发数量) values (?,?,?,?,0)"),
      {number, line, code, asked});
}

// With hold set, the connection's Holding() text is appended to the select, and when that text is
// empty the read is plain; *head stays empty when no row matches.
bool ReadRequisition(Connection& db, qint64 number, std::optional<Requisition>* head, bool hold) {
  head->reset();
  return ReadRows(db,
                  QStringLiteral("select %1 from 领用申请 where 编号=?").arg(kHeadColumns) +
                      (hold ? db.Holding() : QString()),
                  {number}, [head](const Record& r) { *head = HeadOf(r); });
}

// The catalogue join is a left join, so a row whose code is missing from 物品编码 still comes back,
// with its catalogue columns null; rows arrive in 序号 order.
bool ReadRequisitionLines(Connection& db, qint64 number, QList<RequisitionLine>* lines) {
  lines->clear();
  return ReadRows(
      db,
      QStringLiteral("select d.序号,d.物品编码,a.类别,a.名称,a.规格型号,a.计量单位,d.申请数量,"
                     "d.批准数量,d.已发数量,d.行原因 from 领用申请明细 d "
                     "left join 物品编码 a on a.编码=d.物品编码 where d.申请编号=? order by d.序号"),
      {number}, [lines](const Record& r) {
        RequisitionLine line;
        line.line = int(r.Integer(0));
        line.code = r.Text(1);
        line.category = r.Text(2);
        line.name = r.Text(3);
        line.model = r.Text(4);
        line.unit = r.Text(5);
        line.asked = r.Integer(6);
        // A null 批准数量 leaves approved empty, which keeps undecided rows apart from rows approved
        // at 0.
        if (!r.IsNull(7)) line.approved = r.Integer(7);
        line.issued = r.Integer(8);
        line.reason = r.Text(9);
        lines->append(line);
      });
}

// The state test sits in the where clause, so the check and the change happen in one statement;
// for example, moving request 12 from 已批准 to 部分发放 sets *changed only if request 12 is still 已批准.
bool ChangeRequestState(Connection& db, qint64 number, const QString& from, const QString& to,
                        bool* changed) {
  return Guarded(db, QStringLiteral("update 领用申请 set 状态=? where 编号=? and 状态=? returning 编号"),
                 {to, number, from}, changed);
}

// Only moves a request that is still pending; approver, time and reason are written together with
// the new state, and an empty reason is stored as null.
bool WriteDecision(Connection& db, qint64 number, const QString& to, const QString& approver,
                   const QDateTime& at, const QString& reason, bool* changed) {
  return Guarded(db,
                 QStringLiteral("update 领用申请 set 状态=?,审批人=?,审批时间=?,驳回原因=? "
                                "where 编号=? and 状态=? returning 编号"),
                 {to, approver, Stored(at), TextOrNull(reason), number, kRequestPending}, changed);
}

// The 批准数量 is null test lets a row be decided only once, and 申请数量>=? bounds the decision; for
// example, with 10 asked, any value from 0 to 10 is accepted, while 12 leaves *written false.
bool WriteLineApproved(Connection& db, qint64 number, int line, qint64 approved, const QString& reason,
                       bool* written) {
  return Guarded(db,
                 QStringLiteral("update 领用申请明细 set 批准数量=?,行原因=? where 申请编号=? and 序号=? "
                                "and 批准数量 is null and 申请数量>=? returning 序号"),
                 {approved, TextOrNull(reason), number, line, approved}, written);
}

// For example, with 10 approved and 7 issued, adding 3 writes 10, while adding 4 fails the test
// and leaves *added false; a row with no approved quantity never matches, since a comparison with
// null is not true.
bool AddLineIssued(Connection& db, qint64 number, int line, qint64 quantity, bool* added) {
  return Guarded(db,
                 QStringLiteral("update 领用申请明细 set 已发数量=已发数量+? where 申请编号=? and 序号=? "
                                "and 已发数量+?<=批准数量 returning 序号"),
                 {quantity, number, line, quantity}, added);
}

// Unlike the other guarded updates, this one folds the outcome into its result: it returns false
// when the read failed or when no stock-out row has that number.
bool MarkIssueOfRequest(Connection& db, qint64 stockOut, qint64 number) {
  bool marked = false;
  return Guarded(db, QStringLiteral("update 出库记录 set 申请编号=? where 编号=? returning 编号"),
                 {number, stockOut}, &marked) &&
         marked;
}

// Null links are filtered out, so a stock-out that answers no request leaves *number at 0.
bool RequestOfStockOut(Connection& db, qint64 stockOut, qint64* number) {
  *number = 0;
  return ReadRows(db, QStringLiteral("select 申请编号 from 出库记录 where 编号=? and 申请编号 is not null"),
                  {stockOut}, [number](const Record& r) { *number = r.Integer(0); });
}

// For example, with 5 issued, taking 3 leaves 2, while taking 6 leaves the row alone and sets
// *taken false.
bool TakeLineIssued(Connection& db, qint64 number, int line, qint64 quantity, bool* taken) {
  return Guarded(db,
                 QStringLiteral("update 领用申请明细 set 已发数量=已发数量-? where 申请编号=? and 序号=? "
                                "and 已发数量>=? returning 序号"),
                 {quantity, number, line, quantity}, taken);
}

// Sums approved minus issued per code over rows of open requests, skipping fully issued rows and
// undecided rows; for example, a row with 10 approved and 4 issued plus a row with 5 approved and
// 5 issued gives 6 for that code. except is bound after the state values, matching its
// placeholder's place after the in list.
bool ReadPromised(Connection& db, QHash<QString, qint64>* promised, qint64 except) {
  promised->clear();
  const QStringList& open = OpenRequestStates();
  return ReadRows(db,
                  QStringLiteral("select d.物品编码,sum(d.批准数量-d.已发数量) from 领用申请明细 d "
                                 "join 领用申请 h on h.编号=d.申请编号 where h.状态 in (%1) and h.编号<>? "
                                 "and d.批准数量>d.已发数量 group by d.物品编码")
                      .arg(Marks(open.size())),
                  Values(open) << except,
                  [promised](const Record& r) { promised->insert(r.Text(0), r.Integer(1)); });
}

// An empty state drops the where clause and lists every request.
bool ReadRequisitions(Connection& db, const QString& state, QList<Requisition>* heads) {
  if (state.isEmpty()) return ReadHeads(db, {}, {}, QStringLiteral("编号"), heads);
  return ReadHeads(db, QStringLiteral("where 状态=?"), {state}, QStringLiteral("编号"), heads);
}

// Placeholders come from Marks and values from Values over the same list, so their counts agree.
bool ReadOpenRequisitions(Connection& db, QList<Requisition>* heads) {
  const QStringList& open = OpenRequestStates();
  return ReadHeads(db, QStringLiteral("where 状态 in (%1)").arg(Marks(open.size())), Values(open),
                   QStringLiteral("编号"), heads);
}

// Ordering by 编号 desc gives newest first, unlike ReadRequisitions.
bool ReadDepartmentRequisitions(Connection& db, const QString& department, QList<Requisition>* heads) {
  if (department.isEmpty()) return ReadHeads(db, {}, {}, QStringLiteral("编号 desc"), heads);
  return ReadHeads(db, QStringLiteral("where 部门=?"), {department}, QStringLiteral("编号 desc"), heads);
}

// The log object is the text "领用申请 " followed by the number, bound after the action values; for
// example, request 42 gives "领用申请 42".
bool ReadRequisitionHistory(Connection& db, qint64 number, const QStringList& actions,
                            const RecordVisitor& visit) {
  // By action first: the log's index on it keeps the read to these entries.
  return ReadRows(db,
                  QStringLiteral("select 时间,用户,动作,内容 from 操作日志 where 动作 in (%1) and 对象=? "
                                 "order by 时间,编号")
                      .arg(Marks(actions.size())),
                  Values(actions) << QStringLiteral("领用申请 %1").arg(number), visit);
}

// Each set filter appends an " and" condition and its values in the same order, and the where 1=1
// lets every condition start with and.
bool RequisitionRows(Connection& db, const RequisitionFilter& filter, const RecordVisitor& visit) {
  QString where;
  QVariantList values;
  if (!filter.state.isEmpty()) {
    where += QStringLiteral(" and h.状态=?");
    values << filter.state;
  }
  if (!filter.department.isEmpty()) {
    where += QStringLiteral(" and h.部门=?");
    values << filter.department;
  }
  // The range runs from the start of the first day to the end of the second day, both included.
  if (filter.days) {
    where += QStringLiteral(" and h.录入时间 between ? and ?");
    values << DayStart(filter.days->first) << DayEnd(filter.days->second);
  }
  // The inner join gives one row per request line, so requests without lines are not listed.
  return ReadRows(
      db,
      QStringLiteral("select h.申请号,h.录入时间,h.部门,h.申请人,h.需用日期,h.状态,d.物品编码,a.名称,"
                     "a.规格型号,a.计量单位,d.申请数量,d.批准数量,d.已发数量,h.审批人,h.用途,h.编号 "
                     "from 领用申请 h join 领用申请明细 d on d.申请编号=h.编号 "
                     "left join 物品编码 a on a.编码=d.物品编码 where 1=1%1 order by h.编号,d.序号")
          .arg(where),
      values, visit);
}

// The inner query p totals the promised quantity and counts distinct open requests per code; stock
// is then summed from 库存记录 per code, with 0 when the code has no ledger row.
bool PromisedByItem(Connection& db, const RecordVisitor& visit) {
  const QStringList& open = OpenRequestStates();
  return ReadRows(
      db,
      QStringLiteral("select p.物品编码,a.类别,a.名称,a.规格型号,a.计量单位,"
                     "coalesce((select sum(s.数量) from 库存记录 s where s.物品编码=p.物品编码),0),"
                     "p.已批未发,p.单数 from (select d.物品编码 as 物品编码,"
                     "sum(d.批准数量-d.已发数量) as 已批未发,count(distinct d.申请编号) as 单数 "
                     "from 领用申请明细 d join 领用申请 h on h.编号=d.申请编号 "
                     "where h.状态 in (%1) and d.批准数量>d.已发数量 group by d.物品编码) p "
                     "left join 物品编码 a on a.编码=p.物品编码 order by p.物品编码")
          .arg(Marks(open.size())),
      Values(open), visit);
}

}  // namespace store
