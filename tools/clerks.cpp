// Several clerks booking on one book at once, each a process of its own:
//   clerks --book URL-or-FILE --clerks N --bookings M [--seed S] [--mix all]
// Each clerk books M random stock-ins, stock-outs and sales of a few hot
// items through the booking layer; with --mix all also reversals of its own
// rows and stocktake postings of the hot items. Afterwards the book is
// checked: no negative or non-finite ledger row; per item, the ledger
// quantity equals stock-ins - stock-outs - sales and (without reversals,
// which can move it) its value lies where the moving average can put it;
// the movements stored equal those the clerks were told were stored; no
// valid booking was refused by the book's rules (a busy book is told and
// counted). Exits non-zero when any check fails.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

#include "booking/Booking.h"
#include "booking/CountBooking.h"
#include "booking/Reversal.h"
#include "store/book/Database.h"
#include "store/statements/Reference.h"
#include "store/statements/Stocktake.h"

namespace {

constexpr int kHotItems = 4;
// Half a cent, and the drift of a value kept as a double over many bookings.
constexpr double kRounding = 0.005;

QString HotCode(int i) {
  return QStringLiteral("热%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

void Say(const QString& text) {
  std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stdout);
}

QString Option(const QStringList& args, const QString& name, const QString& fallback = {}) {
  const qsizetype at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// What one clerk was told. Every booking is a valid one, so a refusal by
// the book's own rules (a key, a check) can only come from desks getting in
// each other's way; a book too busy to write is told and allowed.
struct Tally {
  qint64 stored = 0, shortStock = 0, unavailable = 0, refused = 0;
  qint64 countOpen = 0;  // stocktakes not begun: another desk's count was open
  qint64 movements = 0;  // rows the stored bookings wrote
};

// What a reversal or a posting came to, in the terms of a booking.
booking::Outcome AsOutcome(const booking::ReversalOutcome& done) {
  if (done.refusal == booking::Refusal::None) return {booking::Result::Stored, {}, {}, done.number};
  if (done.refusal == booking::Refusal::WouldGoNegative) return {.result = booking::Result::StockShort};
  if (done.refusal == booking::Refusal::Failed) return done.outcome;
  return {booking::Result::MovementRefused, store::Fault::Refused, booking::RefusalText(done.refusal)};
}

// A count of the hot items, counted at random quantities and posted. None
// when another desk's count is open: the book keeps one count at a time.
std::optional<booking::Outcome> CountAndPost(store::Connection& db, const store::Entry& entry,
                                             std::mt19937_64& random, qint64* movements) {
  qint64 number = 0;
  QList<store::CountLine> lines;
  const auto anotherOpen = [&db] {
    std::optional<store::Count> open;
    return store::ReadOpenCount(db, &open) && open.has_value();
  };
  if (anotherOpen()) return std::nullopt;
  if (!booking::StartCount(db, QStringLiteral("测试"), entry, &number)) {
    // Refused because another desk began one meanwhile: the book's own rule.
    if (anotherOpen()) return std::nullopt;
    booking::Outcome failed{booking::Result::LedgerFailed, db.LastFault(), db.LastError()};
    if (store::IsEnvironmental(failed.fault)) failed.result = booking::Result::Unavailable;
    return failed;
  }
  if (!store::ReadCountLines(db, number, &lines)) {
    booking::Outcome failed{booking::Result::LedgerFailed, db.LastFault(), db.LastError()};
    if (store::IsEnvironmental(failed.fault)) failed.result = booking::Result::Unavailable;
    return failed;
  }
  std::uniform_int_distribution<int> counted(0, 30);
  QList<booking::Counted> figures;
  for (const store::CountLine& line : lines) figures.append({line.line, qint64(counted(random))});
  if (!booking::KeepCounted(db, number, figures)) {
    booking::Outcome failed{booking::Result::LedgerFailed, db.LastFault(), db.LastError()};
    if (store::IsEnvironmental(failed.fault)) failed.result = booking::Result::Unavailable;
    return failed;
  }
  const booking::CountPosting posting = booking::PostCount(db, number, entry, booking::MovedItems::TakeCount);
  *movements = posting.booked.size();
  return posting.posted ? booking::Outcome{} : posting.stop;
}

struct Own {
  store::Movement kind;
  qint64 number;
};

// One clerk: its own connection, its own random bookings.
int Clerk(const QString& book, int clerk, int bookings, quint64 seed, bool mixAll) {
  store::Connection db;
  const QString problem = db.Open(book);
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "clerk %d: %s\n", clerk, problem.toLocal8Bit().constData());
    return 1;
  }
  std::mt19937_64 random(seed * 1000003u + quint64(clerk));
  // The plain run draws as it always has; the mix adds reversals (10-12)
  // and stocktake postings (13) on top.
  std::uniform_int_distribution<int> item(0, kHotItems - 1), kind(0, mixAll ? 13 : 9), quantity(1, 6),
      cents(100, 2000);
  const store::Entry entry{QStringLiteral("记账员%1").arg(clerk), QStringLiteral("clerks"), {}};
  Tally tally;
  QStringList reasons;
  QList<Own> own;  // this clerk's stored rows not yet reversed
  for (int i = 0; i < bookings; ++i) {
    const QString code = HotCode(item(random));
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 count = quantity(random);
    int k = kind(random);
    if (k >= 10 && k <= 12 && own.isEmpty()) k = 0;  // nothing to reverse yet: a purchase
    booking::Outcome outcome;
    qint64 movements = 1;
    std::optional<store::Movement> made;  // a reversible row, once stored
    if (k >= 10 && k <= 12) {
      const Own target = own.takeAt(qsizetype(random() % quint64(own.size())));
      outcome = AsOutcome(booking::Reverse(db, target.kind, target.number, QStringLiteral("记账员的测试冲销"),
                                           {entry, true}));
      // Refused because the goods have left: it may be reversible later.
      if (outcome.result != booking::Result::Stored) own.append(target);
    } else if (k == 13) {
      const std::optional<booking::Outcome> counted = CountAndPost(db, entry, random, &movements);
      if (!counted) {
        ++tally.countOpen;
        continue;
      }
      outcome = *counted;
    } else if (k < 4) {
      made = store::Movement::StockIn;
      outcome = booking::Book(db, store::StockIn{now, QStringLiteral("供货商"), code, cents(random) / 100.0,
                                                 count, QStringLiteral("验收员%1").arg(clerk)});
    } else if (k < 7) {
      made = store::Movement::StockOut;
      outcome = booking::Book(db, store::StockOut{now, code, count, QStringLiteral("办公室"),
                                                  QStringLiteral("领用人%1").arg(clerk)});
    } else {
      made = store::Movement::Sale;
      store::Sale sale;
      sale.date = now;
      sale.code = code;
      sale.quantity = count;
      sale.amount = count * (cents(random) / 100.0);
      sale.department = QStringLiteral("门市");
      outcome = booking::Book(db, sale);
    }
    switch (outcome.result) {
      case booking::Result::Stored:
        ++tally.stored;
        tally.movements += movements;
        if (mixAll && made) own.append({*made, outcome.number});
        break;
      case booking::Result::StockShort:
        ++tally.shortStock;
        break;
      case booking::Result::Unavailable:
        ++tally.unavailable;
        if (reasons.size() < 3) reasons << outcome.engineText;
        break;
      default:
        ++tally.refused;
        if (reasons.size() < 3) reasons << outcome.engineText;
    }
  }
  db.Close();
  for (const QString& reason : std::as_const(reasons))
    std::fprintf(stderr, "clerk %d refused: %s\n", clerk, reason.toLocal8Bit().constData());
  Say(QStringLiteral("tally %1 %2 %3 %4 %5 %6")
          .arg(tally.stored)
          .arg(tally.shortStock)
          .arg(tally.unavailable)
          .arg(tally.refused)
          .arg(tally.movements)
          .arg(tally.countOpen));
  return 0;
}

struct ItemFigures {
  qint64 in = 0, out = 0, sold = 0, quantity = 0;
  double value = 0, lowest = 1e300, highest = -1e300;
  bool hasLedger = false;
};

qint64 MovementCount(store::Connection& db) {
  qint64 total = 0;
  for (const char* table : {"入库记录", "出库记录", "销售记录"})
    store::ReadRows(db, QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table)), {},
                    [&total](const store::Record& r) { total += r.Integer(0); });
  return total;
}

