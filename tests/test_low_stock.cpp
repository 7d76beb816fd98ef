// Minimum stock: kept from the item catalogue in a table of its own, marked
// in red and filtered in current stock, and the reminder after the sign-in.
#include <QDialog>
#include <QImage>
#include <QTest>

#include "queries/CurrentStockWindow.h"
#include "queries/LowStockReminder.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemList.h"
#include "shell/Navigation.h"
#include "store/book/Settings.h"
#include "store/book/Upgrade.h"
#include "store/book/UpgradeIndexes.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"

using testing_support::Db;

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;

namespace {

// 0101 under its minimum, 0102 at it, 0201 above, 0301 with a minimum and no
// ledger row, 0401 without a minimum.
void AddStock(Book& book) {
  book.Exec("insert into 物品类别(内容) values ('文具')");
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('0101','文具','铅笔','','支'),"
      "('0102','文具','橡皮','','块'),('0201','文具','尺','','把'),('0301','文具','胶水','','瓶'),"
      "('0401','文具','夹子','','个')");
  book.Exec(
      "insert into 库存记录(物品编码,数量,金额) values "
      "('0101',3,6),('0102',10,5),('0201',9,18),('0401',1,1)");
  // Five items cover each case: 0101 has 3 on hand against a minimum of 5, 0102 has 10 against 10,
  // 0201 has 9 against 2, 0301 has a minimum of 1 but no 库存记录 row, and 0401 has stock but no 最低库存
  // row, so it can never be low.
  book.Exec("insert into 最低库存(物品编码,数量) values ('0101',5),('0102',10),('0201',2),('0301',1)");
}

// AddStock and a second category: 0501 under its minimum with stock on
// hand, 0502 above it.
void AddTwoCategories(Book& book) {
  AddStock(book);
  book.Exec("insert into 物品类别(内容) values ('纸品')");
  book.Exec(
      "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('0501','纸品','复印纸','A4','包'),"
      "('0502','纸品','信封','','个')");
  book.Exec("insert into 库存记录(物品编码,数量,金额) values ('0501',3,18),('0502',20,10)");
  // 0501 has 3 on hand against 4, so it is low, and 0502 has 20 against 5, so it is not. With
  // AddStock the low items over both categories are 0101, 0102, 0301 and 0501.
  book.Exec("insert into 最低库存(物品编码,数量) values ('0501',4),('0502',5)");
}

void ClickCategory(CurrentStockWindow& w, const QString& category) {
  // The tree entry must match exactly once. A failed QVERIFY here returns from this helper only;
  // the calling test is marked failed but keeps running.
  const auto items = w.树型框库存类别->findItems(category, Qt::MatchExactly);
  QVERIFY(items.size() == 1);
  // Clicks the centre of the item's rectangle in viewport coordinates, so the window gets the
  // choice through a real mouse click rather than a set selection.
  QTest::mouseClick(w.树型框库存类别->viewport(), Qt::LeftButton, {},
                    w.树型框库存类别->visualItemRect(items.first()).center());
}

void ListAll(CurrentStockWindow& w) {
  // The entry named kAllCategories is the one these tests use for the whole, unfiltered listing.
  ClickCategory(w, kAllCategories);
}

// Each row's texts after its number, by code.
QMap<QString, QStringList> RowsByCode(const ui::Grid* grid) {
  QMap<QString, QStringList> rows;
  // Row 0 is the fixed header, so data starts at row 1, and the code is read from column 1. The
  // QMap sorts rows by code, and a repeated code keeps only its last row.
  for (int row = 1; row < grid->RowCount(); ++row)
    rows[grid->Text(row, 1)] = testing_support::RowTexts(grid, row).mid(1);
  return rows;
}

QStringList Codes(const ui::Grid* grid) {
  QStringList codes;
  // Unlike RowsByCode, this keeps the grid's own order, so comparisons against it also check the
  // sort order.
  for (int row = 1; row < grid->RowCount(); ++row) codes << grid->Text(row, 1);
  return codes;
}

// Whether any pixel of the row's code cell is clearly red, as painted.
bool PaintedRed(ui::Grid* grid, int row) {
  // Grid rows count the header as row 1, but the model does not hold the header, hence row - 1.
  const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
  // Grabs the painted pixels, so the check sees what the delegate drew, not just a colour stored
  // in the data.
  const QImage image = grid->viewport()->grab(cell).toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Clearly red means red above 150 with green and blue under 90. Pure red (255,0,0) passes,
      // while black, grey or white text never does.
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) return true;
    }
  return false;
}

