// The summary indexes: a book of the previous version gets them when it is
// opened, keeping every row, and each summary statement of the query
// windows is answered through the index shaped for it.
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "store/Database.h"
#include "store/Paths.h"
#include "store/Queries.h"
#include "store/Schema.h"
#include "store/Upgrade.h"
#include "store/UpgradeIndexes.h"

namespace {

constexpr int kItems = 60;
constexpr int kRows = 3000;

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

// Every row of the tables the step touches, in number order.
QStringList Dump(store::Engine& engine) {
  QStringList all;
  for (const char* table : {"入库记录", "出库记录", "销售记录", "库存记录", "物品编码"})
    all << Texts(engine, QStringLiteral("select * from %1 order by rowid").arg(QString::fromUtf8(table)));
  return all;
}

QStringList IndexNames(store::Engine& engine) {
  return Texts(engine, QStringLiteral("select name from sqlite_master where type='index' order by name"));
}

// A current book with enough movements for the planner to weigh the
// indexes, then taken back to version 2: its indexes as version 2 made
// them, no statistics for the new ones.
QString MakeVersionTwoBook(const QTemporaryDir& dir) {
  const QString path = dir.path() + QStringLiteral("/data/wupinku.mdb");
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  if (!store::CreateBook(path, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")}).isEmpty())
    return {};
  std::unique_ptr<store::Engine> engine = store::MakeEngine(path);
  if (!engine->Open(path).isEmpty() || !engine->Begin()) return {};
  bool ok = true;
  for (int i = 0; i < kItems; ++i) {
    const QString code = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    ok = ok && Run(*engine, QStringLiteral("insert into 物品编码 values (?,'文具',?,'','支')"),
                   {code, QStringLiteral("物品%1").arg(i)});
    ok = ok && Run(*engine, QStringLiteral("insert into 库存记录 values (?,?,?)"), {code, i + 1, (i + 1) * 2.5});
  }
  for (int n = 0; n < kRows && ok; ++n) {
    const QString code = QStringLiteral("%1").arg(n * 7 % kItems + 1, 4, 10, QLatin1Char('0'));
    const QString day = QDateTime(QDate(2020, 1, 1).addDays(n / 3), QTime(9, 0)).toString("yyyy-MM-dd hh:mm:ss");
    const QString partner = QStringLiteral("单位%1").arg(n % 12);
    const QString person = QStringLiteral("人员%1").arg(n % 40);
    ok = Run(*engine,
             QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,?,?,?,?,?)"),
             {day, partner, code, 1.25 + n % 5, n % 9 + 1, person}) &&
         Run(*engine, QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values (?,?,?,?,?)"),
             {day, code, n % 4 + 1, partner, person}) &&
         Run(*engine,
             QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values (?,?,?,?,?,?)"),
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
  ok = ok && Run(*engine, QStringLiteral("update 数据版本 set 版本=2")) && engine->Commit();
  engine->Close();
  return ok ? path : QString();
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

 private slots:
  void initTestCase() {
    path_ = MakeVersionTwoBook(dir_);
    QVERIFY(!path_.isEmpty());
    store::SetProgramDirectory(dir_.path());
  }

  void cleanup() { store::数据库连接1.Close(); }

  // Runs first: the later cases read the upgraded book.
  void versionTwoBookGetsTheIndexesKeepingEveryRow() {
    std::unique_ptr<store::Engine> engine = store::MakeEngine(path_);
    QCOMPARE(engine->Open(path_), QString());
    QCOMPARE(VersionOf(*engine), 2);
    const QStringList before = Dump(*engine);
    QCOMPARE(before.size(), 3 * kRows + 2 * kItems);
    for (const store::SummaryIndex& index : store::SummaryIndexes()) QVERIFY(!IndexNames(*engine).contains(index.name));
    engine->Close();

    int heard = 0;
    store::数据库连接1.SetUpgradeProgress([&heard](int, int) { ++heard; });
    QCOMPARE(store::数据库连接1.Open(path_), QString());
    store::数据库连接1.SetUpgradeProgress({});
    QVERIFY(heard > 0);
    store::数据库连接1.Close();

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
    const std::pair<store::Movement, const char*> tables[] = {
        {store::Movement::StockIn, "入库记录"}, {store::Movement::StockOut, "出库记录"}, {store::Movement::Sale, "销售记录"}};
    for (const auto& [movement, table] : tables) {
      const QString name = QString::fromUtf8(table);
      QTest::addRow("%s all", table) << int(movement) << "all" << "COVERING INDEX " + name + "_汇总";
      QTest::addRow("%s code", table) << int(movement) << "code" << "COVERING INDEX " + name + "_汇总";
      QTest::addRow("%s partner", table) << int(movement) << "partner" << "COVERING INDEX " + name + "_单位汇总";
      if (movement != store::Movement::Sale)
        QTest::addRow("%s person", table) << int(movement) << "person" << "INDEX " + name + "_人员 ";
    }
  }

  // The statement the query window runs, recorded as it runs, then
  // explained with the same values.
  void summaryStatementIsAnsweredByItsIndex() {
    QFETCH(int, movement);
    QFETCH(QString, filter);
    QFETCH(QString, index);
    QCOMPARE(store::数据库连接1.Open(path_), QString());
    store::MovementFilter where;
    if (filter == "code") where.code = QStringLiteral("0007");
    if (filter == "partner") where.partner = QStringLiteral("单位3");
    if (filter == "person") where.person = QStringLiteral("人员5");
    QString sql;
    QVariantList values;
    store::数据库连接1.SetObserver([&](const QString& s, const QVariantList& v) {
      sql = s;
      values = v;
    });
    int rows = 0;
    const bool ran = store::MovementSummary(store::Movement(movement), where, [&rows](const store::Record&) { ++rows; });
    store::数据库连接1.SetObserver(nullptr);
    QVERIFY(ran);
    QVERIFY(rows > 0);
    QString plan;
    QVERIFY(store::ReadRows(QStringLiteral("explain query plan ") + sql, values,
                            [&plan](const store::Record& r) { plan += r.Text(r.FieldCount() - 1) + QStringLiteral(" | "); }));
    QVERIFY2(plan.contains(index), qPrintable(plan));
    QVERIFY2(!plan.contains(QRegularExpression(QStringLiteral("SCAN (入库记录|出库记录|销售记录) \\|"))), qPrintable(plan));
  }

  void detailStatementUsesTheBooksIndexes_data() {
    QTest::addColumn<int>("movement");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("index");
    const std::pair<store::Movement, const char*> tables[] = {
        {store::Movement::StockIn, "入库记录"}, {store::Movement::StockOut, "出库记录"}, {store::Movement::Sale, "销售记录"}};
    for (const auto& [movement, table] : tables) {
      const QString name = QString::fromUtf8(table);
      QTest::addRow("%s code", table) << int(movement) << "code" << "INDEX " + name + "_汇总 ";
      QTest::addRow("%s month", table) << int(movement) << "month" << "INDEX " + name + "_日期 ";
    }
  }

  // A detail listing also looks up whether each row was reversed: that
  // lookup must go through the reversal index, not an index the engine
  // builds over the whole table for every listing.
  void detailStatementUsesTheBooksIndexes() {
    QFETCH(int, movement);
    QFETCH(QString, filter);
    QFETCH(QString, index);
    QCOMPARE(store::数据库连接1.Open(path_), QString());
    store::MovementFilter where;
    if (filter == "code") where.code = QStringLiteral("0007");
    if (filter == "month") where.days = std::make_pair(QDate(2020, 3, 1), QDate(2020, 3, 31));
    QString sql;
    QVariantList values;
    store::数据库连接1.SetObserver([&](const QString& s, const QVariantList& v) {
      sql = s;
      values = v;
    });
    int rows = 0;
    const bool ran = store::MovementDetail(store::Movement(movement), where, [&rows](const store::Record&) { ++rows; });
    store::数据库连接1.SetObserver(nullptr);
    QVERIFY(ran);
    QVERIFY(rows > 0);
    QString plan;
    QVERIFY(store::ReadRows(QStringLiteral("explain query plan ") + sql, values,
                            [&plan](const store::Record& r) { plan += r.Text(r.FieldCount() - 1) + QStringLiteral(" | "); }));
    QVERIFY2(plan.contains(index), qPrintable(plan));
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("SEARCH r USING (COVERING )?INDEX \\S+_冲销"))), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("AUTOMATIC")), qPrintable(plan));
  }

  void newBookHasTheIndexes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.mdb"));
    QCOMPARE(store::CreateBook(path, {QStringLiteral("admin"), QString(), QStringLiteral("admin")}), QString());
    std::unique_ptr<store::Engine> engine = store::MakeEngine(path);
    QCOMPARE(engine->Open(path), QString());
    const QStringList indexes = IndexNames(*engine);
    for (const store::SummaryIndex& index : store::SummaryIndexes()) QVERIFY(indexes.contains(index.name));
    engine->Close();
  }
};

QTEST_GUILESS_MAIN(SummaryIndexTest)
#include "test_summary_indexes.moc"
