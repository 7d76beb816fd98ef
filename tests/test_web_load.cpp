// The requests service under fifty department users at once, for a bounded
// time: every answer must be the one its step expects, and every request
// filed must be in the book once, in the filer's department. The latencies
// are printed for the log, never asserted.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "booking/Requisitions.h"
#include "store/engine/Passwords.h"
#include "store/statements/Reference.h"
#include "tests/support/WebDesk.h"

using testing_support::Db;
using testing_support::kClerk;
using testing_support::kOtherClerk;
using testing_support::WebDesk;
using testing_support::WebUser;
using testing_support::WebVisitor;
using Clock = std::chrono::steady_clock;

namespace {

// Fifty visitors, one thread each; even indices go to kClerk's department and odd ones to
// kOtherClerk's, so each department gets 25.
constexpr int kUsers = 50;
// Handed to WebDesk when it is built and echoed in the summary line; all fifty visitors talk to
// that one desk.
constexpr int kConnections = 4;
// Used when TESSARYN_WEB_LOAD_SECONDS is unset, is not a number, or is not above zero.
constexpr int kDefaultSeconds = 30;
// Rounds are counted per visitor from 1, so with these values a visitor lists on rounds 4, 8, 12…
// and signs out and back in on rounds 20, 40….
constexpr int kSignOutEvery = 20;  // rounds
constexpr int kListEvery = 4;      // rounds
// Each visitor counts every failure but keeps the text of only its first 20, so the final message
// stays readable.
constexpr int kFailuresKept = 20;

// Indexes kKindNames and the per-kind latency arrays; kKinds must stay last because it sizes both.
enum Kind { kSignInPage, kSignIn, kItems, kNewForm, kFile, kRequestPage, kList, kSignOut, kKinds };
constexpr std::array<const char*, kKinds> kKindNames{"GET /signin",   "POST /signin", "GET /items",
                                                     "GET /new",      "POST /new",    "GET /requests/N",
                                                     "GET /requests", "POST /signout"};

// One timed answer, whatever its status.
struct Sample {
  Kind kind;
  int status;
  double ms;  // latency
  double at;  // seconds since the start, when answered
};

// A request the service answered as filed, as the visitor recorded it; the book is checked against
// these after the run.
struct Filed {
  qint64 number;
  QString department, requester;
  // How many code/quantity pairs were posted, 1 or 2.
  int rows;
};

// What one visitor did: every answer, every request it filed, what went wrong.
struct Trace {
  // Every answer, in the order this visitor got them.
  std::vector<Sample> samples;
  std::vector<Filed> filed;
  // Failure texts, capped at kFailuresKept; failureCount holds the uncapped total.
  QStringList failures;
  int failureCount = 0;
};

// A missing, malformed, zero or negative variable falls back to kDefaultSeconds, so 0 cannot make
// the run end at once.
int LoadSeconds() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("TESSARYN_WEB_LOAD_SECONDS", &ok);
  return ok && seconds > 0 ? seconds : kDefaultSeconds;
}

