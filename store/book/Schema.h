#pragma once
// The tables of a stock book, and the making of a new book file.
#include <QString>
#include <QStringList>

namespace store {

// The eleven tables every book must hold.
const QStringList& RequiredTables();

struct FirstUser {
  QString name;
  QString department;
  QString password;  // stored only as its hash, to be changed at the first sign-in
};

// Makes a new book at path (a file, or an empty server database) with every
// table, index, the first user ("超级管理员") and a few everyday units.
// Refuses to touch an existing file or a database that holds tables.
// Returns an empty text on success, otherwise the problem.
QString CreateBook(const QString& path, const FirstUser& user);
// The same book with no row in any table, for a conversion to fill.
QString CreateEmptyBook(const QString& path);

// The statements that make the first version's tables and indexes; a new
// book then takes every upgrade step.
const QStringList& SchemaStatements();

class Engine;
// Runs the statements on an engine, each table completed as the engine
// needs, inside the caller's transaction; false at the first refusal.
bool MakeTables(Engine& engine);
// The same, then every later version's steps: a book of this version.
bool MakeCurrentTables(Engine& engine);
// One statement of a table's making, the table completed as the engine needs.
bool RunSchemaStatement(Engine& engine, const QString& statement);

}  // namespace store
