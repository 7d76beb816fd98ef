#include "shell/MainWindow.h"

#include "store/Database.h"
#include "store/Paths.h"
#include "ui/Message.h"
#include "ui/Program.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Tessaryn"));
  resize(809, 494);
  setWindowState(Qt::WindowMaximized);
  const QString problem = store::数据库连接1.Open(store::BookPath());
  if (!problem.isEmpty()) {
    ui::ShowMessage(problem, QStringLiteral("Tessaryn"));
    ui::EndProgram();
  }
}
