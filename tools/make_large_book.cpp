// Fills a new stock book with ten years of a small organisation's goods:
// items, people, suppliers, departments and their purchases, issues and
// sales, with a stock ledger that follows the program's own rules.
//   make_large_book [--scale F] [--seed N] PATH
// Deterministic for a given seed and scale; PATH must not exist yet.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "store/book/Schema.h"
#include "store/engine/TextForms.h"

namespace {

// Default counts at scale 1. main multiplies each by the scale, keeps it at least 1, and caps
// items at 9999 so every item code fits four zero-padded digits.
struct Sizes {
  int items = 5000, categories = 40, people = 300, suppliers = 60, departments = 30;
  int stockIns = 300000, stockOuts = 300000, sales = 200000;
};

// Word lists that Pick draws from uniformly. An item name is one kind word plus one goods word.
// The category list has eight entries, which the `c % 8` in the category loop relies on.
const char* const kGoods[] = {"复印纸", "签字笔", "圆珠笔", "铅笔",   "笔记本", "文件夹", "订书机", "订书钉",
                              "回形针", "胶水",   "剪刀",   "计算器", "硒鼓",   "墨盒",   "U盘",    "鼠标",
                              "键盘",   "插线板", "电池",   "灯管",   "洗手液", "纸巾",   "垃圾袋", "拖把",
                              "扫帚",   "水杯",   "茶叶",   "档案盒", "便签",   "信封",   "印泥",   "胶带"};
const char* const kKinds[] = {"普通", "加厚", "经济", "办公", "耐用", "环保", "高级", "标准"};
const char* const kCategoryWords[] = {"办公用品", "清洁用品", "电子耗材", "劳保用品",
                                      "生活用品", "五金工具", "印刷品",   "包装材料"};
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                 "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",   "军", "洋",
                              "勇", "艳", "杰", "娟", "涛", "明", "超", "秀兰", "霞", "平"};
const char* const kUnits[] = {"个", "件", "只", "支", "本", "包", "盒", "箱", "瓶", "张", "套", "台"};

// For speed only, the rows go straight through the embedded engine, each
// statement prepared once and stepped per row. Any failure is remembered
// and fails the run.
class Writer {
 public:
  // Borrows the handle without owning it; main closes it after the last statement is finalized.
  explicit Writer(sqlite3* db) : db_(db) {}
  // Runs SQL that returns no rows. On error it prints the SQL with the engine's message, frees
  // that message and marks the run failed.
  bool Run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    failed_ = true;
    return false;
  }
  // On failure it still returns the (null) statement, so the caller carries on and only the final
  // Failed() check stops the commit.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_));
      failed_ = true;
    }
    return statement;
  }
  // Only SQLITE_DONE counts as success, since every statement here is an insert. The reset always
  // runs so the same statement can be bound again for the next row, and its own code is checked as
  // well.
  bool Step(sqlite3_stmt* statement) {
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    if (!ok) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db_));
    failed_ = failed_ || !ok;
    return Check(sqlite3_reset(statement)) && ok;
  }
  // A bind's, a finalize's or a reset's result code.
  bool Check(int code) {
    if (code == SQLITE_OK) return true;
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db_));
    failed_ = true;
    return false;
  }
  bool Failed() const { return failed_; }

 private:
  sqlite3* db_;
  bool failed_ = false;
};

