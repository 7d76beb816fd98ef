// Requisitions through the booking layer, as any front end calls it: a
// department files, an administrator approves all, part or none, the keeper
// issues against the approval. States, promised quantities, the ledger and
// the 操作日志 are checked at each step, every refusal is the booking
// layer's own, and two desks issuing one request at once issue it once.
#include <QTest>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "booking/Booking.h"
#include "booking/Requisitions.h"
#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/book/Upgrade.h"
#include "store/statements/ActivityLog.h"
#include "tests/support/Desks.h"
#include "tests/support/Fixture.h"

using booking::RequestRefusal;
using testing_support::Book;
using testing_support::Db;
using testing_support::Desk;
using testing_support::Stop;

namespace {

// The date and time given to every stock-in and issue here.
const QDateTime kDay(QDate(2024, 3, 1), QTime(9, 0));
const QString kPaper = QStringLiteral("0101");
const QString kToner = QStringLiteral("0102");
// Glue is in the catalogue but Fill stocks none of it, so any issue of it is short.
const QString kGlue = QStringLiteral("0103");
const QString kDepartment = QStringLiteral("后勤");

booking::Acting Operator(const QString& name = QStringLiteral("李四"),
                         const QString& department = kDepartment) {
  return {{name, kOperatorRole, department}, QStringLiteral("测试")};
}
// The administrator role by default; the department is not the requesters'.
booking::Acting Keeper(const QString& role = kAdministratorRole) {
  return {{QStringLiteral("王五"), role, QStringLiteral("办公室")}, QStringLiteral("测试")};
}

// Paper 50 at 2, toner 5 at 100, glue in the catalogue with no stock.
void Fill(Book& book) {
  for (const auto& [code, name] : {std::pair{kPaper, "复印纸"}, {kToner, "墨粉"}, {kGlue, "胶水"}})
    book.Exec(
        QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,'办公',?,'','个')"),
        {code, QString::fromUtf8(name)});
  // Stock goes in through booking::Book rather than SQL, so stock-in records exist and Movements
  // matches OnHand.
  for (const auto& [code, quantity, price] : {std::tuple{kPaper, 50, 2.0}, {kToner, 5, 100.0}})
    QCOMPARE(int(booking::Book(Db(), store::StockIn{kDay, QStringLiteral("文汇商行"), code, price, quantity,
                                                    QStringLiteral("张三")})
                     .result),
             int(booking::Result::Stored));
}

booking::RequestOutcome File(const QList<booking::AskedRow>& rows, const booking::Acting& by = Operator(),
                             const QString& department = kDepartment) {
  // The filer's own name is given as the requester, with a fixed needed-by date and purpose.
  return booking::FileRequest(
      Db(), {department, by.user.name, QDate(2024, 3, 10), QStringLiteral("办公"), rows}, by);
}

// A request for 20 paper and 2 toner, filed by the operator.
qint64 Filed() {
  // A refusal is only warned about here; callers that need a number check it.
  const booking::RequestOutcome filed = File({{kPaper, 20}, {kToner, 2}});
  if (filed.refusal != RequestRefusal::None)
    qWarning("filing refused: %s", qPrintable(RequestRefusalText(filed)));
  return filed.number;
}

booking::RequestOutcome Approve(qint64 number, qint64 paper, qint64 toner,
                                const booking::Acting& by = Keeper()) {
  // Both rows carry no reason of their own; with paper approved short, the shared reason is what
  // row 1 holds afterwards, as wholeFlow reads back.
  return booking::ApproveRequest(Db(), number, {{1, paper, {}}, {2, toner, {}}}, QStringLiteral("先发一部分"),
                                 by);
}

booking::RequestOutcome Issue(store::Connection& db, qint64 number, qint64 paper, qint64 toner,
                              const booking::Acting& by = Keeper()) {
  // Takes the connection as a parameter so each desk in twoDesksAtOnce can issue through its own.
  return booking::IssueRequest(db, number, {kDay, {}, {{1, paper}, {2, toner}}}, by);
}

