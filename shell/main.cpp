#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/MainWindow.h"
#include "shell/ShellControls.h"
#include "shell/Startup.h"
#include "store/book/Settings.h"
#include "store/transfer/BookConversion.h"
#include "ui/Look.h"
#include "ui/Program.h"

namespace {

const char* const kHelp =
    "用法：tessaryn [--book 账本]\n"
    "Usage: tessaryn [--book FILE|URL]\n"
    "\n"
    "Tessaryn 物品库存账簿。\n"
    "\n"
    "  --book 账本   本次使用的账本：一个账本文件，或 postgresql://用户@服务器:端口/数据库\n"
    "                （优先于 tessaryn.ini 中 [book] 的 url）\n"
    "  --serve ...   不开窗口，启动网页领用服务（即 tessaryn-web ...，见 tessaryn-web --help）\n"
    "  --help        显示本说明后退出\n"
    "  --version     显示版本后退出\n"
    "\n"
    "账本的位置依次取：--book，tessaryn.ini 的 [book] url，程序旁可写的 data/ 文件夹，\n"
    "用户自己的数据文件夹（~/.local/share/Tessaryn/wupinku.mdb，第一次启动时建立）。\n"
    "tessaryn.ini 在程序旁（带 data/ 的便携文件夹）或 ~/.config/Tessaryn/。\n";

int ServeInstead(int argc, char* argv[]) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string service = length > 0 ? std::string(self, size_t(length)) : std::string(argv[0]);
  service = service.substr(0, service.rfind('/') + 1) + "tessaryn-web";
  std::vector<char*> arguments{service.data()};
  for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  execv(service.c_str(), arguments.data());
  std::fprintf(stderr, "找不到网页领用的程序：%s\n", service.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The web service is a program of its own, beside this one; the rest of
  // the arguments are its.
  if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) return ServeInstead(argc, argv);
  // Answered before any window system is asked for, so they work anywhere.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tessaryn %s\n", TESSARYN_VERSION);
      return 0;
    }
  }
  // The child the start-up conversion runs, so a damaged old book that
  // brings the reading library down cannot take the program with it.
  if (argc == 4 && std::strcmp(argv[1], "--convert-jet") == 0) {
    QCoreApplication child(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    return store::RunJetConversionChild(args[2], args[3]);
  }
  QApplication app(argc, argv);
  // The user's folders are named after the program.
  QApplication::setApplicationName(QStringLiteral("Tessaryn"));
  QApplication::setApplicationVersion(QStringLiteral(TESSARYN_VERSION));
  QStringList arguments = QApplication::arguments();
  if (store::TakeBookArgument(&arguments)) {
    std::fprintf(stderr, "--book needs a book: a file or a postgresql:// address\n");
    return 2;
  }
  ui::LoadToolkitChinese();
  // The file dialogs open where the user last saved or picked for the same purpose.
  ui::SetFolderMemory({store::LastFolder, store::RememberFolder});
  ui::ApplyLook(app);
  ui::EnsureArtwork();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
  shell::Startup start;
  if (!start.Finished()) return 0;  // the step that stopped has already ended the program
  start.Window().show();
  return app.exec();
}
