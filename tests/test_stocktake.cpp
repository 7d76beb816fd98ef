// The stocktake: a count started on a small book, counted quantities typed
// into the grid and kept as a draft, the differences, the posting through
// the booking layer (ledger, movements, log), the rights, a posting the book
// refuses half-way, items booked after the start, the printed sheet and the
// queries leaving the count's bookings out.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "booking/CountBooking.h"
#include "booking/CountFigures.h"
#include "booking/Session.h"
#include "movements/CountSheet.h"
#include "movements/StocktakeDifferenceWindow.h"
#include "movements/StocktakeWindow.h"
#include "queries/StockInQueryWindow.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Queries.h"
#include "tests/registration_helpers.h"
#include "tests/support/PdfText.h"
#include "ui/GridPrint.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::Db;

using testing_support::TestSession;

using namespace registration_tests;
using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;

namespace {

const QString kSaved = QStringLiteral("盘点草稿已保存。");
const QString kConfirm = QStringLiteral("确认按实盘数量过账吗？过账后这个盘点不能再修改。");

void SignInAs(const QString& role) {
  TestSession().SignIn({QStringLiteral("admin"), role, QStringLiteral("办公室")});
}

void Buy(const QString& code, qint64 quantity, double price) {
  const booking::Outcome outcome =
      booking::Book(Db(), store::StockIn{.date = QDateTime::currentDateTime(),
                                         .supplier = QStringLiteral("文汇商行"),
                                         .code = code,
                                         .price = price,
                                         .quantity = quantity,
                                         .receiver = QStringLiteral("张三"),
                                         .entry = {QStringLiteral("admin"), QStringLiteral("物品入库"), {}}});
  QCOMPARE(int(outcome.result), int(booking::Result::Stored));
}

void Issue(const QString& code, qint64 quantity) {
  const booking::Outcome outcome = booking::Book(
      Db(), store::StockOut{.date = QDateTime::currentDateTime(),
                            .code = code,
                            .quantity = quantity,
                            .department = QStringLiteral("办公室"),
                            .person = QStringLiteral("李四"),
                            .entry = {QStringLiteral("admin"), QStringLiteral("物品出库"), {}}});
  QCOMPARE(int(outcome.result), int(booking::Result::Stored));
}

// 0102 10/50, 0103 5/10, 0201 4/10, 0301 bought at 3.5 and all issued.
void Stocked(Book& book) {
  FillBook(book);
  for (const char* category : {"文具", "清洁用品"})
    book.Exec(QStringLiteral("insert into 物品类别(内容) values (?)"), {QString::fromUtf8(category)});
  book.Exec(QStringLiteral(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('0301','文具','订书机','12号','个')"));
  Buy(QStringLiteral("0102"), 10, 5);
  Buy(QStringLiteral("0103"), 5, 2);
  Buy(QStringLiteral("0201"), 4, 2.5);
  Buy(QStringLiteral("0301"), 2, 3.5);
  Issue(QStringLiteral("0301"), 2);
}

// The grid row of a code, -1 when absent.
int RowOf(ui::Grid* grid, const QString& code) {
  for (int r = 1; r < grid->RowCount(); ++r)
    if (grid->Text(r, StocktakeWindow::kCode) == code) return r;
  return -1;
}

// The open cell editor of the grid, if any.
QLineEdit* Editor(ui::Grid* grid) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QLineEdit* e : grid->findChildren<QLineEdit*>(QStringLiteral("单元格编辑框")))
    if (!e->isHidden()) return e;
  return nullptr;
}

// Types the counted quantity into the grid's cell and presses Enter.
void TypeCount(ui::Grid* grid, int row, const QString& text) {
  const QModelIndex at = grid->model()->index(row - 1, StocktakeWindow::kCounted);
  if (grid->currentIndex() != at) grid->setCurrentIndex(at);
  QLineEdit* editor = Editor(grid);
  if (!editor) {
    grid->edit(at);
    editor = Editor(grid);
  }
  QVERIFY(editor);
  editor->clear();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

void CountAll(StocktakeWindow& w, const QList<std::pair<QString, QString>>& counts) {
  for (const auto& [code, quantity] : counts) {
    const int row = RowOf(w.高级表格盘点, code);
    QVERIFY(row > 0);
    TypeCount(w.高级表格盘点, row, quantity);
  }
}

const QList<std::pair<QString, QString>> kCounts = {
    {QStringLiteral("0102"), QStringLiteral("12")},
    {QStringLiteral("0103"), QStringLiteral("3")},
    {QStringLiteral("0201"), QStringLiteral("4")},
    {QStringLiteral("0301"), QStringLiteral("1")},
};

QStringList LogActions(const QString& action) {
  QStringList records;
  store::ReadLog(Db(), {{}, {}, {}, action},
                 [&](const store::LogEntry& e) { records << e.record + QLatin1Char('/') + e.window; });
  return records;
}

// The count's movements as "code:quantity@unit:person" in number order,
// the unit with one decimal, formed here so either engine reads the same.
QString Booked(const QString& sql) {
  QStringList rows;
  const bool read = store::ReadRows(Db(), sql, {}, [&rows](const store::Record& r) {
    QString row =
        r.Text(0) + u':' + QString::number(r.Integer(1)) + u'@' + QString::number(r.Real(2), 'f', 1);
    if (r.FieldCount() > 3) row += u':' + r.Text(3);
    rows << row;
  });
  return read ? rows.join(u' ') : QStringLiteral("not read");
}

class Printed {
 public:
  Printed() {
    ui::SetPrintHandler([this](const ui::PrintJob& job, ui::PrintMode) {
      const QString path = dir_.filePath(QStringLiteral("sheet%1.pdf").arg(++jobs_));
      if (ui::WritePdf(path, job) == ui::ExportResult::Written) text_ = testing_support::PdfText(path);
    });
  }
  ~Printed() { ui::SetPrintHandler(nullptr); }
  int Jobs() const { return jobs_; }
  QString Text() const { return text_; }

 private:
  QTemporaryDir dir_;
  int jobs_ = 0;
  QString text_;
};

}  // namespace

class StocktakeTest : public QObject {
  Q_OBJECT
 private slots:
  // The program's own font: the one whose shaping once lost digits.
  void initTestCase() { ui::ApplyLook(*qApp); }
  void init() { SignInAs(kSuperAdministratorRole); }