QString StateOf(Book& book, qint64 number) {
  return book.Value(QStringLiteral("select 状态 from 领用申请 where 编号=?"), {number});
}

qint64 OnHand(Book& book, const QString& code) {
  // Sums every stock row of the code; coalesce gives 0 when it has none.
  return book.Value(QStringLiteral("select coalesce(sum(数量),0) from 库存记录 where 物品编码=?"), {code})
      .toLongLong();
}

// In less out, per code: the ledger must equal its movements.
qint64 Movements(Book& book, const QString& code) {
  const auto sum = [&](const char* table) {
    return book
        .Value(QStringLiteral("select coalesce(sum(数量),0) from %1 where 物品编码=?")
                   .arg(QString::fromUtf8(table)),
               {code})
        .toLongLong();
  };
  // Stock-ins minus stock-outs, which after each booked step must equal OnHand.
  return sum("入库记录") - sum("出库记录");
}

QHash<QString, qint64> Promised() {
  QHash<QString, qint64> promised;
  // Codes with nothing promised are not assumed present; callers read them with value(), which
  // gives 0.
  if (!booking::ReadPromisedQuantities(Db(), &promised)) qWarning("promised quantities not read");
  return promised;
}

QStringList History(qint64 number) {
  QList<booking::HistoryLine> lines;
  QStringList out;
  // A single marker line when the history cannot be read, so every comparison against it fails.
  if (!booking::RequestHistory(Db(), number, &lines)) return {QStringLiteral("（读不出来）")};
  for (const booking::HistoryLine& line : lines) out << line.action + QStringLiteral(" by ") + line.user;
  return out;
}

using Work = std::function<booking::RequestOutcome(store::Connection&)>;

}  // namespace

class RequisitionsTest : public QObject {
  Q_OBJECT
 private slots:
  // File, approve part, issue part, issue the rest.
  void wholeFlow() {
    Book book;
    Fill(book);
    // Files directly rather than through Filed, so the refusal and the request number are checked.
    const booking::RequestOutcome filed = File({{kPaper, 20}, {kToner, 2}});
    QCOMPARE(int(filed.refusal), int(RequestRefusal::None));
    QVERIFY(filed.number > 0);
    // The stored 申请号 is derived from the numeric 编号 by RequestNoOf.
    QCOMPARE(filed.requestNo, booking::RequestNoOf(filed.number));
    QCOMPARE(book.Value("select 申请号 from 领用申请 where 编号=?", {filed.number}), filed.requestNo);
    const qint64 number = filed.number;
    struct Step {
      const char* what;
      std::function<booking::RequestOutcome()> act;
      QString state;
      qint64 paperPromised, tonerPromised, paperOnHand, tonerOnHand, issuedRows;
    };
    // Worked through: approving 15 and 2 promises 15 and 2; issuing 10 and 2 leaves 5 promised, 40
    // and 3 on hand, and 2 stock-outs; issuing the last 5 leaves 35 on hand, and toner 0 adds no
    // stock-out, so 3 rows.
    const QList<Step> steps{
        {"filed", [&] { return filed; }, store::kRequestPending, 0, 0, 50, 5, 0},
        {"approved in part", [&] { return Approve(number, 15, 2); }, store::kRequestPartlyApproved, 15, 2, 50,
         5, 0},
        {"issued in part", [&] { return Issue(Db(), number, 10, 2); }, store::kRequestPartlyIssued, 5, 0, 40,
         3, 2},
        {"the rest issued", [&] { return Issue(Db(), number, 5, 0); }, store::kRequestIssued, 0, 0, 35, 3, 3},
    };
    for (const Step& step : steps) {
      const booking::RequestOutcome done = step.act();
      QVERIFY2(done.refusal == RequestRefusal::None, qPrintable(RequestRefusalText(done)));
      QCOMPARE(done.state, step.state);
      QCOMPARE(StateOf(book, number), step.state);
      const QHash<QString, qint64> promised = Promised();
      QCOMPARE(promised.value(kPaper), step.paperPromised);
      QCOMPARE(promised.value(kToner), step.tonerPromised);
      QCOMPARE(OnHand(book, kPaper), step.paperOnHand);
      QCOMPARE(OnHand(book, kToner), step.tonerOnHand);
      QCOMPARE(Movements(book, kPaper), step.paperOnHand);
      QCOMPARE(Movements(book, kToner), step.tonerOnHand);
      // Each issued row carries the request, and only those.
      QCOMPARE(book.Value("select count(*) from 出库记录 where 申请编号=?", {number}).toLongLong(),
               step.issuedRows);
      // Every stock-out in the book belongs to this request.
      QCOMPARE(book.Count("出库记录"), int(step.issuedRows));
    }
    // The first paper stock-out takes the request's department and its requester as receiver.
    QCOMPARE(book.Value("select 领用部门 from 出库记录 where 物品编码=? order by 编号", {kPaper}),
             kDepartment);
    QCOMPARE(book.Value("select 领用人员 from 出库记录 where 物品编码=? order by 编号", {kPaper}),
             QStringLiteral("李四"));
    booking::RequestView view;
    QVERIFY(booking::ReadRequest(Db(), number, &view));
    QCOMPARE(view.head.approver, QStringLiteral("王五"));
    QCOMPARE(view.lines.size(), 2);
    QCOMPARE(view.lines[0].approved.value_or(-1), 15);
    // 10 + 5 over the two issues.
    QCOMPARE(view.lines[0].issued, 15);
    QCOMPARE(view.lines[0].reason, QStringLiteral("先发一部分"));
    QCOMPARE(view.lines[1].issued, 2);
    QCOMPARE(view.onHand.value(kPaper), 35);
  }

