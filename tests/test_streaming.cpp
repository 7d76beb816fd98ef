// Big listings arrive row by row: the first screen shows before the last row
// is in, the user may stop a listing half-way, and what is shown is exactly
// the book's rows, on either engine.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "tests/support/Fixture.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/StreamFill.h"

using testing_support::Book;
using testing_support::Db;
using testing_support::Messages;
using testing_support::TestSession;

namespace {

constexpr int kRows = 3000;

// The quantity tells each row apart; dates run on by the minute, oldest first.
QString When(int i) {
  return QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 60).toString("yyyy-MM-dd hh:mm:ss");
}

void Fill(Book& book) {
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0101','文具','铅笔','HB','支'),('0102','文具','橡皮','<b>大</b>','块')"));
  QVERIFY(Db().Execute(QStringLiteral("begin")));
  for (int i = 0; i < kRows; ++i)
    book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                             "values (?,?,?,?,?,?)"),
              {When(i), QStringLiteral("甲单位"), i % 3 ? QStringLiteral("0101") : QStringLiteral("0102"),
               1.25, i + 1, QStringLiteral("张三")});
  // Row 10 reversed by a row of its own at the end.
  book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员,录入人员,"
                           "录入时间,冲销编号,冲销原因) values (?,?,?,?,?,?,?,?,?,?)"),
            {When(kRows), QStringLiteral("甲单位"), QStringLiteral("0101"), 1.25, -10, QStringLiteral("张三"),
             QStringLiteral("admin"), When(kRows), 10, QStringLiteral("录错数量")});
  QVERIFY(Db().Execute(QStringLiteral("commit")));
}

// A window big enough to show it, so the grid's first screen is real.
template <class Window>
void Show(Window& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// What the hook saw when the first screen of a fill was drawn.
struct FirstScreen {
  ui::Grid* grid = nullptr;
  int calls = 0;
  int rowsShown = -1;
  std::function<void()> then;
};
FirstScreen* watching = nullptr;

}  // namespace

class StreamingTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    ui::ApplyLook(*qApp);
    ui::StreamFill::SetFirstScreenHook([] {
      if (!watching) return;
      ++watching->calls;
      if (watching->grid) watching->rowsShown = watching->grid->model()->rowCount();
      if (watching->then) watching->then();
    });
  }
  void cleanup() { watching = nullptr; }

  // Every cell as the book holds it, in order, the first screen drawn while
  // the rest was still arriving; the reversal and the row it undoes marked.
  void theShownListingIsTheWholeBookCellForCell() {
    Book book;
    Fill(book);
    StockInQueryWindow window(TestSession());
    Show(window);
    window.activateWindow();
    FirstScreen seen;
    seen.grid = window.高级表格入库;
    watching = &seen;
    QTest::mouseClick(window.按钮查询, Qt::LeftButton);
    ui::Grid* grid = window.高级表格入库;
    QCOMPARE(seen.calls, 1);
    QVERIFY2(seen.rowsShown > 0 && seen.rowsShown < kRows, qPrintable(QString::number(seen.rowsShown)));
    QCOMPARE(grid->RowCount(), kRows + 2);
    QCOMPARE(grid->model()->rowCount(), kRows + 1);
    for (int i = 0; i < kRows; ++i) {
      const int row = i + 1;
      const QDate day = QDate(2024, 1, 1).addDays((8 * 60 + i) / (24 * 60));
      QCOMPARE(grid->Text(row, 0), store::DateOnlyText(QDateTime(day, QTime(0, 0))));
      QCOMPARE(grid->Text(row, 1), i % 3 ? QStringLiteral("0101") : QStringLiteral("0102"));
      QCOMPARE(grid->Text(row, 4), i % 3 ? QStringLiteral("HB") : QStringLiteral("<b>大</b>"));
      QCOMPARE(grid->Text(row, 7), QString::number(i + 1));
      QCOMPARE(grid->RowKey(row), qint64(i + 1));
      QCOMPARE(grid->RowNote(row).isEmpty(), i + 1 != 10);
    }
    QVERIFY(grid->RowNote(10).startsWith(QStringLiteral("已冲销（冲销记录第 %1 号）").arg(kRows + 1)));
    QVERIFY(grid->RowNote(kRows + 1).startsWith(QStringLiteral("冲销记录，冲销第 10 号记录")));
    QVERIFY(grid->RowNote(kRows + 1).contains(QStringLiteral("原因：录错数量")));
    // The sums under the grid against the book's own.
    QCOMPARE(window.高级表格合计->Text(0, 8).toDouble(),
             book.Value(QStringLiteral("select sum(价格*数量) from 入库记录")).toDouble());
    QVERIFY(!grid->findChild<QWidget*>(QStringLiteral("读出进度")));
    grid->scrollTo(grid->model()->index(4, 0), QAbstractItemView::PositionAtTop);
    testing_support::Snapshot(&window, QStringLiteral("streamed_listing"));
  }

  // Esc half-way, or the 停止 button: the rows read so far stay, no totals
  // pretend to be whole, and the connection serves the next statement at once.
  void aStoppedListingKeepsItsRowsAndTheConnection_data() {
    QTest::addColumn<bool>("button");
    QTest::newRow("Esc") << false;
    QTest::newRow("停止") << true;
  }
  void aStoppedListingKeepsItsRowsAndTheConnection() {
    QFETCH(bool, button);
    Book book;
    Fill(book);
    Messages messages;
    StockInQueryWindow window(TestSession());
    Show(window);
    window.activateWindow();
    FirstScreen seen;
    seen.grid = window.高级表格入库;
    seen.then = [&] {
      if (button) {
        auto* stop = window.高级表格入库->findChild<QPushButton*>(QStringLiteral("按钮停止读出"));
        QVERIFY(stop);
        QTest::mouseClick(stop, Qt::LeftButton);
      } else {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window.高级表格入库, &esc);
      }
      // Anything else the user does waits for the fill to end.
      QTest::mouseClick(window.单选框汇总, Qt::LeftButton);
    };
    watching = &seen;
    QTest::mouseClick(window.按钮查询, Qt::LeftButton);
    const int rows = window.高级表格入库->RowCount() - 1;
    QVERIFY2(rows > 0 && rows < kRows, qPrintable(QString::number(rows)));
    QVERIFY(window.单选框明细->isChecked());
    QCOMPARE(window.高级表格入库->Text(rows, 7), QString::number(rows));
    QCOMPARE(window.高级表格合计->Text(0, 0), QStringLiteral("已停止"));
    QCOMPARE(window.高级表格合计->Text(0, 8), QString());
    QCOMPARE(book.Value(QStringLiteral("select count(*) from 入库记录")), QString::number(kRows + 1));
    QVERIFY(messages.All().isEmpty());
    // The next listing runs whole on the same connection.
    watching = nullptr;
    QTest::mouseClick(window.按钮查询, Qt::LeftButton);
    QCOMPARE(window.高级表格入库->RowCount(), kRows + 2);
  }

  // Closing the window during a fill stops it rather than tearing the
  // window down under it.
  void closingDuringAFillStopsIt() {
    Book book;
    Fill(book);
    StockOutQueryWindow other(TestSession());
    StockInQueryWindow window(TestSession());
    Show(window);
    window.activateWindow();
    FirstScreen seen;
    seen.grid = window.高级表格入库;
    seen.then = [&] { QVERIFY(!window.close()); };
    watching = &seen;
    QTest::mouseClick(window.按钮查询, Qt::LeftButton);
    QVERIFY(window.isVisible());
    QVERIFY(window.高级表格入库->RowCount() - 1 < kRows);
    QVERIFY(window.close());
  }
};

QTEST_MAIN(StreamingTest)
#include "test_streaming.moc"