// SQLITE_TRANSIENT makes the engine copy the bytes before returning. This is needed because utf8
// is a local that dies when the function returns.
int BindText(sqlite3_stmt* statement, int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The array size N is deduced, so the index is uniform over 0..N-1. Each call advances the shared
// generator, so reordering any draws changes everything drawn after them, even with the same seed.
template <size_t N>
QString Pick(std::mt19937_64& random, const char* const (&words)[N]) {
  return QString::fromUtf8(words[std::uniform_int_distribution<size_t>(0, N - 1)(random)]);
}

// Mirrors one item's ledger while the movements are generated. Purchase prices drift within ±10%
// of basePrice.
struct Item {
  QString code;
  double basePrice;
  qint64 quantity = 0;  // ledger as the program keeps it
  // Total value on hand: purchases add quantity × unit price, and issues and sales take away a
  // proportional share.
  double value = 0;
};

enum class Move { In, Out, Sale };

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  double scale = 1;
  quint64 seed = 20161;
  // Each recognised option is removed together with the value that follows it; anything else is
  // stepped over. For example, "--scale 0.1 out.db" removes the first two entries and leaves only
  // out.db. A trailing option with no value stays in the list and fails the size check.
  for (int i = 0; i + 1 < args.size();) {
    if (args[i] == QLatin1String("--scale"))
      scale = args[i + 1].toDouble();
    else if (args[i] == QLatin1String("--seed"))
      seed = args[i + 1].toULongLong();
    else {
      ++i;
      continue;
    }
    args.remove(i, 2);
  }
  if (args.size() != 1 || scale <= 0) {
    std::fprintf(stderr, "usage: make_large_book [--scale F] [--seed N] PATH\n");
    return 2;
  }
  const QString path = args.first();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // CreateBook makes the schema and the first user; every other row is written directly
  // afterwards.
  const QString problem =
      store::CreateBook(path, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")});
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return 1;
  }

  Sizes size;
  // Truncates and keeps at least 1. At scale 0.001, items become 5 and departments (30 × 0.001 =
  // 0.03) become 1.
  auto scaled = [scale](int n) { return std::max(1, int(n * scale)); };
  size.items = std::min(9999, scaled(size.items));
  // Keeping categories ≤ items means the block mapping in the item loop reaches every category at
  // least once.
  size.categories = std::min(size.items, scaled(size.categories));
  size.people = scaled(size.people);
  size.suppliers = scaled(size.suppliers);
  size.departments = scaled(size.departments);
  size.stockIns = scaled(size.stockIns);
  size.stockOuts = scaled(size.stockOuts);
  size.sales = scaled(size.sales);

  // This single generator drives every random choice, so a given seed and scale always produce the
  // same book.
  std::mt19937_64 random(seed);
  sqlite3* db = nullptr;
  // The file is opened without the create flag, because CreateBook must already have made it.
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", path.toLocal8Bit().constData(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
  }
  Writer writer(db);
  // If anything fails, commit is skipped and closing the handle drops the open transaction,
  // leaving the book as CreateBook made it.
  writer.Run("pragma synchronous=off");
  writer.Run("begin");

  QStringList categories, departments, people, suppliers;
  for (int c = 0; c < size.categories; ++c)
    categories << QStringLiteral("%1%2").arg(QString::fromUtf8(kCategoryWords[c % 8])).arg(c / 8 + 1);
  for (int d = 0; d < size.departments; ++d) departments << QStringLiteral("第%1科室").arg(d + 1);
  for (int s = 0; s < size.suppliers; ++s) suppliers << QStringLiteral("供货商%1号").arg(s + 1);
  for (int p = 0; p < size.people; ++p)
    people << Pick(random, kSurnames) + Pick(random, kGiven) + QString::number(p + 1);

  sqlite3_stmt* list = nullptr;
  // Prepares one statement per list and binds a single column for each row.
  auto fill = [&](const char* sql, const QStringList& values) {
    list = writer.Prepare(sql);
    for (const QString& value : values) {
      writer.Check(BindText(list, 1, value));
      writer.Step(list);
    }
    writer.Check(sqlite3_finalize(list));
  };
  fill("insert into 物品类别(内容) values (?)", categories);
  fill("insert into 所属单位(内容) values (?)", departments);
  fill("insert into 供货单位(内容) values (?)", suppliers);
  sqlite3_stmt* person = writer.Prepare("insert into 常用人员(姓名,所属单位) values (?,?)");
  for (int p = 0; p < size.people; ++p) {
    writer.Check(BindText(person, 1, people[p]));
    // Person p belongs to department p % departments. With 30 departments, person 31 belongs to
    // department 1; issues use the same rule, so an issuer's department matches their own.
    writer.Check(BindText(person, 2, departments[p % size.departments]));
    writer.Step(person);
  }
  writer.Check(sqlite3_finalize(person));

  std::vector<Item> items;
  sqlite3_stmt* item =
      writer.Prepare("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)");
  std::uniform_real_distribution<double> price(0.5, 300.0);
  for (int i = 0; i < size.items; ++i) {
    Item it;
    // Zero-padded to four digits: i = 41 gives "0042".
    it.code = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    it.basePrice = store::RoundTo(price(random), 2);
    writer.Check(BindText(item, 1, it.code));
    // Items are split into contiguous category blocks, computed in 64 bits. With 5000 items and 40
    // categories, items 0–124 fall in category 0 and item 125 starts category 1.
    writer.Check(BindText(item, 2, categories[int(qint64(i) * size.categories / size.items)]));
    writer.Check(BindText(item, 3, Pick(random, kKinds) + Pick(random, kGoods)));
    // Models cycle through 1 to 37.
    writer.Check(BindText(item, 4, QStringLiteral("型号%1").arg(i % 37 + 1)));
    writer.Check(BindText(item, 5, Pick(random, kUnits)));
    writer.Step(item);
    items.push_back(it);
  }
  writer.Check(sqlite3_finalize(item));

  // Every movement in time order over ten years, so issues and sales follow the stock purchases built.
  std::vector<Move> moves;
  // The three kinds are laid end to end, then the shuffle mixes them. The kind of a movement is
  // independent of its date.
  moves.insert(moves.end(), size_t(size.stockIns), Move::In);
  moves.insert(moves.end(), size_t(size.stockOuts), Move::Out);
  moves.insert(moves.end(), size_t(size.sales), Move::Sale);
  // Purchases lead a little so issues find stock.
  std::shuffle(moves.begin(), moves.end(), random);
  // Random instants between two fixed moments are sorted and handed out in order, so movement m
  // always has a date no earlier than m − 1.
  const QDateTime first(QDate(2016, 1, 1), QTime(8, 0));
  const qint64 span = first.secsTo(QDateTime(QDate(2025, 12, 31), QTime(18, 0)));
  std::vector<qint64> seconds(moves.size());
  std::uniform_int_distribution<qint64> when(0, span);
  for (qint64& s : seconds) s = when(random);
  std::sort(seconds.begin(), seconds.end());

  sqlite3_stmt* stockIn = writer.Prepare(
      "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,?,?,?,?,?)");
  sqlite3_stmt* stockOut =
      writer.Prepare("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,?,?)");
  sqlite3_stmt* sale = writer.Prepare(
      "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values (?,?,?,?,?,?)");
  std::uniform_int_distribution<int> anyItem(0, size.items - 1);
  // Purchases bring 5 to 120 units. drift varies purchase prices and sale amounts by up to ±10%.
  std::uniform_int_distribution<int> inQuantity(5, 120);
  std::uniform_real_distribution<double> drift(0.9, 1.1);
  // slot[i] is item i's position in stocked, or -1 when it has no stock. stocked[slot[i]] == i
  // holds for every stocked item.
  std::vector<int> stocked;  // items with stock on hand, found quickly
  std::vector<int> slot(size_t(size.items), -1);
  // Adds or removes in constant time by moving the last entry into the freed place. For example,
  // with stocked = [4,9,2], emptying item 9 moves 2 into position 1, sets slot[2] = 1 and leaves
  // [4,2]. Clearing slot[i] last keeps the result right even when i is itself the last entry.
  auto markStock = [&](int i) {
    if (items[size_t(i)].quantity > 0 && slot[size_t(i)] < 0) {
      slot[size_t(i)] = int(stocked.size());
      stocked.push_back(i);
    } else if (items[size_t(i)].quantity == 0 && slot[size_t(i)] >= 0) {
      const int last = stocked.back();
      stocked[size_t(slot[size_t(i)])] = last;
      slot[size_t(last)] = slot[size_t(i)];
      stocked.pop_back();
      slot[size_t(i)] = -1;
    }
  };

  for (size_t m = 0; m < moves.size(); ++m) {
    const QString date = store::DbDateTime(first.addSecs(seconds[m]));
    Move move = moves[m];
    // An issue or sale with nothing in stock becomes a purchase. The counts printed at the end are
    // the planned ones, not the rows actually written of each kind.
    if (move != Move::In && stocked.empty()) move = Move::In;
    if (move == Move::In) {
      const int i = anyItem(random);
      Item& it = items[size_t(i)];
      const int quantity = inQuantity(random);
      const double unitPrice = store::RoundTo(it.basePrice * drift(random), 2);
      writer.Check(BindText(stockIn, 1, date));
      writer.Check(BindText(stockIn, 2, suppliers[int(random() % quint64(size.suppliers))]));
      writer.Check(BindText(stockIn, 3, it.code));
      writer.Check(sqlite3_bind_double(stockIn, 4, unitPrice));
      writer.Check(sqlite3_bind_int(stockIn, 5, quantity));
      writer.Check(BindText(stockIn, 6, people[int(random() % quint64(size.people))]));
      writer.Step(stockIn);
      it.quantity += quantity;
      it.value += quantity * unitPrice;
      markStock(i);
      continue;
    }
    // The item is picked uniformly among those with stock on hand.
    const int i = stocked[size_t(random() % stocked.size())];
    Item& it = items[size_t(i)];
    // Never more than is on hand, and at most 60. With 7 on hand, the quantity is 1 to 7.
    const int quantity = int(1 + random() % quint64(std::min<qint64>(it.quantity, 60)));
    // The average cost before this movement; it is used for the sale price and the markup.
    const double unitValue = it.value / double(it.quantity);
    if (move == Move::Out) {
      const int who = int(random() % quint64(size.people));
      writer.Check(BindText(stockOut, 1, date));
      writer.Check(BindText(stockOut, 2, it.code));
      writer.Check(sqlite3_bind_int(stockOut, 3, quantity));
      writer.Check(BindText(stockOut, 4, departments[who % size.departments]));
      writer.Check(BindText(stockOut, 5, people[who]));
      writer.Step(stockOut);
    } else {
      // Average cost × quantity × drift × 1.25, rounded to a whole amount. For example, cost 10,
      // quantity 3 and drift 1.0 give 37.5, which rounds to 38.
      const double amount = std::round(unitValue * quantity * drift(random) * 1.25);
      writer.Check(BindText(sale, 1, date));
      writer.Check(BindText(sale, 2, it.code));
      writer.Check(sqlite3_bind_int(sale, 3, quantity));
      // The stored unit price is rounded to cents, but the amount above uses the unrounded value.
      writer.Check(sqlite3_bind_double(sale, 4, store::RoundTo(unitValue, 2)));
      writer.Check(sqlite3_bind_double(sale, 5, amount));
      writer.Check(BindText(sale, 6, departments[int(random() % quint64(size.departments))]));
      writer.Step(sale);
    }
    // The ledger's own decrement: value falls by the unit value (before the change) times the quantity.
    it.value = it.value - it.value * 1.0 / double(it.quantity) * quantity;
    it.quantity -= quantity;
    markStock(i);
  }
  writer.Check(sqlite3_finalize(stockIn));
  writer.Check(sqlite3_finalize(stockOut));
  writer.Check(sqlite3_finalize(sale));

  // Rows that reached 0 were purged at the end of their save.
  sqlite3_stmt* ledger = writer.Prepare("insert into 库存记录(物品编码,数量,金额) values (?,?,?)");
  int ledgerRows = 0;
  for (const Item& it : items) {
    if (it.quantity == 0) continue;
    writer.Check(BindText(ledger, 1, it.code));
    // Quantity is bound as 64-bit. Value is stored unrounded, just as the ledger arithmetic left
    // it.
    writer.Check(sqlite3_bind_int64(ledger, 2, it.quantity));
    writer.Check(sqlite3_bind_double(ledger, 3, it.value));
    writer.Step(ledger);
    ++ledgerRows;
  }
  writer.Check(sqlite3_finalize(ledger));
  // The short-circuit commits only when nothing failed earlier. analyze runs after the commit so
  // the engine's statistics reflect the new rows.
  const bool ok = !writer.Failed() && writer.Run("commit") && writer.Run("analyze");
  const bool closed = sqlite3_close(db) == SQLITE_OK;
  std::printf("made %s: %d items, %d stock-ins, %d stock-outs, %d sales, %d ledger rows\n",
              path.toLocal8Bit().constData(), size.items, size.stockIns, size.stockOuts, size.sales,
              ledgerRows);
  // A failed close also fails the run, even when the commit succeeded.
  return ok && closed ? 0 : 1;
}
