#pragma once
// The users, the personnel, the four lists and the item catalogue as named
// statements. Lists come in the order their rows were entered.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/engine/Record.h"

namespace store {

class Connection;

struct User {
  QString name;
  QString department;
  QString digest;
  QString role;
};

QStringList UserNames(Connection& db);
// The row of the name; where several share it, the last one read. False
// when the read itself failed.
bool FindUser(Connection& db, const QString& name, std::optional<User>* user);
// Every user, by name as the engine orders it.
QList<User> UsersByName(Connection& db);
bool UserExists(Connection& db, const QString& name);
int UserCount(Connection& db);
QStringList AdministratorNames(Connection& db);
bool InsertUser(Connection& db, const User& user);
bool DeleteUser(Connection& db, const QString& name);
bool UpdateUserDigest(Connection& db, const QString& name, const QString& digest);
// The same, only while the row still holds stored: a sign-in's replacement
// of an old form never undoes a change made meanwhile at another desk.
bool ReplaceUserDigest(Connection& db, const QString& name, const QString& stored, const QString& digest);

struct Person {
  QString name;
  QString department;
};

QList<Person> Personnel(Connection& db);
QStringList PersonnelNames(Connection& db);
bool PersonExists(Connection& db, const QString& name);
bool InsertPerson(Connection& db, const Person& person);
bool UpdatePerson(Connection& db, const QString& oldName, const Person& person);
bool DeletePerson(Connection& db, const QString& name);

// The four one-column lists: 供货单位, 物品类别, 所属单位, 计量单位. Any
// other table name is refused (nothing read, nothing written).
bool IsListTable(const QString& table);
QStringList ListEntries(Connection& db, const QString& table);
// The same, telling whether the read itself succeeded.
bool ReadListEntries(Connection& db, const QString& table, QStringList* entries);
bool ListEntryExists(Connection& db, const QString& table, const QString& entry);
bool InsertListEntry(Connection& db, const QString& table, const QString& entry);
bool UpdateListEntry(Connection& db, const QString& table, const QString& oldEntry, const QString& entry);
bool DeleteListEntry(Connection& db, const QString& table, const QString& entry);

struct Item {
  QString code;
  QString category;
  QString name;
  QString model;
  QString unit;
};

std::optional<Item> FindItem(Connection& db, const QString& code);
bool ItemExists(Connection& db, const QString& code);
bool InsertItem(Connection& db, const Item& item);
bool UpdateItem(Connection& db, const QString& oldCode, const Item& item);
bool DeleteItem(Connection& db, const QString& code);

// Catalogue listings for the item grids: each row holds 编码, 名称,
// 规格型号, 计量单位, 类别 at positions 0 to 4, in entry order.
enum class ItemsWhere { All, Category, NameContains };
bool ListItems(Connection& db, ItemsWhere where, const QString& value, const RecordVisitor& visit);
// Items whose code begins with, or whose name holds, the typed text, at most
// limit of them, codes first; the same columns as ListItems.
bool SearchItems(Connection& db, const QString& text, int limit, const RecordVisitor& visit);

}  // namespace store
