// The 物品领用单: printed from the stock-out window for the rows its last
// save stored, and from the selected detail rows of the stock-out query;
// read back from the PDF the print path makes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "movements/StockOutWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "store/book/Settings.h"
#include "tests/registration_helpers.h"
#include "tests/support/PdfText.h"
#include "ui/Combo.h"
#include "ui/GridMenu.h"
#include "ui/GridPrint.h"
#include "ui/IssueSlip.h"
#include "ui/Look.h"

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
  // Installs itself as the print handler for as long as it lives. The handler captures this, so
  // the object must not move or die while prints can still arrive.
  Printed() {
    ui::SetPrintHandler([this](const ui::PrintJob& job, ui::PrintMode mode) {
      ++jobs_;
      mode_ = mode;
      // Each job gets its own numbered file (slip1.pdf, slip2.pdf, …), so a second print never
      // reads back the first one's PDF.
      const QString path = dir_.filePath(QStringLiteral("slip%1.pdf").arg(jobs_));
      // The text is replaced only when the PDF was written. After a failed write, Text() still
      // holds the previous job's text.
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) text_ = PdfText(path);
    });
  }
  // Unhooks the handler, so a print after this object is gone does not call into its captured
  // this.
  ~Printed() { ui::SetPrintHandler(nullptr); }
  int Jobs() const { return jobs_; }
  ui::PrintMode Mode() const { return mode_; }
  const QString& Text() const { return text_; }

 private:
  QTemporaryDir dir_;
  int jobs_ = 0;
  // Mode of the most recent job; it stays Print until a job arrives.
  ui::PrintMode mode_ = ui::PrintMode::Print;
  QString text_;
};

// Adds one row through the window's own widgets in the order a user would: pick the item by code,
// type the quantity, then press the add button.
void AddRow(StockOutWindow& w, const QString& code, const QString& quantity) {
  Pick(&w, code);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Click(&w, QStringLiteral("按钮添加"));
}

// The slips of the rows as pdftotext reads them, one page per entry.
QStringList SlipPages(const QList<QStringList>& rows, const QString& organisation = {}) {
  // The directory and its PDF are removed when the function returns; only the extracted text
  // leaves it.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("s.pdf"));
  // A failed write gives an empty list, which the callers' page-count checks then report.
  if (ui::WritePdf(path, IssueSlipJob(rows, organisation)) != ui::ExportResult::Written) return {};
  // Pages come back split at form feeds. SkipEmptyParts drops the empty piece after the last one,
  // so one page gives a list of one.
  return PdfText(path).split(u'\f', Qt::SkipEmptyParts);
}

// The organisation's name in the settings for one test.
class Organisation {
 public:
  // Sets the name for the scope of a test and clears it back to empty on destruction, so later
  // tests print no organisation line.
  explicit Organisation(const QString& name) { store::SetOrganisationName(name); }
  ~Organisation() { store::SetOrganisationName({}); }
};

QString SlipNumber(const QString& number) {
  // Zero-pads to six digits, so "7" becomes "No. 000007". A wider number such as 1234567 is
  // printed whole, and text that is not a number converts to 0.
  return QStringLiteral("No. %1").arg(number.toLongLong(), 6, 10, QLatin1Char('0'));
}

QAction* SlipEntry(ui::Grid* grid) {
  // Finds the slip entry by its menu text; returns nullptr when the grid's menu has no such entry.
  for (QAction* action : ui::MenuOf(grid)->Entries())
    if (action->text() == QStringLiteral("打印领用单…")) return action;
  return nullptr;
}

}  // namespace

