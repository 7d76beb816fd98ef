#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "shell/DailyBackup.h"
#include "shell/JetStartup.h"
#include "shell/MainWindow.h"
#include "shell/Navigation.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Settings.h"
#include "store/book/WindowSizes.h"
#include "store/engine/TextForms.h"
#include "store/statements/Movements.h"
#include "ui/Grow.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "ui/ProgressWindow.h"
#include "users/LoginWindow.h"
#include "users/PasswordWindow.h"
#include "users/ServerPasswordWindow.h"

namespace shell {

namespace {

// A book from an earlier version is upgraded as it opens; on a large book
// that takes seconds, shown rather than looking hung.
QString Open(store::Connection& db, const QString& book) {
  ui::ProgressWindow upgrading(nullptr, QStringLiteral("正在升级数据库…"), ui::ProgressWindow::Cancel::None);
  db.SetUpgradeProgress([moved = upgrading.Callback()](int done, int all) { moved(done, all); });
  const QString problem = db.Open(book);
  db.SetUpgradeProgress({});
  return problem;
}

// Opens the book; a server that asks for a password the client library's
// own places do not hold gets it from the user, until it is right or the
// user gives up (*gaveUp).
QString OpenBook(store::Connection& db, const QString& book, bool* gaveUp) {
  *gaveUp = false;
  QString problem = Open(db, book);
  QString last;
  while (!problem.isEmpty() && db.LastFault() == store::Fault::NoPassword) {
    ServerPasswordWindow ask(store::LocationForPeople(book), last);
    ui::RunModal(ask);
    if (ask.result() != QDialog::Accepted) {
      *gaveUp = true;
      return problem;
    }
    store::SetServerPassword(ask.Password());
    problem = Open(db, book);
    last = QStringLiteral("密码不对，或服务器不接受这个用户，请重新输入。");
  }
  return problem;
}

// An old book may hold ledger rows below zero from before the book refused
// them; they are left as they were, and named at every start until mended.
void NameLedgerBreaches(store::Connection& db) {
  QList<store::LedgerBreach> breaches;
  if (!store::ReadLedgerBreaches(db, &breaches) || breaches.isEmpty()) return;
  QStringList lines;
  for (const store::LedgerBreach& b : std::as_const(breaches).mid(0, 20))
    lines << QStringLiteral("%1 %2：数量 %3，金额 %4")
                 .arg(b.code, b.name, store::IntegerText(b.quantity), store::RealText(b.value));
  if (breaches.size() > 20) lines << QStringLiteral("……");
  ui::ShowMessage(
      QStringLiteral("账本中有 %1 种物品的库存为负数，是账本不许负库存之前留下的，账本保持原样：\n%2\n"
                     "会使它们更负的出库和销售都会被拒绝。请管理员用“数据检查”查看并处理。")
          .arg(breaches.size())
          .arg(lines.join(QLatin1Char('\n'))),
      QStringLiteral("Tessaryn"));
}

// The first start of a program without a book: a new one where the user's
// data belongs, with the first user, who must choose a password at once.
QString MakeFirstBook(const QString& path) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return QStringLiteral("无法建立账本所在的文件夹：%1").arg(QFileInfo(path).absolutePath());
  const QString problem =
      store::CreateBook(path, {QStringLiteral(TESSARYN_FIRST_USER), QStringLiteral(TESSARYN_FIRST_DEPARTMENT),
                               QStringLiteral(TESSARYN_FIRST_PASSWORD)});
  if (problem.isEmpty()) store::WriteDefaultSettings();
  return problem;
}

}  // namespace

Startup::Startup() {
  qApp->installEventFilter(&helpKey_);
  // The program may be ended from any window; the day's copy is waited for
  // and the book folds its journal back in before it goes.
  ui::SetEndProgramCleanup([this] {
    FinishDailyBackup();
    book_.Close();
  });
  finished_ = Run();
  // Window sizes and column widths are each user's own; before anyone has
  // signed in nothing is kept.
  ui::SetLayoutMemory({[this](const QString& key) {
                         const QString& user = session_.User().name;
                         return user.isEmpty() ? QVariant() : store::ReadLayout(user, key);
                       },
                       [this](const QString& key, const QVariant& value) {
                         const QString& user = session_.User().name;
                         if (!user.isEmpty()) store::WriteLayout(user, key, value);
                       }});
  window_ = std::make_unique<MainWindow>(session_);
  const SignedInUser& user = session_.User();
  if (finished_ && !user.name.isEmpty()) {
    window_->ShowSignedIn();
    nav::RemindOfLowStock(window_.get(), session_);
  }
}

Startup::~Startup() {
  ui::SetEndProgramCleanup({});
  ui::SetLayoutMemory({});
  window_.reset();
  FinishDailyBackup();
  book_.Close();
}

bool Startup::Run() {
  const QString book = store::BookLocation();
  const bool server = store::IsServerLocation(book);
  if (const JetStartup jet = server ? JetStartup::GoOn : OfferJetConversion(nullptr, book);
      jet != JetStartup::GoOn) {
    // Declining is the user's choice; a failed conversion is a failure to start.
    ui::EndProgram(jet == JetStartup::Declined ? 0 : 1);
    return false;
  }
  // Only the book the program chose itself is made; a book named on the
  // command line or in the settings that is not there is a mistake to say.
  if (!server && !store::BookIsNamed() && !QFileInfo::exists(book)) {
    if (const QString problem = MakeFirstBook(book); !problem.isEmpty()) {
      ui::ShowMessage(problem, QStringLiteral("Tessaryn"));
      ui::EndProgram(1);
      return false;
    }
  }
  bool gaveUp = false;
  const QString problem = OpenBook(book_, book, &gaveUp);
  if (gaveUp) {
    ui::EndProgram(0);
    return false;
  }
  if (!problem.isEmpty()) {
    // Without its book the program can do nothing; say why instead of showing an empty login.
    ui::ShowMessage(problem, QStringLiteral("Tessaryn"));
    ui::EndProgram(1);
    return false;
  }
  NameLedgerBreaches(book_);
  // The day's first copy, on its own connection, while the user signs in;
  // a server keeps its own copies.
  if (!server) StartDailyBackup(&backupReceiver_, session_);

  LoginWindow login(session_);
  // There is no main window yet, so the login sits in the middle of the screen.
  if (QScreen* where = QGuiApplication::primaryScreen())
    login.move(where->availableGeometry().center() - login.rect().center());
  ui::RunModal(login);
  if (login.result() != QDialog::Accepted) return false;
  // Still on the build's first password: a new one before anything else.
  if (!PasswordWindow::EnsureChosen(nullptr, session_)) {
    ui::EndProgram(0);
    return false;
  }
  return true;
}

}  // namespace shell
