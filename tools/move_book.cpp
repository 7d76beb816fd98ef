// Copies a whole stock book to a new place, row for row, in entry order:
//   move_book FROM TO
// FROM and TO are each a book file or a postgresql:// address. TO must be a
// new file or a database without tables. Before it says done, the row count
// and the sum of every number column of every table are compared on both
// sides; FROM is only read.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <vector>

#include "store/book/Database.h"
#include "store/book/Schema.h"

using store::Engine;

namespace {

constexpr int kRowsPerInsert = 200;

void Say(const QString& text) {
  std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}
int Fail(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  return 1;
}

// Takes FROM's rows as they stream and writes them to TO in batches of
// many rows per statement; notes which columns hold numbers only.
class Copier : public store::RowSink {
 public:
  Copier(Engine& to, const QString& table, const QStringList& columns)
      : to_(to),
        table_(table),
        columns_(columns),
        numbers_(size_t(columns.size()), 0),
        texts_(size_t(columns.size()), 0) {}

  void Columns(const QStringList&) override {}
  void Null() override { row_ << QVariant(); }
  void Integer(qint64 value) override { Number(QVariant(value)); }
  void Real(double value) override { Number(QVariant(value)); }
  void Text(const char* bytes, size_t length) override {
    ++texts_[size_t(row_.size())];
    row_ << QString::fromUtf8(bytes, qsizetype(length));
  }
  void EndRow() override {
    batch_ << row_;
    row_.clear();
    if (++inBatch_ == kRowsPerInsert) Flush();
  }

  bool Flush() {
    if (inBatch_ == 0 || !ok_) return ok_;
    const QString one = QLatin1Char('(') +
                        QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    const QString sql =
        QStringLiteral("insert into %1(%2) values %3")
            .arg(table_, columns_.join(QLatin1Char(',')), QStringList(inBatch_, one).join(QLatin1Char(',')));
    ok_ = to_.Run(sql, batch_, nullptr);
    rows_ += inBatch_;
    batch_.clear();
    inBatch_ = 0;
    return ok_;
  }

  bool Ok() const { return ok_; }
  qint64 Rows() const { return rows_; }
  // Columns with at least one number and no text.
  QStringList NumberColumns() const {
    QStringList names;
    for (int c = 0; c < columns_.size(); ++c)
      if (numbers_[size_t(c)] > 0 && texts_[size_t(c)] == 0) names << columns_[c];
    return names;
  }

 private:
  void Number(const QVariant& value) {
    ++numbers_[size_t(row_.size())];
    row_ << value;
  }

  Engine& to_;
  QString table_;
  QStringList columns_;
  std::vector<qint64> numbers_, texts_;
  QVariantList row_, batch_;
  int inBatch_ = 0;
  qint64 rows_ = 0;
  bool ok_ = true;
};

// The count and the sums, as numbers, from one side.
class Figures : public store::RowSink {
 public:
  std::vector<double> values;
  std::vector<bool> integral;
  void Columns(const QStringList&) override {}
  void Null() override { Add(0, true); }
  void Integer(qint64 value) override { Add(double(value), true); }
  void Real(double value) override { Add(value, false); }
  void Text(const char* bytes, size_t length) override {
    Add(QByteArray(bytes, qsizetype(length)).toDouble(), false);
  }
  void EndRow() override {}

