#include "store/book/Schema.h"

#include <QFile>
#include <QFileInfo>

#include "store/book/Upgrade.h"
#include "store/engine/Engine.h"
#include "store/engine/Passwords.h"
#include "store/engine/TextForms.h"

namespace store {

const QStringList& RequiredTables() {
  static const QStringList tables = {
      QStringLiteral("用户表"),   QStringLiteral("常用人员"), QStringLiteral("供货单位"),
      QStringLiteral("物品类别"), QStringLiteral("所属单位"), QStringLiteral("计量单位"),
      QStringLiteral("物品编码"), QStringLiteral("库存记录"), QStringLiteral("入库记录"),
      QStringLiteral("出库记录"), QStringLiteral("销售记录")};
  return tables;
}

// Keys make a duplicate name, entry or code fail as a statement, so the
// window that sent it reports its own failure message. Date-time columns hold
// "yyyy-MM-dd hh:mm:ss", which sorts and compares in time order. The type
// names are ones both engines take with the same meaning: 64-bit integers,
// doubles, and date-times the embedded engine keeps as that text.
const QStringList& SchemaStatements() {
  static const QStringList statements = {
      QStringLiteral("create table 用户表 (姓名 text not null unique, 单位 text, 密码 text, 权限 text)"),
      QStringLiteral("create table 常用人员 (姓名 text not null unique, 所属单位 text)"),
      QStringLiteral("create table 供货单位 (内容 text not null unique)"),
      QStringLiteral("create table 物品类别 (内容 text not null unique)"),
      QStringLiteral("create table 所属单位 (内容 text not null unique)"),
      QStringLiteral("create table 计量单位 (内容 text not null unique)"),
      QStringLiteral("create table 物品编码 (编码 text not null primary key, 类别 text, 名称 text, "
                     "规格型号 text, 计量单位 text)"),
      QStringLiteral("create table 库存记录 (物品编码 text not null primary key, "
                     "数量 bigint not null, 金额 double precision not null)"),
      QStringLiteral("create table 入库记录 (入库日期 timestamp, 购进单位 text, 物品编码 text, "
                     "价格 double precision, 数量 bigint, 验收人员 text)"),
      QStringLiteral("create table 出库记录 (出库日期 timestamp, 物品编码 text, 数量 bigint, "
                     "领用部门 text, 领用人员 text)"),
      QStringLiteral("create table 销售记录 (销售日期 timestamp, 物品编码 text, 数量 bigint, "
                     "物品价格 double precision, 销售金额 double precision, 销售部门 text)"),
      QStringLiteral("create index 物品编码_类别 on 物品编码(类别)"),
      QStringLiteral("create index 入库记录_编码 on 入库记录(物品编码, 入库日期)"),
      QStringLiteral("create index 入库记录_日期 on 入库记录(入库日期)"),
      QStringLiteral("create index 出库记录_编码 on 出库记录(物品编码, 出库日期)"),
      QStringLiteral("create index 出库记录_日期 on 出库记录(出库日期)"),
      QStringLiteral("create index 销售记录_编码 on 销售记录(物品编码, 销售日期)"),
      QStringLiteral("create index 销售记录_日期 on 销售记录(销售日期)"),
  };
  return statements;
}

static QString MakeBook(const QString& path, const FirstUser* user);

QString CreateBook(const QString& path, const FirstUser& user) {
  if (RemoveSpaces(user.name).isEmpty() || RemoveSpaces(user.password).isEmpty())
    return QStringLiteral("第一个用户的姓名和密码不能为空");
  return MakeBook(path, &user);
}

QString CreateEmptyBook(const QString& path) {
  return MakeBook(path, nullptr);
}

// The table a "create table" statement makes; empty for any other statement.
static QString TableMade(const QString& statement) {
  static const QString head = QStringLiteral("create table ");
  if (!statement.startsWith(head)) return {};
  const QString rest = statement.mid(head.size());
  qsizetype end = 0;
  while (end < rest.size() && rest[end] != u' ' && rest[end] != u'(') ++end;
  return rest.left(end);
}

bool RunSchemaStatement(Engine& engine, const QString& statement) {
  if (!engine.Run(statement, {}, nullptr)) return false;
  const QString table = TableMade(statement);
  if (table.isEmpty()) return true;
  for (const QString& completion : engine.CompleteTable(table))
    if (!engine.Run(completion, {}, nullptr)) return false;
  return true;
}

bool MakeCurrentTables(Engine& engine) {
  if (!MakeTables(engine)) return false;
  for (int to = 2; to <= kBookVersion; ++to)
    for (const QString& statement : UpgradeStatements(to, engine))
      if (!RunSchemaStatement(engine, statement)) return false;
  return true;
}

bool MakeTables(Engine& engine) {
  for (const QString& statement : SchemaStatements())
    if (!RunSchemaStatement(engine, statement)) return false;
  return true;
}

// The first user and the units only when a user is given; every statement
// goes through the engine, in one transaction, and each is checked.
static QString MakeBook(const QString& path, const FirstUser* user) {
  std::unique_ptr<Engine> engine;
  const QString problem = OpenNewStore(path, &engine);
  if (!problem.isEmpty()) return problem;
  const auto run = [&engine](const QString& sql, const QVariantList& values = {}) {
    return engine->Run(sql, values, nullptr);
  };
  // Whoever signs in first chooses their own password at once.
  const QString hash = user ? PasswordHashToChange(user->password) : QString();
  if (user && hash.isEmpty()) {
    engine->Close();
    DiscardNewStore(path);
    return QStringLiteral("创建数据库失败：%1").arg(QStringLiteral("内存不足"));
  }
  bool ok = engine->Begin() && MakeCurrentTables(*engine);
  if (user) {
    const QString name = RemoveSpaces(user->name);
    const QString department = user->department.isEmpty() ? QStringLiteral("办公室") : user->department;
    ok = ok && run(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
                   {name, department, hash, QStringLiteral("超级管理员")});
    ok = ok && run(QStringLiteral("insert into 所属单位(内容) values (?)"), {department});
    for (const char* unit : {"个", "件", "只", "支", "本", "包", "盒", "箱", "瓶", "张", "套", "台"})
      ok = ok && run(QStringLiteral("insert into 计量单位(内容) values (?)"), {QString::fromUtf8(unit)});
  }
  ok = ok && engine->Commit();
  const QString error = engine->LastError();
  if (!ok) engine->Rollback();
  engine->Close();
  if (!ok) {
    DiscardNewStore(path);
    return QStringLiteral("创建数据库失败：%1").arg(error);
  }
  return {};
}

}  // namespace store