  // A count lists every item with its book figures at the start; typed
  // quantities move down the column, survive closing and reopening as a
  // draft, and a second count cannot be started while one is open.
  void startDraftAndResume() {
    Book book;
    Stocked(book);
    Messages messages;
    {
      StocktakeWindow w(TestSession());
      QVERIFY(!w.Shown());
      Click(&w, QStringLiteral("按钮开始盘点"));
      QVERIFY(w.Shown());
      QCOMPARE(w.Shown()->state, store::kCountDraft);
      ui::Grid* grid = w.高级表格盘点;
      QCOMPARE(grid->RowCount(), 5);
      const int row = RowOf(grid, QStringLiteral("0102"));
      QCOMPARE(grid->Text(row, StocktakeWindow::kBookQuantity), QStringLiteral("10"));
      QCOMPARE(grid->Text(row, StocktakeWindow::kBookValue), QStringLiteral("50"));
      QCOMPARE(grid->Text(RowOf(grid, QStringLiteral("0301")), StocktakeWindow::kBookQuantity),
               QStringLiteral("0"));
      // Only the counted column opens for typing.
      QVERIFY(!(grid->model()->flags(grid->model()->index(0, StocktakeWindow::kBookQuantity)) &
                Qt::ItemIsEditable));
      TypeCount(grid, 1, QStringLiteral("12"));
      QCOMPARE(grid->Text(1, StocktakeWindow::kCounted), QStringLiteral("12"));
      QCOMPARE(grid->currentIndex().row(), 1);  // Enter moved down the column
      QVERIFY(Editor(grid));
      // Not a whole number of stock: the editor keeps it, the cell does not.
      for (const char* bad : {"-1", "2.5", "x"}) {
        TypeCount(grid, 2, QString::fromUtf8(bad));
        QCOMPARE(grid->Text(2, StocktakeWindow::kCounted), QString());
      }
      TypeCount(grid, 2, QStringLiteral("3"));
      Click(&w, QStringLiteral("按钮保存草稿"));
      QCOMPARE(messages.LastText(), kSaved);
      TypeCount(grid, 3, QStringLiteral("7"));
      messages.Answer(false);  // leave without keeping the 7
      w.reject();
      QCOMPARE(messages.LastText(), QStringLiteral("实盘数量尚未保存，是否保存草稿？"));
    }
    StocktakeWindow again(TestSession());
    QVERIFY(again.Shown());
    QCOMPARE(again.高级表格盘点->Text(1, StocktakeWindow::kCounted), QStringLiteral("12"));
    QCOMPARE(again.高级表格盘点->Text(2, StocktakeWindow::kCounted), QStringLiteral("3"));
    QCOMPARE(again.高级表格盘点->Text(3, StocktakeWindow::kCounted), QString());
    const qint64 first = again.Shown()->number;
    Click(&again, QStringLiteral("按钮开始盘点"));
    QVERIFY(messages.LastText().contains(QStringLiteral("同一时间只能有一个盘点")));
    QCOMPARE(again.Shown()->number, first);
    QCOMPARE(book.Count(QStringLiteral("盘点记录")), 1);
    // The book itself refuses a second open count.
    qint64 number = 0;
    QVERIFY(!booking::StartCount(Db(), {}, {}, &number));
    QCOMPARE(book.Count(QStringLiteral("盘点记录")), 1);
    QVERIFY(messages.Unexpected().isEmpty());
    QCOMPARE(LogActions(QStringLiteral("开始盘点")),
             QStringList({QStringLiteral("盘点记录 %1/库存盘点").arg(first)}));
  }