// The checks on the book after the clerks are done; each failure is said.
int Check(store::Connection& db, qint64 storedMovements, qint64 toldStored, bool averageRange) {
  int failures = 0;
  const auto fail = [&failures](const QString& text) {
    ++failures;
    Say(QStringLiteral("失败：") + text);
  };
  bool read = store::ReadRows(
      db, QStringLiteral("select 物品编码,数量,金额 from 库存记录"), {}, [&](const store::Record& r) {
        if (r.Integer(1) < 0) fail(QStringLiteral("%1 的库存数量为负：%2").arg(r.Text(0)).arg(r.Integer(1)));
        if (r.IsNull(2) || !std::isfinite(r.Real(2)))
          fail(QStringLiteral("%1 的金额不是有效数字").arg(r.Text(0)));
      });
  QMap<QString, ItemFigures> items;
  for (int i = 0; i < kHotItems; ++i) items[HotCode(i)];
  const auto sums = [&](const QString& table, qint64 ItemFigures::*field) {
    return store::ReadRows(db,
                           QStringLiteral("select 物品编码,sum(数量) from %1 group by 物品编码").arg(table),
                           {}, [&](const store::Record& r) {
                             if (items.contains(r.Text(0))) items[r.Text(0)].*field = r.Integer(1);
                           });
  };
  read = read && sums(QStringLiteral("入库记录"), &ItemFigures::in) &&
         sums(QStringLiteral("出库记录"), &ItemFigures::out) &&
         sums(QStringLiteral("销售记录"), &ItemFigures::sold);
  read =
      read && store::ReadRows(
                  db, QStringLiteral("select 物品编码,min(价格),max(价格) from 入库记录 group by 物品编码"),
                  {}, [&](const store::Record& r) {
                    if (!items.contains(r.Text(0))) return;
                    items[r.Text(0)].lowest = r.Real(1);
                    items[r.Text(0)].highest = r.Real(2);
                  });
  read = read && store::ReadRows(db, QStringLiteral("select 物品编码,数量,金额 from 库存记录"), {},
                                 [&](const store::Record& r) {
                                   if (!items.contains(r.Text(0))) return;
                                   ItemFigures& item = items[r.Text(0)];
                                   item.hasLedger = true;
                                   item.quantity = r.Integer(1);
                                   item.value = r.Real(2);
                                 });
  if (!read) {
    fail(QStringLiteral("读账本失败：") + db.LastError());
    return failures;
  }
  for (auto it = items.cbegin(); it != items.cend(); ++it) {
    const ItemFigures& f = it.value();
    const qint64 expected = f.in - f.out - f.sold;
    Say(QStringLiteral("%1  入库 %2  出库 %3  销售 %4  库存 %5  金额 %6")
            .arg(it.key())
            .arg(f.in)
            .arg(f.out)
            .arg(f.sold)
            .arg(f.quantity)
            .arg(f.value, 0, 'f', 2));
    if (f.quantity != expected)
      fail(QStringLiteral("%1 的库存数量 %2 与出入库记录算出的 %3 不符")
               .arg(it.key())
               .arg(f.quantity)
               .arg(expected));
    // Every unit value the moving average can reach lies between the
    // lowest and the highest purchase price; nothing on hand is no value.
    const double slack = kRounding + 1e-9 * std::fabs(f.value);
    if (f.quantity == 0 && std::fabs(f.value) > slack)
      fail(QStringLiteral("%1 没有库存却有金额 %2").arg(it.key()).arg(f.value));
    if (f.value < -slack) fail(QStringLiteral("%1 的金额为负：%2").arg(it.key()).arg(f.value));
    if (averageRange && f.quantity > 0 &&
        (f.value < f.quantity * f.lowest - slack || f.value > f.quantity * f.highest + slack))
      fail(QStringLiteral("%1 的金额 %2 不在移动平均可能的范围内").arg(it.key()).arg(f.value));
  }
  if (storedMovements != toldStored)
    fail(QStringLiteral("账本中新增 %1 条出入库记录，告诉记账员的是 %2 条")
             .arg(storedMovements)
             .arg(toldStored));
  return failures;
}

