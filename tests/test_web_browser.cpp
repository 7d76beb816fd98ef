// The requests service in a real browser on a phone-sized screen: a script
// drives it as a clerk would, while this program stands in for the keeper's
// desk and approves what the clerk filed, through the booking layer.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "booking/Requisitions.h"
#include "tests/support/WebDesk.h"

using testing_support::Db;
using testing_support::kClerk;
using testing_support::kKeeper;
using testing_support::WebDesk;

namespace {

// What a stalled browser may take before the script is ended.
constexpr int kScriptSeconds = 120;

QString Output(QProcess& script, const QByteArray& out) {
  return QStringLiteral("script's output:\n%1\nscript's errors:\n%2")
      .arg(QString::fromUtf8(out), QString::fromUtf8(script.readAllStandardError()));
}

// Every row approved as asked; false with the refusal when the book says no.
bool ApproveAsAsked(qint64 number, QString* problem) {
  booking::RequestView view;
  if (!booking::ReadRequest(Db(), number, &view) || view.head.number == 0) {
    *problem = QStringLiteral("request %1 could not be read").arg(number);
    return false;
  }
  QList<booking::RowDecision> rows;
  for (const store::RequisitionLine& line : view.lines) rows.append({line.line, line.asked, {}});
  const booking::RequestOutcome outcome = booking::ApproveRequest(
      Db(), number, rows, {},
      {{kKeeper.name, kAdministratorRole, kKeeper.department}, QStringLiteral("审批")});
  *problem = booking::RequestRefusalText(outcome);
  return outcome.refusal == booking::RequestRefusal::None;
}

}  // namespace

class WebBrowserTest : public QObject {
  Q_OBJECT
 private slots:
  // The clerk files two requests in the browser; the first is approved on
  // the desk while the page waits, the second the clerk takes back.
  void clerk_files_in_a_phone_browser() {
    // ./test.sh installs them; a machine without them has not run this test.
    for (const QString& program :
         {QStringLiteral("/usr/bin/chromium"), QStringLiteral("/usr/bin/chromedriver")})
      QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" is missing")));
    // The server's run keeps its pictures apart, as both may run at once.
    const QString shots = qEnvironmentVariable("TESSARYN_TEST_ENGINE") == QLatin1String("postgresql")
                              ? QStringLiteral(SHOTS_DIR "/postgresql")
                              : QStringLiteral(SHOTS_DIR);
    QVERIFY(QDir().mkpath(shots));

    WebDesk desk;
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(SOURCE_DIR "/tests/browser/requests.py"), desk.Address(), shots});
    QVERIFY2(script.waitForStarted(), qPrintable(script.errorString()));

    QByteArray out;
    qint64 filed = 0;
    QString approval;
    const QDeadlineTimer deadline{std::chrono::seconds(kScriptSeconds)};
    while (script.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      script.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
      while (script.canReadLine()) {
        const QByteArray line = script.readLine();
        out += line;
        static const QRegularExpression filedLine(QStringLiteral("^FILED ([0-9]+)$"));
        const QRegularExpressionMatch m = filedLine.match(QString::fromUtf8(line).trimmed());
        if (!m.hasMatch()) continue;
        filed = m.captured(1).toLongLong();
        const bool approved = ApproveAsAsked(filed, &approval);
        script.write(approved ? "APPROVED\n" : "NOT APPROVED\n");
        script.waitForBytesWritten(1000);
      }
    }
    if (script.state() != QProcess::NotRunning) {
      // Asked first, so that the script closes its browser.
      script.terminate();
      if (!script.waitForFinished(10000)) {
        script.kill();
        script.waitForFinished(5000);
      }
      QFAIL(qPrintable(QStringLiteral("the script did not end in %1 s; ").arg(kScriptSeconds) +
                       Output(script, out + script.readAllStandardOutput())));
    }
    out += script.readAllStandardOutput();
    QVERIFY2(approval.isEmpty(), qPrintable(QStringLiteral("the desk could not approve: ") + approval));
    QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
             qPrintable(Output(script, out)));
    QVERIFY2(filed > 0, qPrintable(Output(script, out)));

    booking::RequestView view;
    QVERIFY(booking::ReadRequest(Db(), filed, &view));
    QCOMPARE(view.head.state, store::kRequestApproved);
    QCOMPARE(view.head.department, kClerk.department);
    QCOMPARE(view.lines.size(), 2);
    QCOMPARE(view.lines[0].code, QStringLiteral("0101"));
    QCOMPARE(view.lines[0].asked, 3);
    QCOMPARE(view.lines[1].code, QStringLiteral("0102"));
    QCOMPARE(view.lines[1].asked, 2);

    QList<store::Requisition> heads;
    QVERIFY(booking::DepartmentRequests(Db(), kClerk.department, &heads));
    QCOMPARE(heads.size(), 2);
    const store::Requisition& second = heads[0].number == filed ? heads[1] : heads[0];
    QCOMPARE(second.state, store::kRequestCancelled);
    QCOMPARE(second.requester, kClerk.name);
  }
};

QTEST_MAIN(WebBrowserTest)
#include "test_web_browser.moc"