// Answers the windows the reminder opens, in order.
struct Windows {
  explicit Windows(QList<std::function<void(QDialog&)>> steps) : steps_(std::move(steps)) {
    // Each modal dialog is recorded by title in seen, then handed to the next step in line.
    ui::SetModalHook([this](QDialog& dialog) {
      seen << dialog.windowTitle();
      // QFAIL returns from the hook lambda, so an unexpected window is logged as a failure and
      // left unanswered by any step.
      if (steps_.isEmpty()) QFAIL(qPrintable("unexpected window " + dialog.windowTitle()));
      steps_.takeFirst()(dialog);
    });
  }
  ~Windows() { ui::SetModalHook({}); }
  QStringList seen;

 private:
  QList<std::function<void(QDialog&)>> steps_;
};

}  // namespace

class LowStockTest : public QObject {
  Q_OBJECT
 private slots:
  void theCatalogueKeepsTheMinimum() {
    Book book;
    Messages messages;
    book.Exec("insert into 物品类别(内容) values ('文具')");
    ItemCatalogueWindow w(TestSession());
    // Below the catalogue's own fields, which stay where they were.
    QVERIFY(w.编辑框最低库存->geometry().top() >= w.分组框3->geometry().bottom());
    QCOMPARE(w.分组框2->geometry(), QRect(0, 72, 616, 80));
    QVERIFY(w.编辑框最低库存->isReadOnly());
    // 按钮添加 is clicked once before the fields are filled and once after; the second click is the
    // one expected to save.
    Click(&w, "按钮添加");
    w.编辑框编码->setText("0501");
    w.编辑框名称->setText("订书机");
    w.编辑框最低库存->setText("4");
    Click(&w, "按钮添加");
    QCOMPARE(messages.LastText(), QStringLiteral("保存成功！"));
    QCOMPARE(book.Value("select 数量 from 最低库存 where 物品编码='0501'"), QStringLiteral("4"));
    // After a save the minimum box is cleared along with the entry.
    QVERIFY(w.编辑框最低库存->text().isEmpty());

    testing_support::DoubleClickRow(w.高级表格编码清单, 1);
    QCOMPARE(w.编辑框最低库存->text(), QStringLiteral("4"));
    Click(&w, "按钮修改");
    w.编辑框编码->setText("0502");
    w.编辑框最低库存->setText("7");
    Click(&w, "按钮修改");
    QCOMPARE(messages.LastText(), QStringLiteral("修改成功！"));
    // Changing the code moves the minimum with it: only one row, 0502:7, remains, so no row is
    // left under 0501.
    QCOMPARE(book.Value("select 物品编码||':'||数量 from 最低库存"), QStringLiteral("0502:7"));
    testing_support::Snapshot(&w, "catalogue_minimum");

    testing_support::DoubleClickRow(w.高级表格编码清单, 1);
    // Answers yes to the confirmation, so the delete goes ahead and takes the minimum row with it.
    messages.Answer(true);
    Click(&w, "按钮删除");
    QCOMPARE(book.Count("最低库存"), 0);
    // The catalogue table keeps its five columns.
    QStringList columns;
    QVERIFY(Db().EngineForTools()->Columns(QStringLiteral("物品编码"), &columns));
    // The five columns are the ones AddStock inserts. The minimum is kept in 最低库存, not added as a
    // catalogue column.
    QCOMPARE(columns.size(), 5);
  }

  void aRefusedMinimumKeepsTheItemOut() {
    Book book;
    Messages messages;
    book.Refuse("最低库存", "insert");
    ItemCatalogueWindow w(TestSession());
    Click(&w, "按钮添加");
    w.编辑框编码->setText("0601");
    w.编辑框名称->setText("剪刀");
    w.编辑框最低库存->setText("2");
    Click(&w, "按钮添加");
    QCOMPARE(messages.LastText(), QStringLiteral("保存失败！"));
    // When the 最低库存 insert is refused, the item row is not kept either; the two are saved together
    // or not at all.
    QCOMPARE(book.Count("物品编码"), 0);
  }

