#pragma once
// Timing, the bare-engine floor and the per-case child process of the benchmark.
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace store {
class Connection;
}

namespace bench {

struct Statement {
  QString sql;
  QVariantList params;
};

// Records every statement the program prepares while it is alive.
class Recorder {
 public:
  explicit Recorder(store::Connection& book);
  ~Recorder();
  const std::vector<Statement>& Statements() const { return statements_; }

 private:
  store::Connection& book_;
  std::vector<Statement> statements_;
};

// Runs the statements through the SQLite C API on its own connection with
// the program's settings, stepping every row and reading every column as text.
// -1, with the statement named on stderr, when one of them fails.
double ReplayMs(const QString& bookPath, const std::vector<Statement>& statements);

// Copies the book without the summary indexes, with the item-and-date
// indexes they replaced and fresh statistics, as the book was before them.
// Returns the problem, or empty.
QString CopyWithoutSummaryIndexes(const QString& book, const QString& copy);
// Pages in use, in bytes: the size the file would have without free pages.
qint64 UsedBytes(const QString& book);

double NowMs();
double Median(std::vector<double> values);
long PeakRssKb();

}  // namespace bench
