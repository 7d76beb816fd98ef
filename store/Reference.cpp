/*
 * Reads and writes users, common personnel, the four simple lists and item codes on the shared
 * connection. Each query uses its own ResultSet, so the program-wide 记录集1 is left alone. Values
 * are always bound. Only a list table name is spliced into the SQL, and only after IsListTable
 * accepts it. Find functions keep the last matching row in entry order. Existence checks count the
 * rows returned.
 */
#include "store/Reference.h"

#include "store/Database.h"

namespace store {

namespace {

// Collects the first column of each row as text, in the order the query returns them.
QStringList Column(const QString& sql, const QVariantList& values = {}) {
  ResultSet rs(数据库连接1);
  QStringList texts;
  rs.Open(sql, values);
  texts.reserve(rs.RecordCount());
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) texts << rs.Text(0);
  return texts;
}

// Counts by fetching every row into the snapshot rather than asking the engine for a count.
int Count(const QString& sql, const QVariantList& values) {
  ResultSet rs(数据库连接1);
  rs.Open(sql, values);
  return rs.RecordCount();
}

}  // namespace

QStringList UserNames() { return Column(QStringLiteral("select 姓名 from 用户表 order by rowid")); }

// Reset first, so both no match and a failed query leave it empty. Only the failure returns false.
// With duplicate names, the last entered row wins.
bool FindUser(const QString& name, std::optional<User>* user) {
  ResultSet rs(数据库连接1);
  user->reset();
  if (!rs.Open(QStringLiteral("select 姓名,单位,密码,权限 from 用户表 where 姓名=? order by rowid"), {name}))
    return false;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) *user = User{rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3)};
  return true;
}

// Sorted by name, unlike the other lists here, which follow entry order.
QList<User> UsersByName() {
  ResultSet rs(数据库连接1);
  QList<User> users;
  rs.Open(QStringLiteral("select 姓名,单位,密码,权限 from 用户表 order by 姓名"));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) users.append({rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3)});
  return users;
}

bool UserExists(const QString& name) {
  return Count(QStringLiteral("select 姓名 from 用户表 where 姓名=?"), {name}) > 0;
}

int UserCount() { return Count(QStringLiteral("select 姓名 from 用户表"), {}); }

// The role text is bound as a value, so only rows whose 权限 equals it exactly are returned.
QStringList AdministratorNames() {
  return Column(QStringLiteral("select 姓名 from 用户表 where 权限=? order by rowid"), {QStringLiteral("超级管理员")});
}

// The digest field is stored in 密码 exactly as given.
bool InsertUser(const User& user) {
  return 数据库连接1.Execute(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
                             {user.name, user.department, user.digest, user.role});
}

// Removes every row with this name.
bool DeleteUser(const QString& name) {
  return 数据库连接1.Execute(QStringLiteral("delete from 用户表 where 姓名=?"), {name});
}

QList<Person> Personnel() {
  ResultSet rs(数据库连接1);
  QList<Person> people;
  rs.Open(QStringLiteral("select 姓名,所属单位 from 常用人员 order by rowid"));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) people.append({rs.Text(0), rs.Text(1)});
  return people;
}

QStringList PersonnelNames() { return Column(QStringLiteral("select 姓名 from 常用人员 order by rowid")); }

bool PersonExists(const QString& name) {
  return Count(QStringLiteral("select 姓名 from 常用人员 where 姓名=?"), {name}) > 0;
}

bool InsertPerson(const Person& person) {
  return 数据库连接1.Execute(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,?)"),
                             {person.name, person.department});
}

// Matches on the old name, so every row carrying it is rewritten. Whether the new name is already
// taken is not checked here.
bool UpdatePerson(const QString& oldName, const Person& person) {
  return 数据库连接1.Execute(QStringLiteral("update 常用人员 set 姓名=?,所属单位=? where 姓名=?"),
                             {person.name, person.department, oldName});
}

bool DeletePerson(const QString& name) {
  return 数据库连接1.Execute(QStringLiteral("delete from 常用人员 where 姓名=?"), {name});
}