// Makes the hot items when the book lacks them.
bool PrepareItems(store::Connection& db) {
  for (int i = 0; i < kHotItems; ++i) {
    const QString code = HotCode(i);
    if (store::ItemExists(db, code)) continue;
    if (!store::InsertItem(db, {code,
                                QStringLiteral("测试"),
                                QStringLiteral("热门物品%1").arg(i + 1),
                                {},
                                QStringLiteral("个")}))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const QString book = Option(args, QStringLiteral("--book"));
  bool numbers = true, ok = true;
  const int clerks = Option(args, QStringLiteral("--clerks"), QStringLiteral("1")).toInt(&ok);
  numbers = numbers && ok;
  const int bookings = Option(args, QStringLiteral("--bookings")).toInt(&ok);
  numbers = numbers && ok;
  const quint64 seed = Option(args, QStringLiteral("--seed"), QStringLiteral("1")).toULongLong(&ok);
  numbers = numbers && ok;
  const QString mix = Option(args, QStringLiteral("--mix"), QStringLiteral("plain"));
  const bool mixAll = mix == QLatin1String("all");
  if (book.isEmpty() || !numbers || clerks < 1 || bookings < 0 ||
      (!mixAll && mix != QLatin1String("plain"))) {
    std::fprintf(stderr, "usage: clerks --book URL-or-FILE --clerks N --bookings M [--seed S] [--mix all]\n");
    return 2;
  }
  if (args.contains(QStringLiteral("--clerk")))
    return Clerk(book, Option(args, QStringLiteral("--clerk")).toInt(), bookings, seed, mixAll);

  store::Connection db;
  const QString problem = db.Open(book);
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return 1;
  }
  if (!PrepareItems(db)) {
    std::fprintf(stderr, "%s\n", db.LastError().toLocal8Bit().constData());
    return 1;
  }
  const qint64 before = MovementCount(db);

  std::vector<std::unique_ptr<QProcess>> desks;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < clerks; ++i) {
    auto desk = std::make_unique<QProcess>();
    desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--book"), book, QStringLiteral("--clerks"), QString::number(clerks),
         QStringLiteral("--bookings"), QString::number(bookings), QStringLiteral("--seed"),
         QString::number(seed), QStringLiteral("--mix"), mix, QStringLiteral("--clerk"), QString::number(i)});
    desks.push_back(std::move(desk));
  }
  Tally told;
  int failures = 0;
  for (size_t i = 0; i < desks.size(); ++i) {
    QProcess& desk = *desks[i];
    if (!desk.waitForFinished(-1) || desk.exitStatus() != QProcess::NormalExit || desk.exitCode() != 0) {
      Say(QStringLiteral("失败：记账员 %1 没有正常结束").arg(i));
      ++failures;
      continue;
    }
    const QStringList parts =
        QString::fromLocal8Bit(desk.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (parts.size() != 7 || parts[0] != QLatin1String("tally")) {
      Say(QStringLiteral("失败：记账员 %1 没有报告结果").arg(i));
      ++failures;
      continue;
    }
    told.stored += parts[1].toLongLong();
    told.shortStock += parts[2].toLongLong();
    told.unavailable += parts[3].toLongLong();
    told.refused += parts[4].toLongLong();
    told.movements += parts[5].toLongLong();
    told.countOpen += parts[6].toLongLong();
  }
  const double seconds = clock.nsecsElapsed() / 1e9;
  const qint64 all = qint64(clerks) * bookings;
  if (told.stored + told.shortStock + told.unavailable + told.refused + told.countOpen !=
      all - qint64(failures) * bookings) {
    Say(QStringLiteral("失败：记账员报告的结果数与记账次数不符"));
    ++failures;
  }
  if (told.refused > 0) {
    Say(QStringLiteral("失败：%1 笔合规的记账被账本拒绝").arg(told.refused));
    ++failures;
  }
  failures += Check(db, MovementCount(db) - before, told.movements, !mixAll);
  db.Close();
  Say(QStringLiteral(
          "%1 个记账员 × %2 笔：保存 %3（%9 行），库存不足 %4，账本忙 %5，被拒绝 %6，另有盘点未开始 %10；"
          "用时 %7 秒，每秒 %8 笔")
          .arg(clerks)
          .arg(bookings)
          .arg(told.stored)
          .arg(told.shortStock)
          .arg(told.unavailable)
          .arg(told.refused)
          .arg(seconds, 0, 'f', 2)
          .arg(all / seconds, 0, 'f', 1)
          .arg(told.movements)
          .arg(told.countOpen));
  Say(failures == 0 ? QStringLiteral("检查全部通过") : QStringLiteral("有 %1 项检查没有通过").arg(failures));
  return failures == 0 ? 0 : 1;
}