  void currentStockMarksAndFilters() {
    Book book;
    AddStock(book);
    CurrentStockWindow w(TestSession());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ListAll(w);
    // Without the filter, 0301 is absent because it has no ledger row.
    QCOMPARE(Codes(w.高级表格物品清单), QStringList({"0101", "0102", "0201", "0401"}));
    // 0102 sits exactly at its minimum and still counts as low, so "at or below" is the rule.
    const QList<bool> low{true, true, false, false};
    for (int row = 1; row <= 4; ++row) {
      QCOMPARE(w.RowIsLow(row), low[row - 1]);
      QCOMPARE(PaintedRed(w.高级表格物品清单, row), low[row - 1]);
    }
    testing_support::Snapshot(&w, "current_stock_low");

    QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
    QVERIFY(w.选择框低库存->isChecked());
    // 0301 has no ledger row and counts as none on hand.
    QCOMPARE(Codes(w.高级表格物品清单), QStringList({"0101", "0102", "0301"}));
    // Column 7 of 0301's row reads "0", matching its entry in the figures table of
    // lowRowsShowTheirFigures.
    QCOMPARE(w.高级表格物品清单->Text(3, 7), QStringLiteral("0"));
    for (int row = 1; row <= 3; ++row) QVERIFY(w.RowIsLow(row));
    QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
    QCOMPARE(Codes(w.高级表格物品清单), QStringList({"0101", "0102", "0201", "0401"}));
  }

  void theReminderComesOnceADay() {
    Book book;
    AddStock(book);
    QWidget parent;
    Windows windows({[](QDialog& d) {
      auto& reminder = static_cast<LowStockReminder&>(d);
      // The count 3 covers 0101, 0102 and 0301.
      QCOMPARE(reminder.标签提示->text(), QStringLiteral("有 3 种物品的库存已在最低库存或以下。"));
      testing_support::Snapshot(&reminder, "low_stock_reminder");
      reminder.选择框今天不再提醒->setChecked(true);
      Click(&reminder, "按钮关闭");
    }});
    QVERIFY(!reports::RemindOfLowStock(&parent, Db()));
    // Ticking 今天不再提醒 before closing stores today's date as the silenced day.
    QCOMPARE(store::LowStockSilencedOn(), QDate::currentDate());
    // Silenced for today: no window at all.
    QVERIFY(!reports::RemindOfLowStock(&parent, Db()));
    QCOMPARE(windows.seen.size(), 1);
    // Another day it reminds again.
    store::SilenceLowStock(QDate::currentDate().addDays(-1));
    Windows again({[](QDialog& d) { Click(&d, "按钮关闭"); }});
    QVERIFY(!reports::RemindOfLowStock(&parent, Db()));
    QCOMPARE(again.seen, QStringList{"库存提醒"});
    // Closing without ticking the box leaves the stored day unchanged.
    QCOMPARE(store::LowStockSilencedOn(), QDate::currentDate().addDays(-1));
  }

  void seeingOpensCurrentStockFiltered() {
    Book book;
    AddStock(book);
    QWidget parent;
    QStringList listed;
    // 按钮查看 opens current stock as a second modal window, which the second step reads and then
    // closes.
    Windows windows({[](QDialog& d) { Click(&d, "按钮查看"); },
                     [&listed](QDialog& d) {
                       auto& stock = static_cast<CurrentStockWindow&>(d);
                       QVERIFY(stock.选择框低库存->isChecked());
                       listed = Codes(stock.高级表格物品清单);
                       d.close();
                     }});
    nav::RemindOfLowStock(&parent, TestSession());
    QCOMPARE(windows.seen, QStringList({"库存提醒", "当前库存情况"}));
    QCOMPARE(listed, QStringList({"0101", "0102", "0301"}));
  }