class IssueSlipTest : public QObject {
  Q_OBJECT
 private slots:
  // The program's own font: the one whose shaping once lost digits.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Cleared before every test, so a code remembered by one test's pick does not carry into the
  // next.
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  // Latin letters and digits beside ideographs read back as printed.
  void cellsReadBackAsShown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("unit");
    for (const testing_support::MixedText& text : testing_support::MixedTexts())
      QTest::newRow(text.tag) << text.name << text.model << text.unit;
    QTest::newRow("full-width and Latin mixed") << "文件夹（A4）"
                                                << "F-300型"
                                                << "个";
  }
  void cellsReadBackAsShown() {
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(QString, unit);
    const QStringList pages =
        SlipPages({{"2025年3月8日", "0105", "文具", name, model, unit, "12", "办公室", "张三"}});
    QCOMPARE(pages.size(), 1);
    // The printed line starts with the row's sequence number and leaves out the category, so the
    // expected order is 1, code, name, model, unit, quantity. Escaping makes characters such as
    // "(" or "." in the texts match literally.
    const QRegularExpression line(QStringLiteral("1 +0105 +%1 +%2 +%3 +12")
                                      .arg(QRegularExpression::escape(name),
                                           QRegularExpression::escape(model),
                                           QRegularExpression::escape(unit)));
    QVERIFY2(pages[0].contains(line), qPrintable(pages[0]));
  }

  // Quantities are summed only when they count one unit.
  void quantityTotal_data() {
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QString>("total");
    QTest::newRow("one unit") << QStringList{"支", "支", "支"} << QStringList{"12", "5", "3"} << "20";
    QTest::newRow("one row") << QStringList{"包"} << QStringList{"7"} << "7";
    QTest::newRow("mixed units") << QStringList{"支", "本", "包"} << QStringList{"12", "5", "3"} << "";
    // With no unit on any row the units still agree, so 2 + 3 = 5 is printed. One unit beside
    // blank ones counts as mixed, and the total is left blank.
    QTest::newRow("no unit on any row") << QStringList{"", ""} << QStringList{"2", "3"} << "5";
    QTest::newRow("a unit beside rows without") << QStringList{"支", ""} << QStringList{"2", "3"} << "";
    // Over several pages, the last row's unit differs from all before it.
    QStringList units(70, QStringLiteral("支")), quantities(70, QStringLiteral("1"));
    // Seventy rows of quantity 1 run over more than one page, and the total of 70 must sum rows
    // from every page, not only the last.
    QTest::newRow("one unit over pages") << units << quantities << "70";
    // Changing only the last row's unit must blank the total, so the unit check covers the rows on
    // every page.
    units.last() = QStringLiteral("盒");
    QTest::newRow("mixed on the last page") << units << quantities << "";
  }
  void quantityTotal() {
    QFETCH(QStringList, units);
    QFETCH(QStringList, quantities);
    QFETCH(QString, total);
    QList<QStringList> rows;
    for (qsizetype i = 0; i < units.size(); ++i)
      rows << QStringList{"2025年3月8日", "0103",        "文具",   "签字笔", "0.5mm",
                          units[i],       quantities[i], "办公室", "张三"};
    const QStringList pages = SlipPages(rows);
    QVERIFY(!pages.isEmpty());
    // The total line appears exactly once, and the match below looks for it on the last page.
    QCOMPARE(pages.filter(QStringLiteral("合计")).size(), 1);
    // \S* can match nothing, so a blank total captures an empty string instead of failing the
    // match.
    const QRegularExpressionMatch totals =
        QRegularExpression(QStringLiteral("^ *合计 *(\\S*) *$"), QRegularExpression::MultilineOption)
            .match(pages.last());
    QVERIFY2(totals.hasMatch(), qPrintable(pages.last()));
    QCOMPARE(totals.captured(1), total);
  }

  // The organisation's name above the title when there is one; the slip's
  // number, the smallest 编号 among its rows, beside the title.
  void headingCarriesOrganisationAndNumber_data() {
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("number");
    // Empty numbers and a blank organisation count as absent: there is no organisation line and no
    // "No." in the heading. A row numbered "0" also gives no number.
    QTest::newRow("neither") << "" << QStringList{"", ""} << "";
    QTest::newRow("blank organisation") << "  " << QStringList{"0"} << "";
    QTest::newRow("organisation and one row") << "市第一中学" << QStringList{"7"} << "No. 000007";
    QTest::newRow("smallest of the rows")
        << "市第一中学后勤处（A区）" << QStringList{"15", "12", "13"} << "No. 000012";
    QTest::newRow("wider than the padding") << "" << QStringList{"1234567"} << "No. 1234567";
  }
  void headingCarriesOrganisationAndNumber() {
    QFETCH(QString, organisation);
    QFETCH(QStringList, numbers);
    QFETCH(QString, number);
    QList<QStringList> rows;
    for (const QString& n : numbers)
      rows << QStringList{"2025年3月8日", "0102", "文具", "复印纸", "A4", "包", "1", "办公室", "张三", n};
    const QStringList pages = SlipPages(rows, organisation);
    QCOMPARE(pages.size(), 1);
    QStringList lines;
    for (const QString& line : pages[0].split(u'\n'))
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    QVERIFY(lines.size() > 2);
    // With no organisation the title is the first non-blank line; otherwise it comes second, under
    // the name.
    if (organisation.trimmed().isEmpty()) {
      QVERIFY2(lines[0].startsWith(QStringLiteral("物品领用单")), qPrintable(pages[0]));
    } else {
      QCOMPARE(lines[0], organisation);
      QVERIFY2(lines[1].startsWith(QStringLiteral("物品领用单")), qPrintable(pages[0]));
    }
    // The number must end the title's line ($ with MultilineOption), so "No. 000012" is not
    // matched as the front of a longer number.
    if (number.isEmpty())
      QVERIFY(!pages[0].contains(QStringLiteral("No.")));
    else
      QVERIFY2(pages[0].contains(QRegularExpression(QStringLiteral("物品领用单 +") + number + u'$',
                                                    QRegularExpression::MultilineOption)),
               qPrintable(pages[0]));
  }

  // A department too long for the line gives way to the person.
  void longDepartmentKeepsThePerson() {
    // Twelve repeats make sixty characters, more than the department field holds.
    const QString department = QStringLiteral("后勤保障部").repeated(12);
    const QStringList pages =
        SlipPages({{"2025年3月8日", "0102", "文具", "复印纸", "A4", "包", "1", department, "李四"}});
    QCOMPARE(pages.size(), 1);
    // The department is cut off with an ellipsis, while the person's label and name still follow
    // on the same line.
    QVERIFY2(pages[0].contains(
                 QRegularExpression(QStringLiteral("领用部门：(后勤保障部)+[^ ]*… +领用人员：李四"))),
             qPrintable(pages[0]));
    QVERIFY(!pages[0].contains(department));
  }

  void slipOfTheRowsJustStored() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 10, 25);
    Stock(book, QStringLiteral("0201"), 1, 6);
    Opened<StockOutWindow> opened;
    StockOutWindow& w = opened.window;
    // The button sits in the fourth group box, overlaps none of the other buttons, and starts
    // disabled because no save has stored rows yet.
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
      // Answers are used in order: the first save's confirmation is declined and the second is
      // accepted.
      testing_support::Messages messages;
      messages.Answer(false);  // not confirmed: nothing stored, nothing to print
      messages.Answer(true);
      Click(&w, QStringLiteral("按钮保存"));
      QVERIFY(!w.按钮打印领用单->isEnabled());
      Click(&w, QStringLiteral("按钮保存"));
      // The save's own messages are its question alone, both times.
      QCOMPARE(messages.Texts().size(), 2);
    }
    // After the accepted save the list drops back to a row count of 1, and the button is enabled
    // for the rows just stored.
    QCOMPARE(w.高级表格领用流水->RowCount(), 1);
    QVERIFY(w.按钮打印领用单->isEnabled());

    // Rows added after the save are not on the slip.
    AddRow(w, QStringLiteral("0102"), QStringLiteral("2"));
    const Organisation organisation(QStringLiteral("市第一中学"));
    Printed printed;
    Click(&w, QStringLiteral("按钮打印领用单"));
    QCOMPARE(printed.Jobs(), 1);
    // The button opens a preview instead of printing straight away.
    QCOMPARE(printed.Mode(), ui::PrintMode::Preview);
    const QString& text = printed.Text();
    QVERIFY2(text.contains("物品领用单"), qPrintable(text));
    QVERIFY(text.contains("领用日期：2025年3月8日"));
    // The apostrophe in the department name comes through to the slip unchanged.
    QVERIFY(text.contains("领用部门：后勤'保障部"));
    QVERIFY(text.contains("领用人员：李四"));
    QVERIFY(text.contains(QRegularExpression("1 +0102 +复印纸 +A4 +包 +4")));
    QVERIFY(text.contains(QRegularExpression("2 +0201 +洗手液 +500ml +瓶 +1")));
    // The row added after the save would be numbered 3, so it must not appear.
    QVERIFY(!text.contains(QRegularExpression(" 3 +0102")));
    QVERIFY(text.contains(QRegularExpression("合计 *\n")));  // 包 and 瓶
    // The organisation's name comes first in the extracted text.
    QVERIFY(text.trimmed().startsWith(QStringLiteral("市第一中学")));
    // Numbered by the first row the save stored, again on a second print.
    const QString number = SlipNumber(book.Value(QStringLiteral("select min(编号) from 出库记录")));
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("物品领用单 +") + number)), qPrintable(text));
    Click(&w, QStringLiteral("按钮打印领用单"));
    QCOMPARE(printed.Jobs(), 2);
    // A second print gives the same text, number included, because the stored rows have not
    // changed.
    QCOMPARE(printed.Text(), text);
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
    // Rows are grouped by day, department and person. The time of day does not split a slip, so
    // the first two rows share one page.
    const QList<QStringList> rows = {
        {"2025年3月8日9时", "0102", "文具", "复印纸", "A4", "包", "4", "办公室", "张三"},
        {"2025年3月8日15时", "0103", "文具", "签字笔", "0.5mm", "支", "2", "办公室", "张三"},
        {"2025年3月8日", "0201", "清洁用品", "洗手液", "500ml", "瓶", "1", "后勤部", "张三"},
        {"2025年3月9日", "0102", "文具", "复印纸", "A4", "包", "1", "办公室", "张三"}};
    const QStringList pages = SlipPages(rows);
    // Three slips: the first day's two rows for one department, the other department's row, and
    // the next day's row.
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].contains(QRegularExpression("领用日期：2025年3月8日 +领用部门：办公室")),
             qPrintable(pages[0]));
    // 包 and 支 on the first slip: no sum of its quantities.
    QVERIFY(pages[0].contains("签字笔") && pages[0].contains(QRegularExpression("合计 *\n")));
    QVERIFY(pages[1].contains("后勤部") && pages[1].contains("洗手液") && !pages[1].contains("复印纸"));
    // The last slip has one row, so its total is that row's quantity, 1.
    QVERIFY(pages[2].contains("2025年3月9日") && pages[2].contains(QRegularExpression("合计 +1")));
  }

  void slipOfSelectedQueryRows() {
    Book book;
    FillBook(book);
    // Three records for one department and person over two days. The query grid then reports a row
    // count of 4.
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
    // The menu is built on demand and is rebuilt after the selection changes, so the entry's
    // enabled state is read fresh.
    std::unique_ptr<QMenu> menu(ui::MenuOf(grid)->Build(grid));
    QVERIFY(menu->actions().contains(entry));
    QVERIFY(!entry->isEnabled());  // nothing selected
    // A click on row 1, then a shift-click on row 2, selects both rows of the second day and
    // leaves the first day's record out.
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
    // The slip's number is the one the window would give the same rows.
    const QString number =
        SlipNumber(book.Value(QStringLiteral("select 编号 from 出库记录 where 物品编码='0103'")));
    QVERIFY2(printed.Text().contains(QRegularExpression(QStringLiteral("物品领用单 +") + number)),
             qPrintable(printed.Text()));
    // The summary layout has no slip.
    Click(&w, QStringLiteral("单选框汇总"));
    // After the switch to the summary layout, the rebuilt menu no longer lists the entry.
    menu.reset(ui::MenuOf(grid)->Build(grid));
    QVERIFY(!menu->actions().contains(entry));
  }
};

QTEST_MAIN(IssueSlipTest)
#include "test_issue_slip.moc"
