// The totals row under every listing of the query and report windows: the
// amounts always, the quantities (and the average price they make) only when
// every row has the same unit; a row of its own, so it is never counted
// with the listing's rows, and it goes with the listing to the exports.
// Every figure is worked out by hand from the small book below.
#include <QTest>
#include <memory>
#include <type_traits>

#include "queries/CurrentStockWindow.h"
#include "queries/IssueStatsWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockFlowWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "queries/StockValueWindow.h"
#include "reference/ItemList.h"
#include "tests/support/Fixture.h"
#include "ui/GridMenu.h"
#include "ui/GridModel.h"
#include "ui/Look.h"

using testing_support::Book;
using testing_support::Click;
using testing_support::RowTexts;
using testing_support::TestSession;

namespace {

// 0101 铅笔 (文具), 0102 圆珠笔 and 0201 复印纸 (纸品); 0201 goes by the 包
// unless oneUnit makes every item go by the 支.
//   in    0101 10 at 1.5 = 15, 0102 6 at 2.2 = 13.2, 0201 4 at 25 = 100
//                                                         20 for 128.2
//   out   0101 4 at 1.5 (办公室 张三), 0102 1 at 2.2 (办公室 张三),
//         0201 1 at 25 (后勤部 李四), 0201 1 at 25 (办公室 张三)
//                                                          7 for 58.2
//   sold  0101 2 at 1.5 for 4, 0102 1 at 2.2 for 3, 0201 1 at 25 for 30
//                                               4, cost 30.2, for 37
//   left  0101 4 worth 6, 0102 4 worth 8.8, 0201 1 worth 25   9 for 39.8
void Fill(Book& book, bool oneUnit) {
  book.Exec("insert into 物品类别(内容) values ('文具'),('纸品')");
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('0101','文具','铅笔','HB','支'),"
      "('0102','纸品','圆珠笔','蓝','支'),('0201','纸品','复印纸','A4',?)",
      {oneUnit ? QStringLiteral("支") : QStringLiteral("包")});
  book.Exec("insert into 供货单位(内容) values ('甲单位'),('乙单位')");
  book.Exec(
      "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
      "('2026-03-02 09:00:00','甲单位','0101',1.5,10,'张三'),('2026-03-03 "
      "09:00:00','甲单位','0102',2.2,6,'张三'),"
      "('2026-03-04 09:00:00','乙单位','0201',25,4,'李四')");
  book.Exec(
      "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本) values "
      "('2026-03-05 09:00:00','0101',4,'办公室','张三',1.5),('2026-03-06 "
      "09:00:00','0102',1,'办公室','张三',2.2),"
      "('2026-03-07 09:00:00','0201',1,'后勤部','李四',25),('2026-03-10 "
      "09:00:00','0201',1,'办公室','张三',25)");
  book.Exec(
      "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
      "('2026-03-08 09:00:00','0101',2,1.5,4,'甲单位'),('2026-03-08 10:00:00','0102',1,2.2,3,'甲单位'),"
      "('2026-03-09 09:00:00','0201',1,25,30,'乙单位')");
  book.Exec("insert into 库存记录(物品编码,数量,金额) values ('0101',4,6),('0102',4,8.8),('0201',1,25)");
}

// A window with its listing and the totals row under it.
struct Shown {
  std::unique_ptr<QDialog> window;
  ui::Grid* listing = nullptr;
  ui::Grid* totals = nullptr;
};

template <class Window>
Shown Query(ui::Grid* Window::*listing, bool summary) {
  auto* w = new Window(TestSession());
  w->show();
  if (summary) Click(w, QStringLiteral("单选框汇总"));
  Click(w, QStringLiteral("按钮查询"));
  ui::Grid* totals = w->template findChild<ui::Grid*>(QStringLiteral("高级表格合计"));
  if (!totals) totals = w->template findChild<ui::Grid*>(QStringLiteral("高级表格1"));
  return {std::unique_ptr<QDialog>(w), w->*listing, totals};
}

