/*
 * Runs the web requisition service as a child process and keeps the dialog in step with it. Start
 * checks the user and finds the program, then launches it with the run's book and settings paths.
 * Heard reads the child's standard output line by line and takes the address from the line that
 * carries the started prefix. Ended keeps the child's standard error as the reason it stopped.
 * Every change ends in Show, which rebuilds the labels and button states from Running(), address_
 * and problem_.
 */
#include "shell/WebServiceWindow.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "store/book/Database.h"
#include "store/book/Settings.h"
#include "store/book/WebSettings.h"
#include "store/engine/PgEngine.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

const QString kTitle = QStringLiteral("网页领用");
// The prefix the service prints before its address; it is compared as raw UTF-8 bytes against each
// output line.
const QByteArray kStarted = QByteArrayLiteral("网页领用已启动：");

// Beside this program first, as built and as installed, then on the PATH.
QString ServiceProgram() {
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaryn-web"));
  if (QFileInfo(beside).isExecutable()) return beside;
  return QStandardPaths::findExecutable(QStringLiteral("tessaryn-web"));
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Not auto-default, so Enter in the dialog does not press whichever button has focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

WebServiceWindow::WebServiceWindow(QWidget* parent, Session& session) : QDialog(parent), session_(session) {
  setWindowTitle(kTitle);
  setMinimumWidth(460);
  状态标签 = new QLabel(this);
  状态标签->setObjectName(QStringLiteral("状态标签"));
  地址标签 = new QLabel(this);
  地址标签->setObjectName(QStringLiteral("地址标签"));
  地址标签->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont big = 地址标签->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  地址标签->setFont(big);
  说明标签 = new QLabel(this);
  说明标签->setObjectName(QStringLiteral("说明标签"));
  说明标签->setWordWrap(true);
  按钮启动 = Button(this, QStringLiteral("按钮启动"), QStringLiteral("启动服务"));
  按钮停止 = Button(this, QStringLiteral("按钮停止"), QStringLiteral("停止服务"));
  按钮打开 = Button(this, QStringLiteral("按钮打开"), QStringLiteral("在浏览器中打开"));
  按钮关闭 = Button(this, QStringLiteral("按钮关闭"), QStringLiteral("关闭"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {按钮启动, 按钮停止, 按钮打开}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(按钮关闭);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(状态标签);
  layout->addWidget(地址标签);
  layout->addWidget(说明标签);
  layout->addLayout(buttons);

  connect(按钮启动, &QPushButton::clicked, this, &WebServiceWindow::Start);
  connect(按钮停止, &QPushButton::clicked, this, &WebServiceWindow::Stop);
  connect(按钮打开, &QPushButton::clicked, this, [this] {
    if (!ui::ShellOpen(address_))
      ui::ShowMessage(QStringLiteral("没有能打开网页的程序，请把地址抄到浏览器中。"), kTitle);
  });
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::accept);
  // Output can arrive in pieces, and Heard consumes only whole lines, so a partial line waits for
  // a later signal.
  connect(&service_, &QProcess::readyReadStandardOutput, this, &WebServiceWindow::Heard);
  connect(&service_, &QProcess::finished, this, &WebServiceWindow::Ended);
  // A process that never starts emits no finished signal, so only that error is sent to Ended
  // here.
  connect(&service_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Ended();
  });
  Show();
}

WebServiceWindow::~WebServiceWindow() {
  // Signals from the process are cut first, so stopping it here cannot call Ended and Show on a
  // window that is being destroyed.
  service_.disconnect(this);
  Stop();
}

void WebServiceWindow::Start() {
  if (Running()) return;
  if (!booking::MayApprove(session_.User())) {
    ui::ShowMessage(QStringLiteral("只有管理员可以启动网页领用。"), kTitle);
    return;
  }
  const QString program = ServiceProgram();
  if (program.isEmpty()) {
    ui::ShowMessage(QStringLiteral("找不到网页领用的程序 tessaryn-web，请重新安装本软件。"), kTitle);
    return;
  }
  // The last run's address and reason are dropped so that Show reports starting rather than stale
  // state.
  address_.clear();
  problem_.clear();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A server password typed at start-up goes to the child alone, never to a file.
  if (const QString password = store::ServerPassword(); !password.isEmpty())
    environment.insert(QStringLiteral("PGPASSWORD"), password);
  service_.setProcessEnvironment(environment);
  service_.start(program, {QStringLiteral("--book"), session_.Book().Path(), QStringLiteral("--settings"),
                           store::SettingsPath()});
  // start returns at once, so the window shows the starting text until the address line arrives.
  Show();
}

void WebServiceWindow::Stop() {
  if (!Running()) return;
  // Asks the service to end, waits up to five seconds, then kills it and waits up to one more
  // second.
  service_.terminate();
  if (!service_.waitForFinished(5000)) service_.kill();
  service_.waitForFinished(1000);
}

void WebServiceWindow::Heard() {
  while (service_.canReadLine()) {
    const QByteArray line = service_.readLine().trimmed();
    // Everything after the prefix, trimmed, is the address; a later started line replaces an
    // earlier one.
    if (line.startsWith(kStarted)) address_ = QString::fromUtf8(line.mid(kStarted.size())).trimmed();
  }
  Show();
}

void WebServiceWindow::Ended() {
  // What the service wrote on its way out says why: a port in use, a book it could not open.
  problem_ = QString::fromUtf8(service_.readAllStandardError()).trimmed();
  // A failed start usually leaves nothing on standard error, so a fixed message takes its place.
  if (problem_.isEmpty() && service_.error() == QProcess::FailedToStart)
    problem_ = QStringLiteral("网页领用的程序不能启动。");
  address_.clear();
  Show();
}

void WebServiceWindow::Show() {
  const bool running = Running();
  if (running && !address_.isEmpty())
    状态标签->setText(QStringLiteral("网页领用正在运行。各部门在浏览器中打开："));
  else if (running)
    状态标签->setText(QStringLiteral("正在启动网页领用…"));
  else if (!problem_.isEmpty())
    状态标签->setText(QStringLiteral("网页领用没有运行：%1").arg(problem_));
  else
    状态标签->setText(QStringLiteral("网页领用没有运行。"));
  地址标签->setText(address_);
  const store::WebSettings settings = store::ReadWebSettings();
  QString hint = QStringLiteral(
      "各部门的人员用自己的 Tessaryn "
      "用户名和密码登录，提交和查看本部门的领用申请；审批和发放仍在本程序中进行。");
  // The hint adds how to reach the service from other machines only when the configured listen
  // address is the loopback one, and it names the settings file.
  if (settings.address == QLatin1String("127.0.0.1"))
    hint += QStringLiteral(
                "\n现在只有本机能打开。要让其他电脑打开，请在 %1 的 [web] 中把 address 改为本机的局域网地址，"
                "并配置 HTTPS 证书（certificate、key），否则密码在网上以明文传送。")
                .arg(QDir::toNativeSeparators(store::SettingsPath()));
  说明标签->setText(hint);
  // Start and Stop are exclusive; Open also needs the address the service reported, not just a
  // running process.
  按钮启动->setEnabled(!running);
  按钮停止->setEnabled(running);
  按钮打开->setEnabled(running && !address_.isEmpty());
}
