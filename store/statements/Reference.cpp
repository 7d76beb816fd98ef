#include "store/statements/Reference.h"

#include "store/book/Database.h"

namespace store {

namespace {

QStringList Column(const QString& sql, const QVariantList& values = {}, CallSite where = CallSite::current()) {
  QStringList texts;
  ReadRows(sql, values, [&texts](const Record& r) { texts << r.Text(0); }, where);
  return texts;
}

int Count(const QString& sql, const QVariantList& values, CallSite where = CallSite::current()) {
  int count = 0;
  ReadRows(sql, values, [&count](const Record&) { ++count; }, where);
  return count;
}

// Rows in the order they were entered.
QString Entered(const QString& table) { return QStringLiteral(" order by ") + 数据库连接1.EntryOrder(table); }

User UserOf(const Record& r) { return {r.Text(0), r.Text(1), r.Text(2), r.Text(3)}; }

}  // namespace

QStringList UserNames() { return Column(QStringLiteral("select 姓名 from 用户表") + Entered(QStringLiteral("用户表"))); }

bool FindUser(const QString& name, std::optional<User>* user) {
  user->reset();
  return ReadRows(QStringLiteral("select 姓名,单位,密码,权限 from 用户表 where 姓名=?") + Entered(QStringLiteral("用户表")), {name},
                  [user](const Record& r) { *user = UserOf(r); });
}

QList<User> UsersByName() {
  QList<User> users;
  ReadRows(QStringLiteral("select 姓名,单位,密码,权限 from 用户表 order by 姓名"), {},
           [&users](const Record& r) { users.append(UserOf(r)); });
  return users;
}

bool UserExists(const QString& name) {
  return Count(QStringLiteral("select 姓名 from 用户表 where 姓名=?"), {name}) > 0;
}

int UserCount() { return Count(QStringLiteral("select 姓名 from 用户表"), {}); }

QStringList AdministratorNames() {
  return Column(QStringLiteral("select 姓名 from 用户表 where 权限=?") + Entered(QStringLiteral("用户表")),
                {QStringLiteral("超级管理员")});
}

bool InsertUser(const User& user) {
  return 数据库连接1.Execute(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
                             {user.name, user.department, user.digest, user.role});
}

bool UpdateUserDigest(const QString& name, const QString& digest) {
  return 数据库连接1.Execute(QStringLiteral("update 用户表 set 密码=? where 姓名=?"), {digest, name});
}

bool DeleteUser(const QString& name) {
  return 数据库连接1.Execute(QStringLiteral("delete from 用户表 where 姓名=?"), {name});
}

QList<Person> Personnel() {
  QList<Person> people;
  ReadRows(QStringLiteral("select 姓名,所属单位 from 常用人员") + Entered(QStringLiteral("常用人员")), {},
           [&people](const Record& r) { people.append({r.Text(0), r.Text(1)}); });
  return people;
}

QStringList PersonnelNames() { return Column(QStringLiteral("select 姓名 from 常用人员") + Entered(QStringLiteral("常用人员"))); }

bool PersonExists(const QString& name) {
  return Count(QStringLiteral("select 姓名 from 常用人员 where 姓名=?"), {name}) > 0;
}

bool InsertPerson(const Person& person) {
  return 数据库连接1.Execute(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,?)"),
                             {person.name, person.department});
}

bool UpdatePerson(const QString& oldName, const Person& person) {
  return 数据库连接1.Execute(QStringLiteral("update 常用人员 set 姓名=?,所属单位=? where 姓名=?"),
                             {person.name, person.department, oldName});
}

bool DeletePerson(const QString& name) {
  return 数据库连接1.Execute(QStringLiteral("delete from 常用人员 where 姓名=?"), {name});
}

// A table name cannot be bound, so only the four known names ever reach a statement.
bool IsListTable(const QString& table) {
  static const QStringList kLists = {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                                     QStringLiteral("所属单位"), QStringLiteral("计量单位")};
  return kLists.contains(table);
}

QStringList ListEntries(const QString& table) {
  QStringList entries;
  ReadListEntries(table, &entries);
  return entries;
}

bool ReadListEntries(const QString& table, QStringList* entries) {
  entries->clear();
  if (!IsListTable(table)) return false;
  return ReadRows(QStringLiteral("select 内容 from %1").arg(table) + Entered(table), {},
                  [entries](const Record& r) { *entries << r.Text(0); });
}

bool ListEntryExists(const QString& table, const QString& entry) {
  return IsListTable(table) && Count(QStringLiteral("select 内容 from %1 where 内容=?").arg(table), {entry}) > 0;
}

bool InsertListEntry(const QString& table, const QString& entry) {
  return IsListTable(table) &&
         数据库连接1.Execute(QStringLiteral("insert into %1(内容) values (?)").arg(table), {entry});
}

bool UpdateListEntry(const QString& table, const QString& oldEntry, const QString& entry) {
  return IsListTable(table) &&
         数据库连接1.Execute(QStringLiteral("update %1 set 内容=? where 内容=?").arg(table), {entry, oldEntry});
}

bool DeleteListEntry(const QString& table, const QString& entry) {
  return IsListTable(table) && 数据库连接1.Execute(QStringLiteral("delete from %1 where 内容=?").arg(table), {entry});
}

std::optional<Item> FindItem(const QString& code) {
  std::optional<Item> item;
  ReadRows(QStringLiteral("select 编码,类别,名称,规格型号,计量单位 from 物品编码 where 编码=?") +
               Entered(QStringLiteral("物品编码")),
           {code},
           [&item](const Record& r) { item = Item{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4)}; });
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

bool UpdateItem(const QString& oldCode, const Item& item) {
  return 数据库连接1.Execute(
      QStringLiteral("update 物品编码 set 编码=?,类别=?,名称=?,规格型号=?,计量单位=? where 编码=?"),
      {item.code, item.category, item.name, item.model, item.unit, oldCode});
}

bool DeleteItem(const QString& code) {
  return 数据库连接1.Execute(QStringLiteral("delete from 物品编码 where 编码=?"), {code});
}

bool ListItems(ItemsWhere where, const QString& value, const RecordVisitor& visit) {
  const QString head = QStringLiteral("select 编码,名称,规格型号,计量单位,类别 from 物品编码");
  const QString order = Entered(QStringLiteral("物品编码"));
  switch (where) {
    case ItemsWhere::All: return ReadRows(head + order, {}, visit);
    case ItemsWhere::Category: return ReadRows(head + QStringLiteral(" where 类别=?") + order, {value}, visit);
    case ItemsWhere::NameContains:
      // The typed text is a part of the name; % and _ in it keep their
      // wild-card meaning, as they always had.
      return ReadRows(head + QStringLiteral(" where ") + 数据库连接1.Contains(QStringLiteral("名称")) + order,
                      {QLatin1Char('%') + value + QLatin1Char('%')}, visit);
  }
  return false;
}

}  // namespace store