  // A reversed issue no longer counts as issued to its request: the goods
  // are promised again, the state steps back, and they can be issued anew.
  void reversingAnIssueTakesItBack() {
    Book book;
    Fill(book);
    const qint64 number = Filed();
    QCOMPARE(int(Approve(number, 20, 2).refusal), int(RequestRefusal::None));
    QCOMPARE(int(Issue(Db(), number, 20, 2).refusal), int(RequestRefusal::None));
    QCOMPARE(StateOf(book, number), store::kRequestIssued);
    const auto stockOutOf = [&](const QString& code) {
      return book.Value("select 编号 from 出库记录 where 物品编码=? and 申请编号=?", {code, number})
          .toLongLong();
    };
    // The reversal is made as the keeper.
    const booking::Reverser keeper{{QStringLiteral("王五"), QStringLiteral("测试"), {}, 0}, true};
    struct Step {
      QString code, state;
      qint64 paperIssued, tonerIssued, paperPromised, tonerPromised;
    };
    // Reversing the paper stock-out promises its 20 again and steps back to partly issued;
    // reversing the toner one as well returns to approved with 20 and 2 promised.
    for (const Step& step : {Step{kPaper, store::kRequestPartlyIssued, 0, 2, 20, 0},
                             Step{kToner, store::kRequestApproved, 0, 0, 20, 2}}) {
      const booking::ReversalOutcome reversed =
          booking::ReverseStockOut(Db(), stockOutOf(step.code), QStringLiteral("发错了"), keeper);
      QCOMPARE(int(reversed.refusal), int(booking::Refusal::None));
      QCOMPARE(StateOf(book, number), step.state);
      booking::RequestView view;
      QVERIFY(booking::ReadRequest(Db(), number, &view));
      QCOMPARE(view.lines[0].issued, step.paperIssued);
      QCOMPARE(view.lines[1].issued, step.tonerIssued);
      QCOMPARE(Promised().value(kPaper), step.paperPromised);
      QCOMPARE(Promised().value(kToner), step.tonerPromised);
    }
    QCOMPARE(History(number).filter(QStringLiteral("领用发放 by 王五")).size(),
             3);  // one issue, two take-backs
    // The reversed 20 paper are back on hand.
    QCOMPARE(OnHand(book, kPaper), 50);
    // Paper is issued anew and toner is left, so the request is only partly issued and 50 − 20 =
    // 30 remain.
    const booking::RequestOutcome again = Issue(Db(), number, 20, 0);
    QVERIFY2(again.refusal == RequestRefusal::None, qPrintable(RequestRefusalText(again)));
    QCOMPARE(StateOf(book, number), store::kRequestPartlyIssued);
    QCOMPARE(OnHand(book, kPaper), 30);
  }