  // However the low items are asked for, each shows the figures the whole
  // listing shows for it: average price, quantity and value on hand.
  void lowRowsShowTheirFigures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("codes");
    const QStringList all{"0101", "0102", "0301", "0501"};
    QTest::newRow("the reminder's 查看") << "reminder" << all;
    QTest::newRow("ticking the box") << "box" << all;
    // 纸品 holds only 0501 among the low items, so picking that category while ticked lists just
    // 0501.
    QTest::newRow("a category while ticked") << "category" << QStringList{"0501"};
    QTest::newRow("全部分类 while ticked") << "all" << all;
  }
  void lowRowsShowTheirFigures() {
    QFETCH(QString, path);
    QFETCH(QStringList, codes);
    Book book;
    AddTwoCategories(book);
    // Worked out from the ledger rows: 0301 has none and counts as none on hand.
    const QMap<QString, QStringList> figures{
        {"0101", {"0101", "文具", "铅笔", "", "支", "2", "3", "0", "3", "6"}},
        {"0102", {"0102", "文具", "橡皮", "", "块", "0.5", "10", "0", "10", "5"}},
        {"0301", {"0301", "文具", "胶水", "", "瓶", "", "0", "0", "0", "0"}},
        {"0501", {"0501", "纸品", "复印纸", "A4", "包", "6", "3", "0", "3", "18"}}};
    QMap<QString, QStringList> whole;
    {
      CurrentStockWindow w(TestSession());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      ListAll(w);
      whole = RowsByCode(w.高级表格物品清单);
    }
    for (const QString& code : codes)
      if (whole.contains(code)) QCOMPARE(figures.value(code), whole.value(code));

    QMap<QString, QStringList> low;
    QStringList totals;
    const auto read = [&](CurrentStockWindow& w) {
      // A failed QVERIFY here returns only from the lambda.
      QVERIFY(w.选择框低库存->isChecked());
      low = RowsByCode(w.高级表格物品清单);
      totals = testing_support::RowTexts(w.高级表格合计, 0);
    };
    // On the reminder path no window is made here; the hook steps drive both windows.
    if (path == "reminder") {
      QWidget parent;
      Windows windows({[](QDialog& d) { Click(&d, "按钮查看"); },
                       [&read](QDialog& d) {
                         read(static_cast<CurrentStockWindow&>(d));
                         d.close();
                       }});
      nav::RemindOfLowStock(&parent, TestSession());
      QCOMPARE(windows.seen, QStringList({"库存提醒", "当前库存情况"}));
    } else {
      CurrentStockWindow w(TestSession());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      if (path == "box") {
        ListAll(w);
        QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
      } else if (path == "category") {
        QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
        ClickCategory(w, "纸品");
      } else {
        ClickCategory(w, "纸品");
        QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
        QCOMPARE(RowsByCode(w.高级表格物品清单).keys(), QStringList{"0501"});
        // Going back to all categories while still ticked has to bring every low item back, not
        // just the last category's.
        ListAll(w);
      }
      read(w);
      testing_support::Snapshot(&w, "low_stock_" + path);
      // Unticked, the category chosen is listed whole again.
      QTest::mouseClick(w.选择框低库存, Qt::LeftButton);
      // After unticking, the chosen category is listed in full again.
      if (path == "category") QCOMPARE(RowsByCode(w.高级表格物品清单).keys(), QStringList({"0501", "0502"}));
    }
    QCOMPARE(low.keys(), codes);
    for (const QString& code : codes) QCOMPARE(low.value(code), figures.value(code));
    // One unit among them: its quantity and average add up; several: only the value.
    const QStringList oneUnit{"合计", "", "", "", "", "", "6", "3", "0", "3", "18"};
    // With mixed units (支, 块, 瓶, 包) only the value is added: 6 + 5 + 0 + 18 = 29.
    const QStringList mixed{"合计", "", "", "", "", "", "", "", "", "", "29"};
    QCOMPARE(totals, codes.size() == 1 ? oneUnit : mixed);
  }

  void aVersionTwoBookGetsTheTable() {
    Book book;
    AddStock(book);
    // Everything later versions add goes, so the book is what version 2 made.
    for (const char* table : {"最低库存", "盘点明细", "盘点记录"})
      book.Exec(QStringLiteral("drop table %1").arg(QString::fromUtf8(table)));
    for (const store::SummaryIndex& index : store::SummaryIndexes())
      book.Exec(QStringLiteral("drop index %1").arg(index.name));
    for (const auto& [table, date] :
         {std::pair{"入库记录", "入库日期"}, {"出库记录", "出库日期"}, {"销售记录", "销售日期"}})
      book.Exec(QStringLiteral("create index %1_编码 on %1(物品编码, %2)")
                    .arg(QString::fromUtf8(table), QString::fromUtf8(date)));
    for (const QString& statement : testing_support::BeforeVersionEight()) book.Exec(statement);
    book.Exec("update 数据版本 set 版本=2");
    Db().Close();
    // The reopen is where the version is expected to rise to kBookVersion, with 最低库存 made anew and
    // empty and the 4 ledger rows kept.
    QCOMPARE(Db().Open(book.Path()), QString());
    QCOMPARE(book.Value("select max(版本) from 数据版本"), QString::number(store::kBookVersion));
    QCOMPARE(book.Count("最低库存"), 0);
    QCOMPARE(book.Count("库存记录"), 4);
    book.Exec("insert into 最低库存(物品编码,数量) values ('0101',1)");
    QCOMPARE(book.Value("select 数量 from 最低库存 where 物品编码='0101'"), QStringLiteral("1"));
  }

  void nothingLowMeansNoReminder() {
    Book book;
    AddStock(book);
    book.Exec("delete from 最低库存");
    // With no steps, any window that opens fails the test.
    Windows none(QList<std::function<void(QDialog&)>>{});
    QWidget parent;
    QVERIFY(!reports::RemindOfLowStock(&parent, Db()));
    QVERIFY(none.seen.isEmpty());
  }
};

QTEST_MAIN(LowStockTest)
#include "test_low_stock.moc"
