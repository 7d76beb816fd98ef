// The summary indexes: a book of the previous version gets them when it is
// opened, keeping every row, and each summary statement of the query
// windows is answered through the index shaped for it, on either engine.
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Upgrade.h"
#include "store/book/UpgradeIndexes.h"
#include "store/statements/Queries.h"
#include "tests/support/Fixture.h"
#include "tests/support/PgServer.h"

using testing_support::Db;

namespace {

using testing_support::TestingOnServer;

constexpr int kItems = 60;
// The server weighs an index against reading the table itself; with a few
// thousand rows the table is small enough to win whatever the index.
int Rows() {
  return TestingOnServer() ? 60000 : 3000;
}

bool Run(store::Engine& engine, const QString& sql, const QVariantList& values = {}) {
  if (engine.Run(sql, values, nullptr)) return true;
  qWarning("%s: %s", qPrintable(sql), qPrintable(engine.LastError()));
  return false;
}

QStringList Texts(store::Engine& engine, const QString& sql) {
  QStringList out;
  const store::RecordVisitor visit = [&out](const store::Record& r) {
    QStringList row;
    for (int i = 0; i < r.FieldCount(); ++i) row << (r.IsNull(i) ? QStringLiteral("null") : r.Text(i));
    out << row.join(QLatin1Char('|'));
  };
  store::RecordStream rows(visit);
  if (!engine.Run(sql, {}, &rows)) out << QStringLiteral("refused: ") + engine.LastError();
  return out;
}

// Every row of the tables the step touches, in number or code order.
QStringList Dump(store::Engine& engine) {
  QStringList all;
  const std::pair<const char*, const char*> tables[] = {{"入库记录", "编号"},
                                                        {"出库记录", "编号"},
                                                        {"销售记录", "编号"},
                                                        {"库存记录", "物品编码"},
                                                        {"物品编码", "编码"}};
  for (const auto& [table, order] : tables) {
    QStringList columns;
    if (!engine.Columns(QString::fromUtf8(table), &columns)) return {QStringLiteral("no columns")};
    // Version 8 gives each row a key column, which rows from before leave empty.
    columns.removeAll(QStringLiteral("行标识"));
    // Version 12 names the request an issue answers; issues from before answer none.
    columns.removeAll(QStringLiteral("申请编号"));
    all << Texts(
        engine, QStringLiteral("select %1 from %2 order by %3")
                    .arg(columns.join(QLatin1Char(',')), QString::fromUtf8(table), QString::fromUtf8(order)));
  }
  return all;
}

QStringList IndexNames(store::Engine& engine) {
  return Texts(engine,
               TestingOnServer()
                   ? QStringLiteral("select indexname::text from pg_indexes "
                                    "where schemaname=current_schema() order by 1")
                   : QStringLiteral("select name from sqlite_master where type='index' order by name"));
}

// The movements the loop below would write, made by the server in one
// statement per table.
bool FillOnServer(store::Engine& engine, int rows) {
  const QString series = QStringLiteral("from (select n, lpad((n*7%") + QString::number(kItems) +
                         QStringLiteral(
                             "+1)::text,4,'0') as code, "
                             "timestamp '2020-01-01 09:00:00' + (n/3) * interval '1 day' as day, "
                             "'单位'||(n%12) as partner, '人员'||(n%40) as person "
                             "from generate_series(0,") +
                         QString::number(rows - 1) + QStringLiteral(") n) g");
  return Run(engine, QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                                    "select day,partner,code,1.25+n%5,n%9+1,person ") +
                         series) &&
         Run(engine, QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) "
                                    "select day,code,n%4+1,partner,person ") +
                         series) &&
         Run(engine, QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) "
                                    "select day,code,n%3+1,2.5,7.5+n%2,partner ") +
                         series);
}

