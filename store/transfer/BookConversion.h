#pragma once
// Brings a stock book kept in the older Jet format over into a new book:
// every row of the eleven tables, as stored, in one transaction, checked by
// row counts and the sums of every number column on both sides.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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
  // What the book check found in the new book: per item the ledger against
  // its movements, negative stock, values that are no number; and the
  // file's own integrity. Empty for a sound book.
  QStringList findings;
  bool Same() const;
  // The summary as aligned lines of text, for a terminal.
  QStringList SummaryLines() const;
};

// Where ReplaceJetBook keeps the old file: beside the book, ".jet" added.
QString KeptJetPath(const QString& bookPath);

// Makes a new book at newPath from the Jet file, which is only read. Refuses
// an existing newPath; on any failure no file is left at newPath.
Conversion ConvertJetFile(const QString& jetPath, const QString& newPath);

// The conversion reads the Jet file in a child process, so that damage which
// brings the reading library down costs a refusal, not the program. The
// child is `program --convert-jet FROM TO` (RunJetConversionChild); by
// default the running program itself. A child still busy after timeoutMs is
// ended and counts as a refusal.
void SetJetConverter(const QString& program, int timeoutMs = 600000);

// The child's side: ConvertJetFile, with the result written to stdout for
// the parent. The return value is the child's exit code.
int RunJetConversionChild(const QString& jetPath, const QString& newPath);

// ConvertJetFile done by the child process.
Conversion ConvertJetFileApart(const QString& jetPath, const QString& newPath);

// Removes the half-written books a conversion cut short left beside bookPath.
void RemoveConversionLeftovers(const QString& bookPath);

// Asked, with no book open, whether a new book whose check found something
// may still take the old one's place.
using AcceptFindings = std::function<bool(const Conversion&)>;

// Converts the Jet file at bookPath in place, in the child process: the new book takes its name
// and the old file, never changed, is kept under KeptJetPath. At every moment
// bookPath names either the old file or the finished book; on any failure
// the old file is where it was and no new book is left.
// The new book is checked first; one with findings takes the old one's place
// only when accept says so.
Conversion ReplaceJetBook(const QString& bookPath, const AcceptFindings& accept = {});

}  // namespace store
