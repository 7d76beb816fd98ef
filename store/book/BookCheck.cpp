/*
 * Checks an open book in one pass. It runs the engine's integrity check of the file, compares each
 * item's ledger row with the sums of its movements, counts users still on an old password digest,
 * and fills in item names. The per-item figures are gathered in a map keyed by item code, so
 * drifts come out ordered by code. The first read that fails stops the check and records its
 * problem.
 */
#include "store/book/BookCheck.h"

#include <QMap>
#include <cmath>

#include "store/book/Database.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"

namespace store {

namespace {

// Half a cent: a value left over by rounding is no value.
constexpr double kNoValue = 0.005;

struct Item {
  LedgerDrift drift;
};

// Writes each code's summed quantity into the given member. Indexing the map adds any code not yet
// seen, so an item with movements but no ledger row is still checked.
bool SumsInto(Connection& connection, const QString& table, QMap<QString, Item>& items,
              qint64 LedgerDrift::*field) {
  ResultSet rows(connection);
  if (!rows.Open(QStringLiteral("select 物品编码, sum(数量) from %1 group by 物品编码").arg(table)))
    return false;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    Item& item = items[rows.Text(0)];
    item.drift.*field = rows.Integer(1);
  }
  return true;
}

}  // namespace

BookCheck CheckBook(Connection& connection) {
  BookCheck check;
  ResultSet rows(connection);
  Engine* engine = connection.EngineForTools();
  // Without an engine, as on a closed connection, the check stops at once with LastError's words;
  // a failing integrity check is also logged.
  if (!engine || !connection.LogIfFailed(engine->CheckIntegrity(20, &check.integrity),
                                         QStringLiteral("integrity check"))) {
    check.problem = connection.LastError();
    return check;
  }

  QMap<QString, Item> items;
  if (!SumsInto(connection, QStringLiteral("入库记录"), items, &LedgerDrift::in) ||
      !SumsInto(connection, QStringLiteral("出库记录"), items, &LedgerDrift::out) ||
      !SumsInto(connection, QStringLiteral("销售记录"), items, &LedgerDrift::sold) ||
      !SumsInto(connection, QStringLiteral("退库记录"), items, &LedgerDrift::back) ||
      !SumsInto(connection, QStringLiteral("退货记录"), items, &LedgerDrift::sentBack) ||
      !rows.Open(QStringLiteral("select 物品编码, 数量, 金额, %1 from 库存记录")
                     .arg(connection.KindOf(QStringLiteral("金额"))))) {
    check.problem = connection.LastError();
    return check;
  }
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    LedgerDrift& drift = items[rows.Text(0)].drift;
    drift.hasLedger = true;
    drift.quantity = rows.Integer(1);
    // The amount is read as a number only when the engine stores it as a real or an integer;
    // anything else becomes NaN and is reported with its stored text, rather than being read as 0.
    const QString kind = rows.Text(3);
    const bool number = kind == QStringLiteral("real") || kind == QStringLiteral("integer");
    drift.value = number ? rows.Real(2) : std::nan("");
    drift.valueText = rows.Text(2);
  }
  if (!rows.Open(QStringLiteral("select 密码 from 用户表"))) {
    check.problem = connection.LastError();
    return check;
  }
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
    if (IsOldDigest(rows.Text(0))) ++check.oldPasswords;
  if (!rows.Open(QStringLiteral("select 编码, 名称 from 物品编码"))) {
    check.problem = connection.LastError();
    return check;
  }
  // Names are filled in only for codes already gathered; an item with neither movements nor a
  // ledger row is never looked at.
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
    if (auto found = items.find(rows.Text(0)); found != items.end()) found->drift.name = rows.Text(1);
  rows.Close();

  check.items = int(items.size());
  for (auto it = items.begin(); it != items.end(); ++it) {
    LedgerDrift& d = it->drift;
    d.code = it.key();
    // Example: 10 in, 3 out, 2 sold, 1 returned from departments and 1 sent back gives 5; a ledger
    // quantity of 6 is reported with a difference of 1.
    d.expected = d.in - d.out - d.sold + d.back - d.sentBack;
    if (d.quantity != d.expected)
      d.problems
          << QStringLiteral("库存数量与出入库记录不符（差 %1）").arg(IntegerText(d.quantity - d.expected));
    if (d.quantity < 0) d.problems << QStringLiteral("库存数量为负");
    // The value rules form one chain, so an item gets at most one value problem; half a cent
    // either way counts as no value.
    if (!std::isfinite(d.value))
      d.problems << QStringLiteral("金额不是有效数字");
    else if (d.hasLedger && d.quantity == 0 && std::fabs(d.value) >= kNoValue)
      d.problems << QStringLiteral("没有数量却有金额");
    else if (d.value < -kNoValue)
      d.problems << QStringLiteral("金额为负");
    if (!d.problems.isEmpty()) check.drifts << d;
  }
  return check;
}

}  // namespace store
