/*
 * Wraps the user, personnel, four-list and item-catalogue tables as plain functions over a
 * Connection. Each builds one statement with bound values and either streams its rows through
 * ReadRows to a visitor or runs it through db.Execute. The helpers Column and Count gather a first
 * column's texts or a row count, and Entered appends the connection's entry-order clause so
 * listings keep the order rows were entered in. A list's table name is spliced into the statement
 * text only after IsListTable accepts it, while the caller's values go in as bound parameters.
 */
#include "store/statements/Reference.h"

#include "store/book/Database.h"

namespace store {

namespace {

// Gathers Text(0) of each row read; the read's own success is not passed on, so callers get only
// the texts collected.
QStringList Column(Connection& db, const QString& sql, const QVariantList& values = {},
                   CallSite where = CallSite::current()) {
  QStringList texts;
  ReadRows(
      db, sql, values, [&texts](const Record& r) { texts << r.Text(0); }, where);
  return texts;
}

// Counts rows by visiting each one, so any select works unchanged; the Exists and Count functions
// below compare or return this number.
int Count(Connection& db, const QString& sql, const QVariantList& values,
          CallSite where = CallSite::current()) {
  int count = 0;
  ReadRows(
      db, sql, values, [&count](const Record&) { ++count; }, where);
  return count;
}

// Rows in the order they were entered.
QString Entered(Connection& db, const QString& table) {
  return QStringLiteral(" order by ") + db.EntryOrder(table);
}

// Positions 0 to 3 follow the column order 姓名,单位,密码,权限 that FindUser and UsersByName both select,
// so either select's order and this mapping must change together.
User UserOf(const Record& r) {
  return {r.Text(0), r.Text(1), r.Text(2), r.Text(3)};
}

}  // namespace

QStringList UserNames(Connection& db) {
  return Column(db, QStringLiteral("select 姓名 from 用户表") + Entered(db, QStringLiteral("用户表")));
}

bool FindUser(Connection& db, const QString& name, std::optional<User>* user) {
  // Resetting first leaves the optional empty when no row matches, even if it held a user on
  // entry; with several rows of one name, each overwrites the last, so the last in entry order
  // wins.
  user->reset();
  return ReadRows(db,
                  QStringLiteral("select 姓名,单位,密码,权限 from 用户表 where 姓名=?") +
                      Entered(db, QStringLiteral("用户表")),
                  {name}, [user](const Record& r) { *user = UserOf(r); });
}

QList<User> UsersByName(Connection& db) {
  QList<User> users;
  ReadRows(db, QStringLiteral("select 姓名,单位,密码,权限 from 用户表 order by 姓名"), {},
           [&users](const Record& r) { users.append(UserOf(r)); });
  return users;
}

bool UserExists(Connection& db, const QString& name) {
  return Count(db, QStringLiteral("select 姓名 from 用户表 where 姓名=?"), {name}) > 0;
}

int UserCount(Connection& db) {
  return Count(db, QStringLiteral("select 姓名 from 用户表"), {});
}

// The role text is bound rather than written into the statement, and the names come in entry
// order.
QStringList AdministratorNames(Connection& db) {
  return Column(
      db, QStringLiteral("select 姓名 from 用户表 where 权限=?") + Entered(db, QStringLiteral("用户表")),
      {QStringLiteral("超级管理员")});
}

bool InsertUser(Connection& db, const User& user) {
  return db.Execute(QStringLiteral("insert into 用户表(姓名,单位,密码,权限) values (?,?,?,?)"),
                    {user.name, user.department, user.digest, user.role});
}

bool UpdateUserDigest(Connection& db, const QString& name, const QString& digest) {
  return db.Execute(QStringLiteral("update 用户表 set 密码=? where 姓名=?"), {digest, name});
}

// Adding 密码=? to the match means a row whose digest no longer equals stored is left untouched.
bool ReplaceUserDigest(Connection& db, const QString& name, const QString& stored, const QString& digest) {
  return db.Execute(QStringLiteral("update 用户表 set 密码=? where 姓名=? and 密码=?"),
                    {digest, name, stored});
}

bool DeleteUser(Connection& db, const QString& name) {
  return db.Execute(QStringLiteral("delete from 用户表 where 姓名=?"), {name});
}

QList<Person> Personnel(Connection& db) {
  QList<Person> people;
  ReadRows(db, QStringLiteral("select 姓名,所属单位 from 常用人员") + Entered(db, QStringLiteral("常用人员")),
           {}, [&people](const Record& r) {
             people.append({r.Text(0), r.Text(1)});
           });
  return people;
}

QStringList PersonnelNames(Connection& db) {
  return Column(db, QStringLiteral("select 姓名 from 常用人员") + Entered(db, QStringLiteral("常用人员")));
}

bool PersonExists(Connection& db, const QString& name) {
  return Count(db, QStringLiteral("select 姓名 from 常用人员 where 姓名=?"), {name}) > 0;
}

bool InsertPerson(Connection& db, const Person& person) {
  return db.Execute(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,?)"),
                    {person.name, person.department});
}

// Matching on oldName lets the name itself change in the same statement as the department; every
// row holding oldName is rewritten.
bool UpdatePerson(Connection& db, const QString& oldName, const Person& person) {
  return db.Execute(QStringLiteral("update 常用人员 set 姓名=?,所属单位=? where 姓名=?"),
                    {person.name, person.department, oldName});
}

