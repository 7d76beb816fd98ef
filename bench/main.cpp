// Measures the program on a large stock book, each case against the same
// statements run through the bare SQLite C API, or for a server book
// through bare libpq (listings and saves only).
//   bench_tessaryn --book PATH-or-URL [--runs N] [--only TEXT]
// Every case runs in a child process of its own so its peak memory is its own.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/Cases.h"
#include "bench/Harness.h"
#include "bench/MonthCloseCase.h"
#include "bench/PgFloor.h"
#include "bench/StreamFloors.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/transfer/BookConversion.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "ui/StreamFill.h"

namespace {

// The book's program directory: PATH is <dir>/data/wupinku.mdb.
QString ProgramDirOf(const QString& book) {
  return QFileInfo(book).absoluteDir().absolutePath() + "/..";
}

// A summary case is also replayed on a copy of the book without the
// summary indexes, what they are measured against.
// Tenths of a millisecond, hundredths below one.
QString Ms(double ms) {
  return QString::number(ms, 'f', ms < 1 ? 2 : 1);
}

bool IsSummary(const QString& name) {
  return name.contains(QStringLiteral(" summary "));
}

int RunCase(const QString& name, const QString& book, int runs, const QString& plain) {
  std::vector<bench::Case> cases = bench::AllCases();
  auto found = std::find_if(cases.begin(), cases.end(), [&](const bench::Case& c) { return c.name == name; });
  if (found == cases.end()) {
    std::fprintf(stderr, "no case %s\n", qPrintable(name));
    return 2;
  }
  // A save writes: work on a copy so the large book stays as made. A server
  // book is itself the copy made for the benchmark.
  QTemporaryDir scratch;
  QString path = book;
  const bool server = store::IsServerLocation(book);
  if (found->kind == bench::Kind::Save && !server) {
    QDir(scratch.path()).mkpath("data");
    path = scratch.path() + "/data/wupinku.mdb";
    QFile::copy(book, path);
  }
  store::SetProgramDirectory(server ? scratch.path() : ProgramDirOf(path));
  store::Connection connection;
  const QString problem = connection.Open(path);
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(problem));
    return 1;
  }
  ui::SetMessageHandler([](const ui::Message&) { return true; });
  std::unique_ptr<bench::Scenario> scenario = found->make(connection);
  // The program and its floor take turns, so a slow spell of this shared
  // machine falls on both alike rather than on one of them.
  std::vector<double> times, floors, plainFloors, firstScreens, detailFloors;
  // A whole detail listing: when its first screen was drawn, and its plain statement's floor.
  const QString plainDetail = bench::PlainDetailStatement(name);
  double firstScreenAt = -1;
  ui::StreamFill::SetFirstScreenHook([&firstScreenAt] {
    if (firstScreenAt < 0) firstScreenAt = bench::NowMs();
  });
  std::vector<bench::Statement> statements;
  long peak = 0;
  long growth = -1;
  // A listing of a millisecond is at the mercy of one slow moment of this
  // shared machine: listings go on until both sides have taken a quarter
  // second (200 runs at most), so their medians hold.
  const bool listing = found->kind == bench::Kind::Listing;
  double spent = 0;
  const auto more = [&](int r) { return r < runs || (listing && spent < 250 && r < 200); };
  for (int r = 0; more(r); ++r) {
    scenario->Prepare();
    std::unique_ptr<bench::Recorder> recorder;
    if (r == 0) recorder = std::make_unique<bench::Recorder>(connection);
    firstScreenAt = -1;
    const double start = bench::NowMs();
    scenario->Run();
    times.push_back(bench::NowMs() - start);
    if (!plainDetail.isEmpty())
      firstScreens.push_back(firstScreenAt < 0 ? times.back() : firstScreenAt - start);
    if (recorder) statements = recorder->Statements();
    // The process's peak only ever grows: after the first floor it would
    // hold the floor's own memory (a bare server answer is held whole).
    if (r == 0) peak = bench::PeakRssKb();
    growth = std::max(growth, scenario->GrowthKb());
    const std::optional<double> own = scenario->FloorMs();
    floors.push_back(own      ? *own
                     : server ? bench::ReplayPgMs(path, statements)
                              : bench::ReplayMs(path, statements));
    if (!server && !plain.isEmpty() && IsSummary(name))
      plainFloors.push_back(bench::ReplayMs(plain, statements));
    if (!plainDetail.isEmpty()) {
      detailFloors.push_back(bench::PlainListingMs(path, plainDetail));
      if (detailFloors.back() < 0) return 1;
    }
    // A floor that failed measured less than the case's work: no ratio at all.
    if (floors.back() < 0 || (!plainFloors.empty() && plainFloors.back() < 0)) return 1;
    spent += times.back() + floors.back();
  }
  scenario.reset();
  connection.Close();
  std::printf("RESULT\t%.3f\t%.3f\t%ld\t%zu\t%ld\t%.3f\t%.3f\t%.3f\n", bench::Median(times),
              bench::Median(floors), peak, statements.size(), growth,
              plainFloors.empty() ? -1.0 : bench::Median(plainFloors),
              firstScreens.empty() ? -1.0 : bench::Median(firstScreens),
              detailFloors.empty() ? -1.0 : bench::Median(detailFloors));
  return 0;
}

