#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "shell/MainWindow.h"
#include "shell/ShellControls.h"
#include "shell/Startup.h"
#include "store/book/Settings.h"
#include "ui/Look.h"
#include "ui/Program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments();
  if (store::TakeBookArgument(&arguments)) {
    std::fprintf(stderr, "--book needs a book: a file or a postgresql:// address\n");
    return 2;
  }
  ui::ApplyLook(app);
  ui::EnsureArtwork();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
  shell::Startup start;
  if (!start.Finished()) return 0;  // the step that stopped has already ended the program
  start.Window().show();
  return app.exec();
}