// A table name cannot be bound, so only the four known names ever reach a statement.
bool IsListTable(const QString& table) {
  // These must stay the same four names that FillComboFromList accepts in Lookups.
  static const QStringList kLists = {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                                     QStringLiteral("所属单位"), QStringLiteral("计量单位")};
  return kLists.contains(table);
}

// Drops the success flag, so an unknown table and a failed query both give an empty list.
QStringList ListEntries(const QString& table) {
  QStringList entries;
  ReadListEntries(table, &entries);
  return entries;
}

// Cleared first, so every false return leaves no stale entries behind.
bool ReadListEntries(const QString& table, QStringList* entries) {
  entries->clear();
  if (!IsListTable(table)) return false;
  ResultSet rs(数据库连接1);
  // The name is spliced in with arg only after the check above, because table names cannot be
  // bound.
  if (!rs.Open(QStringLiteral("select 内容 from %1 order by rowid").arg(table))) return false;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) *entries << rs.Text(0);
  return true;
}

// The && short-circuits, so an unknown table gives false without running any query; the three
// writers below work the same way.
bool ListEntryExists(const QString& table, const QString& entry) {
  return IsListTable(table) && Count(QStringLiteral("select 内容 from %1 where 内容=?").arg(table), {entry}) > 0;
}

bool InsertListEntry(const QString& table, const QString& entry) {
  return IsListTable(table) &&
         数据库连接1.Execute(QStringLiteral("insert into %1(内容) values (?)").arg(table), {entry});
}

// Every row equal to the old entry is changed, not just the first.
bool UpdateListEntry(const QString& table, const QString& oldEntry, const QString& entry) {
  return IsListTable(table) &&
         数据库连接1.Execute(QStringLiteral("update %1 set 内容=? where 内容=?").arg(table), {entry, oldEntry});
}

bool DeleteListEntry(const QString& table, const QString& entry) {
  return IsListTable(table) && 数据库连接1.Execute(QStringLiteral("delete from %1 where 内容=?").arg(table), {entry});
}

// Empty when no item has the code. With duplicate codes, the last in entry order is returned.
std::optional<Item> FindItem(const QString& code) {
  ResultSet rs(数据库连接1);
  std::optional<Item> item;
  rs.Open(QStringLiteral("select 编码,类别,名称,规格型号,计量单位 from 物品编码 where 编码=? order by rowid"), {code});
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) item = Item{rs.Text(0), rs.Text(1), rs.Text(2), rs.Text(3), rs.Text(4)};
  return item;
}

bool ItemExists(const QString& code) {
  return Count(QStringLiteral("select 编码 from 物品编码 where 编码=?"), {code}) > 0;
}

bool InsertItem(const Item& item) {
  return 数据库连接1.Execute(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
      {item.code, item.category, item.name, item.model, item.unit});
}

// The code itself can change, because the old code is matched separately from the new values.
bool UpdateItem(const QString& oldCode, const Item& item) {
  return 数据库连接1.Execute(
      QStringLiteral("update 物品编码 set 编码=?,类别=?,名称=?,规格型号=?,计量单位=? where 编码=?"),
      {item.code, item.category, item.name, item.model, item.unit, oldCode});
}

bool DeleteItem(const QString& code) {
  return 数据库连接1.Execute(QStringLiteral("delete from 物品编码 where 编码=?"), {code});
}

// Opens the caller's result set, leaving stepping to the caller. The columns come as code, name,
// model, unit, category. For NameContains, typing 螺 searches with the pattern %螺%.
bool ListItems(ItemsWhere where, const QString& value, ResultSet* rows) {
  const QString head = QStringLiteral("select 编码,名称,规格型号,计量单位,类别 from 物品编码");
  const QString order = QStringLiteral(" order by rowid");
  switch (where) {
    case ItemsWhere::All: return rows->Open(head + order);
    case ItemsWhere::Category: return rows->Open(head + QStringLiteral(" where 类别=?") + order, {value});
    case ItemsWhere::NameContains:
      // The typed text is a part of the name; % and _ in it keep their
      // wild-card meaning, as they always had.
      return rows->Open(head + QStringLiteral(" where 名称 like ?") + order,
                        {QLatin1Char('%') + value + QLatin1Char('%')});
  }
  // Reached only when where holds a value outside the three listed cases.
  return false;
}

}  // namespace store
