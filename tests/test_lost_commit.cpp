// The server stops in the middle of a 200-row save, again and again, until
// a stop lands inside a commit: the book stored the row, the desk never
// heard. Every row the save reports as stored is in the book, every row it
// leaves in the grid is not (or is found by its key when saved again), a
// second save books nothing twice, the ledger equals the movements, and the
// same connection object saves again once the server is back.
#include <QTest>
#include <QThread>
#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include "booking/Booking.h"
#include "movements/StockLedger.h"
#include "store/book/Database.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"
#include "ui/Grid.h"

using testing_support::Db;
using testing_support::Messages;
using testing_support::PgServer;

namespace {

constexpr int kRows = 200;
const QString kCode = QStringLiteral("0102");

struct Batch {
  ui::Grid grid;
  ui::Grid stock;
  std::atomic<int> lost{0};      // rows whose commit went unanswered
  std::atomic<int> resolved{0};  // of those, rows the book was asked about again
  std::atomic<int> inAnyway{0};  // of those, rows the book had stored all the same
  Batch() {
    grid.SetFixedRows(1);
    grid.SetLayout({QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("数量")},
                   {60, 60, 60});
    grid.SetRowCount(1);
    SetupStockGrid(&stock);
    for (int i = 1; i <= kRows; ++i)
      grid.AppendRow({QStringLiteral("2024年3月1日"), kCode, QString::number(i)});
  }
  BatchSave Save() {
    BatchSave save;
    save.batch = &grid;
    save.stock = &stock;
    save.question = QStringLiteral("保存吗？");
    save.book = [this](int row, qint64 key) {
      store::StockIn in{QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
                        QStringLiteral("文汇商行"),
                        kCode,
                        1,
                        grid.Text(row, 2).toLongLong(),
                        QStringLiteral("张三")};
      in.entry.key = key;
      const booking::Outcome done = booking::Book(Db(), in);
      if (done.askedAfterLoss || done.result == booking::Result::Unsure) ++lost;
      if (done.askedAfterLoss) ++resolved;
      if ((done.askedAfterLoss && done.result == booking::Result::Stored) ||
          done.result == booking::Result::AlreadyStored)
        ++inAnyway;
      return done;
    };
    return save;
  }
  QList<qint64> Keys() const {
    QList<qint64> keys;
    for (int i = 1; i < grid.RowCount(); ++i) keys << grid.RowKey(i);
    return keys;
  }
};

qint64 Stored(const QString& sql, const QVariantList& values = {}) {
  store::ResultSet rows(Db());
  if (!rows.Open(sql, values)) return -1;
  rows.MoveFirst();
  return rows.Eof() ? -1 : rows.Integer(0);
}

// After a crash the server recovers before it answers again.
bool WaitUntilAnswering() {
  for (int tries = 0; tries < 100; ++tries) {
    if (Db().Reconnect()) return true;
    QThread::msleep(100);
  }
  return false;
}

}  // namespace

class LostCommitTest : public QObject {
  Q_OBJECT
 private slots:
  void stopsInsideCommitsAreResolvedNeverGuessed() {
    // Commits that wait for the disk, as on a real server: most of a row's
    // time is its commit, so a stop at a random moment often lands inside one.
    PgServer server;
    server.SetDurable(true);
    QCOMPARE(server.Start(), QString());
    QString problem;
    const QString url = server.NewBook(&problem);
    QVERIFY2(!url.isEmpty(), qPrintable(problem));
    QCOMPARE(Db().Open(url), QString());
    QVERIFY(Db().Execute(
        QStringLiteral(
            "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,'测试','复印纸','A4','包')"),
        {kCode}));
    std::mt19937 random(20261213);
    int landed = 0, resolved = 0, inAnyway = 0, rounds = 0;
    qint64 booked = 0;  // quantity the book should hold
    for (; rounds < 80 && (landed == 0 || resolved == 0 || inAnyway == 0); ++rounds) {
      Batch batch;
      // Every row gets its key before the save, so rows can be followed.
      for (int i = 1; i < batch.grid.RowCount(); ++i) batch.grid.SetRowKey(i, booking::NewRowKey());
      const QList<qint64> keys = batch.Keys();
      // The server is stopped at once, as a pulled plug would, a random few
      // milliseconds after a random commit is sent, and started again.
      const int at = std::uniform_int_distribution<int>(5, kRows - 5)(random);
      const int delayUs = std::uniform_int_distribution<int>(0, 3000)(random);
      std::atomic<int> commits = 0;
      std::thread stopper;
      Db().SetObserver([&](const QString& sql, const QVariantList&) {
        if (sql != QLatin1String("commit") || ++commits != at) return;
        stopper = std::thread([&server, delayUs] {
          std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
          server.Kill();
          server.Start();
        });
      });
      {
        Messages messages;
        messages.Answer(true);
        QVERIFY(SaveBatch(Db(), batch.Save()));
      }
      Db().SetObserver(nullptr);
      if (stopper.joinable()) stopper.join();
      QVERIFY(WaitUntilAnswering());
      landed += batch.lost;
      resolved += batch.resolved;
      const QList<qint64> left = batch.Keys();
      // Reported stored: left the grid, and in the book exactly once;
      // reported not stored: still in the grid, and not in the book unless
      // the desk could not ask.
      for (qint64 key : keys) {
        const qint64 inBook = Stored(QStringLiteral("select count(*) from 入库记录 where 行标识=?"), {key});
        QVERIFY(inBook == 0 || inBook == 1);
        if (!left.contains(key)) QCOMPARE(inBook, 1);
      }
      // Saving again books each remaining row once: a stored one is found by its key.
      {
        Messages messages;
        messages.Answer(true);
        QVERIFY(SaveBatch(Db(), batch.Save()));
        QVERIFY2(batch.grid.RowCount() == 1, qPrintable(messages.Texts().join(QStringLiteral(" | "))));
      }
      inAnyway += batch.inAnyway;
      for (qint64 key : keys)
        QCOMPARE(Stored(QStringLiteral("select count(*) from 入库记录 where 行标识=?"), {key}), 1);
      booked += qint64(kRows) * (kRows + 1) / 2;
      QCOMPARE(Stored(QStringLiteral("select sum(数量) from 入库记录")), booked);
      QCOMPARE(Stored(QStringLiteral("select 数量 from 库存记录 where 物品编码=?"), {kCode}), booked);
    }
    qInfo("%d rounds: %d commits went unanswered, %d resolved by asking again, %d stored all the same",
          rounds, landed, resolved, inAnyway);
    QVERIFY2(landed > 0 && resolved > 0 && inAnyway > 0, "no stop landed inside a commit");
    Db().Close();
  }
};

QTEST_MAIN(LostCommitTest)
#include "test_lost_commit.moc"
