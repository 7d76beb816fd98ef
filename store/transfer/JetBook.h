#pragma once
// Reads the tables of a stock book kept in the older Jet file format, value
// by value as stored, so a conversion can carry every row over unchanged.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace store {

// "Standard Jet DB" at offset 4: what every Jet 3 and Jet 4 file begins with.
bool HasJetSignature(const QString& path);

// What a column must hold. A row gives each value as QString (Text and
// DateTime, the latter in the stored form "yyyy-MM-dd hh:mm:ss"), qlonglong
// (Integer) or double (Real); an empty QVariant is a null.
enum class ColumnKind { Text, Integer, Real, DateTime };

struct WantedColumn {
  QString name;
  ColumnKind kind;
};

class JetBook {
 public:
  JetBook() = default;
  ~JetBook() { Close(); }
  JetBook(const JetBook&) = delete;
  JetBook& operator=(const JetBook&) = delete;

  // Empty on success, otherwise the problem in words a user can act on.
  QString Open(const QString& path);
  void Close();

  // The user tables of the file, in catalogue order.
  QStringList TableNames() const { return tables_; }

  // Hands every row of the table to take(), with the wanted columns in the
  // order asked for. Stops at the first problem (a table or column missing,
  // a column the book does not have, a value of the wrong type, or take()
  // returning false) and returns it naming the table and the row; rows are
  // counted from 1 in file order. Empty when every row was taken.
  using RowTaker = std::function<bool(int row, const QVariantList& values, QString* problem)>;
  QString ReadTable(const QString& table, const QList<WantedColumn>& columns, const RowTaker& take);

 private:
  void* mdb_ = nullptr;  // MdbHandle*, kept out of this header
  QString path_;
  QStringList tables_;
};

// The stored form of a Jet date-time (days since 1899-12-30, the fraction
// the time of day), to the nearest second; empty when out of range.
QString JetDateTimeText(double value);

}  // namespace store
