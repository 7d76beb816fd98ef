// The month-end windows as a clerk uses them: 月末结账 shows the month to
// close with its totals, closes it after asking, refuses an operator, and
// reopens only with a reason; 月结报表 lists a month by category with
// subtotals and the grand total.
#include <QTest>

#include "movements/MonthCloseWindow.h"
#include "queries/MonthReportWindow.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

// Two items of one category in March 2026, one of another; all months since
// are open. By hand:
//   0101 in 10 at 1.5 = 15, out 4 at 1.5 = 6          closing 6 worth 9
//   0102 in 5 at 2 = 10, sold 1 at 2 (for 3)           closing 4 worth 8
//   0201 in 2 at 25 = 50                                closing 2 worth 50
void Fill(Book& book) {
  book.Exec("insert into 物品类别(内容) values ('文具'),('纸品')");
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('0101','文具','铅笔','HB','支'),"
      "('0102','文具','圆珠笔','蓝','支'),('0201','纸品','复印纸','A4','包')");
  book.Exec(
      "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
      "('2026-03-02 09:00:00','甲','0101',1.5,10,'张三'),('2026-03-03 09:00:00','甲','0102',2,5,'张三'),"
      "('2026-03-04 09:00:00','乙','0201',25,2,'李四')");
  book.Exec(
      "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本) values "
      "('2026-03-05 09:00:00','0101',4,'办公室','张三',1.5)");
  book.Exec(
      "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
      "('2026-03-08 09:00:00','0102',1,2,3,'甲')");
  book.Exec("insert into 库存记录(物品编码,数量,金额) values ('0101',6,9),('0102',4,8),('0201',2,50)");
}

void SignInAs(const QString& role) {
  testing_support::ClearSession();
  TestSession().SignIn({QStringLiteral("admin"), role, QStringLiteral("办公室")});
}

}  // namespace

class MonthWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }

  void closeShowsTheMonthAndClosesIt() {
    Book book;
    Fill(book);
    SignInAs(kSuperAdministratorRole);
    Messages messages;
    MonthCloseWindow w(TestSession());
    QCOMPARE(w.标签月份->text(), QStringLiteral("本次结账月份：2026年3月"));
    QCOMPARE(RowTexts(w.高级表格数字, 1), QStringList({"期初", "0", "0.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 2), QStringList({"入库", "17", "75.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 3), QStringList({"退货", "0", "0.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 4), QStringList({"出库", "4", "6.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 5), QStringList({"退库", "0", "0.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 6), QStringList({"销售", "1", "2.00"}));
    QCOMPARE(RowTexts(w.高级表格数字, 7), QStringList({"期末", "12", "67.00"}));
    // Asked first; No closes nothing.
    messages.Answer(false);
    Click(&w, QStringLiteral("按钮结账"));
    QCOMPARE(book.Count(QStringLiteral("已结账月份")), 0);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮结账"));
    QCOMPARE(w.标签结果->text(), QStringLiteral("2026年3月 已结账。"));
    QCOMPARE(book.Value(QStringLiteral("select 月份 from 已结账月份")), QStringLiteral("2026-03"));
    QCOMPARE(w.标签已结账->text(), QStringLiteral("已结账至 2026年3月。"));
    QCOMPARE(w.标签月份->text(), QStringLiteral("本次结账月份：2026年4月"));
    QVERIFY(messages.Unexpected().isEmpty());
  }

  void reopenNeedsAReasonAndTheRole() {
    Book book;
    Fill(book);
    SignInAs(kSuperAdministratorRole);
    Messages messages;
    MonthCloseWindow w(TestSession());
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮结账"));
    QCOMPARE(book.Count(QStringLiteral("已结账月份")), 1);
    Click(&w, QStringLiteral("按钮反结账"));
    QCOMPARE(messages.LastText(), QStringLiteral("请填写反结账原因。"));
    QCOMPARE(book.Count(QStringLiteral("已结账月份")), 1);
    w.编辑框原因->setText(QStringLiteral("三月的领用漏记"));
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮反结账"));
    QCOMPARE(book.Count(QStringLiteral("已结账月份")), 0);
    QCOMPARE(w.标签结果->text(), QStringLiteral("2026年3月 已反结账，可以再登记该月。"));
    // An operator's close is refused by the booking layer, after the question.
    SignInAs(kOperatorRole);
    MonthCloseWindow other(TestSession());
    messages.Answer(true);
    Click(&other, QStringLiteral("按钮结账"));
    QCOMPARE(book.Count(QStringLiteral("已结账月份")), 0);
    QVERIFY(!other.标签结果->text().isEmpty());
    QVERIFY(messages.Unexpected().isEmpty());
  }

  void reportListsTheMonthByCategory() {
    Book book;
    Fill(book);
    SignInAs(kSuperAdministratorRole);
    Messages messages;
    MonthReportWindow w(TestSession());
    const int march = w.组合框月份->findData(QDate(2026, 3, 1));
    QVERIFY(march >= 0);
    w.组合框月份->setCurrentIndex(march);
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(w.高级表格月结->RowCount(), 6);  // header, 2 items and a subtotal, 1 item and a subtotal
    QCOMPARE(RowTexts(w.高级表格月结, 1),
             QStringList({"文具", "0101", "铅笔", "HB", "支",   "0", "0.00", "10", "15.00", "0", "0.00", "4",
                          "6.00", "0",    "0.00", "0",  "0.00", "0", "0.00", "6",  "9.00"}));
    QCOMPARE(RowTexts(w.高级表格月结, 3),
             QStringList({"文具", "小计", "",  "",     "",  "0",    "0.00", "15",   "25.00", "0",    "0.00",
                          "4",    "6.00", "0", "0.00", "1", "2.00", "0",    "0.00", "10",    "17.00"}));
    // 支 and 包: the grand total gives values only.
    QCOMPARE(RowTexts(w.高级表格合计, 0),
             QStringList({"合计", "",     "", "",     "", "",     "0.00", "",     "75.00", "",     "0.00",
                          "",     "6.00", "", "0.00", "", "2.00", "",     "0.00", "",      "67.00"}));
    QVERIFY(messages.All().isEmpty());
  }
};

QTEST_MAIN(MonthWindowsTest)
#include "test_month_windows.moc"