  // Each refusal leaves the request, the ledger and the movements as they were.
  void refusals_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("text");
    // The row name doubles as the path that refusals() acts on.
    const auto row = [](const char* path, RequestRefusal refusal, const char* text) {
      QTest::newRow(path) << QString::fromLatin1(path) << int(refusal) << QString::fromUtf8(text);
    };
    // 20 approved, 21 asked to be issued.
    row("issue more than approved", RequestRefusal::MoreThanApproved,
        "第 1 行的发放数量超过了批准而未发放的数量，不能多发。");
    // 20 approved and 10 already issued; 11 is more than the 10 left.
    row("issue more than is left", RequestRefusal::MoreThanApproved,
        "第 1 行的发放数量超过了批准而未发放的数量，不能多发。");
    row("operator approves their own", RequestRefusal::NotAllowed,
        "对不起，只有管理员才能审批和发放领用申请。");
    row("operator issues", RequestRefusal::NotAllowed, "对不起，只有管理员才能审批和发放领用申请。");
    row("issue a rejected one", RequestRefusal::NotApproved,
        "申请 SQ000001 的状态是“已驳回”，没有可以发放的物品。");
    row("issue a cancelled one", RequestRefusal::NotApproved,
        "申请 SQ000001 的状态是“已撤销”，没有可以发放的物品。");
    row("issue a pending one", RequestRefusal::NotApproved,
        "申请 SQ000001 的状态是“待审批”，没有可以发放的物品。");
    row("issue a finished one", RequestRefusal::NotApproved,
        "申请 SQ000001 的状态是“已发放”，没有可以发放的物品。");
    row("approve twice", RequestRefusal::NotPending,
        "申请 SQ000001 的状态是“已批准”，只有待审批的申请才能审批或撤销。");
    row("cancel after approval", RequestRefusal::NotPending,
        "申请 SQ000001 的状态是“已批准”，只有待审批的申请才能审批或撤销。");
    row("cancel by another", RequestRefusal::NotRequester, "只有申请人本人才能撤销这份申请。");
    row("file for another department", RequestRefusal::OtherDepartment,
        "对不起，一般操作员只能为本部门提交领用申请。");
    // Code 9999 is not in the catalogue, and it is row 2 of the filing.
    row("file an unknown item", RequestRefusal::BadRow, "第 2 行的物品编码或数量不正确。");
    row("file nothing", RequestRefusal::NoRows, "请至少添加一行物品。");
    // Toner: 3 approved against 2 asked.
    row("approve more than asked", RequestRefusal::MoreThanAsked, "第 2 行的批准数量超过了申请数量。");
    row("approve less without a reason", RequestRefusal::NoReason, "第 1 行少批或不批，请填写原因。");
    row("reject without a reason", RequestRefusal::NoReason, "请填写驳回原因。");
    // Only glue, with none in stock, is asked to be issued.
    row("issue with every row short", RequestRefusal::NothingIssued, "库存不足，这次没有发放任何物品。");
    row("issue a row not of the request", RequestRefusal::BadRow, "第 3 行的物品编码或数量不正确。");
  }
  void refusals() {
    QFETCH(QString, path);
    QFETCH(int, refusal);
    QFETCH(QString, text);
    Book book;
    Fill(book);
    qint64 number = Filed();
    QVERIFY(number > 0);
    // Brought to where the refused step would start.
    if (path.startsWith("issue more") || path == "operator issues" || path == "approve twice" ||
        path == "cancel after approval" || path == "issue a finished one" ||
        path == "issue a row not of the request")
      QCOMPARE(int(Approve(number, 20, 2).refusal), int(RequestRefusal::None));
    if (path == "issue more than is left")
      QCOMPARE(int(Issue(Db(), number, 10, 2).refusal), int(RequestRefusal::None));
    if (path == "issue a finished one")
      QCOMPARE(int(Issue(Db(), number, 20, 2).refusal), int(RequestRefusal::None));
    if (path == "issue a rejected one")
      QCOMPARE(int(booking::RejectRequest(Db(), number, QStringLiteral("本月预算已用完"), Keeper()).refusal),
               int(RequestRefusal::None));
    if (path == "issue a cancelled one")
      QCOMPARE(int(booking::CancelRequest(Db(), number, Operator()).refusal), int(RequestRefusal::None));
    if (path == "issue with every row short") {
      // A third line is written straight into the request so there is a row whose stock is nil.
      book.Exec("insert into 领用申请明细(申请编号,序号,物品编码,申请数量) values (?,3,?,4)",
                {number, kGlue});
      // Paper and toner are approved at 0 with a reason each; only the 4 glue remain to issue.
      QCOMPARE(int(booking::ApproveRequest(Db(), number, {{1, 0, "不发"}, {2, 0, "不发"}, {3, 4, {}}}, {},
                                           Keeper())
                       .refusal),
               int(RequestRefusal::None));
    }
    // What is taken before the refused step, to show it changed nothing.
    const QString before = StateOf(book, number);
    const int issues = book.Count("出库记录");
    const int logged = book.Count("操作日志");
    booking::RequestOutcome refused;
    if (path == "issue more than approved") refused = Issue(Db(), number, 21, 0);
    if (path == "issue more than is left") refused = Issue(Db(), number, 11, 0);
    if (path == "operator approves their own") refused = Approve(number, 20, 2, Operator());
    if (path == "operator issues") refused = Issue(Db(), number, 1, 1, Operator());
    // Matches the four "issue a … one" paths; "issue a row not of the request" does not end in "
    // one".
    if (path.startsWith("issue a ") && path.endsWith(" one")) refused = Issue(Db(), number, 1, 1);
    if (path == "approve twice") refused = Approve(number, 20, 2);
    if (path == "cancel after approval") refused = booking::CancelRequest(Db(), number, Operator());
    if (path == "cancel by another")
      refused = booking::CancelRequest(Db(), number, Operator(QStringLiteral("赵六")));
    if (path == "file for another department")
      refused = File({{kPaper, 1}}, Operator(), QStringLiteral("财务科"));
    if (path == "file an unknown item") refused = File({{kPaper, 1}, {QStringLiteral("9999"), 1}});
    if (path == "file nothing") refused = File({});
    if (path == "approve more than asked") refused = Approve(number, 20, 3);
    if (path == "approve less without a reason")
      refused = booking::ApproveRequest(Db(), number, {{1, 19, {}}, {2, 2, {}}}, {}, Keeper());
    if (path == "reject without a reason")
      refused = booking::RejectRequest(Db(), number, QStringLiteral(" "), Keeper());
    if (path == "issue with every row short")
      refused = booking::IssueRequest(Db(), number, {kDay, {}, {{3, 4}}}, Keeper());
    if (path == "issue a row not of the request")
      refused = booking::IssueRequest(Db(), number, {kDay, {}, {{3, 1}}}, Keeper());
    QCOMPARE(int(refused.refusal), refusal);
    QCOMPARE(RequestRefusalText(refused), text);
    QCOMPARE(StateOf(book, number), before);
    QCOMPARE(book.Count("出库记录"), issues);
    QCOMPARE(book.Count("操作日志"), logged);
    QCOMPARE(Movements(book, kPaper), OnHand(book, kPaper));
    // A refused step leaves no transaction open on the shared connection.
    QVERIFY(!Db().InTransaction());
    if (path == "issue with every row short") {
      // Even a refusal reports each row tried: glue needed 4 with 0 in stock.
      QCOMPARE(refused.issued.size(), 1);
      QCOMPARE(int(refused.issued[0].outcome.result), int(booking::Result::StockShort));
      QCOMPARE(booking::Reason(refused.issued[0].outcome), QStringLiteral("库存不足（需要 4，库存 0）"));
    }
  }

  // A short row is left out and told; the rest is issued and the request stays open for it.
  void aShortRowIsLeftOut() {
    Book book;
    Fill(book);
    const qint64 number = Filed();
    QCOMPARE(int(Approve(number, 20, 2).refusal), int(RequestRefusal::None));
    // Toner is cut to 1 by SQL so the 2 approved cannot be covered; Movements is not compared in
    // this test.
    book.Exec("update 库存记录 set 数量=1,金额=100 where 物品编码=?", {kToner});
    const booking::RequestOutcome done = Issue(Db(), number, 20, 2);
    QCOMPARE(int(done.refusal), int(RequestRefusal::None));
    QCOMPARE(done.state, store::kRequestPartlyIssued);
    // Both rows are reported, the toner row short with its stock of 1.
    QCOMPARE(done.issued.size(), 2);
    QCOMPARE(int(done.issued[0].outcome.result), int(booking::Result::Stored));
    QCOMPARE(int(done.issued[1].outcome.result), int(booking::Result::StockShort));
    QCOMPARE(done.issued[1].outcome.onHand, 1);
    // The unissued toner stays promised, while paper, all issued, drops to 0.
    QCOMPARE(Promised().value(kToner), 2);
    QCOMPARE(Promised().value(kPaper), 0);
    QCOMPARE(OnHand(book, kToner), 1);
    QCOMPARE(OnHand(book, kPaper), 30);
  }

  // A request filed twice with the same key is stored once.
  void aRequestSentAgainIsStoredOnce() {
    Book book;
    Fill(book);
    // The last field, 4242, is the key that makes the second filing a repeat.
    booking::NewRequest request{kDepartment, QStringLiteral("李四"), {}, {}, {{kPaper, 3}}, 4242};
    const booking::RequestOutcome first = booking::FileRequest(Db(), request, Operator());
    const booking::RequestOutcome again = booking::FileRequest(Db(), request, Operator());
    QCOMPARE(int(again.refusal), int(RequestRefusal::None));
    // The repeat is not refused: it is marked as already filed and given the first number.
    QVERIFY(again.already);
    QCOMPARE(again.number, first.number);
    QCOMPARE(book.Count("领用申请"), 1);
    QCOMPARE(book.Count("领用申请明细"), 1);
  }

  // Two desks at the same request at once: the one let through first does
  // it, the other is refused and changes nothing.
  void twoDesksAtOnce_data() {
    QTest::addColumn<QString>("work");
    QTest::newRow("issue") << "issue";
    QTest::newRow("approve") << "approve";
    QTest::newRow("issue against a late approval") << "approve then issue";
  }
  void twoDesksAtOnce() {
    QFETCH(QString, work);
    Book book;
    Fill(book);
    const qint64 number = Filed();
    if (work == "issue") QCOMPARE(int(Approve(number, 20, 2).refusal), int(RequestRefusal::None));
    // By default both desks issue the full 20 and 2; the approve case makes both desks approve.
    Work act = [number](store::Connection& db) { return Issue(db, number, 20, 2); };
    if (work == "approve")
      act = [number](store::Connection& db) {
        return booking::ApproveRequest(db, number, {{1, 20, {}}, {2, 2, {}}}, {}, Keeper());
      };
    // Two desks, each with its own connection to the same book.
    Desk deskA(book), deskB(book);
    booking::RequestOutcome a, b;
    std::atomic<bool> aDone = false, bDone = false;
    {
      // Desk A runs under a Stop on its connection; the test waits until the stop is reached, so A
      // is caught partway before B starts.
      Stop stop(deskA.db, Stop::At::AnyChange);
      std::thread first([&] {
        // In the late-approval case A approves while B tries to issue.
        a = (work == "approve then issue")
                ? booking::ApproveRequest(deskA.db, number, {{1, 20, {}}, {2, 2, {}}}, {}, Keeper())
                : act(deskA.db);
        aDone = true;
      });
      QVERIFY(stop.WaitUntilReached(aDone));
      std::thread second([&] {
        b = act(deskB.db);
        bDone = true;
      });
      // B has every chance to slip in while A waits between its reads and its writes.
      for (int i = 0; i < 30 && !bDone; ++i) QThread::msleep(10);
      stop.Release();
      first.join();
      second.join();
    }
    QVERIFY2(a.refusal == RequestRefusal::None, qPrintable(RequestRefusalText(a)));
    qint64 issued = 20;
    if (work == "approve then issue") {
      // B waited for the approval and issued against it.
      QVERIFY2(b.refusal == RequestRefusal::None, qPrintable(RequestRefusalText(b)));
    } else {
      // B loses: a second approval finds the request no longer pending, and a second issue finds
      // it fully issued, which refuses with NotApproved.
      QVERIFY2(b.refusal == (work == "approve" ? RequestRefusal::NotPending : RequestRefusal::NotApproved),
               qPrintable(RequestRefusalText(b)));
      // Two approvals move no stock.
      if (work == "approve") issued = 0;
    }
    // Paper taken out must be what was issued, and nothing twice.
    QCOMPARE(50 - OnHand(book, kPaper), issued);
    QCOMPARE(Movements(book, kPaper), OnHand(book, kPaper));
    QCOMPARE(
        book.Value("select coalesce(sum(已发数量),0) from 领用申请明细 where 申请编号=? and 序号=1", {number})
            .toLongLong(),
        issued);
    // Exactly one approval is in the history in every case: the setup's, or A's.
    QCOMPARE(History(number).count(QStringLiteral("领用审批 by 王五")), 1);
  }

  // Every change of state is in the 操作日志 with who did it, and in the request's history.
  void logEntries_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("words");  // in the last entry's text
    QTest::newRow("filed, approved, issued twice")
        << "issued"
        << QStringList{"领用申请 by 李四", "领用审批 by 王五", "领用发放 by 王五", "领用发放 by 王五"}
        << QStringList{"SQ000001", "0101×5", "状态 已发放", "发放给 李四"};
    QTest::newRow("rejected") << "rejected" << QStringList{"领用申请 by 李四", "领用驳回 by 王五"}
                              << QStringList{"SQ000001", "已驳回", "本月预算已用完"};
    QTest::newRow("cancelled") << "cancelled" << QStringList{"领用申请 by 李四", "领用撤销 by 李四"}
                               << QStringList{"SQ000001", "撤销"};
    QTest::newRow("filed") << "filed" << QStringList{"领用申请 by 李四"}
                           << QStringList{"SQ000001", "部门 后勤", "申请人 李四", "需用日期 2024-03-10",
                                          "0101×20",  "0102×2"};
  }
  void logEntries() {
    QFETCH(QString, path);
    QFETCH(QStringList, history);
    QFETCH(QStringList, words);
    Book book;
    Fill(book);
    const qint64 number = Filed();
    if (path == "issued") {
      QCOMPARE(int(Approve(number, 15, 2).refusal), int(RequestRefusal::None));
      QCOMPARE(int(Issue(Db(), number, 10, 2).refusal), int(RequestRefusal::None));
      QCOMPARE(int(Issue(Db(), number, 5, 0).refusal), int(RequestRefusal::None));
    }
    if (path == "rejected")
      QCOMPARE(int(booking::RejectRequest(Db(), number, QStringLiteral("本月预算已用完"), Keeper()).refusal),
               int(RequestRefusal::None));
    if (path == "cancelled")
      QCOMPARE(int(booking::CancelRequest(Db(), number, Operator()).refusal), int(RequestRefusal::None));
    QCOMPARE(History(number), history);
    // The log holds them too, each stock-out beside the issue that made it.
    const QStringList logged = testing_support::LoggedActions();
    QStringList expected = history;
    // Each issue is logged after the stock-outs it made: two for paper and toner, then one for
    // paper alone, since toner 0 makes none.
    if (path == "issued")
      expected = {"领用申请 by 李四", "领用审批 by 王五", "出库 by 王五",    "出库 by 王五",
                  "领用发放 by 王五", "出库 by 王五",     "领用发放 by 王五"};
    QCOMPARE(logged, expected);
    QList<booking::HistoryLine> lines;
    QVERIFY(booking::RequestHistory(Db(), number, &lines));
    for (const QString& word : words)
      QVERIFY2(lines.last().text.contains(word), qPrintable(lines.last().text));
    // Every entry carries a valid time.
    QVERIFY(lines.last().at.isValid());
  }

  // An old book takes the new tables with no request in them, and files at once.
  void anOldBookUpgradesWithNoRequests() {
    Book book;
    Fill(book);
    // A stock-out made before the requisition tables exist, to show it survives the upgrade with
    // no request.
    QCOMPARE(int(booking::Book(Db(), store::StockOut{kDay, kPaper, 3, kDepartment, QStringLiteral("李四")})
                     .result),
             int(booking::Result::Stored));
    // The book is taken back to its shape before version 12 and marked 11, so reopening runs the
    // upgrade.
    for (const QString& statement : testing_support::BeforeVersionTwelve()) book.Exec(statement);
    book.Exec("update 数据版本 set 版本=11");
    Db().Close();
    // An empty string from Open means it opened.
    QCOMPARE(Db().Open(book.Path()), QString());
    QCOMPARE(book.Value("select max(版本) from 数据版本"), QString::number(store::kBookVersion));
    QCOMPARE(book.Count("领用申请"), 0);
    QCOMPARE(book.Count("领用申请明细"), 0);
    // The older stock-out keeps a null request.
    QCOMPARE(book.Value("select count(*) from 出库记录 where 申请编号 is null"), QStringLiteral("1"));
    QVERIFY(Promised().isEmpty());
    const qint64 number = Filed();
    // The new tables start empty, so the first filing is number 1.
    QCOMPARE(number, 1);
    QCOMPARE(int(Approve(number, 20, 2).refusal), int(RequestRefusal::None));
    QCOMPARE(int(Issue(Db(), number, 20, 2).refusal), int(RequestRefusal::None));
    QCOMPARE(book.Value("select count(*) from 出库记录 where 申请编号=?", {number}), QStringLiteral("2"));
  }

  // Who may do what, whatever window or page asks.
  void rights_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("approves");
    QTest::addColumn<bool>("filesForOthers");
    QTest::newRow("operator") << kOperatorRole << false << false;
    QTest::newRow("administrator") << kAdministratorRole << true << true;
    QTest::newRow("super administrator") << kSuperAdministratorRole << true << true;
    QTest::newRow("no role") << QString() << false << false;
  }
  void rights() {
    QFETCH(QString, role);
    QFETCH(bool, approves);
    QFETCH(bool, filesForOthers);
    // Every role, even none, may file for its own department; only the two administrator roles may
    // approve or file for others.
    const SignedInUser user{QStringLiteral("李四"), role, kDepartment};
    QCOMPARE(booking::MayApprove(user), approves);
    QVERIFY(booking::MayFileFor(user, kDepartment));
    QCOMPARE(booking::MayFileFor(user, QStringLiteral("财务科")), filesForOthers);
  }
};

QTEST_GUILESS_MAIN(RequisitionsTest)
#include "test_requisitions.moc"
