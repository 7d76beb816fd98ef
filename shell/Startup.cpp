#include "shell/Startup.h"

#include <QApplication>
#include <QScreen>

#include "shell/DailyBackup.h"
#include "shell/JetStartup.h"
#include "shell/MainWindow.h"
#include "store/Database.h"
#include "store/Paths.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

namespace shell {

Startup::Startup() {
  finished_ = Run();
  window_ = std::make_unique<MainWindow>();
  const SignedInUser user = SignedIn();
  if (finished_ && !user.name.isEmpty()) {
    window_->SetStatusPanel(1, user.department);
    window_->SetStatusPanel(3, user.name);
  }
}

Startup::~Startup() {
  window_.reset();
  FinishDailyBackup();
}

bool Startup::Run() {
  if (const JetStartup jet = OfferJetConversion(nullptr, store::BookPath()); jet != JetStartup::GoOn) {
    // Declining is the user's choice; a failed conversion is a failure to start.
    ui::EndProgram(jet == JetStartup::Declined ? 0 : 1);
    return false;
  }
  const QString problem = store::数据库连接1.Open(store::BookPath());
  if (!problem.isEmpty()) {
    // Without its book the program can do nothing; say why instead of showing an empty login.
    ui::ShowMessage(problem, QStringLiteral("Tessaryn"));
    ui::EndProgram(1);
    return false;
  }
  store::记录集1.Bind(store::数据库连接1);
  // The day's first copy, on its own connection, while the user signs in.
  StartDailyBackup(qApp);

  LoginWindow login;
  // There is no main window yet, so the login sits in the middle of the screen.
  if (QScreen* where = QGuiApplication::primaryScreen())
    login.move(where->availableGeometry().center() - login.rect().center());
  ui::RunModal(login);
  return login.result() == QDialog::Accepted;
}

}  // namespace shell