// Nearest-rank percentile of an already sorted vector. For 50 values and share 0.95 the rank is
// ceil(47.5) = 48, so index 47 is returned. Empty input gives 0, and a rank of 0 is clamped to 1.
double Percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<size_t>(std::ceil(share * double(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Takes a copy, so sorting here leaves the caller's vector in its original order.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Percentile(values, 0.5);
}

// One department user's browser, filing and looking until the deadline.
class Visit {
 public:
  // The seed fixes the visitor's random choices, and start is shared by all visitors so their `at`
  // times line up.
  Visit(int port, WebUser user, Clock::time_point start, Clock::time_point deadline, quint32 seed)
      : visitor_(port), user_(std::move(user)), start_(start), deadline_(deadline), random_(seed) {}

  // The deadline is only checked at the top of a round, so a round that has begun runs to its end
  // and the run can go past the deadline. Run moves trace_ out, so call it once.
  Trace Run() {
    bool signedIn = SignIn();
    for (int round = 1; Clock::now() < deadline_; ++round) {
      // If sign-in failed, the whole round is spent retrying it.
      if (!signedIn) {
        signedIn = SignIn();
        continue;
      }
      // A function-local static const, so the language initialises it once even when fifty threads
      // reach it together.
      static const QStringList searched{QStringLiteral("01"), QStringLiteral("签字"), QStringLiteral("纸"),
                                        QStringLiteral("0102"), QStringLiteral("笔")};
      const QString q = searched[random_.bounded(int(searched.size()))];
      Step(kItems, 200,
           [&] { return visitor_.Get(QStringLiteral("/items?q=") + QUrl::toPercentEncoding(q)); });
      Step(kNewForm, 200, [&] { return visitor_.Get(QStringLiteral("/new")); });
      // An empty location means the filing failed; the request page is only fetched when a real
      // location came back.
      const QString location = File();
      if (!location.isEmpty()) Step(kRequestPage, 200, [&] { return visitor_.Get(location); });
      if (round % kListEvery == 0)
        Step(kList, 200, [&] { return visitor_.Get(QStringLiteral("/requests")); });
      // After signing out, the visitor signs back in; a failure here makes the next round retry
      // sign-in.
      if (round % kSignOutEvery == 0) {
        Step(
            kSignOut, 303, [&] { return visitor_.Post(QStringLiteral("/signout"), {}); },
            QStringLiteral("/signin"));
        signedIn = SignIn();
      }
    }
    return std::move(trace_);
  }

 private:
  // The POST runs even when the GET failed, because the page result is only and-ed in after the
  // POST. Both answers are recorded.
  bool SignIn() {
    const bool page = Step(kSignInPage, 200, [&] { return visitor_.Get(QStringLiteral("/signin")); });
    return Step(
               kSignIn, 303,
               [&] {
                 return visitor_.Post(
                     QStringLiteral("/signin"),
                     {{QStringLiteral("name"), user_.name}, {QStringLiteral("password"), user_.password}});
               },
               QStringLiteral("/requests")) &&
           page;
  }

  // Files one or two rows under a fresh nonce; where the answer sends the
  // browser, empty when it was not filed.
  QString File() {
    // The nonce is two random 64-bit values, each written as 16 zero-padded hex digits, so it is
    // always 32 hex characters.
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("nonce"), QString::number(random_.generate64(), 16).rightJustified(16, u'0') +
                                      QString::number(random_.generate64(), 16).rightJustified(16, u'0')}};
    static const QStringList codes{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("0103")};
    // bounded(2) yields 0 or 1, so 1 or 2 rows; each quantity is 1 to 50.
    const int rows = 1 + int(random_.bounded(2));
    for (int i = 0; i < rows; ++i)
      fields << std::pair{QStringLiteral("code"), codes[random_.bounded(int(codes.size()))]}
             << std::pair{QStringLiteral("quantity"), QString::number(1 + random_.bounded(50))};
    fields << std::pair{QStringLiteral("purpose"), QStringLiteral("压力测试")};
    WebVisitor::Answer answer;
    // The lambda assigns into answer, so the Location header can still be read after Step has
    // checked the status.
    if (!Step(kFile, 303, [&] { return answer = visitor_.Post(QStringLiteral("/new"), fields); })) return {};
    static const QRegularExpression to(QStringLiteral("^/requests/([0-9]+)\\?notice=filed$"));
    const QRegularExpressionMatch m = to.match(answer.location);
    // A 303 that points anywhere other than a numbered request with the filed notice still counts
    // as a failure.
    if (!m.hasMatch()) {
      Fail(kFile, answer, QStringLiteral("sent to %1").arg(answer.location));
      return {};
    }
    trace_.filed.push_back({m.captured(1).toLongLong(), user_.department, user_.name, rows});
    return answer.location;
  }

  // Asks, times the answer and records it; true when it is the one expected.
  template <class Call>
  bool Step(Kind kind, int status, const Call& call, const QString& location = {}) {
    // Only the call itself is timed; `at` is taken from the shared start, so samples from
    // different threads can be bucketed together.
    const Clock::time_point sent = Clock::now();
    const WebVisitor::Answer answer = call();
    const Clock::time_point now = Clock::now();
    trace_.samples.push_back({kind, answer.status,
                              std::chrono::duration<double, std::milli>(now - sent).count(),
                              std::chrono::duration<double>(now - start_).count()});
    // An empty expected location means any Location is accepted; otherwise it must match exactly.
    if (answer.status == status && (location.isEmpty() || answer.location == location)) return true;
    Fail(kind, answer, QStringLiteral("after %1 ms").arg(trace_.samples.back().ms, 0, 'f', 1));
    return false;
  }

  void Fail(Kind kind, const WebVisitor::Answer& answer, const QString& why) {
    // The count is bumped before the cap check, so the 21st and later failures are counted but
    // their text is dropped.
    if (++trace_.failureCount > kFailuresKept) return;
    // The body is cut to 200 characters and its whitespace collapsed, so one line is written per
    // failure.
    trace_.failures << QStringLiteral("%1 %2: %3 %4 %5")
                           .arg(user_.name, QString::fromLatin1(kKindNames[kind]))
                           .arg(answer.status)
                           .arg(why, answer.body.left(200).simplified());
  }

  // Each Visit owns its own WebVisitor, so no visitor object is shared between threads.
  WebVisitor visitor_;
  WebUser user_;
  Clock::time_point start_, deadline_;
  QRandomGenerator random_;
  Trace trace_;
};

}  // namespace

