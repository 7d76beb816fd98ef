#pragma once
// Brings a stock book kept in the older Jet format over into a new book:
// every row of the eleven tables, as stored, in one transaction, checked by
// row counts and the sums of every number column on both sides.
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

// One figure of the summary: a table's row count (column empty) or the sum
// of one of its number columns, in the old file and in the new book.
struct ConversionFigure {
  QString table;
  QString column;
  QString before;
  QString after;
  bool same = false;
};

struct Conversion {
  QString problem;  // empty when the new book is in place
  QList<ConversionFigure> figures;
  QStringList leftOut;  // tables of the old file that no book has
  bool Same() const;
  // The summary as aligned lines of text, for a terminal.
  QStringList SummaryLines() const;
};

// Where ReplaceJetBook keeps the old file: beside the book, ".jet" added.
QString KeptJetPath(const QString& bookPath);

// Makes a new book at newPath from the Jet file, which is only read. Refuses
// an existing newPath; on any failure no file is left at newPath.
Conversion ConvertJetFile(const QString& jetPath, const QString& newPath);

// Converts the Jet file at bookPath in place: the new book takes its name
// and the old file, never changed, is kept under KeptJetPath. At every moment
// bookPath names either the old file or the finished book; on any failure
// the old file is where it was and no new book is left.
Conversion ReplaceJetBook(const QString& bookPath);

}  // namespace store
