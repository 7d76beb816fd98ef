#pragma once
// What an import file will add to the book, line by line: its columns
// matched to the book's by header name, each line checked against the book
// and the rest of the file, with the reason for every line that cannot be
// taken. No window and no SQL: the book is seen through what was read of it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "booking/Csv.h"
#include "store/statements/Import.h"

namespace importing {

enum class Kind { Items, Personnel, Suppliers, Categories, Departments, Units, Opening };

const QList<Kind>& Kinds();
// The kind's name as the window shows it; for the four lists, the table name.
QString KindName(Kind kind);
// The book's columns of the kind, in the order an export writes them.
QStringList Columns(Kind kind);

struct Mapping {
  QList<int> fileColumn;  // for each book column, the file's column or -1
  QStringList missing;    // required book columns the header does not name
};
Mapping MapHeader(Kind kind, const QStringList& header);

struct Line {
  int number = 0;      // the line in the file; the header is line 1
  QStringList values;  // one per book column, as it will be stored
  QString reason;      // empty when the line is taken
};

// A list entry a line names that the book does not have yet.
struct MissingEntry {
  QString table;
  QString entry;
  bool operator==(const MissingEntry&) const = default;
};

struct Options {
  bool addMissing = false;  // take the missing list entries in the same import
  QDate openingDate;        // for opening stock lines without a date
};

struct Plan {
  Kind kind = Kind::Items;
  csv::Encoding encoding = csv::Encoding::Utf8;
  Mapping mapping;
  QString problem;  // the file as a whole cannot be taken
  QList<Line> lines;
  QList<MissingEntry> missing;
  bool addMissing = false;  // the missing entries are added with the lines
  int Refused() const;
};

Plan MakePlan(Kind kind, const csv::File& file, const store::ImportFacts& facts, const Options& options);

// A cell of the file read as a number: plain digits, sign, point, exponent.
bool ReadNumber(const QString& text, double* value);
// A date as spreadsheets write it: 2024-03-01, 2024/3/1, 2024年3月1日, or
// with a time after it.
QDate ReadDate(const QString& text);

}  // namespace importing