  // One category only.
  void countOfOneCategory() {
    Book book;
    Stocked(book);
    Messages messages;
    StocktakeWindow w(TestSession());
    w.组合框类别->setCurrentIndex(w.组合框类别->findText(QStringLiteral("清洁用品")));
    Click(&w, QStringLiteral("按钮开始盘点"));
    QCOMPARE(w.高级表格盘点->RowCount(), 2);
    QCOMPARE(w.高级表格盘点->Text(1, StocktakeWindow::kCode), QStringLiteral("0201"));
    QCOMPARE(w.Shown()->category, QStringLiteral("清洁用品"));
  }

  // Only differing items, each at its unit value (the last purchase price
  // with nothing on hand), and the totals of surplus and shortage.
  void differenceFigures() {
    Book book;
    Stocked(book);
    Messages messages;
    StocktakeWindow w(TestSession());
    Click(&w, QStringLiteral("按钮开始盘点"));
    CountAll(w, kCounts);
    const QList<CountDifference> differences = Differences(w.LinesAsTyped());
    QStringList seen;
    for (const CountDifference& d : differences)
      seen << QStringLiteral("%1 %2 %3 %4").arg(d.line.code).arg(d.quantity).arg(d.unitValue).arg(d.value);
    QCOMPARE(seen, QStringList({"0102 2 5 10", "0103 -2 2 -4", "0301 1 3.5 3.5"}));
    const CountTotals totals = TotalsOf(differences);
    QCOMPARE(totals.surplusQuantity, qint64(3));
    QCOMPARE(totals.surplusValue, 13.5);
    QCOMPARE(totals.shortageQuantity, qint64(2));
    QCOMPARE(totals.shortageValue, 4.0);

    bool opened = false;
    ui::SetModalHook([&](QDialog& dialog) {
      auto* window = qobject_cast<StocktakeDifferenceWindow*>(&dialog);
      QVERIFY(window);
      opened = true;
      QCOMPARE(window->高级表格差异->RowCount(), 4);
      QCOMPARE(testing_support::RowTexts(window->高级表格差异, 2),
               QStringList({"0103", "签字笔", "0.5mm", "支", "5", "3", "盘亏", "-2", "2", "-4"}));
      QCOMPARE(window->标签合计->text(),
               QStringLiteral("盘盈：2 项，数量 3，金额 13.5    盘亏：1 项，数量 2，金额 4"));
      testing_support::Snapshot(window, QStringLiteral("stocktake_differences"));
      dialog.accept();
    });
    Click(&w, QStringLiteral("按钮盘点差异"));
    ui::SetModalHook(nullptr);
    QVERIFY(opened);
  }