template <class Window>
Shown Report(ui::Grid* Window::*listing) {
  auto* w = new Window(TestSession());
  w->show();
  if constexpr (!std::is_same_v<Window, StockValueWindow>) {
    w->日期框始->setDate(QDate(2026, 1, 1));
    w->日期框终->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(w->按钮查询, Qt::LeftButton);
  }
  return {std::unique_ptr<QDialog>(w), w->*listing, w->高级表格合计};
}

Shown Open(const QString& name) {
  if (name == "入库明细" || name == "入库汇总")
    return Query(&StockInQueryWindow::高级表格入库, name.endsWith("汇总"));
  if (name == "出库明细" || name == "出库汇总")
    return Query(&StockOutQueryWindow::高级表格出库, name.endsWith("汇总"));
  if (name == "销售明细" || name == "销售汇总")
    return Query(&SalesQueryWindow::高级表格销售, name.endsWith("汇总"));
  if (name == "当前库存") {
    auto* w = new CurrentStockWindow(TestSession());
    w->show();
    const auto items = w->树型框库存类别->findItems(kAllCategories, Qt::MatchExactly);
    if (!items.isEmpty())
      QTest::mouseClick(w->树型框库存类别->viewport(), Qt::LeftButton, {},
                        w->树型框库存类别->visualItemRect(items.first()).center());
    return {std::unique_ptr<QDialog>(w), w->高级表格物品清单, w->高级表格合计};
  }
  if (name == "库存金额汇总") return Report(&StockValueWindow::高级表格汇总);
  if (name == "领用统计") return Report(&IssueStatsWindow::高级表格领用);
  return Report(&StockFlowWindow::高级表格进出存);
}

}  // namespace

class TotalsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*qApp); }

  void totalsRow_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<bool>("oneUnit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("totals");
    // The totals with one unit, and the columns that stay empty with several.
    struct Case {
      const char* listing;
      int rows;
      QStringList totals;
      QList<int> quantities;
    };
    // clang-format off
    const QList<Case> cases{
        {"入库明细", 3, {"合计", "", "", "", "", "", "", "20", "128.2", "", ""}, {7}},
        {"入库汇总", 3, {"合计", "", "", "", "", "", "6.41", "20", "128.2"}, {6, 7}},
        {"出库明细", 4, {"合计", "", "", "", "", "", "7", "", ""}, {6}},
        {"出库汇总", 3, {"合计", "", "", "", "", "", "7"}, {6}},
        {"销售明细", 3, {"销售汇总", "", "", "", "", "", "4", "37", ""}, {6}},
        {"销售汇总", 3, {"销售汇总", "", "", "", "", "", "4", "30.2", "37", "6.8"}, {6}},
        {"当前库存", 3, {"合计", "", "", "", "", "", "4.42", "9", "0", "9", "39.8"}, {6, 7, 8, 9}},
        // Three items and a subtotal for each of the two categories.
        {"库存金额汇总", 5, {"合计", "", "", "", "", "9", "39.80", "4.42"}, {5, 7}},
        {"领用统计", 2, {"合计", "", "7", "58.20", "", "", ""}, {2}},
        {"进出存汇总", 3, {"合计", "", "", "", "0", "0.00", "20", "128.20", "0", "0.00", "7", "58.20", "0", "0.00", "4",
                           "30.20", "9", "39.80"},
         {4, 6, 8, 10, 12, 14, 16}},
    };
    // clang-format on
    for (const Case& c : cases) {
      QTest::addRow("%s, one unit", c.listing) << c.listing << true << c.rows << c.totals;
      QStringList mixed = c.totals;
      for (int column : c.quantities) mixed[column].clear();
      QTest::addRow("%s, 支 and 包", c.listing) << c.listing << false << c.rows << mixed;
    }
  }
  void totalsRow() {
    QFETCH(QString, listing);
    QFETCH(bool, oneUnit);
    QFETCH(int, rows);
    QFETCH(QStringList, totals);
    Book book;
    Fill(book, oneUnit);
    const Shown shown = Open(listing);
    QVERIFY(shown.listing && shown.totals);
    QCOMPARE(RowTexts(shown.totals, 0), totals);
    // The totals are no row of the listing.
    QCOMPARE(shown.listing->RowCount() - 1, rows);
    QCOMPARE(shown.totals->RowCount(), 1);
    QCOMPARE(shown.totals->FixedRows(), 0);
    QCOMPARE(shown.totals->focusPolicy(), Qt::NoFocus);
    // Under the listing's columns, figures right-aligned as there.
    for (int column = 0; column < shown.listing->ColumnCount(); ++column) {
      QCOMPARE(shown.totals->ColumnWidthPx(column), shown.listing->ColumnWidthPx(column));
      QCOMPARE(shown.totals->ColumnAlignment(column), shown.listing->ColumnAlignment(column));
      const bool figure = ui::NamesFigure(shown.listing->Text(0, column));
      QCOMPARE(bool(shown.listing->ColumnAlignment(column) & Qt::AlignRight), figure);
    }
    // The exports take the rows and then the totals.
    const ui::Table table = ui::MenuOf(shown.listing)->WholeTable();
    QCOMPARE(table.Rows(), qint64(rows));
    QVERIFY(table.HasTotals());
    QStringList exported;
    for (int column = 0; column < table.Columns(); ++column) exported << table.Total(column).toByteArray();
    QCOMPARE(exported, totals);
    if (!oneUnit) testing_support::Snapshot(shown.window.get(), "totals_" + listing);
  }

  // Subtotals and groups follow the same rule: 纸品 holds a 支 and a 包, and
  // 张三 took both.
  void groupRowsAddUpOneUnitOnly_data() {
    QTest::addColumn<bool>("oneUnit");
    QTest::newRow("one unit") << true;
    QTest::newRow("支 and 包") << false;
  }
  void groupRowsAddUpOneUnitOnly() {
    QFETCH(bool, oneUnit);
    Book book;
    Fill(book, oneUnit);
    const QString unit = oneUnit ? QStringLiteral("支") : QStringLiteral("包");
    StockValueWindow value(TestSession());
    QStringList valueRows;
    for (int row = 1; row < value.高级表格汇总->RowCount(); ++row)
      valueRows << RowTexts(value.高级表格汇总, row).join("|");
    QCOMPARE(valueRows, QStringList({"文具|0101|铅笔|HB|支|4|6.00|1.50", "文具|小计||||4|6.00|1.50",
                                     "纸品|0102|圆珠笔|蓝|支|4|8.80|2.20",
                                     "纸品|0201|复印纸|A4|" + unit + "|1|25.00|25.00",
                                     oneUnit ? "纸品|小计||||5|33.80|6.76" : "纸品|小计|||||33.80|"}));
    QCOMPARE(value.标签合计->text(), oneUnit
                                         ? QStringLiteral("库存数量合计 9，库存金额合计 39.80")
                                         : QStringLiteral("库存金额合计 39.80（计量单位不同，数量不合计）"));

    IssueStatsWindow issues(TestSession());
    issues.日期框始->setDate(QDate(2026, 1, 1));
    issues.日期框终->setDate(QDate(2026, 12, 31));
    issues.组合框分组->setCurrentIndex(1);
    QTest::mouseClick(issues.按钮查询, Qt::LeftButton);
    QStringList issueRows;
    for (int row = 1; row < issues.高级表格领用->RowCount(); ++row)
      issueRows << RowTexts(issues.高级表格领用, row).join("|");
    // No returns: their two columns stay empty.
    QCOMPARE(issueRows,
             QStringList({"|张三|" + QString(oneUnit ? "6" : "") + "|33.20|||", "|李四|1|25.00|||"}));
    QCOMPARE(issues.标签合计->text(), oneUnit
                                          ? QStringLiteral("合计：数量 7，成本 58.20")
                                          : QStringLiteral("合计：成本 58.20（计量单位不同，数量不合计）"));
    QVERIFY(issues.标签盘点->text().isEmpty());
  }
};

QTEST_MAIN(TotalsTest)
#include "test_totals.moc"
