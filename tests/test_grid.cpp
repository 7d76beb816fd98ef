// The grid's row semantics, its model and the edit box modes.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/Fixture.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Look.h"

using ui::Grid;

class GridTest : public QObject {
  Q_OBJECT
 private slots:
  // Row 0 is the header row holding the titles, so data rows start at 1 and AppendRow returns the
  // new row's index: the first append gives 1 and the bare append gives 2. A width of 0 hides its
  // column.
  void headerRowCountsAsRowZero() {
    Grid grid;
    grid.SetLayout({"序号", "物品编码", "类别"}, {70, 100, 0});
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Text(0, 1), QStringLiteral("物品编码"));
    QCOMPARE(grid.ColumnWidthPx(0), 70);
    QCOMPARE(grid.ColumnWidthPx(2), 0);
    QVERIFY(grid.isColumnHidden(2));
    const int first = grid.AppendRow({"1", "0102", "文具"});
    QCOMPARE(first, 1);
    QCOMPARE(grid.AppendRow(), 2);
    grid.SetText(2, 1, QStringLiteral("0103"));
    QCOMPARE(grid.RowCount(), 3);
    QCOMPARE(testing_support::RowTexts(&grid, 1), QStringList({"1", "0102", "文具"}));
    QCOMPARE(grid.Text(2, 1), QStringLiteral("0103"));
    QCOMPARE(grid.Text(2, 0), QString());
    grid.RemoveRow(0);  // the header row is never removed
    QCOMPARE(grid.RowCount(), 3);
    // Removing row 1 moves the "0103" row up to index 1 and leaves RowCount at 2.
    grid.RemoveRow(1);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Text(1, 1), QStringLiteral("0103"));
    grid.RemoveRow(7);  // outside: nothing
    QCOMPARE(grid.RowCount(), 2);
    // Writing past the last row is expected to leave the grid unchanged rather than grow it.
    grid.SetText(9, 0, QStringLiteral("x"));
    QCOMPARE(grid.RowCount(), 2);
    // Cutting the grid back to one row keeps only the header, and its titles survive.
    grid.SetRowCount(1);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Text(0, 0), QStringLiteral("序号"));
  }

  // Setting a new layout is expected to drop every data row, leaving only the header, and to take
  // the new column count.
  void layoutChangeDropsRows() {
    Grid grid;
    grid.SetLayout({"a", "b"}, {10, 10});
    grid.AppendRow({"1", "2"});
    grid.SetLayout({"x", "y", "z"}, {10, 10, 10});
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.ColumnCount(), 3);
  }

  // With no fixed rows, row 0 is an ordinary cell row and the model reports it as its single row.
  void noFixedRow() {
    Grid grid;
    grid.SetFixedRows(0);
    grid.SetColumnCount(3);
    grid.SetRowCount(1);
    grid.SetText(0, 0, QStringLiteral("销售汇总"));
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Text(0, 0), QStringLiteral("销售汇总"));
    QCOMPARE(grid.model()->rowCount(), 1);
  }

  // The window must be shown and exposed so the simulated double-click lands on real pixels.
  // CursorRow is -1 until a row is chosen. Double-clicking row 3 emits DoubleClicked once with 3
  // and moves the cursor there. Cutting the grid back to its header resets the cursor to -1.
  void cursorRowAndDoubleClick() {
    Grid grid;
    grid.resize(300, 200);
    grid.SetLayout({"a", "b"}, {80, 80});
    for (int i = 1; i <= 5; ++i) grid.AppendRow({QString::number(i), "x"});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.CursorRow(), -1);
    QSignalSpy spy(&grid, &Grid::DoubleClicked);
    testing_support::DoubleClickRow(&grid, 3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 3);
    QCOMPARE(grid.CursorRow(), 3);
    grid.SetRowCount(1);
    QCOMPARE(grid.CursorRow(), -1);
  }

  void alternatingColours() {
    Grid grid;
    QVERIFY(grid.alternatingRowColors());
    QCOMPARE(grid.palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(grid.palette().color(QPalette::AlternateBase), QColor(231, 239, 231));
  }

  // QAbstractItemModelTester watches each signal the model emits below and fails on any broken
  // model rule. The row count goes 50, then 49 after the removal, then 20 after SetRows(20), then
  // 120 after the bulk, so the two AppendRowUtf8 calls return 120 and 121.
  void modelKeepsInvariants() {
    ui::GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetColumnCount(3);
    for (int i = 0; i < 50; ++i) {
      const int row = model.AppendRow();
      model.SetText(row, 0, QString::number(i));
    }
    model.RemoveRow(10);
    model.SetText(5, 2, QStringLiteral("changed"));
    model.SetRows(20);
    model.BeginBulk();
    for (int i = 0; i < 100; ++i) model.SetText(model.AppendRow(), 1, QStringLiteral("bulk"));
    model.EndBulk();
    const QByteArrayView whole[] = {"a", "b", "c"};
    QCOMPARE(model.AppendRowUtf8(whole), 120);
    model.BeginBulk();
    // Given only "a", the row's other cells stay empty, as Text(121, 1) checks.
    QCOMPARE(model.AppendRowUtf8(std::span(whole).first(1)), 121);
    model.EndBulk();
    QCOMPARE(model.rowCount(), 122);
    QCOMPARE(model.Text(5, 2), QStringLiteral("changed"));
    // Row 10 holds "11" because the first row 10 was removed and the later rows moved up.
    QCOMPARE(model.Text(10, 0), QStringLiteral("11"));
    QCOMPARE(model.Text(120, 2), QStringLiteral("c"));
    QCOMPARE(model.Text(121, 0), QStringLiteral("a"));
    QCOMPARE(model.Text(121, 1), QString());
    model.SetRows(0);
    QCOMPARE(model.rowCount(), 0);
  }

  // Round parity picks the column, so column 1 was last written in round 199 and column 0 in round
  // 198. Only the latest write must read back.
  void rewritesCompactTheArena() {
    ui::GridModel model;
    model.SetColumnCount(2);
    for (int i = 0; i < 100; ++i) model.AppendRow();
    for (int round = 0; round < 200; ++round)
      for (int i = 0; i < 100; ++i)
        model.SetText(i, round % 2, QStringLiteral("round %1 row %2").arg(round).arg(i));
    QCOMPARE(model.Text(42, 1), QStringLiteral("round 199 row 42"));
    QCOMPARE(model.Text(42, 0), QStringLiteral("round 198 row 42"));
  }

  void largeFill() {
    Grid grid;
    grid.SetLayout({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {});
    {
      // The Bulk object lives only for this block, so it has ended before the counts below are
      // checked.
      Grid::Bulk bulk(&grid);
      for (int r = 0; r < 200000; ++r) {
        const int row = grid.AppendRow();
        for (int c = 0; c < 11; ++c) grid.SetText(row, c, QStringLiteral("%1-%2").arg(r).arg(c));
      }
    }
    // The grid holds 200000 data rows plus the header row, and row 200000 holds r = 199999.
    QCOMPARE(grid.RowCount(), 200001);
    QCOMPARE(grid.Text(200000, 10), QStringLiteral("199999-10"));
  }

  void editBoxModes() {
    ui::EditBox box;
    box.SetMode(ui::EditBox::Mode::Password);
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    QCOMPARE(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box), int('*'));
    box.SetMode(ui::EditBox::Mode::ReadOnly);
    QVERIFY(box.isReadOnly());
    // WholeNumber lets only digits through, so "0a1-2" becomes "012". Leaving ReadOnly clears the
    // read-only flag, and Normal keeps the text and accepts letters again.
    box.SetMode(ui::EditBox::Mode::WholeNumber);
    QVERIFY(!box.isReadOnly());
    QTest::keyClicks(&box, QStringLiteral("0a1-2"));
    QCOMPARE(box.text(), QStringLiteral("012"));
    box.SetMode(ui::EditBox::Mode::Normal);
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.text(), QStringLiteral("012x"));
    box.SetBackground(ui::kLockedGrey);
    QCOMPARE(box.Background(), QColor(236, 236, 236));
  }
};

QTEST_MAIN(GridTest)
#include "test_grid.moc"