bool DeletePerson(Connection& db, const QString& name) {
  return db.Execute(QStringLiteral("delete from 常用人员 where 姓名=?"), {name});
}

// A table name cannot be bound, so only the four known names ever reach a statement.
bool IsListTable(const QString& table) {
  // Built once on first call and shared by all later calls.
  static const QStringList kLists = {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                                     QStringLiteral("所属单位"), QStringLiteral("计量单位")};
  return kLists.contains(table);
}

QStringList ListEntries(Connection& db, const QString& table) {
  QStringList entries;
  ReadListEntries(db, table, &entries);
  return entries;
}

bool ReadListEntries(Connection& db, const QString& table, QStringList* entries) {
  // Cleared before the check, so an unknown table returns false with entries empty.
  entries->clear();
  if (!IsListTable(table)) return false;
  // The table name reaches the statement text only after the check above has accepted it.
  return ReadRows(db, QStringLiteral("select 内容 from %1").arg(table) + Entered(db, table), {},
                  [entries](const Record& r) { *entries << r.Text(0); });
}

bool ListEntryExists(Connection& db, const QString& table, const QString& entry) {
  // The && stops at an unknown table, so no statement runs and the result is false; the same holds
  // for the insert, update and delete below.
  return IsListTable(table) &&
         Count(db, QStringLiteral("select 内容 from %1 where 内容=?").arg(table), {entry}) > 0;
}

bool InsertListEntry(Connection& db, const QString& table, const QString& entry) {
  return IsListTable(table) &&
         db.Execute(QStringLiteral("insert into %1(内容) values (?)").arg(table), {entry});
}

bool UpdateListEntry(Connection& db, const QString& table, const QString& oldEntry, const QString& entry) {
  return IsListTable(table) &&
         db.Execute(QStringLiteral("update %1 set 内容=? where 内容=?").arg(table), {entry, oldEntry});
}

bool DeleteListEntry(Connection& db, const QString& table, const QString& entry) {
  return IsListTable(table) && db.Execute(QStringLiteral("delete from %1 where 内容=?").arg(table), {entry});
}

std::optional<Item> FindItem(Connection& db, const QString& code) {
  // As in FindUser, each matching row overwrites the previous one, so with duplicate codes the
  // last in entry order is returned; none leaves it empty.
  std::optional<Item> item;
  ReadRows(db,
           QStringLiteral("select 编码,类别,名称,规格型号,计量单位 from 物品编码 where 编码=?") +
               Entered(db, QStringLiteral("物品编码")),
           {code}, [&item](const Record& r) {
             item = Item{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4)};
           });
  return item;
}

bool ItemExists(Connection& db, const QString& code) {
  return Count(db, QStringLiteral("select 编码 from 物品编码 where 编码=?"), {code}) > 0;
}

bool InsertItem(Connection& db, const Item& item) {
  return db.Execute(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
      {item.code, item.category, item.name, item.model, item.unit});
}

// Matching on oldCode lets the code itself be renamed along with the other four fields.
bool UpdateItem(Connection& db, const QString& oldCode, const Item& item) {
  return db.Execute(
      QStringLiteral("update 物品编码 set 编码=?,类别=?,名称=?,规格型号=?,计量单位=? where 编码=?"),
      {item.code, item.category, item.name, item.model, item.unit, oldCode});
}

bool DeleteItem(Connection& db, const QString& code) {
  return db.Execute(QStringLiteral("delete from 物品编码 where 编码=?"), {code});
}

bool ListItems(Connection& db, ItemsWhere where, const QString& value, const RecordVisitor& visit) {
  const QString head = QStringLiteral("select 编码,名称,规格型号,计量单位,类别 from 物品编码");
  const QString order = Entered(db, QStringLiteral("物品编码"));
  switch (where) {
    case ItemsWhere::All:
      return ReadRows(db, head + order, {}, visit);
    case ItemsWhere::Category:
      return ReadRows(db, head + QStringLiteral(" where 类别=?") + order, {value}, visit);
    case ItemsWhere::NameContains:
      // The typed text is a part of the name; % and _ in it keep their
      // wild-card meaning, as they always had.
      return ReadRows(db, head + QStringLiteral(" where ") + db.Contains(QStringLiteral("名称")) + order,
                      {QLatin1Char('%') + value + QLatin1Char('%')}, visit);
  }
  // Reached only for a value outside the three cases, and then nothing is read.
  return false;
}

bool SearchItems(Connection& db, const QString& text, int limit, const RecordVisitor& visit) {
  // For text "A1" the bound values are "A1%" for the code prefix and "%A1%" for the name test,
  // then limit as an int; the results are sorted by code before the limit cuts them.
  return ReadRows(db,
                  QStringLiteral("select 编码,名称,规格型号,计量单位,类别 from 物品编码 where 编码 like ? or ") +
                      db.Contains(QStringLiteral("名称")) + QStringLiteral(" order by 编码 limit ?"),
                  {text + QLatin1Char('%'), QLatin1Char('%') + text + QLatin1Char('%'), limit}, visit);
}

}  // namespace store
