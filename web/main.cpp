// tessaryn-web: the requests pages for the departments, beside the book.
#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "store/book/Database.h"
#include "store/book/Settings.h"
#include "store/book/WebSettings.h"
#include "store/engine/Engine.h"
#include "web/BookPool.h"
#include "web/Server.h"
#include "web/Service.h"

namespace {

// Printed as is by --help, before any Qt object exists.
const char* const kHelp =
    "用法：tessaryn-web [--book 账本] [--address 地址] [--port 端口]\n"
    "Usage: tessaryn-web [--book FILE|URL] [--address ADDRESS] [--port PORT]\n"
    "\n"
    "Tessaryn 网页领用：各部门用浏览器提交和查看领用申请。\n"
    "\n"
    "  --book 账本      与 tessaryn 相同：一个账本文件，或 postgresql://用户@服务器:端口/数据库\n"
    "  --address 地址   接收连接的地址（默认 127.0.0.1，只有本机可用；\n"
    "                  tessaryn.ini 的 [web] address 可改为本机在局域网中的地址）\n"
    "  --port 端口      默认 8470；0 表示任选一个空闲端口\n"
    "  --settings 文件  从这个文件的 [web] 读设置（默认是 tessaryn.ini）\n"
    "  --help           显示本说明后退出\n"
    "  --version        显示版本后退出\n"
    "\n"
    "[web] certificate 和 key 指定证书和私钥后只用 HTTPS。没有 HTTPS 时，\n"
    "局域网中的密码以明文传送。\n";

// Adds the newline, writes UTF-8 and flushes, so each message shows at once even when output goes
// to a pipe or file.
void Say(const QString& text, FILE* to = stdout) {
  std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), to);
  std::fflush(to);
}

// Takes "--name VALUE" or "--name=VALUE" out of the arguments.
bool TakeValue(QStringList* arguments, const QString& name, QString* value) {
  // Starts at 1 to skip the program name, and takes only the first match. A bare "--name" as the
  // last argument has no value, so it stays and is later reported as unknown.
  for (int i = 1; i < arguments->size(); ++i) {
    const QString& a = (*arguments)[i];
    if (a == name && i + 1 < arguments->size()) {
      *value = arguments->takeAt(i + 1);
      arguments->removeAt(i);
      return true;
    }
    // For "--port=8080" this yields "8080".
    if (a.startsWith(name + QLatin1Char('='))) {
      *value = a.mid(name.size() + 1);
      arguments->removeAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Checked on raw argv before the application object, settings or book, so these flags work
  // anywhere on the line and exit without side effects.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tessaryn-web %s\n", TESSARYN_VERSION);
      return 0;
    }
  }
  QCoreApplication app(argc, argv);
  // The same folders, settings and book as the program's.
  QCoreApplication::setApplicationName(QStringLiteral("Tessaryn"));
  QStringList arguments = QCoreApplication::arguments();
  // A true result ends the program with status 2.
  if (store::TakeBookArgument(&arguments)) {
    Say(QStringLiteral("--book 后面要有账本：一个文件，或 postgresql:// 地址"), stderr);
    return 2;
  }
  // The program that starts the service names its own settings file.
  QString file, value;
  // Without --settings, file stays empty and is passed on as is. Defaults are written before
  // reading, so the read sees them.
  TakeValue(&arguments, QStringLiteral("--settings"), &file);
  store::WriteDefaultWebSettings(file);
  store::WebSettings settings = store::ReadWebSettings(file);
  // Command-line values override what the settings file gave.
  if (TakeValue(&arguments, QStringLiteral("--address"), &value)) settings.address = value;
  if (TakeValue(&arguments, QStringLiteral("--port"), &value)) {
    bool number = false;
    // "0" is accepted. "abc" leaves number false, and so does anything that is not a whole number,
    // which exits with 2.
    settings.port = value.toInt(&number);
    if (!number || settings.port < 0 || settings.port > 65535) {
      Say(QStringLiteral("端口应是 0 到 65535 之间的整数：%1").arg(value), stderr);
      return 2;
    }
  }
  // Every known option has been taken out by now, so anything past the program name is
  // unrecognised.
  if (arguments.size() > 1) {
    Say(QStringLiteral("不认识的参数：%1（--help 显示用法）").arg(arguments.mid(1).join(QLatin1Char(' '))),
        stderr);
    return 2;
  }

  const QString book = store::BookLocation();
  // The service never makes a book: a wrong path would otherwise serve an empty one.
  if (!store::IsServerLocation(book) && !QFileInfo::exists(book)) {
    Say(QStringLiteral("找不到账本：%1").arg(book), stderr);
    return 1;
  }
  web::BookPool pool;
  if (const QString problem = pool.Open(book, settings.connections); !problem.isEmpty()) {
    Say(problem, stderr);
    if (store::IsServerLocation(book))
      Say(QStringLiteral("服务器要密码时，请写在 ~/.pgpass 中，或在启动前设好 PGPASSWORD。"), stderr);
    return 1;
  }
  web::Service service(
      pool, {std::chrono::minutes(settings.idleMinutes), std::chrono::minutes(settings.holdMinutes),
             !settings.certificate.isEmpty() || !settings.key.isEmpty()});
  web::Server server(service);
  if (const QString problem =
          server.Bind(settings.address, settings.port, settings.certificate, settings.key);
      !problem.isEmpty()) {
    Say(problem, stderr);
    return 1;
  }
  // The warning is skipped only for these three loopback spellings. Any other address, even
  // another loopback form, gets it.
  if (!server.Secure() && settings.address != QLatin1String("127.0.0.1") &&
      settings.address != QLatin1String("localhost") && settings.address != QLatin1String("::1"))
    Say(QStringLiteral("注意：没有配置 HTTPS，局域网中的密码将以明文传送。"), stderr);

  // Ended by SIGINT or SIGTERM, taken here rather than in a handler.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // Blocked before the serving thread starts, so that thread inherits the mask and the signals are
  // left pending for sigwait in this thread.
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread serving([&server] { server.Run(); });
  Say(QStringLiteral("网页领用已启动：%1").arg(server.Address()));
  int stop = 0;
  sigwait(&stops, &stop);
  // Stop comes before join so that Run can return and the join does not wait forever.
  server.Stop();
  serving.join();
  Say(QStringLiteral("网页领用已停止。"));
  return 0;
}
