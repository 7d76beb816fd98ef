// The 物品领用单: printed from the stock-out window for the rows its last
// save stored, and from the selected detail rows of the stock-out query;
// read back from the PDF the print path makes.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "movements/StockOutWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "tests/registration_helpers.h"
#include "tests/support/PdfText.h"
#include "ui/Combo.h"
#include "ui/GridMenu.h"
#include "ui/GridPrint.h"
#include "ui/IssueSlip.h"

using testing_support::TestSession;

using namespace registration_tests;
using testing_support::Book;
using testing_support::Click;
using testing_support::PdfText;
using testing_support::Type;

namespace {

// Takes the jobs that would go to the printer and prints them to PDF text.
class Printed {
 public:
  Printed() {
    ui::SetPrintHandler([this](const ui::PrintJob& job, ui::PrintMode mode) {
      ++jobs_;
      mode_ = mode;
      const QString path = dir_.filePath(QStringLiteral("slip%1.pdf").arg(jobs_));
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) text_ = PdfText(path);
    });
  }
  ~Printed() { ui::SetPrintHandler(nullptr); }
  int Jobs() const { return jobs_; }
  ui::PrintMode Mode() const { return mode_; }
  const QString& Text() const { return text_; }

 private:
  QTemporaryDir dir_;
  int jobs_ = 0;
  ui::PrintMode mode_ = ui::PrintMode::Print;
  QString text_;
};

void AddRow(StockOutWindow& w, const QString& code, const QString& quantity) {
  Pick(&w, code);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Click(&w, QStringLiteral("按钮添加"));
}

QAction* SlipEntry(ui::Grid* grid) {
  for (QAction* action : ui::MenuOf(grid)->Entries())
    if (action->text() == QStringLiteral("打印领用单…")) return action;
  return nullptr;
}

}  // namespace

class IssueSlipTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  void slipOfTheRowsJustStored() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 10, 25);
    Stock(book, QStringLiteral("0201"), 1, 6);
    Opened<StockOutWindow> opened;
    StockOutWindow& w = opened.window;
    QCOMPARE(w.按钮打印领用单->text(), QStringLiteral("打印领用单"));
    QCOMPARE(w.按钮打印领用单->parentWidget(), w.分组框4);
    for (QWidget* other : {w.按钮添加, w.按钮修改, w.按钮删除, w.按钮保存, w.按钮退出})
      QVERIFY(!w.按钮打印领用单->geometry().intersects(other->geometry()));
    QVERIFY(!w.按钮打印领用单->isEnabled());

    ui::SelectComboItemByText(w.组合框领用部门, QStringLiteral("后勤'保障部"));
    ui::SelectComboItemByText(w.组合框领取人, QStringLiteral("李四"));
    w.日期框出库->setDateTime(QDateTime(QDate(2025, 3, 8), QTime(9, 15)));
    AddRow(w, QStringLiteral("0102"), QStringLiteral("4"));
    AddRow(w, QStringLiteral("0201"), QStringLiteral("1"));
    {
      testing_support::Messages messages;
      messages.Answer(false);  // not confirmed: nothing stored, nothing to print
      messages.Answer(true);
      Click(&w, QStringLiteral("按钮保存"));
      QVERIFY(!w.按钮打印领用单->isEnabled());
      Click(&w, QStringLiteral("按钮保存"));
      // The save's own messages are its question alone, both times.
      QCOMPARE(messages.Texts().size(), 2);
    }
    QCOMPARE(w.高级表格领用流水->RowCount(), 1);
    QVERIFY(w.按钮打印领用单->isEnabled());

    // Rows added after the save are not on the slip.
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"));
    Printed printed;
    Click(&w, QStringLiteral("按钮打印领用单"));
    QCOMPARE(printed.Jobs(), 1);
    QCOMPARE(printed.Mode(), ui::PrintMode::Preview);
    const QString& text = printed.Text();
    QVERIFY2(text.contains("物品领用单"), qPrintable(text));
    QVERIFY(text.contains("领用日期：2025年3月8日"));
    QVERIFY(text.contains("领用部门：后勤'保障部"));
    QVERIFY(text.contains("领用人员：李四"));
    QVERIFY(text.contains(QRegularExpression("1 +0102 +复印纸 +A4 +包 +4")));
    QVERIFY(text.contains(QRegularExpression("2 +0201 +洗手液 +500ml +瓶 +1")));
    QVERIFY(!text.contains(QRegularExpression(" 3 +0102")));
    QVERIFY(text.contains(QRegularExpression("合计 +5")));
    QVERIFY(text.contains("发放人（签字）"));
    QVERIFY(text.contains("领用人（签字）"));

    // A save whose every row is refused leaves nothing to print.
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"));
    testing_support::Messages messages;
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮保存"));
    QCOMPARE(w.高级表格领用流水->RowCount(), 2);
    QVERIFY(!w.按钮打印领用单->isEnabled());
  }

  void oneSlipPerDayDepartmentAndPerson() {
    const QList<QStringList> rows = {
        {"2025年3月8日9时", "0102", "文具", "复印纸", "A4", "包", "4", "办公室", "张三"},
        {"2025年3月8日15时", "0103", "文具", "签字笔", "0.5mm", "支", "2", "办公室", "张三"},
        {"2025年3月8日", "0201", "清洁用品", "洗手液", "500ml", "瓶", "1", "后勤部", "张三"},
        {"2025年3月9日", "0102", "文具", "复印纸", "A4", "包", "1", "办公室", "张三"}};
    QTemporaryDir dir;
    QCOMPARE(ui::WritePdf(dir.filePath("s.pdf"), IssueSlipJob(rows)), ui::ExportResult::Written);
    const QStringList pages = PdfText(dir.filePath("s.pdf")).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].contains(QRegularExpression("领用日期：2025年3月8日 +领用部门：办公室")),
             qPrintable(pages[0]));
    QVERIFY(pages[0].contains("签字笔") && pages[0].contains(QRegularExpression("合计 +6")));
    QVERIFY(pages[1].contains("后勤部") && pages[1].contains("洗手液") && !pages[1].contains("复印纸"));
    QVERIFY(pages[2].contains("2025年3月9日") && pages[2].contains(QRegularExpression("合计 +1")));
  }

  void slipOfSelectedQueryRows() {
    Book book;
    FillBook(book);
    for (const auto& [when, code, quantity, person] : {std::tuple{"2025-03-01 00:00:00", "0102", 3, "张三"},
                                                       std::tuple{"2025-03-02 00:00:00", "0103", 5, "张三"},
                                                       std::tuple{"2025-03-02 00:00:00", "0201", 7, "张三"}})
      book.Exec(
          QStringLiteral(
              "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,'办公室',?)"),
          {QString::fromUtf8(when), QString::fromUtf8(code), quantity, QString::fromUtf8(person)});
    Opened<StockOutQueryWindow> opened;
    StockOutQueryWindow& w = opened.window;
    Click(&w, QStringLiteral("按钮查询"));
    ui::Grid* grid = w.高级表格出库;
    QCOMPARE(grid->RowCount(), 4);
    QAction* entry = SlipEntry(grid);
    QVERIFY(entry);
    std::unique_ptr<QMenu> menu(ui::MenuOf(grid)->Build(grid));
    QVERIFY(menu->actions().contains(entry));
    QVERIFY(!entry->isEnabled());  // nothing selected
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(grid->model()->index(2, 1)).center());
    menu.reset(ui::MenuOf(grid)->Build(grid));
    QVERIFY(entry->isEnabled());
    Printed printed;
    entry->trigger();
    QCOMPARE(printed.Jobs(), 1);
    QVERIFY2(printed.Text().contains("领用日期：2025年3月2日"), qPrintable(printed.Text()));
    QVERIFY(printed.Text().contains(QRegularExpression("0103 +签字笔 +0.5mm +支 +5")));
    QVERIFY(printed.Text().contains(QRegularExpression("0201 +洗手液 +500ml +瓶 +7")));
    QVERIFY(!printed.Text().contains("复印纸"));
    // The summary layout has no slip.
    Click(&w, QStringLiteral("单选框汇总"));
    menu.reset(ui::MenuOf(grid)->Build(grid));
    QVERIFY(!menu->actions().contains(entry));
  }
};

QTEST_MAIN(IssueSlipTest)
#include "test_issue_slip.moc"
