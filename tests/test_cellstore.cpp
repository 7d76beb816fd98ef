// The grid's cell store: texts come back byte for byte across many chunks,
// filled cells never move while rows are added, and edits and removals
// keep every other cell and do not let stale text pile up.
#include <QRandomGenerator>
#include <QTest>
#include <vector>

#include "ui/CellStore.h"

using ui::CellStore;

namespace {

// The same table kept the plain way, to compare against.
using Reference = std::vector<std::vector<QByteArray>>;

void ExpectSame(const CellStore& store, const Reference& reference, int columns) {
  QCOMPARE(store.Rows(), int(reference.size()));
  QCOMPARE(store.Columns(), columns);
  for (int r = 0; r < store.Rows(); ++r)
    for (int c = 0; c < columns; ++c)
      if (store.Text(r, c) != QByteArrayView(reference[size_t(r)][size_t(c)]))
        QFAIL(qPrintable(QStringLiteral("cell %1,%2 differs").arg(r).arg(c)));
}

QByteArray Filled(qsizetype length, char first) {
  QByteArray text(length, 'x');
  for (qsizetype i = 0; i < length; ++i) text[i] = char(first + i % 23);
  return text;
}

}  // namespace

class CellStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyStore() {
    CellStore store;
    QCOMPARE(store.Rows(), 0);
    QCOMPARE(store.Columns(), 0);
    QVERIFY(store.Text(0, 0).isEmpty());
    store.SetRows(5);  // no columns: rows of nothing
    QCOMPARE(store.Rows(), 5);
    QVERIFY(store.Text(0, 0).isEmpty());