 private:
  void Add(double value, bool whole) {
    values.push_back(value);
    integral.push_back(whole);
  }
};

bool FiguresOf(Engine& engine, const QString& table, const QStringList& numbers, Figures* figures) {
  QStringList parts = {QStringLiteral("count(*)")};
  // A row's key is a random 63-bit number: the keys' sum would overflow,
  // their residues still tell a changed key.
  for (const QString& column : numbers)
    parts << (column == QStringLiteral("行标识") ? QStringLiteral("sum(%1 % 1000003)")
                                                 : QStringLiteral("sum(%1)"))
                 .arg(column);
  return engine.Run(QStringLiteral("select %1 from %2").arg(parts.join(QLatin1Char(',')), table), {},
                    figures);
}

// Sums of doubles may be added in another order on the other side.
bool Agree(double a, double b, bool exact) {
  if (exact) return a == b;
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Copies one table; false with the reason in *why.
bool CopyTable(Engine& from, Engine& to, const QString& table, QString* why) {
  QStringList columns, targetColumns;
  if (!from.Columns(table, &columns) || !to.Columns(table, &targetColumns)) {
    *why = from.LastError() + QLatin1Char('\n') + to.LastError();
    return false;
  }
  for (const QString& column : std::as_const(columns))
    if (!targetColumns.contains(column)) {
      *why = QStringLiteral("%1 的列 %2 在目标中不存在").arg(table, column);
      return false;
    }
  Copier copier(to, table, columns);
  const QString read = QStringLiteral("select %1 from %2 order by %3")
                           .arg(columns.join(QLatin1Char(',')), table, from.EntryOrder(table));
  if (!from.Run(read, {}, &copier) || !copier.Flush() || !copier.Ok()) {
    *why = copier.Ok() ? from.LastError() : to.LastError();
    return false;
  }
  Figures before, after;
  const QStringList numbers = copier.NumberColumns();
  if (!FiguresOf(from, table, numbers, &before) || !FiguresOf(to, table, numbers, &after)) {
    *why = from.LastError() + QLatin1Char('\n') + to.LastError();
    return false;
  }
  QStringList line = {QStringLiteral("%1  行数 %2").arg(table).arg(qint64(before.values.at(0)))};
  for (size_t i = 0; i < before.values.size(); ++i) {
    const bool exact = before.integral[i] && after.integral[i];
    if (i < after.values.size() && Agree(before.values[i], after.values[i], exact)) {
      if (i > 0)
        line << QStringLiteral("%1合计 %2").arg(numbers[qsizetype(i - 1)]).arg(before.values[i], 0, 'g', 15);
      continue;
    }
    *why =
        QStringLiteral("%1 的%2两边不符：%3 对 %4")
            .arg(table, i == 0 ? QStringLiteral("行数") : numbers[qsizetype(i - 1)] + QStringLiteral("合计"))
            .arg(before.values[i], 0, 'g', 17)
            .arg(i < after.values.size() ? after.values[i] : std::nan(""), 0, 'g', 17);
    return false;
  }
  Say(line.join(QStringLiteral("  ")));
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: move_book FROM TO   (each a book file or a postgresql:// address)\n");
    return 2;
  }
  const QString fromLocation = args[0], toLocation = args[1];
  store::Connection source;
  const QString opened = source.Open(fromLocation);
  if (!opened.isEmpty()) return Fail(opened);
  Engine& from = *source.EngineForTools();
  QStringList tables;
  if (!from.Tables(&tables)) return Fail(from.LastError());

  if (!store::IsServerLocation(toLocation)) QDir().mkpath(QFileInfo(toLocation).absolutePath());
  std::unique_ptr<Engine> to;
  const QString made = store::OpenNewStore(toLocation, &to);
  if (!made.isEmpty()) return Fail(made);

  // The required tables first, in their order, then any other the book holds;
  // the closed months last, as their triggers refuse a movement dated in them.
  QStringList order = store::RequiredTables();
  for (const QString& table : std::as_const(tables))
    if (!order.contains(table)) order << table;
  if (order.removeAll(QStringLiteral("已结账月份")) > 0) order << QStringLiteral("已结账月份");
  QString why;
  // FROM is read inside one transaction, so both sides count the same rows.
  bool ok = from.Begin() &&
            (!store::IsServerLocation(fromLocation) ||
             from.Run(QStringLiteral("set transaction isolation level repeatable read"), {}, nullptr)) &&
            to->Begin() && store::MakeCurrentTables(*to);
  if (!ok) why = from.LastError() + QLatin1Char('\n') + to->LastError();
  QStringList present;
  if (ok && !to->Tables(&present)) {
    ok = false;
    why = to->LastError();
  }
  for (const QString& table : std::as_const(order)) {
    if (!ok) break;
    // The target carries this program's own version.
    if (!tables.contains(table) || table == QStringLiteral("数据版本")) continue;
    if (!present.contains(table)) {
      Say(QStringLiteral("%1  不是账本的表，没有复制").arg(table));
      continue;
    }
    ok = CopyTable(from, *to, table, &why);
    // Numbers copied as they were: the server's own numbering goes on after them.
    QStringList columns;
    if (ok && store::IsServerLocation(toLocation) && to->Columns(table, &columns) &&
        columns.contains(QStringLiteral("编号")) &&
        !to->Run(QStringLiteral("select setval(pg_get_serial_sequence('%1','编号'), "
                                "coalesce((select max(编号) from %1),0)+1, false)")
                     .arg(table),
                 {}, nullptr)) {
      ok = false;
      why = to->LastError();
    }
  }
  if (ok && !to->Commit()) {
    ok = false;
    why = to->LastError();
  }
  from.Rollback();
  if (!ok) {
    to->Rollback();
    to->Close();
    store::DiscardNewStore(toLocation);
    return Fail(QStringLiteral("复制没有完成，目标中什么也没有留下：%1").arg(why));
  }
  // The tables were made empty and their statistics say so: until the
  // server's own round came by, its plans would treat the copied rows as
  // none (a big listing sorted whole before its first row, say).
  if (!to->Run(QStringLiteral("analyze"), {}, nullptr))
    Say(QStringLiteral("统计信息没有更新（%1），查询在数据库自动更新之前可能较慢").arg(to->LastError()));
  to->Close();
  source.Close();
  Say(QStringLiteral("已复制：%1 → %2")
          .arg(store::LocationForPeople(fromLocation), store::LocationForPeople(toLocation)));
  return 0;
}
