// 服务 → 网页领用 in the program: an administrator starts the real
// tessaryn-web on the run's book, reads its address, a browser's request
// reaches it, and it stops; a service that cannot listen says why; an
// operator may not start one.
#include <httplib.h>

#include <QSettings>
#include <QTest>
#include <QUrl>

#include "booking/Session.h"
#include "shell/WebServiceWindow.h"
#include "store/book/Settings.h"
#include "tests/support/Fixture.h"

using testing_support::Book;
using testing_support::Messages;
using testing_support::TestSession;

namespace {

void ListenOn(int port) {
  QSettings settings(store::SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("web/port"), port);
}

// The service's answer to a sign-in page request at the address.
int SignInPageStatus(const QString& address) {
  const QUrl url(address);
  httplib::Client client(url.host().toStdString(), url.port());
  client.set_read_timeout(10, 0);
  const httplib::Result result = client.Get("/signin");
  return result ? result->status : 0;
}

}  // namespace

class WebServiceWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // The program beside the test is not the service's: the service is found on the PATH.
    qputenv("PATH", QByteArray(WEB_PROGRAM_DIR) + ':' + qgetenv("PATH"));
  }

  void administrator_starts_and_stops_the_service() {
    Book book;
    Messages messages;
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    ListenOn(0);
    WebServiceWindow window(nullptr, TestSession());
    QVERIFY(!window.按钮停止->isEnabled());
    QVERIFY(window.说明标签->text().contains(QStringLiteral("只有本机能打开")));
    window.按钮启动->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.Address().isEmpty(), 30000);
    QVERIFY2(window.Address().startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(window.Address()));
    QCOMPARE(window.地址标签->text(), window.Address());
    QVERIFY(window.状态标签->text().contains(QStringLiteral("正在运行")));
    QVERIFY(window.按钮打开->isEnabled() && !window.按钮启动->isEnabled());
    QCOMPARE(SignInPageStatus(window.Address()), 200);
    testing_support::Snapshot(&window, QStringLiteral("web-service-window"));

    // A second service cannot take the same port, and the window says so.
    ListenOn(QUrl(window.Address()).port());
    WebServiceWindow second(nullptr, TestSession());
    second.按钮启动->click();
    QTRY_VERIFY_WITH_TIMEOUT(!second.Running(), 30000);
    QVERIFY2(second.状态标签->text().contains(QStringLiteral("端口已被占用")),
             qPrintable(second.状态标签->text()));
    QVERIFY(second.按钮启动->isEnabled());

    const QString address = window.Address();
    window.按钮停止->click();
    QVERIFY(!window.Running());
    QVERIFY(window.Address().isEmpty());
    QCOMPARE(SignInPageStatus(address), 0);
    QVERIFY(messages.All().isEmpty());
  }

  void operator_may_not_start_it() {
    Book book;
    Messages messages;
    TestSession().SignIn({QStringLiteral("李四"), kOperatorRole, QStringLiteral("后勤科")});
    ListenOn(0);
    WebServiceWindow window(nullptr, TestSession());
    window.按钮启动->click();
    QVERIFY(!window.Running());
    QCOMPARE(messages.LastText(), QStringLiteral("只有管理员可以启动网页领用。"));
  }
};

QTEST_MAIN(WebServiceWindowTest)
#include "test_web_service_window.moc"
