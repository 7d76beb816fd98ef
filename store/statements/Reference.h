#pragma once
// The users, the personnel, the four lists and the item catalogue as named
// statements. Lists come in the order their rows were entered.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/engine/Record.h"

namespace store {

struct User {
  QString name;
  QString department;
  QString digest;
  QString role;
};

QStringList UserNames();
// The row of the name; where several share it, the last one read. False
// when the read itself failed.
bool FindUser(const QString& name, std::optional<User>* user);
// Every user, by name as the engine orders it.
QList<User> UsersByName();
bool UserExists(const QString& name);
int UserCount();
QStringList AdministratorNames();
bool InsertUser(const User& user);
bool DeleteUser(const QString& name);
bool UpdateUserDigest(const QString& name, const QString& digest);

struct Person {
  QString name;
  QString department;
};

QList<Person> Personnel();
QStringList PersonnelNames();
bool PersonExists(const QString& name);
bool InsertPerson(const Person& person);
bool UpdatePerson(const QString& oldName, const Person& person);
bool DeletePerson(const QString& name);

// The four one-column lists: 供货单位, 物品类别, 所属单位, 计量单位. Any
// other table name is refused (nothing read, nothing written).
bool IsListTable(const QString& table);
QStringList ListEntries(const QString& table);
// The same, telling whether the read itself succeeded.
bool ReadListEntries(const QString& table, QStringList* entries);
bool ListEntryExists(const QString& table, const QString& entry);
bool InsertListEntry(const QString& table, const QString& entry);
bool UpdateListEntry(const QString& table, const QString& oldEntry, const QString& entry);
bool DeleteListEntry(const QString& table, const QString& entry);

struct Item {
  QString code;
  QString category;
  QString name;
  QString model;
  QString unit;
};

std::optional<Item> FindItem(const QString& code);
bool ItemExists(const QString& code);
bool InsertItem(const Item& item);
bool UpdateItem(const QString& oldCode, const Item& item);
bool DeleteItem(const QString& code);

// Catalogue listings for the item grids: each row holds 编码, 名称,
// 规格型号, 计量单位, 类别 at positions 0 to 4, in entry order.
enum class ItemsWhere { All, Category, NameContains };
bool ListItems(ItemsWhere where, const QString& value, const RecordVisitor& visit);

}  // namespace store
