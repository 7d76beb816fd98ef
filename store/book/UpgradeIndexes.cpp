#include "store/book/UpgradeIndexes.h"

#include "store/engine/Engine.h"
#include "store/engine/PgEngine.h"

namespace store {

// Chosen by measurement on the ten-year book, with the file at most a
// quarter larger. The item index with the summed columns (in place of the
// item-and-date one) serves the summaries of everything and of one item; one
// per department column serves the filter by department; the supplier and
// person filters get a plain index, as covering ones would pass the quarter
// (the supplier's, with its long names, was 6 MB of it on the ten-year book).
// A period's summary stays on the date index, which is quick enough.
const std::vector<SummaryIndex>& SummaryIndexes() {
  static const std::vector<SummaryIndex> indexes = {
      {QStringLiteral("入库记录_汇总"), QStringLiteral("入库记录"), QStringLiteral("物品编码, 数量, 价格"),
       true},
      {QStringLiteral("出库记录_汇总"), QStringLiteral("出库记录"), QStringLiteral("物品编码, 数量"), true},
      {QStringLiteral("销售记录_汇总"), QStringLiteral("销售记录"),
       QStringLiteral("物品编码, 数量, 物品价格, 销售金额"), true},
      {QStringLiteral("入库记录_单位"), QStringLiteral("入库记录"), QStringLiteral("购进单位"), false},
      {QStringLiteral("出库记录_单位汇总"), QStringLiteral("出库记录"),
       QStringLiteral("领用部门, 物品编码, 数量"), true},
      {QStringLiteral("销售记录_单位汇总"), QStringLiteral("销售记录"),
       QStringLiteral("销售部门, 物品编码, 数量, 物品价格, 销售金额"), true},
      {QStringLiteral("入库记录_人员"), QStringLiteral("入库记录"), QStringLiteral("验收人员"), false},
      {QStringLiteral("出库记录_人员"), QStringLiteral("出库记录"), QStringLiteral("领用人员"), false},
  };
  return indexes;
}

QStringList ToVersion3(const Engine&) {
  QStringList out;
  const char* const tables[] = {"入库记录", "出库记录", "销售记录"};
  // The item's summary index answers every lookup by item the old one did.
  for (const char* table : tables) out << QStringLiteral("drop index %1_编码").arg(QString::fromUtf8(table));
  for (const SummaryIndex& index : SummaryIndexes())
    out << QStringLiteral("create index %1 on %2(%3)").arg(index.name, index.table, index.columns);
  // Without fresh statistics the planner, knowing the old indexes but not
  // these, takes the item index for the full listings, five times slower.
  for (const char* table : tables) out << QStringLiteral("analyze %1").arg(QString::fromUtf8(table));
  return out;
}

QStringList ToVersion13(const Engine& engine) {
  if (engine.SqlDialect() != Dialect::Postgres) return {};
  QStringList out;
  const char* const tables[][2] = {
      {"入库记录", "入库日期"}, {"出库记录", "出库日期"}, {"销售记录", "销售日期"}};
  for (const auto& [table, date] : tables) {
    const QString name = QString::fromUtf8(table);
    out << QStringLiteral("drop index %1_日期").arg(name)
        << QStringLiteral("create index %1_日期 on %1(%2, %3)")
               .arg(name, QString::fromUtf8(date), PgEngine::EntryColumn())
        << QStringLiteral("analyze %1").arg(name);
  }
  return out;
}

}  // namespace store