  // Posting books exactly the differences: the ledger ends at the counted
  // quantities, each difference is one movement with its log entry, the
  // count is logged and read-only. An item booked after the start is
  // marked, and the answer to the question decides whether it is posted.
  void postingBooksTheDifferences_data() {
    QTest::addColumn<bool>("takeMoved");
    QTest::newRow("moved item posted") << true;
    QTest::newRow("moved item left") << false;
  }
  void postingBooksTheDifferences() {
    QFETCH(bool, takeMoved);
    Book book;
    Stocked(book);
    Messages messages;
    StocktakeWindow w(TestSession());
    Click(&w, QStringLiteral("按钮开始盘点"));
    const qint64 count = w.Shown()->number;
    CountAll(w, kCounts);
    Click(&w, QStringLiteral("按钮保存草稿"));
    Issue(QStringLiteral("0201"), 1);      // after the start: on hand 3, counted 4
    StocktakeWindow fresh(TestSession());  // the mark shows when the count is read again
    const int moved = RowOf(fresh.高级表格盘点, QStringLiteral("0201"));
    QCOMPARE(fresh.高级表格盘点->Text(moved, StocktakeWindow::kNote), booking::kMovedNote);
    QCOMPARE(
        fresh.高级表格盘点->Text(RowOf(fresh.高级表格盘点, QStringLiteral("0102")), StocktakeWindow::kNote),
        QString());
    testing_support::Snapshot(&fresh, QStringLiteral("stocktake"));

    messages.Clear();
    messages.Answer(true);       // 确认过账
    messages.Answer(takeMoved);  // the moved item
    Click(&fresh, QStringLiteral("按钮确认过账"));
    QVERIFY(messages.Unexpected().isEmpty());
    QCOMPARE(messages.All().size(), 3);
    QCOMPARE(messages.All()[0].text, kConfirm);
    QVERIFY(messages.All()[1].text.contains(QStringLiteral("0201 洗手液")));
    QCOMPARE(messages.LastText(), takeMoved ? QStringLiteral("盘点已过账：盘盈 3 项，盘亏 1 项。")
                                            : QStringLiteral("盘点已过账：盘盈 2 项，盘亏 1 项。"));

    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("12/60"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("3/6"));
    QCOMPARE(Ledger(book, QStringLiteral("0301")), QStringLiteral("1/3.5"));
    QCOMPARE(Ledger(book, QStringLiteral("0201")),
             takeMoved ? QStringLiteral("4/10") : QStringLiteral("3/7.5"));
    QCOMPARE(Booked(QStringLiteral(
                 "select 物品编码,数量,价格,验收人员 from 入库记录 where 购进单位='盘盈' order by 编号")),
             takeMoved ? QStringLiteral("0102:2@5.0:admin 0201:1@2.5:admin 0301:1@3.5:admin")
                       : QStringLiteral("0102:2@5.0:admin 0301:1@3.5:admin"));
    QCOMPARE(Booked(QStringLiteral(
                 "select 物品编码,数量,单位成本 from 出库记录 where 领用部门='盘亏' order by 编号")),
             QStringLiteral("0103:2@2.0"));
    QCOMPARE(LogActions(QStringLiteral("盘点过账")),
             QStringList({QStringLiteral("盘点记录 %1/库存盘点").arg(count)}));
    QCOMPARE(LogActions(QStringLiteral("入库")).filter(QStringLiteral("/库存盘点")).size(),
             takeMoved ? 3 : 2);
    QCOMPARE(LogActions(QStringLiteral("出库")).filter(QStringLiteral("/库存盘点")).size(), 1);
    QCOMPARE(book.Value(QStringLiteral("select 过账说明 from 盘点明细 where 物品编码='0201'")),
             takeMoved ? QStringLiteral("盘盈") : booking::kMovedNote + QStringLiteral("，未过账"));

    // Read-only from now on, listed and shown with what posting did.
    QCOMPARE(fresh.Shown()->state, store::kCountPosted);
    QVERIFY(!(
        fresh.高级表格盘点->model()->flags(fresh.高级表格盘点->model()->index(0, StocktakeWindow::kCounted)) &
        Qt::ItemIsEditable));
    QVERIFY(!fresh.按钮保存草稿->isEnabled());
    QVERIFY(!fresh.按钮确认过账->isEnabled());
    QVERIFY(fresh.按钮打印盘点表->isEnabled());
    QCOMPARE(fresh.高级表格盘点->Text(1, StocktakeWindow::kNote), booking::kSurplus);
    QVERIFY(!booking::KeepCounted(Db(), count, {{1, 99}}));
    QCOMPARE(book.Value(QStringLiteral("select 实盘数量 from 盘点明细 where 序号=1")), QStringLiteral("12"));
    // Posting it again books nothing more.
    const int rows = book.Count(QStringLiteral("入库记录"));
    const booking::CountPosting again =
        booking::PostCount(Db(), count, {QStringLiteral("admin"), QStringLiteral("库存盘点"), {}},
                           booking::MovedItems::TakeCount);
    QVERIFY(!again.posted);
    QVERIFY(again.booked.isEmpty());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), rows);
    QCOMPARE(LogActions(QStringLiteral("盘点过账")).size(), 1);
    // A second clerk who read the draft before it was posted books a line
    // of it: the line is closed already, so nothing of it is kept.
    const booking::Outcome late =
        booking::Book(Db(),
                      store::StockIn{.date = QDateTime::currentDateTime(),
                                     .supplier = booking::kSurplus,
                                     .code = QStringLiteral("0102"),
                                     .price = 5,
                                     .quantity = 2,
                                     .receiver = QStringLiteral("admin"),
                                     .entry = {QStringLiteral("admin"), QStringLiteral("库存盘点"), {}}},
                      [count](qint64 number) {
                        return store::WriteLinePosted(Db(), count, 1, number, 0, booking::kSurplus);
                      });
    QVERIFY(late.result != booking::Result::Stored);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("12/60"));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), rows);
    QVERIFY(!store::WriteCountPosted(Db(), count, QStringLiteral("admin"), QDateTime::currentDateTime()));
    QVERIFY(!Db().InTransaction());
    // A new count may start now.
    Click(&fresh, QStringLiteral("按钮开始盘点"));
    QCOMPARE(fresh.Shown()->number, count + 1);
    QCOMPARE(fresh.组合框盘点单->count(), 2);
  }

  // Only a super administrator posts, and only a fully counted count.
  void postingNeedsTheRightAndEveryCount() {
    Book book;
    Stocked(book);
    Messages messages;
    StocktakeWindow w(TestSession());
    Click(&w, QStringLiteral("按钮开始盘点"));
    TypeCount(w.高级表格盘点, 1, QStringLiteral("12"));
    Click(&w, QStringLiteral("按钮确认过账"));
    QCOMPARE(messages.LastText(), QStringLiteral("还有 3 种物品没有填写实盘数量，请填写后再过账。"));
    CountAll(w, kCounts);
    SignInAs(kOperatorRole);
    Click(&w, QStringLiteral("按钮确认过账"));
    QCOMPARE(messages.LastText(), QStringLiteral("只有超级管理员才能确认过账。"));
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 入库记录 where 购进单位='盘盈'")),
             QStringLiteral("0"));
    QCOMPARE(w.Shown()->state, store::kCountDraft);
    messages.Answer(false);  // not now
    SignInAs(kSuperAdministratorRole);
    Click(&w, QStringLiteral("按钮确认过账"));
    QCOMPARE(messages.LastText(), kConfirm);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("10/50"));
    QVERIFY(messages.Unexpected().isEmpty());
  }

  // The book refuses the shortage: what was booked before stays booked and
  // is reported, the count stays open, and a second posting carries on
  // without booking anything twice.
  void refusedBookingStopsCleanly() {
    Book book;
    Stocked(book);
    Messages messages;
    StocktakeWindow w(TestSession());
    Click(&w, QStringLiteral("按钮开始盘点"));
    CountAll(w, kCounts);
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"), QStringLiteral("new.领用部门='盘亏'"));
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮确认过账"));
    QVERIFY(messages.LastText().startsWith(QStringLiteral("过账在物品 0103 处停止")));
    QVERIFY(messages.LastText().contains(QStringLiteral("本次已过账 1 项（盘盈 1 项，盘亏 0 项）")));
    QVERIFY(!Db().InTransaction());
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("12/60"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("5/10"));
    QCOMPARE(Ledger(book, QStringLiteral("0301")), QStringLiteral("0/0"));
    QCOMPARE(w.Shown()->state, store::kCountDraft);
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 操作日志 where 动作='盘点过账'")),
             QStringLiteral("0"));

    book.StopRefusing();
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮确认过账"));
    QCOMPARE(messages.LastText(), QStringLiteral("盘点已过账：盘盈 1 项，盘亏 1 项。"));
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("12/60"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("3/6"));
    QCOMPARE(Ledger(book, QStringLiteral("0301")), QStringLiteral("1/3.5"));
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 入库记录 where 购进单位='盘盈'")),
             QStringLiteral("2"));
    QVERIFY(messages.Unexpected().isEmpty());
  }

  // The sheet to count with, with or without the book quantities, and the
  // signature lines; a posted count prints with its differences.
  void printedSheet_data() {
    QTest::addColumn<bool>("withBook");
    QTest::newRow("without book quantities") << false;
    QTest::newRow("with book quantities") << true;
  }
  void printedSheet() {
    QFETCH(bool, withBook);
    Book book;
    Stocked(book);
    Messages messages;
    Printed printed;
    StocktakeWindow w(TestSession());
    Click(&w, QStringLiteral("按钮开始盘点"));
    w.复选框账面数量->setChecked(withBook);
    Click(&w, QStringLiteral("按钮打印盘点表"));
    QCOMPARE(printed.Jobs(), 1);
    const QString text = printed.Text();
    for (const char* expected : {"盘点表", "盘点编号：1", "全部类别", "复印纸", "订书机", "实盘数量",
                                 "盘点人（签字）", "监盘人（签字）"})
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("第1页/共1页")));
    QCOMPARE(text.contains(QStringLiteral("账面数量")), withBook);
    QRegularExpression bookLine(QStringLiteral("0102\\s+复印纸\\s+A4\\s+包\\s+10"));
    QCOMPARE(text.contains(bookLine), withBook);

    CountAll(w, kCounts);
    messages.Answer(true);
    Click(&w, QStringLiteral("按钮确认过账"));
    Click(&w, QStringLiteral("按钮打印盘点表"));
    QVERIFY(printed.Text().contains(QStringLiteral("已过账")));
    QVERIFY(printed.Text().contains(QStringLiteral("盘盈数量 3，金额 13.5；盘亏数量 2，金额 4")));
  }

  // Every text on the sheet reads back from its PDF as printed: Latin
  // letters and digits beside ideographs in the cells, the heading and the
  // closing line.
  void sheetReadsBackAsShown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("unit");
    for (const testing_support::MixedText& text : testing_support::MixedTexts())
      QTest::newRow(text.tag) << text.name << text.model << text.unit;
  }
  void sheetReadsBackAsShown() {
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(QString, unit);
    CountSheet sheet;
    sheet.heading =
        QStringLiteral("盘点编号：7    开始时间：2025-03-08 09:15:00    物品类别：文具    状态：已过账");
    sheet.headers = {QStringLiteral("序号"),     QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                     QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("账面数量"),
                     QStringLiteral("实盘数量")};
    sheet.shares = {0.07, 0.15, 0.25, 0.17, 0.1, 0.13, 0.13};
    sheet.rightAligned = {5, 6};
    sheet.rows = {{"1", "A105", name, model, unit, "40", "38"}};
    sheet.closing = QStringLiteral("盘盈数量 0，金额 0；盘亏数量 2，金额 10.5");
    QTemporaryDir dir;
    QCOMPARE(ui::WritePdf(dir.filePath("sheet.pdf"), CountSheetJob(sheet)), ui::ExportResult::Written);
    const QString text = testing_support::PdfText(dir.filePath("sheet.pdf"));
    const QRegularExpression line(QStringLiteral("1 +A105 +%1 +%2 +%3 +40 +38")
                                      .arg(QRegularExpression::escape(name),
                                           QRegularExpression::escape(model),
                                           QRegularExpression::escape(unit)));
    QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("盘点编号：7 +开始时间：2025-03-08 09:15:00"))));
    QVERIFY(text.contains(sheet.closing));
  }

  // The queries can leave the count's bookings out.
  void queriesLeaveCountsOut() {
    Book book;
    Stocked(book);
    Messages messages;
    qint64 count = 0;
    QVERIFY(booking::StartCount(Db(), {}, {QStringLiteral("admin"), QStringLiteral("库存盘点"), {}}, &count));
    QVERIFY(booking::KeepCounted(Db(), count, {{1, 12}, {2, 3}, {3, 4}, {4, 0}}));
    const booking::CountPosting posting = booking::PostCount(
        Db(), count, {QStringLiteral("admin"), QStringLiteral("库存盘点"), {}}, booking::MovedItems::Leave);
    QVERIFY(posting.posted);
    const auto codes = [](store::Movement m, bool without) {
      store::MovementFilter filter;
      filter.withoutCounts = without;
      QStringList out;
      store::MovementDetail(Db(), m, filter, [&](const store::Record& r) { out << r.Text(1); });
      return out;
    };
    QCOMPARE(codes(store::Movement::StockIn, false), QStringList({"0102", "0103", "0201", "0301", "0102"}));
    QCOMPARE(codes(store::Movement::StockIn, true), QStringList({"0102", "0103", "0201", "0301"}));
    QCOMPARE(codes(store::Movement::StockOut, false), QStringList({"0301", "0103"}));
    QCOMPARE(codes(store::Movement::StockOut, true), QStringList({"0301"}));

    StockInQueryWindow query(TestSession());
    Click(&query, QStringLiteral("按钮查询"));
    const int all = query.高级表格入库->RowCount();
    query.选择框不含盘点->setChecked(true);
    Click(&query, QStringLiteral("按钮查询"));
    QCOMPARE(query.高级表格入库->RowCount(), all - 1);
    for (int r = 1; r < query.高级表格入库->RowCount(); ++r)
      QVERIFY(!testing_support::RowTexts(query.高级表格入库, r).contains(booking::kSurplus));
  }
};

QTEST_MAIN(StocktakeTest)
#include "test_stocktake.moc"