class WebLoadTest : public QObject {
  Q_OBJECT
 private slots:
  void fifty_department_users_file_at_once() {
    WebDesk desk(kConnections);
    // One hash for all: a hash takes tens of milliseconds.
    const QString password = QStringLiteral("load-pass");
    const QString digest = store::PasswordHash(password);
    QList<WebUser> users;
    for (int i = 0; i < kUsers; ++i) {
      // Names run 科员01 to 科员50, zero-padded to two digits.
      const WebUser user{QStringLiteral("科员%1").arg(i + 1, 2, 10, QLatin1Char('0')), password,
                         i % 2 == 0 ? kClerk.department : kOtherClerk.department};
      QVERIFY(store::InsertUser(Db(), {user.name, user.department, digest, kOperatorRole}));
      users << user;
    }

    const int seconds = LoadSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::seconds(seconds);
    // Sized before any thread starts, and each thread writes only its own slot, so no lock is
    // needed.
    std::vector<Trace> traces(kUsers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kUsers; ++i)
      threads.emplace_back([&, i] {
        traces[size_t(i)] = Visit(desk.Port(), users[i], start, deadline, quint32(i + 1)).Run();
      });
    for (std::thread& t : threads) t.join();
    // Measured after the joins, so it includes any overrun past the deadline.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::array<std::vector<double>, kKinds> latencies, early, late;
    QStringList failures;
    int failureCount = 0;
    size_t answers = 0;
    std::vector<Filed> filed;
    for (const Trace& trace : traces) {
      for (const Sample& s : trace.samples) {
        latencies[s.kind].push_back(s.ms);
        // With 30 s elapsed, early holds answers before 6 s and late holds those after 24 s.
        if (s.at < elapsed / 5) early[s.kind].push_back(s.ms);
        if (s.at > elapsed * 4 / 5) late[s.kind].push_back(s.ms);
      }
      answers += trace.samples.size();
      filed.insert(filed.end(), trace.filed.begin(), trace.filed.end());
      failures << trace.failures;
      failureCount += trace.failureCount;
    }
    qInfo("%d users, %d connections, %.1f s, %zu answers, %.1f answers/s, %zu requests filed", kUsers,
          kConnections, elapsed, answers, double(answers) / elapsed, filed.size());
    qInfo("%-16s %7s %9s %9s %9s %9s %12s %12s", "kind", "count", "median", "p95", "p99", "max", "first 1/5",
          "last 1/5");
    for (int k = 0; k < kKinds; ++k) {
      std::vector<double>& all = latencies[size_t(k)];
      // Sorted in place because Percentile needs sorted input and the max is read from the back.
      std::sort(all.begin(), all.end());
      qInfo("%-16s %7zu %9.1f %9.1f %9.1f %9.1f %12.1f %12.1f", kKindNames[size_t(k)], all.size(),
            Percentile(all, 0.5), Percentile(all, 0.95), Percentile(all, 0.99), all.empty() ? 0 : all.back(),
            Median(early[size_t(k)]), Median(late[size_t(k)]));
    }
    qInfo("(latencies in ms; the last two columns: the median in the first and the last fifth of the run)");

    // Checked after the table is printed, so the latencies reach the log even when the run fails.
    QVERIFY2(failureCount == 0,
             qPrintable(QStringLiteral("%1 answers not as expected, the first:\n").arg(failureCount) +
                        failures.join(QLatin1Char('\n'))));
    QVERIFY(!filed.empty());
    // Nothing lost, nothing doubled, nothing in another department.
    QCOMPARE(desk.TheBook().Count(QStringLiteral("领用申请")), int(filed.size()));
    int rows = 0;
    QHash<qint64, const Filed*> byNumber;
    for (const Filed& f : filed) {
      QVERIFY2(!byNumber.contains(f.number), qPrintable(QStringLiteral("%1 filed twice").arg(f.number)));
      byNumber.insert(f.number, &f);
      rows += f.rows;
    }
    // Detail rows must add up to the rows posted across every confirmed filing.
    QCOMPARE(desk.TheBook().Count(QStringLiteral("领用申请明细")), rows);
    int found = 0;
    // Each head listed for a department must be a confirmed filing with the same department and
    // requester, and still pending.
    for (const QString& department : {kClerk.department, kOtherClerk.department}) {
      QList<store::Requisition> heads;
      QVERIFY(booking::DepartmentRequests(Db(), department, &heads));
      for (const store::Requisition& head : heads) {
        const Filed* f = byNumber.value(head.number);
        QVERIFY2(f, qPrintable(QStringLiteral("%1 was never answered as filed").arg(head.number)));
        QCOMPARE(head.department, f->department);
        QCOMPARE(head.requester, f->requester);
        QCOMPARE(head.state, store::kRequestPending);
      }
      found += int(heads.size());
    }
    // Together the two departments' lists must account for every confirmed filing.
    QCOMPARE(found, int(filed.size()));
  }
};

QTEST_MAIN(WebLoadTest)
#include "test_web_load.moc"
