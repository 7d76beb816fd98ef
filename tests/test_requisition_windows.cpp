// The requisition windows as a clerk and a keeper use them: a request typed
// and scanned with the stock-out window's keys, approved in part, issued in
// two goes with its 领用单, a short row told as the stock-out window tells
// it; the current stock beside what is promised; the slip's request lines.
#include <QTest>

#include "booking/Requisitions.h"
#include "movements/RequisitionApprovalWindow.h"
#include "movements/RequisitionIssueWindow.h"
#include "movements/RequisitionWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/RequisitionQueryWindow.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "ui/GridMenu.h"
#include "ui/GridPrint.h"
#include "ui/IssueSlip.h"
#include "ui/Look.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Db;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

// Every user signed in by these tests carries this department, so an operator's department box has
// only it to show.
const QString kDepartment = QStringLiteral("后勤科");

// Paper 50 and toner 5 on hand; two departments.
void Fill(Book& book) {
  // Two departments, so that showing one name in an operator's department box is a real narrowing
  // of the choice.
  book.Exec("insert into 所属单位(内容) values ('后勤科'),('财务科')");
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
      "('0101','办公','复印纸','A4','包'),('0102','办公','墨粉','黑色','盒')");
  // Stock rows hold a quantity and an amount: paper 50 costing 100, toner 5 costing 500.
  book.Exec("insert into 库存记录(物品编码,数量,金额) values ('0101',50,100),('0102',5,500)");
}

void SignIn(const QString& name, const QString& role) {
  // Signs the shared test session in, the same session each window below is built on.
  TestSession().SignIn({name, role, kDepartment});
}

// The filer passed to the booking layer: an operator of this test's department.
booking::Acting Operator() {
  return {{QStringLiteral("李四"), kOperatorRole, kDepartment}, QStringLiteral("测试")};
}
// An administrator from another department, which the booking layer accepts for approving and
// issuing.
booking::Acting Keeper() {
  return {{QStringLiteral("admin"), kAdministratorRole, QStringLiteral("办公室")}, QStringLiteral("测试")};
}

qint64 Filed() {
  // Files 20 paper and 2 toner straight through the booking layer, not a window. In a fresh book
  // it is the first request, shown as SQ000001.
  return booking::FileRequest(
             Db(), {kDepartment, "李四", QDate(2026, 3, 10), "办公", {{"0101", 20}, {"0102", 2}}}, Operator())
      .number;
}

QString StateOf(Book& book, qint64 number) {
  return book.Value("select 状态 from 领用申请 where 编号=?", {number});
}

// Takes the jobs that would go to the printer and reads their PDF text.
class Printed {
 public:
  Printed() {
    // The handler captures this, so the destructor must clear it before the object goes. text_
    // stays empty when the PDF is not written.
    ui::SetPrintHandler([this](const ui::PrintJob& job, ui::PrintMode) {
      const QString path = dir_.filePath(QStringLiteral("slip.pdf"));
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) text_ = testing_support::PdfText(path);
    });
  }
  ~Printed() { ui::SetPrintHandler(nullptr); }
  const QString& Text() const { return text_; }

 private:
  // Holds the PDF only while the object lives; each new print overwrites the same file and text.
  QTemporaryDir dir_;
  QString text_;
};

}  // namespace

class RequisitionWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Signs the session out after each test so the next test signs in afresh.
  void cleanup() { testing_support::ClearSession(); }

  // Typed and scanned as in the stock-out window, with its keys: Ctrl+Enter
  // adds a row, Ctrl+S files; each row shows the stock and what is promised.
  void anOperatorFilesForTheirDepartment() {
    Book book;
    Fill(book);
    // A request approved for 15 paper and 2 toner before the window opens, so the new rows show
    // those as promised: paper 12 asked beside 50 on hand and 15 promised.
    const qint64 other = Filed();
    QCOMPARE(
        int(booking::ApproveRequest(Db(), other, {{1, 15, "先发一部分"}, {2, 2, {}}}, {}, Keeper()).refusal),
        int(booking::RequestRefusal::None));
    SignIn(QStringLiteral("李四"), kOperatorRole);
    RequisitionWindow w(TestSession());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // An operator's department box holds only their own department and cannot be changed.
    QCOMPARE(w.组合框部门->count(), 1);
    QCOMPARE(w.组合框部门->currentText(), kDepartment);
    QVERIFY(!w.组合框部门->isEnabled());
    QCOMPARE(w.组合框申请人->currentText(), QStringLiteral("李四"));
    QCOMPARE(w.focusWidget(), w.编辑框编码);
    // Each item: code typed, plain Return as a scanner sends it, quantity, then Ctrl+Return to add
    // the row.
    for (const auto& [code, quantity] : {std::pair{"0101", "12"}, {"0102", "1"}}) {
      QTest::keyClicks(w.编辑框编码, QString::fromLatin1(code));
      QTest::keyClick(w.编辑框编码, Qt::Key_Return);  // a scanner ends the code so; it adds nothing
      QTest::keyClicks(w.编辑框数量, QString::fromLatin1(quantity));
      QTest::keyClick(w.编辑框数量, Qt::Key_Return, Qt::ControlModifier);
    }
    // Row 0 is not an item row, so two added items make a count of 3.
    QCOMPARE(w.高级表格申请->RowCount(), 3);
    QCOMPARE(RowTexts(w.高级表格申请, 1),
             QStringList({"1", "0101", "办公", "复印纸", "A4", "包", "12", "50", "15"}));
    QCOMPARE(RowTexts(w.高级表格申请, 2),
             QStringList({"2", "0102", "办公", "墨粉", "黑色", "盒", "1", "5", "2"}));
    w.编辑框用途->setText(QStringLiteral("四月份"));
    Messages messages;
    // Answers yes to the confirmation that Ctrl+S raises.
    messages.Answer(true);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("确定提交这份领用申请吗？")});
    // The earlier request took number 1, so this one is SQ000002.
    QCOMPARE(w.标签保存结果->text(), QStringLiteral("已提交申请 SQ000002，等待审批。"));
    // After filing, the entry grid keeps only row 0, ready for the next request.
    QCOMPARE(w.高级表格申请->RowCount(), 1);
    QCOMPARE(StateOf(book, 2), store::kRequestPending);
    QCOMPARE(book.Value("select 录入人员||'/'||申请人||'/'||部门||'/'||用途 from 领用申请 where 编号=2"),
             QStringLiteral("李四/李四/后勤科/四月份"));
    // The department's list holds both, newest first, the new one chosen with its rows.
    QCOMPARE(w.高级表格申请单->RowCount(), 3);
    // Newest first, so row 1 is the request just filed.
    QCOMPARE(w.高级表格申请单->Text(1, 0), QStringLiteral("SQ000002"));
    QCOMPARE(w.高级表格明细->RowCount(), 3);
    // Row 1 of the history grid is its filing.
    QCOMPARE(w.高级表格记录->Text(1, 2), QStringLiteral("领用申请"));
    // The request is still pending and belongs to the signed-in operator, so it may be taken back.
    QVERIFY(w.按钮撤销->isEnabled());
  }

  // The requester takes a pending request back from the department's list.
  void theRequesterCancelsFromTheList() {
    Book book;
    Fill(book);
    const qint64 number = Filed();
    SignIn(QStringLiteral("李四"), kOperatorRole);
    RequisitionWindow w(TestSession());
    // Tab 1 holds the department's list; row 1 is its only request.
    w.选项卡->setCurrentIndex(1);
    w.高级表格申请单->SetCursorRow(1);
    Messages messages;
    messages.Answer(true);
    w.按钮撤销->click();
    // The confirmation names the request by its SQ number.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("确定撤销申请 SQ000001 吗？")});
    QCOMPARE(StateOf(book, number), store::kRequestCancelled);
    // Column 6 of the list shows the state, refreshed without reopening the window.
    QCOMPARE(w.高级表格申请单->Text(1, 6), store::kRequestCancelled);
    QCOMPARE(w.高级表格记录->Text(2, 2), QStringLiteral("领用撤销"));
    // A cancelled request is no longer pending, so it cannot be cancelled again.
    QVERIFY(!w.按钮撤销->isEnabled());
  }

  // Approved in part, issued in two goes, the slip printed with the request.
  void approvedInPartAndIssuedTwice() {
    Book book;
    Fill(book);
    const qint64 number = Filed();
    SignIn(QStringLiteral("admin"), kAdministratorRole);
    {
      RequisitionApprovalWindow w(TestSession());
      // Row 0 plus the one pending request.
      QCOMPARE(w.高级表格待审批->RowCount(), 2);
      QCOMPARE(w.高级表格明细->RowCount(), 3);
      // Column 9, the approved quantity, starts at the asked 20; column 10, the reason, starts
      // empty.
      QCOMPARE(RowTexts(w.高级表格明细, 1),
               QStringList({"1", "0101", "复印纸", "A4", "包", "20", "50", "0", "50", "20", ""}));
      w.高级表格明细->SetText(1, 9, QStringLiteral("15"));
      // The line-reason box writes into the cursor row, so the cursor must be on row 1 before
      // typing.
      w.高级表格明细->SetCursorRow(1);
      w.编辑框行原因->setText(QStringLiteral("先发一部分"));
      QCOMPARE(w.高级表格明细->Text(1, 10), QStringLiteral("先发一部分"));
      Messages messages;
      messages.Answer(true);
      Click(&w, QStringLiteral("按钮批准"));
      // 15 approved of 20 asked makes this a partial approval.
      QCOMPARE(w.标签结果->text(), QStringLiteral("申请 SQ000001：部分批准。"));
      // The approved request has left the pending list.
      QCOMPARE(w.高级表格待审批->RowCount(), 1);
    }
    QCOMPARE(StateOf(book, number), store::kRequestPartlyApproved);
    {
      CurrentStockWindow stock(TestSession());
      stock.编辑框1->setText(QStringLiteral("0101"));
      Click(&stock, QStringLiteral("按钮3"));
      // From column 7: 50 on hand, 15 promised, 50 − 15 = 35 free, and the amount of 100 from
      // Fill.
      QCOMPARE(RowTexts(stock.高级表格物品清单, 1).mid(7), QStringList({"50", "15", "35", "100"}));
    }
    QString slip;
    // Opens a fresh issue window for each go, since the rows to issue change between goes. Only
    // the first row's quantity is set; any other row keeps the quantity the window fills in.
    const auto issue = [&](qint64 first, const QString& state, const QString& report) {
      RequisitionIssueWindow w(TestSession());
      QCOMPARE(w.高级表格待发放->RowCount(), 2);
      QCOMPARE(w.组合框领取人->currentText(), QStringLiteral("李四"));
      // Column 8 is the quantity to issue now.
      w.高级表格发放->SetText(1, 8, QString::number(first));
      Messages messages;
      messages.Answer(true);
      Click(&w, QStringLiteral("按钮保存"));
      QCOMPARE(StateOf(book, number), state);
      QCOMPARE(w.标签保存结果->text(), report);
      // The slip can be printed only once something has been issued.
      QVERIFY(w.按钮打印领用单->isEnabled());
      Printed printed;
      Click(&w, QStringLiteral("按钮打印领用单"));
      // Only the last go's slip text is kept.
      slip = printed.Text();
    };
    // Paper 10 of the approved 15, plus toner at its filled-in 2: two rows, and 5 paper still to
    // issue.
    issue(10, store::kRequestPartlyIssued, "申请 SQ000001 已发放 2 行，状态：部分发放。");
    for (const char* words :
         {"物品领用单", "申请号：SQ000001", "申请人：李四", "审批人：admin", "领用部门：后勤科"})
      QVERIFY2(slip.contains(QString::fromUtf8(words)), qPrintable(slip));
    // The slip's table row: serial 1, the item, and the 10 issued, with any spacing between
    // columns.
    QVERIFY2(slip.contains(QRegularExpression(QStringLiteral("1 +0101 +复印纸 +A4 +包 +10"))),
             qPrintable(slip));
    // What is left of the first row, filled in at once.
    issue(5, store::kRequestIssued, "申请 SQ000001 已发放 1 行，状态：已发放。");
    // Paper 10, toner 2, then paper 5: three stock-outs, each tied to the request.
    QCOMPARE(book.Value("select count(*) from 出库记录 where 申请编号=?", {number}), QStringLiteral("3"));
    // 50 − 10 − 5 = 35.
    QCOMPARE(book.Value("select 数量 from 库存记录 where 物品编码='0101'"), QStringLiteral("35"));
    RequisitionIssueWindow after(TestSession());
    // Nothing is left to issue, so the queue shows row 0 alone.
    QCOMPARE(after.高级表格待发放->RowCount(), 1);
  }

  // A row the stock does not cover is told by its code and stays to issue.
  void aShortRowIsTold() {
    Book book;
    Fill(book);
    const qint64 number = Filed();
    // Approved in full, so both rows are due for issue.
    QCOMPARE(int(booking::ApproveRequest(Db(), number, {{1, 20, {}}, {2, 2, {}}}, {}, Keeper()).refusal),
             int(booking::RequestRefusal::None));
    // Only 1 toner is left against the 2 approved.
    book.Exec("update 库存记录 set 数量=1,金额=100 where 物品编码='0102'");
    SignIn(QStringLiteral("admin"), kAdministratorRole);
    RequisitionIssueWindow w(TestSession());
    Messages messages;
    messages.Answer(true);
    // Saves with the quantities the window fills in: paper 20 and toner 2.
    Click(&w, QStringLiteral("按钮保存"));
    // The first message is the save confirmation; the one after it reports the short row.
    QCOMPARE(messages.Texts().mid(1),
             QStringList{QStringLiteral("编号为0102的物品，库存数量不足，这一行没有发放。")});
    QCOMPARE(
        w.标签保存结果->text(),
        QStringLiteral(
            "申请 SQ000001 已发放 1 行，状态：部分发放；第 2 行未发放：0102 库存不足（需要 2，库存 1）。"));
    // The paper row is issued and gone, so the short toner row is now row 1, still with 2 to issue
    // and 1 in stock.
    QCOMPARE(RowTexts(w.高级表格发放, 1),
             QStringList({"2", "0102", "墨粉", "黑色", "盒", "2", "0", "1", "2"}));
  }

  // An operator sees the approval and the issue but cannot act in them.
  void anOperatorCannotApproveOrIssue_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("approval") << "approval";
    QTest::newRow("issue") << "issue";
  }
  void anOperatorCannotApproveOrIssue() {
    QFETCH(QString, window);
    Book book;
    Fill(book);
    const qint64 number = Filed();
    // Only an approved request appears in the issue window, so the keeper approves it first.
    if (window == "issue")
      QCOMPARE(int(booking::ApproveRequest(Db(), number, {{1, 20, {}}, {2, 2, {}}}, {}, Keeper()).refusal),
               int(booking::RequestRefusal::None));
    SignIn(QStringLiteral("李四"), kOperatorRole);
    const QString told = QStringLiteral("对不起，只有管理员才能审批和发放领用申请。");
    if (window == "approval") {
      RequisitionApprovalWindow w(TestSession());
      QCOMPARE(w.高级表格待审批->RowCount(), 2);
      // The approval list still shows the pending request; all three acting buttons stay disabled.
      QVERIFY(!w.按钮批准->isEnabled() && !w.按钮驳回->isEnabled() && !w.按钮全部照批->isEnabled());
      QCOMPARE(w.标签结果->text(), told);
    } else {
      RequisitionIssueWindow w(TestSession());
      // Row 0 and the approved request's two lines are shown, but none can be saved.
      QCOMPARE(w.高级表格发放->RowCount(), 3);
      QVERIFY(!w.按钮保存->isEnabled());
      QCOMPARE(w.标签保存结果->text(), told);
    }
  }

  // The listing of requests by state, department and period.
  void theListingFilters_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("requests");
    // One listing row per request line: request 1 has two lines, request 2 has one.
    QTest::newRow("everything") << ""
                                << "" << QStringList{"SQ000001", "SQ000001", "SQ000002"};
    QTest::newRow("pending") << "待审批"
                             << "" << QStringList{"SQ000002"};
    QTest::newRow("a department") << ""
                                  << "财务科" << QStringList{"SQ000002"};
    QTest::newRow("nothing") << "已发放"
                             << "" << QStringList{};
  }
  void theListingFilters() {
    QFETCH(QString, state);
    QFETCH(QString, department);
    QFETCH(QStringList, requests);
    Book book;
    Fill(book);
    // Request 1 is rejected, and request 2 is filed for the other department with one line, so
    // each filter keeps a different set.
    const qint64 number = Filed();
    QCOMPARE(int(booking::RejectRequest(Db(), number, QStringLiteral("预算不足"), Keeper()).refusal),
             int(booking::RequestRefusal::None));
    booking::FileRequest(Db(), {"财务科", "赵六", {}, {}, {{"0101", 3}}}, Keeper());
    RequisitionQueryWindow w(TestSession());
    // A period wide enough to take in every request.
    w.日期框始->setDate(QDate(2000, 1, 1));
    w.日期框终->setDate(QDate::currentDate());
    // A filter applies only while its tick box is checked.
    w.选择框状态->setChecked(!state.isEmpty());
    if (!state.isEmpty()) w.组合框状态->setCurrentText(state);
    w.选择框部门->setChecked(!department.isEmpty());
    if (!department.isEmpty()) w.组合框部门->setCurrentText(department);
    Click(&w, QStringLiteral("按钮查询"));
    QStringList listed;
    // Starts at row 1, skipping row 0, and collects the request number of each line.
    for (int row = 1; row < w.高级表格申请->RowCount(); ++row) listed << w.高级表格申请->Text(row, 0);
    QCOMPARE(listed, requests);
    // A period before any request lists none.
    w.日期框终->setDate(QDate(2000, 1, 2));
    Click(&w, QStringLiteral("按钮查询"));
    // Only row 0 remains.
    QCOMPARE(w.高级表格申请->RowCount(), 1);
  }

  // Both listings print (and so export) as every listing does: title, filters, rows and totals.
  void theListingsPrint_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("requests") << "requests"
                              << QStringList{"领用申请查询", "状态 部分批准", "SQ000001", "复印纸", "合计"};
    QTest::newRow("promised") << "promised" << QStringList{"已批未发汇总", "0101", "复印纸", "15", "35"};
  }
  void theListingsPrint() {
    QFETCH(QString, listing);
    QFETCH(QStringList, words);
    Book book;
    Fill(book);
    const qint64 number = Filed();
    // Approved in part, so the requests listing has a partly approved request to show, and the
    // promised listing shows 15 paper promised and 35 free.
    QCOMPARE(
        int(booking::ApproveRequest(Db(), number, {{1, 15, "先发一部分"}, {2, 2, {}}}, {}, Keeper()).refusal),
        int(booking::RequestRefusal::None));
    // Owns whichever window is built, so it is destroyed after the print.
    std::unique_ptr<QDialog> window;
    ui::Grid* grid = nullptr;
    if (listing == "requests") {
      auto* w = new RequisitionQueryWindow(TestSession());
      w->选择框状态->setChecked(true);
      w->组合框状态->setCurrentText(store::kRequestPartlyApproved);
      Click(w, QStringLiteral("按钮查询"));
      window.reset(w);
      grid = w->高级表格申请;
    } else {
      auto* w = new PromisedStockWindow(TestSession());
      window.reset(w);
      grid = w->高级表格汇总;
    }
    QAction* print = nullptr;
    // The print entry is found by its text in the grid's menu.
    for (QAction* action : ui::MenuOf(grid)->Entries())
      if (action->text() == QStringLiteral("打印…")) print = action;
    QVERIFY(print);
    Printed printed;
    // The Printed handler catches the job and reads its PDF text.
    print->trigger();
    for (const QString& word : words) QVERIFY2(printed.Text().contains(word), qPrintable(printed.Text()));
  }

  // The slip prints the request's number, requester and approver under its
  // heading; an issue without a request prints none of it.
  void theSlipNamesTheRequest_data() {
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("words");
    // The three extra fields come after the ten fields of a plain issue row.
    QTest::newRow("against a request") << QStringList{"SQ000012", "李四", "王五"}
                                       << QStringList{"申请号：SQ000012", "申请人：李四", "审批人：王五"};
    QTest::newRow("a plain issue") << QStringList{} << QStringList{};
  }
  void theSlipNamesTheRequest() {
    QFETCH(QStringList, request);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.pdf"));
    // Ten fields for a plain issue, followed by the request number, requester and approver when
    // there is a request.
    const QStringList row =
        QStringList{"2026年3月8日", "0101", "办公", "复印纸", "A4", "包", "10", "后勤科", "李四", "31"} +
        request;
    QCOMPARE(ui::WritePdf(path, IssueSlipJob({row}, {})), ui::ExportResult::Written);
    const QString text = testing_support::PdfText(path);
    QStringList lines;
    // Blank lines are dropped and runs of spaces collapsed, so lines are compared word for word.
    for (const QString& line : text.split(u'\n'))
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    // Guards the indexing below up to lines[3].
    QVERIFY2(lines.size() > 3, qPrintable(text));
    QVERIFY2(lines[1].startsWith(QStringLiteral("领用日期：2026年3月8日")), qPrintable(text));
    if (words.isEmpty()) {
      QVERIFY2(!text.contains(QStringLiteral("申请号")), qPrintable(text));
      QVERIFY2(lines[2].startsWith(QStringLiteral("序号")), qPrintable(text));
    } else {
      // With a request, the line after the date holds the three labelled fields, separated by
      // single spaces.
      QCOMPARE(lines[2], words.join(QLatin1Char(' ')));
      QVERIFY2(lines[3].startsWith(QStringLiteral("序号")), qPrintable(text));
    }
  }
};

QTEST_MAIN(RequisitionWindowsTest)
#include "test_requisition_windows.moc"