int StartupProbe(const QString& book) {
  store::SetProgramDirectory(ProgramDirOf(book));
  ui::SetModalHook([](QDialog&) {
    std::printf("LOGIN SHOWN\n");
    std::fflush(stdout);
    std::_Exit(0);
  });
  shell::Startup start;  // the hook ends the process at the login
  start.Window().show();
  return qApp->exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::ApplyLook(app);
  QCommandLineParser parser;
  parser.addOptions({{"book", "the large book", "path"},
                     {"runs", "runs per case", "n", "5"},
                     {"only", "cases whose name holds this text", "text"},
                     {"case", "run one case (child)", "name"},
                     {"plain", "the book without the summary indexes (child)", "path"},
                     {"startup-probe", "start the program until the login window (child)"}});
  parser.process(app);
  const bool server = store::IsServerLocation(parser.value("book"));
  const QString book = server ? parser.value("book") : QFileInfo(parser.value("book")).absoluteFilePath();
  if (!server && !QFileInfo::exists(book)) {
    std::fprintf(stderr, "no book at %s\n", qPrintable(book));
    return 2;
  }
  const int runs = std::max(1, parser.value("runs").toInt());
  if (parser.isSet("startup-probe")) return StartupProbe(book);
  if (parser.isSet("case")) return RunCase(parser.value("case"), book, runs, parser.value("plain"));

  // Bring the book to this version (an upgrade is not what any case
  // measures) and leave it checkpointed, since cases copy the file alone.
  if (!server) {
    store::SetProgramDirectory(ProgramDirOf(book));
    store::Connection upgrading;
    const QString problem = upgrading.Open(book);
    if (!problem.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(problem));
      return 1;
    }
    upgrading.Close();
  }

  // The copy without the indexes is a file copy: a server book has none.
  QTemporaryDir plainDir;
  QString plain;
  for (const bench::Case& c : bench::AllCases())
    if (!server && IsSummary(c.name) && (!parser.isSet("only") || c.name.contains(parser.value("only"))))
      plain = plainDir.filePath(QStringLiteral("plain.mdb"));
  if (!plain.isEmpty()) {
    const QString problem = bench::CopyWithoutSummaryIndexes(book, plain);
    if (!problem.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(problem));
      return 1;
    }
  }

  std::printf(
      "| case | median ms | floor ms | ratio | goal | peak MB | without indexes ms | × without |\n"
      "|---|---:|---:|---:|---|---:|---:|---:|\n");
  std::fflush(stdout);
  bool allMet = true;
  QStringList bigListings;
  for (const bench::Case& c : bench::AllCases()) {
    if (parser.isSet("only") && !c.name.contains(parser.value("only"))) continue;
    // Exports and copies are the same work on either engine.
    if (server && c.kind != bench::Kind::Listing && c.kind != bench::Kind::Save &&
        c.kind != bench::Kind::ServerCopy && c.kind != bench::Kind::Report)
      continue;
    if (!server && c.kind == bench::Kind::ServerCopy) continue;
    QProcess child;
    const int childRuns = c.kind == bench::Kind::Listing ? runs : std::min(runs, 3);
    QStringList childArgs{"--case", c.name, "--book", book, "--runs", QString::number(childRuns)};
    if (!plain.isEmpty()) childArgs << "--plain" << plain;
    child.start(app.applicationFilePath(), childArgs);
    child.waitForFinished(-1);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QStringList fields = out.section("RESULT\t", 1).trimmed().split('\t');
    if (child.exitCode() != 0 || fields.size() < 4) {
      std::printf("| %s | failed: %s | | | | | | |\n", qPrintable(c.name),
                  qPrintable(QString::fromUtf8(child.readAllStandardError()).simplified().left(200)));
      allMet = false;
      continue;
    }
    const double median = fields[0].toDouble(), floor = fields[1].toDouble();
    const double ratio = floor > 0 ? median / floor : 0;
    const bool listing = c.kind == bench::Kind::Listing;
    if (c.kind == bench::Kind::Export) {
      // The export's own memory: its peak over what the filled listing held.
      const double growthMb = fields.size() > 4 ? fields[4].toDouble() / 1024 : -1;
      const bool met = ratio <= 1.5 && growthMb >= 0 && growthMb <= 50;
      allMet = allMet && met;
      std::printf("| %s | %.1f | %.1f | %.2f | ≤1.5×, ≤+50 MB %s | %.0f (+%.0f) | — | — |\n",
                  qPrintable(c.name), median, floor, ratio, met ? "met" : "MISSED",
                  fields[2].toDouble() / 1024, growthMb);
      std::fflush(stdout);
      continue;
    }
    if (c.kind == bench::Kind::Import) {
      // Against the bare inserts alone for information; the goal is the time.
      const bool met = median < 500;
      allMet = allMet && met;
      std::printf("| %s | %.1f | %.1f | %.2f | <0.5 s %s | %.0f | — | — |\n", qPrintable(c.name), median,
                  floor, ratio, met ? "met" : "MISSED", fields[2].toDouble() / 1024);
      std::fflush(stdout);
      continue;
    }
    if (fields.size() > 7 && fields[7].toDouble() > 0) {
      // Held to the plain statement, streamed; first screen and peak too.
      const double first = fields[6].toDouble(), plainFloor = fields[7].toDouble();
      const double peakMb = fields[2].toDouble() / 1024;
      const bool met = first <= 100 && median <= 1.3 * plainFloor && peakMb < 100;
      allMet = allMet && met;
      bigListings << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                         .arg(c.name, Ms(first), Ms(median), Ms(plainFloor),
                              QString::number(median / plainFloor, 'f', 2), Ms(floor),
                              QString::number(ratio, 'f', 2), QString::number(peakMb, 'f', 0),
                              QString::fromUtf8(met ? "met" : "MISSED"));
    }
    const bool report = c.kind == bench::Kind::Report;
    bool met = listing ? (ratio <= 1.5 && median < 1000) : report ? ratio <= 1.5 : ratio <= 1.3;
    // Against the same statements on the book without the summary indexes:
    // the whole table's summary a seventh, every other a half at most.
    const double without = fields.size() > 5 ? fields[5].toDouble() : -1;
    QString goal = QString::fromUtf8(listing ? "≤1.5×, <1 s" : report ? "≤1.5×" : "≤1.3×");
    QString versus = QStringLiteral("— | —");
    if (without > 0) {
      const double limit = c.name.endsWith(QStringLiteral(" summary all")) ? 0.15 : 0.5;
      met = met && median <= limit * without;
      goal += QStringLiteral(", ≤%1× without").arg(limit);
      versus = QStringLiteral("%1 | %2").arg(Ms(without), QString::number(median / without, 'f', 2));
    }
    allMet = allMet && met;
    std::printf("| %s | %s | %s | %.2f | %s %s | %.0f | %s |\n", qPrintable(c.name), qPrintable(Ms(median)),
                qPrintable(Ms(floor)), ratio, qPrintable(goal), met ? "met" : "MISSED",
                fields[2].toDouble() / 1024, qPrintable(versus));
    std::fflush(stdout);
  }
  if (!bigListings.isEmpty()) {
    std::printf(
        "\n| big listing | first screen ms | whole ms | plain floor ms | × plain | today's floor ms | × "
        "today "
        "| peak MB | goals: ≤100 ms, ≤1.3× plain, <100 MB "
        "|\n|---|---:|---:|---:|---:|---:|---:|---:|---|\n%s\n",
        qPrintable(bigListings.join(QLatin1Char('\n'))));
    std::fflush(stdout);
  }
  if (!server && (!parser.isSet("only") || QStringLiteral("start-up").contains(parser.value("only")))) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
      QProcess child;
      const double start = bench::NowMs();
      child.start(app.applicationFilePath(), {"--startup-probe", "--book", book});
      child.waitForFinished(-1);
      times.push_back(bench::NowMs() - start);
      if (!child.readAllStandardOutput().contains("LOGIN SHOWN")) times.back() = -1;
    }
    const double median = bench::Median(times);
    const bool met = median >= 0 && median < 500;
    allMet = allMet && met;
    std::printf("| start-up until the login window | %.1f | — | — | <500 ms %s | — | — | — |\n", median,
                met ? "met" : "MISSED");
  }
  if (!server &&
      (!parser.isSet("only") || QStringLiteral("jet book conversion").contains(parser.value("only")))) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
      QTemporaryDir scratch;
      const double start = bench::NowMs();
      const store::Conversion done =
          store::ConvertJetFile(QStringLiteral(JET_BOOK), scratch.path() + "/book.mdb");
      times.push_back(bench::NowMs() - start);
      if (!done.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(done.problem));
        times.back() = -1;
      }
    }
    const double median = bench::Median(times);
    const bool met = median >= 0 && median < 5000;
    allMet = allMet && met;
    std::printf("| jet book conversion, 18,000 movements | %.1f | — | — | <5 s %s | — | — | — |\n", median,
                met ? "met" : "MISSED");
  }
  if (!server && (!parser.isSet("only") || QStringLiteral("month close").contains(parser.value("only")) ||
                  QStringLiteral("the month after a closed one").contains(parser.value("only"))))
    allMet = bench::RunMonthCloseCases(book, runs) && allMet;
  if (!plain.isEmpty()) {
    // The file a quarter larger at most than without the summary indexes.
    const double with = double(bench::UsedBytes(book)), without = double(bench::UsedBytes(plain));
    const double growth = without > 0 ? with / without - 1 : 1;
    const bool met = growth <= 0.25;
    allMet = allMet && met;
    std::printf("\nbook %.1f MB, without the summary indexes %.1f MB: %+.1f %% (≤25 %% %s)\n", with / 1048576,
                without / 1048576, growth * 100, met ? "met" : "MISSED");
  }
  std::printf("\n%s\n", allMet ? "every goal met" : "some goals missed");
  return 0;
}
