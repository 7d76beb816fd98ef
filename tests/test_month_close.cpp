// Closing a month: the book refuses anything dated in a closed month by
// every path, a reversal still goes in dated today, each item's balance is
// kept at the month's end and the next month opens with it, across a reopen
// and a second close; the refusals of the close and the reopen; the month
// report worked out by hand; an old book upgrades with nothing closed; the
// stock flow is the same with a close before its start as without.
#include <QTest>
#include <cmath>

#include "booking/Booking.h"
#include "booking/CountBooking.h"
#include "booking/ImportPlan.h"
#include "booking/Importer.h"
#include "booking/MonthClose.h"
#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/book/Upgrade.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/MonthClose.h"
#include "store/statements/Reports.h"
#include "store/statements/Stocktake.h"
#include "tests/report_book.h"
#include "tests/support/Fixture.h"

using booking::MonthRefusal;
using testing_support::Book;
using testing_support::Db;

Q_DECLARE_METATYPE(booking::MonthRefusal)
Q_DECLARE_METATYPE(store::Movement)

namespace {

// After every month of the fixture.
const QDate kLater(2024, 12, 31);
const QDate kJanuary(2024, 1, 1), kFebruary(2024, 2, 1), kMarch(2024, 3, 1);

struct Item {
  QString code, category, name, unit;
};
const QList<Item> kItems{
    {"A1", "办公", "笔", "支"}, {"B1", "清洁", "拖把", "把"}, {"C1", "办公", "纸", "包"}};

// One movement row: 'i' stock-in at its price, 'o' issue at its unit cost,
// 's' sale at its unit price. reverses: the 1-based row it undoes; counted:
// a stocktake booked it.
struct Move {
  char kind;
  QDate day;
  QString code;
  qint64 quantity;
  double unit;
  int reverses = 0;
  bool counted = false;
};
const QList<Move>& Moves() {
  static const QList<Move> moves{
      {'i', QDate(2024, 1, 5), "A1", 100, 2.0},         {'i', QDate(2024, 1, 8), "B1", 10, 15.0},
      {'o', QDate(2024, 1, 20), "A1", 30, 2.0},         {'s', QDate(2024, 1, 25), "B1", 2, 15.0},
      {'i', QDate(2024, 2, 2), "A1", 50, 2.6},          {'o', QDate(2024, 2, 10), "A1", 40, 2.25},
      {'o', QDate(2024, 2, 11), "A1", 5, 2.25},         {'o', QDate(2024, 2, 12), "A1", -5, 2.25, 7},
      {'i', QDate(2024, 2, 15), "C1", 20, 4.0},         {'s', QDate(2024, 2, 20), "C1", 3, 4.0},
      {'i', QDate(2024, 2, 28), "C1", 2, 4.0, 0, true}, {'o', QDate(2024, 2, 28), "B1", 1, 15.0, 0, true},
      {'i', QDate(2024, 3, 3), "B1", 5, 16.0},          {'o', QDate(2024, 3, 9), "C1", 4, 4.0},
  };
  return moves;
}

struct Balance {
  qint64 quantity = 0;
  double value = 0;
};

// Each item's balance from the rows dated up to the day, summed here.
QMap<QString, Balance> BalancesUpTo(const QDate& last) {
  QMap<QString, Balance> sums;
  for (const Move& m : Moves()) {
    if (m.day > last) continue;
    Balance& b = sums[m.code];
    const qint64 sign = m.kind == 'i' ? 1 : -1;
    b.quantity += sign * m.quantity;
    b.value += double(sign * m.quantity) * m.unit;
  }
  return sums;
}

QString Stamp(const QDate& day) {
  return day.toString("yyyy-MM-dd") + " 09:00:00";
}

qint64 Last(Book& book, const QString& table) {
  return book.Value(QStringLiteral("select max(编号) from %1").arg(table)).toLongLong();
}

// The rows as written, the stocktake that booked two of them, and a ledger
// that agrees with them all.
void Fill(Book& book) {
  for (const Item& i : kItems) {
    book.Exec("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,'',?)",
              {i.code, i.category, i.name, i.unit});
  }
  QList<qint64> numbers;
  QList<std::pair<const Move*, qint64>> counted;
  for (const Move& m : Moves()) {
    QString table;
    if (m.kind == 'i') {
      table = "入库记录";
      book.Exec(
          "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,?,?,?,?,'甲')",
          {Stamp(m.day), m.counted ? booking::kSurplus : QStringLiteral("供方"), m.code, m.unit, m.quantity});
    } else if (m.kind == 'o') {
      table = "出库记录";
      const QVariant undone = m.reverses ? QVariant(numbers[m.reverses - 1]) : QVariant();
      book.Exec(
          "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本,冲销编号,冲销原因) "
          "values (?,?,?,?,'乙',?,?,?)",
          {Stamp(m.day), m.code, m.quantity, m.counted ? booking::kShortage : QStringLiteral("办公室"),
           m.unit, undone, m.reverses ? QVariant(QStringLiteral("数错了")) : QVariant()});
    } else {
      table = "销售记录";
      book.Exec(
          "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values (?,?,?,?,?,'门市')",
          {Stamp(m.day), m.code, m.quantity, m.unit, double(m.quantity) * m.unit * 1.2});
    }
    numbers << Last(book, table);
    if (m.counted) counted.append({&m, numbers.last()});
  }
  book.Exec(
      "insert into 盘点记录(开始时间,类别,状态,开始人员,入库起点,出库起点,销售起点) "
      "values ('2024-02-27 09:00:00','','已过账','admin',0,0,0)");
  const qint64 count = Last(book, "盘点记录");
  int line = 0;
  for (const auto& [m, number] : counted) {
    book.Exec(
        "insert into 盘点明细(盘点编号,序号,物品编码,账面数量,账面金额,实盘数量,入库编号,出库编号,过账说明) "
        "values (?,?,?,0,0,0,?,?,?)",
        {count, ++line, m->code, m->kind == 'i' ? QVariant(number) : QVariant(),
         m->kind == 'o' ? QVariant(number) : QVariant(),
         m->kind == 'i' ? booking::kSurplus : booking::kShortage});
  }
  const QMap<QString, Balance> all = BalancesUpTo(kLater);
  for (auto it = all.begin(); it != all.end(); ++it)
    book.Exec("insert into 库存记录(物品编码,数量,金额) values (?,?,?)", {it.key(), it->quantity, it->value});
}

booking::MonthActor Actor(const QString& role = kSuperAdministratorRole) {
  return {{QStringLiteral("admin"), QStringLiteral("月末结账"), {}}, role};
}

booking::MonthOutcome Close(const QDate& month, const QDate& today = kLater) {
  return booking::CloseMonth(Db(), month, Actor(), today);
}

QMap<QString, Balance> Kept(const QDate& month) {
  QMap<QString, Balance> kept;
  if (!store::ReadClosingBalances(Db(), month, [&kept](const store::Record& r) {
        kept[r.Text(0)] = {r.Integer(1), r.Real(2)};
      }))
    qWarning("kept balances not read");
  return kept;
}

// Codes with a balance, as "code quantity value" to the cent.
QStringList Texts(const QMap<QString, Balance>& balances) {
  QStringList texts;
  for (auto it = balances.begin(); it != balances.end(); ++it)
    texts << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it->quantity).arg(it->value, 0, 'f', 2);
  return texts;
}