// A current book with enough movements for the planner to weigh the
// indexes, then taken back to version 2: its indexes as version 2 made
// them, no statistics for the new ones.
QString MakeVersionTwoBook(const QTemporaryDir& dir) {
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  const QString path = testing_support::NewBookLocation(dir, QStringLiteral("data/wupinku.mdb"));
  if (!store::CreateBook(path, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
           .isEmpty())
    return {};
  std::unique_ptr<store::Engine> engine = store::MakeEngine(path);
  if (!engine->Open(path).isEmpty() || !engine->Begin()) return {};
  bool ok = true;
  for (int i = 0; i < kItems; ++i) {
    const QString code = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    ok = ok && Run(*engine, QStringLiteral("insert into 物品编码 values (?,'文具',?,'','支')"),
                   {code, QStringLiteral("物品%1").arg(i)});
    ok = ok &&
         Run(*engine, QStringLiteral("insert into 库存记录 values (?,?,?)"), {code, i + 1, (i + 1) * 2.5});
  }
  if (TestingOnServer()) ok = ok && FillOnServer(*engine, Rows());
  for (int n = 0; n < Rows() && ok && !TestingOnServer(); ++n) {
    const QString code = QStringLiteral("%1").arg(n * 7 % kItems + 1, 4, 10, QLatin1Char('0'));
    const QString day =
        QDateTime(QDate(2020, 1, 1).addDays(n / 3), QTime(9, 0)).toString("yyyy-MM-dd hh:mm:ss");
    const QString partner = QStringLiteral("单位%1").arg(n % 12);
    const QString person = QStringLiteral("人员%1").arg(n % 40);
    ok = Run(*engine,
             QStringLiteral(
                 "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,?,?,?,?,?)"),
             {day, partner, code, 1.25 + n % 5, n % 9 + 1, person}) &&
         Run(*engine,
             QStringLiteral(
                 "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,?,?)"),
             {day, code, n % 4 + 1, partner, person}) &&
         Run(*engine,
             QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
                            "(?,?,?,?,?,?)"),
             {day, code, n % 3 + 1, 2.5, 7.5 + n % 2, partner});
  }
  for (const store::SummaryIndex& index : store::SummaryIndexes())
    ok = ok && Run(*engine, QStringLiteral("drop index %1").arg(index.name));
  const std::pair<const char*, const char*> dates[] = {
      {"入库记录", "入库日期"}, {"出库记录", "出库日期"}, {"销售记录", "销售日期"}};
  for (const auto& [table, date] : dates) {
    ok = ok && Run(*engine, QStringLiteral("create index %1_编码 on %1(物品编码, %2)")
                                .arg(QString::fromUtf8(table), QString::fromUtf8(date)));
    ok = ok && Run(*engine, QStringLiteral("analyze %1").arg(QString::fromUtf8(table)));
  }
  // The reversal index as version 2 made it, counting the empty numbers.
  for (const auto& [table, date] : dates) {
    const QString name = QString::fromUtf8(table);
    ok = ok && Run(*engine, QStringLiteral("drop index %1_冲销").arg(name)) &&
         Run(*engine, QStringLiteral("create unique index %1_冲销 on %1(冲销编号)").arg(name)) &&
         Run(*engine, QStringLiteral("analyze %1").arg(name));
  }
  // What later versions add goes too, so the book is what version 2 made.
  for (const char* table : {"最低库存", "盘点明细", "盘点记录"})
    ok = ok && Run(*engine, QStringLiteral("drop table %1").arg(QString::fromUtf8(table)));
  for (const QString& statement : testing_support::BeforeVersionEight()) ok = ok && Run(*engine, statement);
  ok = ok && Run(*engine, QStringLiteral("update 数据版本 set 版本=2")) && engine->Commit();
  engine->Close();
  return ok ? path : QString();
}

// Runs a listing of the movement, keeping the statement it sent and its
// values; true when it ran and listed rows.
bool Recorded(bool (*listing)(store::Connection&, store::Movement, const store::MovementFilter&,
                              const store::RecordVisitor&),
              store::Movement movement, const store::MovementFilter& where, QString* sql,
              QVariantList* values) {
  Db().SetObserver([&](const QString& s, const QVariantList& v) {
    *sql = s;
    *values = v;
  });
  int rows = 0;
  const bool ran = listing(Db(), movement, where, [&rows](const store::Record&) { ++rows; });
  Db().SetObserver(nullptr);
  return ran && rows > 0;
}

int VersionOf(store::Engine& engine) {
  int version = 0;
  return store::ReadBookVersion(engine, &version) ? version : -1;
}

}  // namespace

class SummaryIndexTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path_;

  // The server's plan, run for real, so it also tells how often the table
  // itself had to be read besides the index.
  static void ExplainOnServer(const QString& sql, const QVariantList& values, bool wholeTable,
                              const QString& index, bool covering) {
    // For the summary of a whole table the server reads the table itself:
    // at its default cost of a random page it weighs the full index (a third
    // of the table's pages) above reading the table in order, and the two
    // take the same time here. That the index can answer it alone is shown
    // with the table read ruled out; every filtered summary takes the index
    // as the server is set up.
    if (wholeTable) QVERIFY(Db().Execute(QStringLiteral("set enable_seqscan = off")));
    QString plan;
    const bool explained =
        store::ReadRows(Db(), QStringLiteral("explain (analyze, costs off, timing off) ") + sql, values,
                        [&plan](const store::Record& r) { plan += r.Text(0) + QStringLiteral("\n"); });
    if (wholeTable) QVERIFY(Db().Execute(QStringLiteral("reset enable_seqscan")));
    QVERIFY(explained);
    const QString quoted = QLatin1Char('"') + index + QLatin1Char('"');
    if (covering) {
      QVERIFY2(plan.contains(QStringLiteral("Index Only Scan using ") + quoted), qPrintable(plan));
      QVERIFY2(plan.contains(QStringLiteral("Heap Fetches: 0")), qPrintable(plan));
      QVERIFY2(!plan.contains(QRegularExpression(QStringLiteral("Heap Fetches: [1-9]"))), qPrintable(plan));
    } else {
      // The person and supplier indexes hold that column alone: the rows they
      // find are read, one by one or gathered by page.
      QVERIFY2(plan.contains(QRegularExpression(
                   QStringLiteral("(Index Scan using|Index Scan on|Bitmap Index Scan on) ") +
                   QRegularExpression::escape(quoted))),
               qPrintable(plan));
    }
    QVERIFY2(
        !plan.contains(QRegularExpression(QStringLiteral("Seq Scan on \"(入库记录|出库记录|销售记录)\""))),
        qPrintable(plan));
  }

 private slots:
  void initTestCase() {
    path_ = MakeVersionTwoBook(dir_);
    QVERIFY(!path_.isEmpty());
    store::SetProgramDirectory(dir_.path());
  }

  void cleanup() { Db().Close(); }

  // Runs first: the later cases read the upgraded book.
  void versionTwoBookGetsTheIndexesKeepingEveryRow() {
    std::unique_ptr<store::Engine> engine = store::MakeEngine(path_);
    QCOMPARE(engine->Open(path_), QString());
    QCOMPARE(VersionOf(*engine), 2);
    const QStringList before = Dump(*engine);
    QCOMPARE(before.size(), 3 * Rows() + 2 * kItems);
    for (const store::SummaryIndex& index : store::SummaryIndexes())
      QVERIFY(!IndexNames(*engine).contains(index.name));
    engine->Close();

    int heard = 0;
    Db().SetUpgradeProgress([&heard](int, int) { ++heard; });
    QCOMPARE(Db().Open(path_), QString());
    Db().SetUpgradeProgress({});
    QVERIFY(heard > 0);
    Db().Close();

    QCOMPARE(engine->Open(path_), QString());
    QCOMPARE(VersionOf(*engine), store::kBookVersion);
    QCOMPARE(Dump(*engine), before);
    const QStringList indexes = IndexNames(*engine);
    for (const store::SummaryIndex& index : store::SummaryIndexes())
      QVERIFY2(indexes.contains(index.name), qPrintable(index.name + " missing: " + indexes.join(',')));
    for (const char* replaced : {"入库记录_编码", "出库记录_编码", "销售记录_编码"})
      QVERIFY(!indexes.contains(QString::fromUtf8(replaced)));
    engine->Close();
  }

  void summaryStatementIsAnsweredByItsIndex_data() {
    QTest::addColumn<int>("movement");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("covering");
    const std::pair<store::Movement, const char*> tables[] = {{store::Movement::StockIn, "入库记录"},
                                                              {store::Movement::StockOut, "出库记录"},
                                                              {store::Movement::Sale, "销售记录"}};
    for (const auto& [movement, table] : tables) {
      const QString name = QString::fromUtf8(table);
      QTest::addRow("%s all", table) << int(movement) << "all" << name + "_汇总" << true;
      QTest::addRow("%s code", table) << int(movement) << "code" << name + "_汇总" << true;
      // Suppliers get a plain index: their names made a covering one too large.
      if (movement == store::Movement::StockIn)
        QTest::addRow("%s partner", table) << int(movement) << "partner" << name + "_单位" << false;
      else
        QTest::addRow("%s partner", table) << int(movement) << "partner" << name + "_单位汇总" << true;
      if (movement != store::Movement::Sale)
        QTest::addRow("%s person", table) << int(movement) << "person" << name + "_人员" << false;
    }
  }

  // The statement the query window runs, recorded as it runs, then
  // explained with the same values.
  void summaryStatementIsAnsweredByItsIndex() {
    QFETCH(int, movement);
    QFETCH(QString, filter);
    QFETCH(QString, index);
    QFETCH(bool, covering);
    QCOMPARE(Db().Open(path_), QString());
    // The server answers from the index alone only for pages vacuum has
    // marked as seen by every transaction.
    static bool vacuumed = false;
    if (TestingOnServer() && !vacuumed) {
      QVERIFY(Db().Execute(QStringLiteral("vacuum analyze")));
      vacuumed = true;
    }
    store::MovementFilter where;
    if (filter == "code") where.code = QStringLiteral("0007");
    if (filter == "partner") where.partner = QStringLiteral("单位3");
    if (filter == "person") where.person = QStringLiteral("人员5");
    QString sql;
    QVariantList values;
    QVERIFY(Recorded(store::MovementSummary, store::Movement(movement), where, &sql, &values));
    if (TestingOnServer()) {
      ExplainOnServer(sql, values, filter == QLatin1String("all"), index, covering);
      return;
    }
    QString plan;
    QVERIFY(store::ReadRows(
        Db(), QStringLiteral("explain query plan ") + sql, values,
        [&plan](const store::Record& r) { plan += r.Text(r.FieldCount() - 1) + QStringLiteral(" | "); }));
    QVERIFY2(plan.contains((covering ? QStringLiteral("COVERING INDEX ") : QStringLiteral("INDEX ")) + index +
                           " "),
             qPrintable(plan));
    QVERIFY2(!plan.contains(QRegularExpression(QStringLiteral("SCAN (入库记录|出库记录|销售记录) \\|"))),
             qPrintable(plan));
  }

  void detailStatementUsesTheBooksIndexes_data() {
    QTest::addColumn<int>("movement");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("index");
    const std::pair<store::Movement, const char*> tables[] = {{store::Movement::StockIn, "入库记录"},
                                                              {store::Movement::StockOut, "出库记录"},
                                                              {store::Movement::Sale, "销售记录"}};
    for (const auto& [movement, table] : tables) {
      const QString name = QString::fromUtf8(table);
      QTest::addRow("%s code", table) << int(movement) << "code"
                                      << "INDEX " + name + "_汇总 ";
      QTest::addRow("%s month", table) << int(movement) << "month"
                                       << "INDEX " + name + "_日期 ";
      QTest::addRow("%s all", table) << int(movement) << "all"
                                     << "INDEX " + name + "_日期";
    }
  }

  // A detail listing uses the filter's index, and its reversal marks come
  // from the reversal index alone, never from an index the engine builds
  // over the whole table for every listing. A listing by date comes in the
  // index's order, never sorted again: a sort holds back the first screen
  // and costs the server a third of a big listing.
  void detailStatementUsesTheBooksIndexes() {
    QFETCH(int, movement);
    QFETCH(QString, filter);
    QFETCH(QString, index);
    QCOMPARE(Db().Open(path_), QString());
    store::MovementFilter where;
    if (filter == "code") where.code = QStringLiteral("0007");
    if (filter == "month") where.days = std::make_pair(QDate(2020, 3, 1), QDate(2020, 3, 31));
    QString sql;
    QVariantList values;
    QVERIFY(Recorded(store::MovementDetail, store::Movement(movement), where, &sql, &values));
    QString plan;
    if (TestingOnServer()) {
      QVERIFY(store::ReadRows(Db(), QStringLiteral("explain (costs off) ") + sql, values,
                              [&plan](const store::Record& r) { plan += r.Text(0) + QStringLiteral("\n"); }));
      QVERIFY2(
          !plan.contains(QRegularExpression(QStringLiteral("Seq Scan on \"?(入库记录|出库记录|销售记录)"))),
          qPrintable(plan));
      // A month's rows are few: the server may rightly sort them after a bitmap scan.
      if (filter == "all") QVERIFY2(!plan.contains(QStringLiteral("Sort")), qPrintable(plan));
      return;
    }
    QVERIFY(store::ReadRows(
        Db(), QStringLiteral("explain query plan ") + sql, values,
        [&plan](const store::Record& r) { plan += r.Text(r.FieldCount() - 1) + QStringLiteral(" | "); }));
    QVERIFY2(plan.contains(index), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("AUTOMATIC")), qPrintable(plan));
    if (filter != "code") QVERIFY2(!plan.contains(QStringLiteral("ORDER BY")), qPrintable(plan));
    QString reversals;
    Db().SetObserver([&reversals](const QString& statement, const QVariantList&) { reversals = statement; });
    QVERIFY(store::ReversalRows(Db(), store::Movement(movement), [](const store::Record&) {}));
    Db().SetObserver(nullptr);
    QString marks;
    QVERIFY(store::ReadRows(
        Db(), QStringLiteral("explain query plan ") + reversals, {},
        [&marks](const store::Record& r) { marks += r.Text(r.FieldCount() - 1) + QStringLiteral(" | "); }));
    QVERIFY2(marks.contains(QRegularExpression(QStringLiteral("USING (COVERING )?INDEX \\S+_冲销"))),
             qPrintable(marks));
  }

  void newBookHasTheIndexes() {
    QTemporaryDir dir;
    const QString path = testing_support::NewBookLocation(dir, QStringLiteral("new.mdb"));
    QCOMPARE(store::CreateBook(path, {QStringLiteral("admin"), QString(), QStringLiteral("admin")}),
             QString());
    std::unique_ptr<store::Engine> engine = store::MakeEngine(path);
    QCOMPARE(engine->Open(path), QString());
    const QStringList indexes = IndexNames(*engine);
    for (const store::SummaryIndex& index : store::SummaryIndexes()) QVERIFY(indexes.contains(index.name));
    engine->Close();
  }
};

QTEST_GUILESS_MAIN(SummaryIndexTest)
#include "test_summary_indexes.moc"