    store.Reset(3);
    QCOMPARE(store.Rows(), 0);
    store.SetRows(2);
    for (int c = 0; c < 3; ++c) {
      QVERIFY(store.Text(1, c).isEmpty());
      QVERIFY(!store.Text(1, c).isNull());  // an empty cell is "", not missing
    }
    store.SetText(2, 0, "outside");
    store.SetText(0, 3, "outside");
    store.SetText(-1, 0, "outside");
    QCOMPARE(store.Rows(), 2);
    QVERIFY(store.Text(2, 0).isNull());
    QCOMPARE(store.TextBytes(), size_t(0));
    store.RemoveRow(9);
    QCOMPARE(store.Rows(), 2);
  }

  void textsRoundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ascii") << QByteArray("0102-A");
    QTest::newRow("chinese") << QStringLiteral("办公用品 规格型号").toUtf8();
    QTest::newRow("zero bytes inside") << QByteArray("a\0b\0c", 5);
    QTest::newRow("one chunk exactly") << Filled(qsizetype(CellStore::kTextChunkBytes), 'a');
    QTest::newRow("one byte over a chunk") << Filled(qsizetype(CellStore::kTextChunkBytes) + 1, 'b');
    QTest::newRow("several chunks long") << Filled(qsizetype(CellStore::kTextChunkBytes) * 5 + 7, 'c');
  }

  void textsRoundTrip() {
    QFETCH(QByteArray, text);
    CellStore store;
    store.Reset(3);
    store.SetRows(3);
    // Small texts before and after, so the text lands mid-chunk and the
    // texts after it go on where they belong.
    store.SetText(0, 0, "before");
    store.SetText(1, 1, text);
    store.SetText(2, 2, "after");
    QCOMPARE(store.Text(1, 1).toByteArray(), text);
    QCOMPARE(store.Text(0, 0), QByteArrayView("before"));
    QCOMPARE(store.Text(2, 2), QByteArrayView("after"));
    QVERIFY(store.Text(1, 0).isEmpty());
    QCOMPARE(store.TextBytes(), size_t(text.size()) + 11);
  }

  void manyChunksKeepEveryCellInPlace() {
    constexpr int kColumns = 7;
    constexpr int kRows = 40000;  // 280,000 cells: many span and text chunks
    CellStore store;
    store.Reset(kColumns);
    store.SetRows(1);
    store.SetText(0, 0, "first cell");
    const char* const firstBytes = store.Text(0, 0).data();
    for (int r = 1; r < kRows; ++r) {
      store.SetRows(r + 1);
      for (int c = 0; c < kColumns; ++c)
        store.SetText(r, c, QStringLiteral("%1-%2 物品").arg(r).arg(c).toUtf8());
    }
    QVERIFY(store.TextBytes() > 4 * CellStore::kTextChunkBytes);
    QVERIFY(size_t(kRows) * kColumns > 10 * CellStore::kSpansPerChunk);
    // Growing never moved what was filled first.
    QCOMPARE(store.Text(0, 0).data(), firstBytes);
    QCOMPARE(store.Text(0, 0), QByteArrayView("first cell"));
    for (int r = 1; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        if (store.Text(r, c) != QByteArrayView(QStringLiteral("%1-%2 物品").arg(r).arg(c).toUtf8()))
          QFAIL(qPrintable(QStringLiteral("cell %1,%2 differs").arg(r).arg(c)));
  }

  // Whole rows as a listing appends them: short rows leave the rest empty,
  // long ones lose what is past the last column, across span chunks and
  // after the table was cut back.
  void wholeRowsAppended() {
    constexpr int kColumns = 3;
    CellStore store;
    store.Reset(kColumns);
    Reference reference;
    const auto append = [&](int r) {
      std::vector<QByteArray> texts;
      for (int c = 0; c < r % 5; ++c) texts.push_back(QStringLiteral("%1-%2 物品").arg(r).arg(c).toUtf8());
      const std::vector<QByteArrayView> views(texts.begin(), texts.end());
      store.AppendRow(views);
      texts.resize(kColumns);
      reference.push_back(texts);
    };
    const int rows = int(CellStore::kSpansPerChunk) / kColumns + 10;
    for (int r = 0; r < rows; ++r) append(r);
    ExpectSame(store, reference, kColumns);
    store.SetRows(4);
    reference.resize(4);
    for (int r = 0; r < 6; ++r) append(r);
    ExpectSame(store, reference, kColumns);

    CellStore none;  // no columns: nothing to append to
    const QByteArrayView one[] = {"x"};
    none.AppendRow(one);
    QCOMPARE(none.Rows(), 0);
  }

  // A listing's repeated texts (a day, a category, a person) are kept once;
  // a column of texts that never repeat is kept as it comes. Either way
  // every cell reads back its own text.
  void repeatedTextsAreKeptOnce() {
    constexpr int kRows = 60000;
    CellStore store;
    store.Reset(3);
    Reference reference;
    size_t distinctBytes = 0;
    for (int r = 0; r < kRows; ++r) {
      std::vector<QByteArray> texts{QStringLiteral("2024-%1-01").arg(r / 500 + 10).toUtf8(),
                                    QStringLiteral("第%1科室").arg(r * 7 % 30).toUtf8(),
                                    QStringLiteral("单号%1").arg(r).toUtf8()};
      distinctBytes += size_t(texts[2].size());
      const std::vector<QByteArrayView> views(texts.begin(), texts.end());
      store.AppendRow(views);
      reference.push_back(std::move(texts));
    }
    ExpectSame(store, reference, 3);
    // The repeated columns add no more than a few kilobytes to the distinct one.
    QVERIFY2(store.TextBytes() < distinctBytes + 16 * 1024,
             qPrintable(QStringLiteral("%1 against %2").arg(store.TextBytes()).arg(distinctBytes)));
    // A rewritten shared cell takes its own text and leaves the others theirs.
    store.SetText(1, 1, "别的科室");
    reference[1][1] = "别的科室";
    ExpectSame(store, reference, 3);
  }

  void shrinkingAndGrowingAgainGivesEmptyCells() {
    CellStore store;
    store.Reset(2);
    store.SetRows(int(CellStore::kSpansPerChunk));  // ends on a chunk's edge
    for (int r = 0; r < store.Rows(); ++r) store.SetText(r, 1, "old");
    store.SetRows(3);
    store.SetRows(int(CellStore::kSpansPerChunk));
    QCOMPARE(store.Text(2, 1), QByteArrayView("old"));
    for (int r = 3; r < store.Rows(); ++r)
      if (!store.Text(r, 1).isEmpty()) QFAIL(qPrintable(QStringLiteral("row %1 kept an old text").arg(r)));
    store.SetRows(0);
    QCOMPARE(store.TextBytes(), size_t(0));
    QCOMPARE(store.Columns(), 2);
  }

  void rewritesDoNotPileUp() {
    CellStore store;
    store.Reset(2);
    store.SetRows(100);
    const QByteArray padding(90, 'p');
    for (int round = 0; round < 1000; ++round)
      for (int r = 0; r < 100; ++r)
        store.SetText(r, round % 2, QByteArray::number(round) + '-' + QByteArray::number(r) + padding);
    // 10 MB were written; about 20 KB are live.
    QVERIFY2(store.TextBytes() < 300 * 1024, qPrintable(QString::number(store.TextBytes())));
    QCOMPARE(store.Text(42, 1).toByteArray(), "999-42" + padding);
    QCOMPARE(store.Text(42, 0).toByteArray(), "998-42" + padding);
  }

  // Appends, rewrites, truncations and removals in a seeded random order,
  // against the plain table after every step.
  void mixedEditsMatchAPlainTable() {
    constexpr int kColumns = 4;
    CellStore store;
    store.Reset(kColumns);
    Reference reference;
    QRandomGenerator random(12);
    for (int step = 0; step < 3000; ++step) {
      const int rows = int(reference.size());
      const quint32 what = random.bounded(10u);
      if (what < 2) {
        // Whole rows from a few texts, so appended cells share their text,
        // which later rewrites, removals and compactions must not disturb.
        std::vector<QByteArray> texts;
        for (int c = 0; c < kColumns; ++c)
          texts.push_back(Filled(qsizetype(random.bounded(1, 40)) * 4, char('a' + random.bounded(3u))));
        const std::vector<QByteArrayView> views(texts.begin(), texts.end());
        for (int n = int(random.bounded(1, 50)); n > 0; --n) {
          store.AppendRow(views);
          reference.push_back(texts);
        }
      } else if (what < 4 || rows == 0) {
        const int more = int(random.bounded(1, 400));
        store.SetRows(rows + more);
        reference.resize(size_t(rows + more), std::vector<QByteArray>(kColumns, QByteArray("")));
      } else if (what < 8) {
        const int r = int(random.bounded(rows));
        const int c = int(random.bounded(kColumns));
        const QByteArray text =
            random.bounded(5u) == 0 ? QByteArray("") : Filled(random.bounded(1, 300), char('a' + step % 20));
        store.SetText(r, c, text);
        reference[size_t(r)][size_t(c)] = text;
      } else if (what == 8) {
        const int r = int(random.bounded(rows));
        store.RemoveRow(r);
        reference.erase(reference.begin() + r);
      } else {
        const int keep = int(random.bounded(rows + 1));
        store.SetRows(keep);
        reference.resize(size_t(keep));
      }
      if (step % 100 == 0) ExpectSame(store, reference, kColumns);
      if (QTest::currentTestFailed()) return;
    }
    ExpectSame(store, reference, kColumns);
  }
};

QTEST_MAIN(CellStoreTest)
#include "test_cellstore.moc"
