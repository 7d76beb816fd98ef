// Windows that grow: a window opens at its placed size, may be resized and
// maximised, and its lists take the room; each user's sizes and column
// widths are kept.
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "movements/StockInWindow.h"
#include "reference/BasicInfoWindow.h"
#include "store/book/WindowSizes.h"
#include "tests/support/Fixture.h"
#include "ui/Grid.h"
#include "ui/Grow.h"

using testing_support::Book;
using testing_support::Find;
using testing_support::TestSession;

namespace {

// Where a widget is, in its window's coordinates.
QRect InWindow(const QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

struct Kept {
  QHash<QString, QVariant> values;
  Kept() {
    ui::SetLayoutMemory({[this](const QString& key) { return values.value(key); },
                         [this](const QString& key, const QVariant& value) { values.insert(key, value); }});
  }
  ~Kept() { ui::SetLayoutMemory({}); }
};

}  // namespace

class GrowTest : public QObject {
  Q_OBJECT
 private slots:
  // The window's first size is its placed size and its smallest; grown, the
  // grids take the height and the width, nothing overlaps or leaves the window.
  void theListsTakeTheRoom_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << QSize(1366, 738);
    QTest::newRow("1920x1080") << QSize(1920, 1050);
  }
  void theListsTakeTheRoom() {
    QFETCH(QSize, screen);
    Book book;
    StockInWindow window(TestSession());
    const QSize first = window.size();
    ui::LetGrow(&window);
    QCOMPARE(window.size(), first);
    QCOMPARE(window.minimumSize(), first);
    QVERIFY(window.maximumSize().width() > screen.width());
    const QRect batchBefore = InWindow(window.高级表格购进流水);
    const QRect stockBefore = InWindow(window.高级表格库存);
    const QRect supplierBefore = InWindow(window.组合框供货单位);
    window.resize(screen);
    window.show();
    QCOMPARE(window.size(), screen);
    const QRect batch = InWindow(window.高级表格购进流水);
    const QRect stock = InWindow(window.高级表格库存);
    QVERIFY(batch.height() > batchBefore.height() + 50);
    QVERIFY(stock.height() >= stockBefore.height());
    QVERIFY(batch.width() > batchBefore.width() + 300);
    QVERIFY(InWindow(window.组合框供货单位).width() > supplierBefore.width());
    // Stacked as before, inside the window, the batch above the stock.
    QVERIFY(batch.bottom() < stock.top());
    for (QWidget* w : {static_cast<QWidget*>(window.高级表格库存), static_cast<QWidget*>(window.按钮退出),
                       static_cast<QWidget*>(window.组合框验收人员)})
      QVERIFY2(QRect(QPoint(0, 0), window.size()).contains(InWindow(w)), qPrintable(w->objectName()));
    // The buttons keep their size and their order.
    QCOMPARE(window.按钮保存->size(), QSize(80, 32));
    QVERIFY(InWindow(window.按钮添加).right() < InWindow(window.按钮保存).left());
    testing_support::Snapshot(&window, QStringLiteral("grow-stockin-") + QTest::currentDataTag());
    // Back to its first size, back to its places.
    window.resize(first);
    QCOMPARE(InWindow(window.高级表格购进流水), batchBefore);
  }

  // A column the user widens and the window's size are kept for the next
  // time the window opens; columns the user did not touch keep theirs.
  void sizesAndWidthsAreKept() {
    Book book;
    Kept kept;
    QSize grown(1000, 700);
    int widened = 0, second = 0;
    {
      StockInWindow window(TestSession());
      ui::LetGrow(&window);
      window.show();
      window.resize(grown);
      QHeaderView* header = window.高级表格购进流水->horizontalHeader();
      second = header->sectionSize(1);
      // Drag the right edge of the first column 40 pixels to the right.
      const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
      const int y = header->height() / 2;
      widened = header->sectionSize(0) + 40;
      QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
      QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
      QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
      QCOMPARE(header->sectionSize(0), widened);
      window.hide();
    }
    QCOMPARE(kept.values.value(QStringLiteral("StockInWindow/size")).toSize(), grown);
    QVERIFY(kept.values.value(QStringLiteral("StockInWindow/高级表格购进流水/日期")).toDouble() > 0);
    StockInWindow again(TestSession());
    ui::LetGrow(&again);
    QCOMPARE(again.size(), grown);
    again.show();
    QTRY_VERIFY(std::abs(again.高级表格购进流水->ColumnWidthPx(0) - widened) <= 1);
    QCOMPARE(again.高级表格购进流水->ColumnWidthPx(1), second);
  }

  // The room a wider window gives goes to the columns, in the window's
  // proportions; back at the first size they are the window's own.
  void columnsWidenWithTheGrid() {
    Book book;
    StockInWindow window(TestSession());
    ui::Grid* grid = window.高级表格购进流水;
    QList<int> first;
    for (int c = 0; c < grid->ColumnCount(); ++c) first << grid->ColumnWidthPx(c);
    const QSize size = window.size();
    ui::LetGrow(&window);
    window.show();
    window.resize(size.width() * 2, size.height());
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      if (first[c] == 0) {
        QCOMPARE(grid->ColumnWidthPx(c), 0);
        continue;
      }
      const double ratio = double(grid->ColumnWidthPx(c)) / first[c];
      QVERIFY2(ratio > 1.5, qPrintable(QString::number(c)));
      QVERIFY2(std::abs(ratio * first[c] - grid->ColumnWidthPx(0) * double(first[c]) / first[0]) <= 2,
               qPrintable(QString::number(c)));
    }
    window.resize(size);
    for (int c = 0; c < grid->ColumnCount(); ++c) QCOMPARE(grid->ColumnWidthPx(c), first[c]);
  }

  // Kept per user in the layouts file: one user's widths are not another's,
  // and keys with any text read back.
  void eachUserKeepsTheirOwn() {
    QFile::remove(store::LayoutsPath());
    const QString key = QStringLiteral("StockInWindow/高级表格购进流水/规格型号");
    store::WriteLayout(QStringLiteral("张三"), key, 140);
    store::WriteLayout(QStringLiteral("admin/x"), key, 90);
    QCOMPARE(store::ReadLayout(QStringLiteral("张三"), key).toInt(), 140);
    QCOMPARE(store::ReadLayout(QStringLiteral("admin/x"), key).toInt(), 90);
    QVERIFY(!store::ReadLayout(QStringLiteral("李四"), key).isValid());
    QVERIFY(!store::ReadLayout(QStringLiteral("admin"), key).isValid());
  }

  // A window of group boxes in group boxes grows as well.
  void nestedBoxesGrowTogether() {
    Book book;
    BasicInfoWindow window(TestSession());
    const QSize first = window.size();
    ui::LetGrow(&window);
    window.resize(first + QSize(300, 200));
    window.show();
    for (ui::Grid* grid : window.findChildren<ui::Grid*>())
      QVERIFY2(QRect(QPoint(0, 0), window.size()).contains(InWindow(grid)), qPrintable(grid->objectName()));
    testing_support::Snapshot(&window, QStringLiteral("grow-basicinfo"));
  }
};

QTEST_MAIN(GrowTest)
#include "test_grow.moc"