QDate LastClosed() {
  QDate month;
  if (!booking::LastClosedMonth(Db(), &month)) qWarning("last closed month not read");
  return month;
}

QString Money(double v) {
  return QString::number(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

QStringList Report(const QDate& month) {
  QStringList rows;
  if (!store::MonthReport(Db(), month, [&rows](const store::Record& r) {
        QStringList t{r.Text(0), r.Text(1), r.Text(2)};
        for (int i = 5; i < 17; i += 2) t << QString::number(r.Integer(i)) << Money(r.Real(i + 1));
        rows << t.join(u'|');
      }))
    rows << QStringLiteral("not read");
  return rows;
}

int Rows(Book& book) {
  return book.Count("入库记录") + book.Count("出库记录") + book.Count("销售记录");
}

QString LedgerText() {
  QStringList rows;
  if (!store::ReadRows(Db(), "select 物品编码,数量,金额 from 库存记录 order by 物品编码", {},
                       [&rows](const store::Record& r) {
                         rows << r.Text(0) + ":" + QString::number(r.Integer(1)) + ":" +
                                     QString::number(r.Real(2), 'f', 6);
                       }))
    rows << QStringLiteral("not read");
  return rows.join(u',');
}

// The stock flow's rows, each as its texts; values to a millionth.
QStringList Flow(const QDate& from, const QDate& to) {
  QStringList rows;
  if (!store::StockFlow(Db(), from, to, [&rows](const store::Record& r) {
        QStringList t{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4)};
        for (int i = 5; i < 20; ++i)
          t << ((i < 15 ? i % 2 == 1 : i == 16 || i == 18) ? QString::number(r.Integer(i))
                                                           : QString::number(r.Real(i), 'f', 6));
        rows << t.join(u'|');
      }))
    rows << QStringLiteral("not read");
  return rows;
}

}  // namespace

class MonthCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { Db().SetObserver({}); }

  void aClosedMonthRefusesEveryBooking_data() {
    QTest::addColumn<char>("kind");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stock-in in the last closed month")
        << 'i' << QDateTime(QDate(2024, 2, 10), QTime(9, 0)) << false;
    QTest::newRow("stock-in at its last second")
        << 'i' << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << false;
    QTest::newRow("stock-in in an earlier month")
        << 'i' << QDateTime(QDate(2023, 6, 1), QTime(0, 0)) << false;
    QTest::newRow("stock-out") << 'o' << QDateTime(QDate(2024, 1, 31), QTime(12, 0)) << false;
    QTest::newRow("sale") << 's' << QDateTime(QDate(2024, 2, 1), QTime(0, 0)) << false;
    QTest::newRow("stock-in after the close") << 'i' << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << true;
    QTest::newRow("stock-out after the close") << 'o' << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << true;
    QTest::newRow("sale after the close") << 's' << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << true;
  }
  void aClosedMonthRefusesEveryBooking() {
    QFETCH(char, kind);
    QFETCH(QDateTime, date);
    QFETCH(bool, stored);
    Book book;
    Fill(book);
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    QCOMPARE(int(Close(kFebruary).refusal), int(MonthRefusal::None));
    const QString ledger = LedgerText();
    const int rows = Rows(book);
    const store::Entry entry{QStringLiteral("admin"), QStringLiteral("物品登记"), {}};
    booking::Outcome outcome;
    if (kind == 'i')
      outcome = booking::Book(Db(), store::StockIn{.date = date,
                                                   .supplier = QStringLiteral("供方"),
                                                   .code = QStringLiteral("A1"),
                                                   .price = 3,
                                                   .quantity = 4,
                                                   .receiver = QStringLiteral("甲"),
                                                   .entry = entry});
    else if (kind == 'o')
      outcome = booking::Book(Db(), store::StockOut{.date = date,
                                                    .code = QStringLiteral("A1"),
                                                    .quantity = 4,
                                                    .department = QStringLiteral("办公室"),
                                                    .person = QStringLiteral("乙"),
                                                    .entry = entry});
    else
      outcome = booking::Book(Db(), store::Sale{.date = date,
                                                .code = QStringLiteral("C1"),
                                                .quantity = 1,
                                                .amount = 5,
                                                .department = QStringLiteral("门市"),
                                                .entry = entry});
    if (stored) {
      QCOMPARE(int(outcome.result), int(booking::Result::Stored));
      QCOMPARE(Rows(book), rows + 1);
      return;
    }
    QCOMPARE(int(outcome.result), int(booking::Result::MovementRefused));
    QCOMPARE(outcome.closedMonth, kFebruary);
    QCOMPARE(booking::Reason(outcome),
             QStringLiteral("日期所在的月份已结账（已结账至2024年2月），不能再登记"));
    QCOMPARE(Rows(book), rows);
    QCOMPARE(LedgerText(), ledger);
    QVERIFY(!Db().InTransaction());
  }

  // Dated now: the month closed is this one, as a clock put back would find it.
  void aStocktakePostingIntoAClosedMonthIsRefused() {
    Book book;
    book.Exec("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values ('A1','办公','笔','','支')");
    const store::Entry entry{QStringLiteral("admin"), QStringLiteral("库存盘点"), {}};
    QCOMPARE(int(booking::Book(Db(), store::StockIn{.date = QDateTime::currentDateTime(),
                                                    .supplier = QStringLiteral("供方"),
                                                    .code = QStringLiteral("A1"),
                                                    .price = 2,
                                                    .quantity = 10,
                                                    .receiver = QStringLiteral("甲"),
                                                    .entry = entry})
                     .result),
             int(booking::Result::Stored));
    qint64 count = 0;
    QVERIFY(booking::StartCount(Db(), {}, entry, &count));
    QVERIFY(booking::KeepCounted(Db(), count, {{1, 7}}));
    const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QCOMPARE(int(Close(month, month.addMonths(1)).refusal), int(MonthRefusal::None));
    const QString ledger = LedgerText();
    const booking::CountPosting posting =
        booking::PostCount(Db(), count, entry, booking::MovedItems::TakeCount);
    QVERIFY(!posting.posted);
    QCOMPARE(posting.stoppedAt, QStringLiteral("A1"));
    QCOMPARE(int(posting.stop.result), int(booking::Result::MovementRefused));
    QCOMPARE(posting.stop.closedMonth, month);
    QVERIFY(booking::Reason(posting.stop)
                .contains(QStringLiteral("已结账至%1年%2月").arg(month.year()).arg(month.month())));
    QCOMPARE(LedgerText(), ledger);
    QCOMPARE(book.Count("出库记录"), 0);
    QCOMPARE(book.Value("select 状态 from 盘点记录 where 编号=?", {count}), store::kCountDraft);
  }

  void anOpeningImportIntoAClosedMonthIsRefused_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("stored");
    QTest::newRow("in the closed month") << "2024-01-20" << false;
    QTest::newRow("after it") << "2024-02-01" << true;
  }
  void anOpeningImportIntoAClosedMonthIsRefused() {
    QFETCH(QString, date);
    QFETCH(bool, stored);
    Book book;
    for (const Item& i : kItems)
      book.Exec("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,'',?)",
                {i.code, i.category, i.name, i.unit});
    QCOMPARE(int(booking::Book(Db(), store::StockIn{.date = QDateTime(QDate(2024, 1, 5), QTime(9, 0)),
                                                    .supplier = QStringLiteral("供方"),
                                                    .code = QStringLiteral("A1"),
                                                    .price = 2,
                                                    .quantity = 10,
                                                    .receiver = QStringLiteral("甲")})
                     .result),
             int(booking::Result::Stored));
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    store::ImportFacts facts;
    QVERIFY(store::ReadImportFacts(Db(), &facts));
    const csv::File file{
        csv::Encoding::Utf8, {{"物品编码", "数量", "单价", "金额", "日期"}, {"C1", "5", "", "20", date}}, {}};
    const importing::Plan plan = importing::MakePlan(importing::Kind::Opening, file, facts, {false, {}});
    QCOMPARE(plan.Refused(), 0);
    const importing::Stored done = importing::Store(Db(), plan, "opening.csv", "admin", false);
    QCOMPARE(done.stored, stored);
    QCOMPARE(book.Count("入库记录"), stored ? 2 : 1);
    QCOMPARE(book.Value("select count(*) from 库存记录 where 物品编码='C1'"), stored ? "1" : "0");
    if (!stored) {
      QVERIFY2(done.problem.startsWith(QStringLiteral("第 2 行没能保存")), qPrintable(done.problem));
      QVERIFY2(done.problem.contains(QStringLiteral("已结账至2024年1月")), qPrintable(done.problem));
    }
  }

  // Sent straight to the engine, past every layer of the program.
  void theBookItselfRefusesChangesInAClosedMonth_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused");
    QTest::newRow("stock-in in it") << "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                                       "values ('2024-02-10 09:00:00','供方','A1',1,1,'甲')"
                                    << true;
    QTest::newRow("stock-in before it")
        << "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
           "values ('2023-06-01 09:00:00','供方','A1',1,1,'甲')"
        << true;
    QTest::newRow("issue at its last second")
        << "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本) "
           "values ('2024-02-29 23:59:59','A1',1,'办公室','乙',2)"
        << true;
    QTest::newRow("sale in it") << "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) "
                                   "values ('2024-01-15 00:00:00','C1',1,4,4,'门市')"
                                << true;
    QTest::newRow("change of a closed row")
        << "update 入库记录 set 数量=数量+1 where 入库日期<'2024-03-01'" << true;
    QTest::newRow("open row moved into it")
        << "update 出库记录 set 出库日期='2024-02-15 09:00:00' where 出库日期>='2024-03-01'" << true;
    QTest::newRow("delete of a closed row") << "delete from 销售记录 where 销售日期<'2024-03-01'" << true;
    QTest::newRow("stock-in after it")
        << "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
           "values ('2024-03-01 00:00:00','供方','A1',1,1,'甲')"
        << false;
    QTest::newRow("change of an open row")
        << "update 出库记录 set 领用人员='丙' where 出库日期>='2024-03-01'" << false;
    QTest::newRow("delete of an open row") << "delete from 入库记录 where 入库日期>='2024-03-01'" << false;
  }
  void theBookItselfRefusesChangesInAClosedMonth() {
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    Book book;
    Fill(book);
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    QCOMPARE(int(Close(kFebruary).refusal), int(MonthRefusal::None));
    const QString before = book.Value("select sum(数量) from 入库记录") + "/" +
                           book.Value("select count(*) from 出库记录 where 领用人员='乙'") + "/" +
                           book.Value("select count(*) from 销售记录");
    store::Engine* engine = Db().EngineForTools();
    QVERIFY(engine);
    QCOMPARE(engine->Run(sql, {}, nullptr), !refused);
    const store::Fault fault = engine->LastFault();
    const QString words = engine->LastError();
    const QString after = book.Value("select sum(数量) from 入库记录") + "/" +
                          book.Value("select count(*) from 出库记录 where 领用人员='乙'") + "/" +
                          book.Value("select count(*) from 销售记录");
    QCOMPARE(after == before, refused);
    if (!refused) return;
    QCOMPARE(int(fault), int(store::Fault::Refused));
    QVERIFY2(words.contains(QString::fromUtf8(store::kClosedMonthRefusal)), qPrintable(words));
  }

  void aReversalOfAClosedMonthsRowGoesInDatedToday_data() {
    QTest::addColumn<store::Movement>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::newRow("stock-in") << store::Movement::StockIn << "入库记录"
                              << "B1";
    QTest::newRow("stock-out") << store::Movement::StockOut << "出库记录"
                               << "A1";
    QTest::newRow("sale") << store::Movement::Sale << "销售记录"
                          << "B1";
  }
  void aReversalOfAClosedMonthsRowGoesInDatedToday() {
    QFETCH(store::Movement, kind);
    QFETCH(QString, table);
    QFETCH(QString, code);
    Book book;
    Fill(book);
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    const QStringList kept = Texts(Kept(kJanuary));
    const QString date = table.left(2) + "日期";
    const qint64 number =
        book.Value(QStringLiteral("select min(编号) from %1 where 物品编码=? and %2<'2024-02-01'")
                       .arg(table, date),
                   {code})
            .toLongLong();
    QVERIFY(number > 0);
    const booking::ReversalOutcome done =
        booking::Reverse(Db(), kind, number, QStringLiteral("记错了"),
                         {{QStringLiteral("admin"), QStringLiteral("冲销"), {}}, true});
    QCOMPARE(int(done.refusal), int(booking::Refusal::None));
    QVERIFY(done.number > number);
    const QString day =
        book.Value(QStringLiteral("select %1 from %2 where 编号=?").arg(date, table), {done.number});
    QCOMPARE(day.left(10), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(book.Value(QStringLiteral("select 冲销编号 from %1 where 编号=?").arg(table), {done.number}),
             QString::number(number));
    QCOMPARE(Texts(Kept(kJanuary)), kept);
    QCOMPARE(LastClosed(), kJanuary);
  }

  void closingBalancesAddUpTheMovements() {
    Book book;
    Fill(book);
    // April moved nothing and closes as well.
    for (const QDate& month : {kJanuary, kFebruary, kMarch, QDate(2024, 4, 1)}) {
      QCOMPARE(int(Close(month).refusal), int(MonthRefusal::None));
      QCOMPARE(LastClosed(), month);
      QCOMPARE(Texts(Kept(month)), Texts(BalancesUpTo(month.addMonths(1).addDays(-1))));
    }
    // Each close in the log, with its month.
    QStringList records;
    store::ReadLog(Db(), {{}, {}, {}, QStringLiteral("月末结账")},
                   [&records](const store::LogEntry& e) { records.prepend(e.record + " " + e.user); });
    QCOMPARE(records, QStringList({"已结账月份 2024-01 admin", "已结账月份 2024-02 admin",
                                   "已结账月份 2024-03 admin", "已结账月份 2024-04 admin"}));
  }

  void theNextMonthOpensWithTheKeptBalanceAcrossAReopen() {
    Book book;
    Fill(book);
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    QCOMPARE(int(Close(kFebruary).refusal), int(MonthRefusal::None));
    const auto opening = [](const QDate& month) {
      QMap<QString, Balance> open;
      store::MonthReport(Db(), month, [&open](const store::Record& r) {
        if (r.Integer(5) != 0 || std::fabs(r.Real(6)) >= 0.005) open[r.Text(1)] = {r.Integer(5), r.Real(6)};
      });
      return Texts(open);
    };
    const auto closing = [](const QDate& month) {
      QMap<QString, Balance> end;
      store::MonthReport(Db(), month, [&end](const store::Record& r) {
        if (r.Integer(15) != 0 || std::fabs(r.Real(16)) >= 0.005)
          end[r.Text(1)] = {r.Integer(15), r.Real(16)};
      });
      return Texts(end);
    };
    QCOMPARE(opening(kFebruary), Texts(Kept(kJanuary)));
    QCOMPARE(closing(kFebruary), Texts(Kept(kFebruary)));
    QCOMPARE(opening(kMarch), Texts(Kept(kFebruary)));

    // Reopened, February takes a correction, and closes again with it.
    QCOMPARE(int(booking::ReopenMonth(Db(), kFebruary, QStringLiteral("漏登一笔入库"), Actor()).refusal),
             int(MonthRefusal::None));
    QCOMPARE(LastClosed(), kJanuary);
    QVERIFY(Kept(kFebruary).isEmpty());
    const QStringList january = Texts(Kept(kJanuary));
    QCOMPARE(int(booking::Book(Db(), store::StockIn{.date = QDateTime(QDate(2024, 2, 20), QTime(9, 0)),
                                                    .supplier = QStringLiteral("供方"),
                                                    .code = QStringLiteral("B1"),
                                                    .price = 16,
                                                    .quantity = 3,
                                                    .receiver = QStringLiteral("甲")})
                     .result),
             int(booking::Result::Stored));
    QCOMPARE(int(Close(kFebruary).refusal), int(MonthRefusal::None));
    QMap<QString, Balance> corrected = BalancesUpTo(QDate(2024, 2, 29));
    corrected["B1"].quantity += 3;
    corrected["B1"].value += 48;
    QCOMPARE(Texts(Kept(kFebruary)), Texts(corrected));
    QCOMPARE(Texts(Kept(kJanuary)), january);
    QCOMPARE(opening(kFebruary), january);
    QCOMPARE(opening(kMarch), Texts(corrected));
    QStringList actions;
    store::ReadLog(Db(), {}, [&actions](const store::LogEntry& e) {
      if (e.record.startsWith(QStringLiteral("已结账月份"))) actions.prepend(e.action + " " + e.record);
    });
    QCOMPARE(actions, QStringList({"月末结账 已结账月份 2024-01", "月末结账 已结账月份 2024-02",
                                   "取消结账 已结账月份 2024-02", "月末结账 已结账月份 2024-02"}));
  }

  void reopeningIsRefused_data() {
    QTest::addColumn<int>("closed");  // months closed from January
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("role");
    QTest::addColumn<MonthRefusal>("refusal");
    QTest::addColumn<QString>("text");
    QTest::newRow("not the last") << 2 << kJanuary << "错了" << kSuperAdministratorRole
                                  << MonthRefusal::NotLast
                                  << "已结账至2024年2月，只能取消最后结账的2024年2月。";
    QTest::newRow("none closed") << 0 << kJanuary << "错了" << kSuperAdministratorRole
                                 << MonthRefusal::NotLast << "还没有结账的月份，没有可以取消的结账。";
    QTest::newRow("no reason") << 2 << kFebruary << " 　" << kSuperAdministratorRole << MonthRefusal::NoReason
                               << "请填写取消结账的原因。";
    QTest::newRow("administrator") << 2 << kFebruary << "错了"
                                   << "管理员" << MonthRefusal::NotAllowed
                                   << "对不起，只有管理员才能月末结账，只有超级管理员才能取消结账。";
    QTest::newRow("operator") << 2 << kFebruary << "错了" << kOperatorRole << MonthRefusal::NotAllowed
                              << "对不起，只有管理员才能月末结账，只有超级管理员才能取消结账。";
  }
  void reopeningIsRefused() {
    QFETCH(int, closed);
    QFETCH(QDate, month);
    QFETCH(QString, reason);
    QFETCH(QString, role);
    QFETCH(MonthRefusal, refusal);
    QFETCH(QString, text);
    Book book;
    Fill(book);
    for (int i = 0; i < closed; ++i)
      QCOMPARE(int(Close(kJanuary.addMonths(i)).refusal), int(MonthRefusal::None));
    const QDate last = LastClosed();
    const QString logged = book.Value("select count(*) from 操作日志");
    const booking::MonthOutcome outcome = booking::ReopenMonth(Db(), month, reason, Actor(role));
    QCOMPARE(int(outcome.refusal), int(refusal));
    QCOMPARE(booking::MonthRefusalText(outcome, LastClosed()), text);
    QCOMPARE(LastClosed(), last);
    QCOMPARE(book.Value("select count(*) from 操作日志"), logged);
  }

  void closingIsRefused_data() {
    QTest::addColumn<int>("closed");  // months closed from January
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("change");  // a statement that puts the book out of line
    QTest::addColumn<MonthRefusal>("refusal");
    QTest::addColumn<QString>("text");
    const QString super = kSuperAdministratorRole;
    QTest::newRow("not ended") << 0 << kJanuary << QDate(2024, 1, 31) << super << "" << MonthRefusal::NotEnded
                               << "这个月还没有结束，要到下个月才能结账。";
    QTest::newRow("not the first") << 0 << kFebruary << kLater << super << "" << MonthRefusal::NotNext
                                   << "还没有结账的月份，只能从最早有出入库记录的月份开始结账。";
    QTest::newRow("not the next") << 1 << kMarch << kLater << super << "" << MonthRefusal::NotNext
                                  << "已结账至2024年1月，只能结账2024年2月。";
    QTest::newRow("closed already") << 2 << kFebruary << kLater << super << "" << MonthRefusal::NotNext
                                    << "已结账至2024年2月，只能结账2024年3月。";
    QTest::newRow("the month after the last, running")
        << 3 << QDate(2024, 4, 1) << QDate(2024, 4, 30) << super << "" << MonthRefusal::NotEnded
        << "这个月还没有结束，要到下个月才能结账。";
    QTest::newRow("operator") << 0 << kJanuary << kLater << QString(kOperatorRole) << ""
                              << MonthRefusal::NotAllowed
                              << "对不起，只有管理员才能月末结账，只有超级管理员才能取消结账。";
    QTest::newRow("no role") << 0 << kJanuary << kLater << ""
                             << "" << MonthRefusal::NotAllowed
                             << "对不起，只有管理员才能月末结账，只有超级管理员才能取消结账。";
    QTest::newRow("ledger differs")
        << 1 << kFebruary << kLater << super << "update 库存记录 set 数量=数量+3 where 物品编码='B1'"
        << MonthRefusal::BookDiffers
        << "库存账与出入库记录不一致，不能结账：\nB1 拖把：库存数量 15，出入库合计 12";
    QTest::newRow("a movement without its ledger change")
        << 0 << kJanuary << kLater << super
        << "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本) "
           "values ('2024-05-01 09:00:00','C1',2,'办公室','乙',4)"
        << MonthRefusal::BookDiffers
        << "库存账与出入库记录不一致，不能结账：\nC1 纸：库存数量 15，出入库合计 13";
  }
  void closingIsRefused() {
    QFETCH(int, closed);
    QFETCH(QDate, month);
    QFETCH(QDate, today);
    QFETCH(QString, role);
    QFETCH(QString, change);
    QFETCH(MonthRefusal, refusal);
    QFETCH(QString, text);
    Book book;
    Fill(book);
    for (int i = 0; i < closed; ++i)
      QCOMPARE(int(Close(kJanuary.addMonths(i)).refusal), int(MonthRefusal::None));
    if (!change.isEmpty()) book.Exec(change);
    const QString months = book.Value("select count(*) from 已结账月份");
    const QString kept = book.Value("select count(*) from 月末结存");
    const QString logged = book.Value("select count(*) from 操作日志");
    const booking::MonthOutcome outcome = booking::CloseMonth(Db(), month, Actor(role), today);
    QCOMPARE(int(outcome.refusal), int(refusal));
    QCOMPARE(booking::MonthRefusalText(outcome, LastClosed()), text);
    QCOMPARE(book.Value("select count(*) from 已结账月份"), months);
    QCOMPARE(book.Value("select count(*) from 月末结存"), kept);
    QCOMPARE(book.Value("select count(*) from 操作日志"), logged);
    QVERIFY(!Db().InTransaction());
  }

  void whoMayClose_data() {
    QTest::addColumn<QString>("role");
    QTest::newRow("super administrator") << kSuperAdministratorRole;
    QTest::newRow("administrator") << "管理员";
  }
  void whoMayClose() {
    QFETCH(QString, role);
    Book book;
    Fill(book);
    booking::MonthFigures next;
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QCOMPARE(next.month, kJanuary);
    // January: 100 and 10 in, 30 out, 2 sold.
    QCOMPARE(next.openingQuantity, 0);
    QCOMPARE(next.inQuantity, 110);
    QCOMPARE(next.inValue, 350.0);
    QCOMPARE(next.outQuantity, 30);
    QCOMPARE(next.outValue, 60.0);
    QCOMPARE(next.salesQuantity, 2);
    QCOMPARE(next.salesValue, 30.0);
    QCOMPARE(next.closingQuantity, 78);
    QCOMPARE(next.closingValue, 260.0);
    QCOMPARE(int(booking::CloseMonth(Db(), kJanuary, Actor(role), kLater).refusal), int(MonthRefusal::None));
    QCOMPARE(LastClosed(), kJanuary);
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QCOMPARE(next.month, kFebruary);
    QCOMPARE(next.openingQuantity, 78);
    QCOMPARE(next.openingValue, 260.0);
    // The stocktake's gain and loss are in the stock-in and issue figures here.
    QCOMPARE(next.inQuantity, 72);
    QCOMPARE(next.outQuantity, 41);
    QCOMPARE(next.closingQuantity, 106);
    QCOMPARE(next.closingValue, 361.0);
  }

  void anEmptyBookHasNothingToClose() {
    Book book;
    booking::MonthFigures next;
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QVERIFY(!next.month.isValid());
    const booking::MonthOutcome outcome = Close(kJanuary);
    QCOMPARE(int(outcome.refusal), int(MonthRefusal::NothingToClose));
    QCOMPARE(booking::MonthRefusalText(outcome, {}),
             QStringLiteral("账中还没有出入库记录，没有可以结账的月份。"));
  }

  // 类别|编码|名称| then quantity|value of 期初, 入库, 出库, 销售, 盘点, 期末.
  void monthReportWorkedOutByHand_data() {
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("closed");  // months closed from January
    QTest::addColumn<QStringList>("rows");
    const QStringList january{"办公|A1|笔|0|0.00|100|200.00|30|60.00|0|0.00|0|0.00|70|140.00",
                              "清洁|B1|拖把|0|0.00|10|150.00|0|0.00|2|30.00|0|0.00|8|120.00"};
    // A1's issue of 5 and its reversal net out; C1's gain of 2 and B1's loss
    // of 1 are the stocktake's.
    const QStringList february{"办公|A1|笔|70|140.00|50|130.00|40|90.00|0|0.00|0|0.00|80|180.00",
                               "办公|C1|纸|0|0.00|20|80.00|0|0.00|3|12.00|2|8.00|19|76.00",
                               "清洁|B1|拖把|8|120.00|0|0.00|0|0.00|0|0.00|-1|-15.00|7|105.00"};
    const QStringList march{"办公|A1|笔|80|180.00|0|0.00|0|0.00|0|0.00|0|0.00|80|180.00",
                            "办公|C1|纸|19|76.00|0|0.00|4|16.00|0|0.00|0|0.00|15|60.00",
                            "清洁|B1|拖把|7|105.00|5|80.00|0|0.00|0|0.00|0|0.00|12|185.00"};
    QTest::newRow("january") << kJanuary << 0 << january;
    QTest::newRow("february") << kFebruary << 0 << february;
    QTest::newRow("february after january's close") << kFebruary << 1 << february;
    QTest::newRow("march") << kMarch << 0 << march;
    QTest::newRow("march, only january closed") << kMarch << 1 << march;
    QTest::newRow("march after february's close") << kMarch << 2 << march;
    QTest::newRow("april, nothing moved")
        << QDate(2024, 4, 1) << 3
        << QStringList{"办公|A1|笔|80|180.00|0|0.00|0|0.00|0|0.00|0|0.00|80|180.00",
                       "办公|C1|纸|15|60.00|0|0.00|0|0.00|0|0.00|0|0.00|15|60.00",
                       "清洁|B1|拖把|12|185.00|0|0.00|0|0.00|0|0.00|0|0.00|12|185.00"};
  }
  void monthReportWorkedOutByHand() {
    QFETCH(QDate, month);
    QFETCH(int, closed);
    QFETCH(QStringList, rows);
    Book book;
    Fill(book);
    for (int i = 0; i < closed; ++i)
      QCOMPARE(int(Close(kJanuary.addMonths(i)).refusal), int(MonthRefusal::None));
    QCOMPARE(Report(month), rows);
  }

  void anOldBookUpgradesWithNoMonthClosed() {
    Book book;
    Fill(book);
    for (const QString& statement : testing_support::BeforeVersionNine()) book.Exec(statement);
    book.Exec("update 数据版本 set 版本=8");
    Db().Close();
    QCOMPARE(Db().Open(book.Path()), QString());
    QCOMPARE(book.Value("select max(版本) from 数据版本"), QString::number(store::kBookVersion));
    QCOMPARE(book.Count("已结账月份"), 0);
    QCOMPARE(book.Count("月末结存"), 0);
    QVERIFY(!LastClosed().isValid());
    booking::MonthFigures next;
    QVERIFY(booking::NextMonthToClose(Db(), &next));
    QCOMPARE(next.month, kJanuary);
    // Its rows take a close, and the book then refuses what the close covers.
    QCOMPARE(int(Close(kJanuary).refusal), int(MonthRefusal::None));
    QVERIFY(!Db().EngineForTools()->Run("delete from 入库记录 where 入库日期<'2024-02-01'", {}, nullptr));
    QCOMPARE(Texts(Kept(kJanuary)), Texts(BalancesUpTo(QDate(2024, 1, 31))));
  }

  // The report book: an issue without its unit value, valued at today's
  // unit value, which a purchase after the closes changes.
  void stockFlowIsTheSameWithAClosedMonthBefore_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("kept");  // the kept balances stand in
    QTest::newRow("february") << QDate(2026, 2, 1) << QDate(2026, 2, 28) << true;
    QTest::newRow("from mid-february") << QDate(2026, 2, 15) << QDate(2026, 3, 10) << true;
    QTest::newRow("march on") << QDate(2026, 3, 1) << QDate(2026, 12, 31) << true;
    QTest::newRow("mid-march") << QDate(2026, 3, 15) << QDate(2026, 3, 31) << true;
    QTest::newRow("from april") << QDate(2026, 4, 1) << QDate(2026, 12, 31) << true;
    QTest::newRow("within january") << QDate(2026, 1, 10) << QDate(2026, 1, 20) << false;
    QTest::newRow("everything") << QDate(2025, 1, 1) << QDate(2026, 12, 31) << false;
    QTest::newRow("backwards") << QDate(2026, 5, 1) << QDate(2026, 4, 1) << false;
  }
  void stockFlowIsTheSameWithAClosedMonthBefore() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, kept);
    Book book;
    report_book::Fill(book);
    const QDate january(2026, 1, 1), february(2026, 2, 1);
    QCOMPARE(int(Close(january, QDate(2026, 3, 1)).refusal), int(MonthRefusal::None));
    QCOMPARE(int(Close(february, QDate(2026, 3, 1)).refusal), int(MonthRefusal::None));
    QCOMPARE(int(booking::Book(Db(), store::StockIn{.date = QDateTime(QDate(2026, 3, 25), QTime(9, 0)),
                                                    .supplier = QStringLiteral("供方"),
                                                    .code = QStringLiteral("A002"),
                                                    .price = 13,
                                                    .quantity = 10,
                                                    .receiver = QStringLiteral("甲")})
                     .result),
             int(booking::Result::Stored));
    book.Exec(
        "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
        "(null,'供方','B001',1,1,'甲')");
    book.Exec("update 库存记录 set 数量=数量+1,金额=金额+1 where 物品编码='B001'");
    bool read = false;
    Db().SetObserver([&read](const QString& sql, const QVariantList&) {
      if (sql.contains(QStringLiteral("月末结存"))) read = true;
    });
    const QStringList withClose = Flow(from, to);
    Db().SetObserver({});
    QCOMPARE(read, kept);
    QCOMPARE(int(booking::ReopenMonth(Db(), february, QStringLiteral("核对"), Actor()).refusal),
             int(MonthRefusal::None));
    QCOMPARE(int(booking::ReopenMonth(Db(), january, QStringLiteral("核对"), Actor()).refusal),
             int(MonthRefusal::None));
    QCOMPARE(withClose, Flow(from, to));
    QCOMPARE(withClose.size(), 3);
  }
};

QTEST_GUILESS_MAIN(MonthCloseTest)
#include "test_month_close.moc"
