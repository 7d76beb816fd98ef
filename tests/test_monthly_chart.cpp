// The monthly chart: its series hold each month's purchases, issues and
// sales value worked out from the fixture's rows, in bars and in lines, the
// table under it says the same, and the picture is written and reads back.
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>

#include "queries/MonthlyChartWindow.h"
#include "tests/report_book.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"

using namespace report_book;
using testing_support::Book;
using testing_support::TestSession;

namespace {

// Purchases, issues, sales per month from January to April 2026.
QList<QList<double>> Expected() {
  QList<QList<double>> v(3, QList<double>(4, 0.0));
  const auto month = [](const QDate& d) { return d.month() - 1; };
  for (const In& in : Ins()) v[0][month(in.day)] += in.price * in.quantity;
  for (const Out& out : Outs()) v[1][month(out.day)] += IssueCost(out);
  for (const Sale& s : Sales()) v[2][month(s.day)] += s.amount;
  return v;
}

}  // namespace

class MonthlyChartTest : public QObject {
  Q_OBJECT
 private slots:
  void seriesHoldEachMonth_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("bars") << 0;
    QTest::newRow("lines") << 1;
  }
  void seriesHoldEachMonth() {
    QFETCH(int, kind);
    Book book;
    Fill(book);
    MonthlyChartWindow w(TestSession());
    w.日期框始->setDate(QDate(2026, 1, 1));
    w.日期框终->setDate(QDate(2026, 4, 30));
    w.组合框图形->setCurrentIndex(kind);
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    const QList<QList<double>> expected = Expected();
    QCOMPARE(w.Values(), expected);

    QList<QList<double>> charted;
    const QList<QAbstractSeries*> series = w.图表->chart()->series();
    if (kind == 0) {
      QCOMPARE(series.size(), 1);
      const auto* bars = qobject_cast<QBarSeries*>(series.first());
      QVERIFY(bars);
      for (const QBarSet* set : bars->barSets()) {
        QList<double> one;
        for (int m = 0; m < set->count(); ++m) one << set->at(m);
        charted << one;
      }
    } else {
      for (QAbstractSeries* s : series) {
        const auto* line = qobject_cast<QLineSeries*>(s);
        QVERIFY(line);
        QList<double> one;
        for (const QPointF& p : line->points()) one << p.y();
        charted << one;
      }
    }
    QCOMPARE(charted, expected);

    QCOMPARE(w.高级表格月份->RowCount(), 5);
    for (int m = 0; m < 4; ++m) {
      QStringList texts{QDate(2026, m + 1, 1).toString("yyyy-MM")};
      for (int s = 0; s < 3; ++s) texts << QString::number(expected[s][m], 'f', 2);
      QCOMPARE(testing_support::RowTexts(w.高级表格月份, m + 1), texts);
    }
    testing_support::Snapshot(&w, kind == 0 ? "monthly_chart_bars" : "monthly_chart_lines");
  }

  void aRangeStartingMidMonthCountsOnlyItsDays() {
    Book book;
    Fill(book);
    MonthlyChartWindow w(TestSession());
    w.日期框始->setDate(QDate(2026, 1, 12));
    w.日期框终->setDate(QDate(2026, 2, 11));
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    // January from the 12th: the old issue only; February to the 11th: B001's
    // stock-in and 李四's issue.
    QCOMPARE(w.Values(), (QList<QList<double>>{{0, 150}, {IssueCost(Outs()[0]), 60}, {0, 0}}));
  }

  // One month is one column, with no month bound to compare against.
  void aRangeWithinOneMonth() {
    Book book;
    Fill(book);
    MonthlyChartWindow w(TestSession());
    w.日期框始->setDate(QDate(2026, 3, 1));
    w.日期框终->setDate(QDate(2026, 3, 31));
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    const QList<QList<double>> all = Expected();
    QCOMPARE(w.Values(), (QList<QList<double>>{{all[0][2]}, {all[1][2]}, {all[2][2]}}));
    QCOMPARE(testing_support::RowTexts(w.高级表格月份, 1).first(), QStringLiteral("2026-03"));
  }

  void picturesAreWrittenAsPng() {
    Book book;
    Fill(book);
    QTemporaryDir dir;
    MonthlyChartWindow w(TestSession());
    w.resize(900, 640);
    QTest::mouseClick(w.按钮查询, Qt::LeftButton);
    const QString path = dir.filePath("chart.png");
    ui::SetModalHook([&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (!files) QFAIL("only the file dialog was expected");
      files->selectFile(path);
      static_cast<QDialog*>(files)->accept();
    });
    QTest::mouseClick(w.按钮导出图片, Qt::LeftButton);
    ui::SetModalHook({});
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    // The chart above the table, both as wide as the window shows them.
    QCOMPARE(image.width(), w.图表->width());
    QCOMPARE(image.height(), w.图表->height() + w.高级表格月份->height());
    QVERIFY(!w.SavePicture(dir.filePath("no-such-folder/chart.png")));
  }
};

QTEST_MAIN(MonthlyChartTest)
#include "test_monthly_chart.moc"
