/*
 * A dialog for restoring the book from a backup file, reached only through OpenFor, which admits
 * super administrators only. PickCopy chooses a file; Show stages it in staged_, which checks it
 * and lists its table row counts beside the current book's; Restore replaces the book after a
 * confirmation, logs the action and accepts. An accepted dialog makes OpenFor run a new sign-in.
 * When the book lives on a server, ExplainServerRestore swaps the controls for written steps, and
 * no file can be picked at all.
 */
#include "shell/RestoreWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "booking/Session.h"
#include "shell/ActionLog.h"
#include "shell/DailyBackup.h"
#include "store/book/Database.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/transfer/ServerDump.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

namespace {
const QString kTitle = QStringLiteral("温馨提示");
// The key under which the last folder a backup was picked from is remembered.
const QString kPurpose = QStringLiteral("restore");
}  // namespace

RestoreWindow::RestoreWindow(const Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("恢复数据"));
  setFixedSize(560, 470);
  标签说明 = Place<QLabel>(this, QStringLiteral("标签说明"), 12, 8, 536, 40,
                           QStringLiteral("选择一个备份文件。程序先检查它，再列出它和当前账本的行数；\n"
                                          "恢复前，当前账本会先备份到账本旁的 backup 文件夹。"));
  按钮选择 =
      Place<QPushButton>(this, QStringLiteral("按钮选择"), 12, 56, 130, 28, QStringLiteral("选择备份文件…"));
  标签文件 = Place<QLabel>(this, QStringLiteral("标签文件"), 150, 58, 398, 24);
  标签日期 = Place<QLabel>(this, QStringLiteral("标签日期"), 12, 90, 536, 24);
  标签结果 = Place<QLabel>(this, QStringLiteral("标签结果"), 12, 116, 536, 44);
  标签结果->setWordWrap(true);
  表格对照 = Place<ui::Grid>(this, QStringLiteral("表格对照"), 12, 164, 536, 248);
  表格对照->SetLayout(
      {QStringLiteral("数据表"), QStringLiteral("备份中的行数"), QStringLiteral("当前账本的行数")},
      {150, 170, 170});
  按钮恢复 = Place<QPushButton>(this, QStringLiteral("按钮恢复"), 372, 424, 84, 32, QStringLiteral("恢复"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 464, 424, 84, 32, QStringLiteral("退出"));
  // Stays off until Show has staged a copy that passed its check.
  按钮恢复->setEnabled(false);
  // Runs after every control exists, because it hides them.
  if (store::IsServerLocation(session_.Book().Path())) ExplainServerRestore();
  connect(按钮选择, &QPushButton::clicked, this, &RestoreWindow::PickCopy);
  connect(按钮恢复, &QPushButton::clicked, this, &RestoreWindow::Restore);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
}

RestoreWindow::~RestoreWindow() = default;

void RestoreWindow::OpenFor(QWidget* parent, Session& session) {
  if (!session.User().IsAdministrator()) {
    ui::ShowMessage(QStringLiteral("对不起，只有超级管理员才能恢复数据。"), kTitle);
    return;
  }
  RestoreWindow window(session, parent);
  ui::RunModal(window);
  // Only a successful Restore accepts; Exit, or closing the dialog, rejects, and no new sign-in
  // follows.
  if (window.result() != QDialog::Accepted) return;
  LoginWindow login(session, parent);
  ui::RunModal(login);
}

// Other desks work in a server book; it is never replaced under them. The
// server restores a dump into a new database, which the desks then open.
void RestoreWindow::ExplainServerRestore() {
  const store::ServerAddress at = store::ParseServerAddress(session_.Book().Path());
  const QString host = store::HostOrDefault(at), port = store::PortOrDefault(at),
                user = store::UserOrDefault(at);
  // Example: a database named "stock" gives "stock_restored"; with no database in the address,
  // "wupinku_restored". The old database keeps its name.
  const QString fresh =
      (at.database.isEmpty() ? QStringLiteral("wupinku") : at.database) + QStringLiteral("_restored");
  // One connection part shared by both commands (%5), so createdb and pg_restore reach the same
  // server as the desks.
  const QString connect = QStringLiteral("-h %1 -p %2 -U %3").arg(host, port, user);
  标签说明->setText(
      QStringLiteral("账本在服务器上，其他电脑可能正在使用它，本程序不会替换它。\n"
                     "服务器上的账本由服务器自己恢复（由服务器的管理员操作）："));
  // With 按钮选择 hidden, PickCopy cannot run, so 按钮恢复 can never be enabled here.
  for (QWidget* unused :
       std::initializer_list<QWidget*>{按钮选择, 标签文件, 标签日期, 标签结果, 表格对照, 按钮恢复})
    unused->hide();
  标签步骤 = ui::Place<QLabel>(this, QStringLiteral("标签步骤"), 12, 56, 536, 356);
  标签步骤->setWordWrap(true);
  标签步骤->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签步骤->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // %7 is the book's address with only the database swapped for the fresh one, ready to paste into
  // each desk's settings.
  标签步骤->setText(
      QStringLiteral("当前账本：服务器 %1，端口 %2，用户 %3，数据库 %4\n\n"
                     "1. 在服务器上新建一个空数据库，例如：\n"
                     "    createdb %5 %6\n\n"
                     "2. 把备份文件（“备份数据”做的 wupinku-日期-时间.dump）恢复到新数据库：\n"
                     "    pg_restore %5 -d %6 备份文件.dump\n\n"
                     "3. 核对无误后，把每台电脑上 tessaryn.ini 的 [book] 中的 url 改为新数据库：\n"
                     "    url=%7\n"
                     "   然后重新启动本程序。\n\n"
                     "原来的数据库不会改动，需要时可以改回。")
          .arg(host, port, user, at.database, connect, fresh, at.WithDatabase(fresh)));
}

void RestoreWindow::PickCopy() {
  QFileDialog dialog(this, QStringLiteral("选择备份文件"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("账本备份 (*.mdb);;所有文件 (*)"));
  const QString last = store::LastFolder(kPurpose);
  // Starts in the folder remembered under kPurpose, or in the backup folder on first use.
  dialog.setDirectory(last.isEmpty() ? store::BackupFolder() : last);
  ui::RunModal(dialog);
  // A cancelled dialog changes nothing; any copy staged before stays shown and restorable.
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString picked = dialog.selectedFiles().first();
  // The folder is remembered even when the picked file later fails its check.
  store::RememberFolder(kPurpose, QFileInfo(picked).absolutePath());
  Show(picked);
}

void RestoreWindow::Show(const QString& picked) {
  staged_.reset();  // its temporary file goes before the next one comes
  staged_ = std::make_unique<store::StagedCopy>(picked);
  const store::CopyCheck& check = staged_->Check();
  标签文件->setText(QDir::toNativeSeparators(picked));
  标签文件->setToolTip(标签文件->text());
  标签日期->setText(QStringLiteral("备份时间：") +
                    check.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  表格对照->SetRowCount(1);
  // An unsound copy leaves Restore disabled, shows its problem and drops staged_, so Restore's
  // guard also refuses it.
  按钮恢复->setEnabled(staged_->Sound());
  if (!staged_->Sound()) {
    标签结果->setText(QStringLiteral("这个备份文件不能用来恢复。"));
    ui::ShowMessage(QStringLiteral("这个备份文件不能用来恢复，账本没有改动。\n%1").arg(check.problem),
                    kTitle);
    staged_.reset();
    return;
  }
  QList<store::TableRows> current;
  QString why;
  store::Engine* book = session_.Book().EngineForTools();
  // If the book has no engine for tools or its rows cannot be counted, the third column is left
  // blank rather than half filled.
  if (!book || !store::CountRows(*book, &current, &why)) current.clear();
  标签结果->setText(QStringLiteral("备份文件检查通过。请对照行数，确认后点“恢复”。"));
  ui::Grid::Bulk bulk(表格对照);
  // Rows are paired by position, not by table name, and each missing current count shows as blank.
  for (qsizetype i = 0; i < check.rows.size(); ++i)
    表格对照->AppendRow({check.rows[i].table, store::IntegerText(check.rows[i].rows),
                         i < current.size() ? store::IntegerText(current[i].rows) : QString()});
}

void RestoreWindow::Restore() {
  // Guards the case where no copy, or an unsound one, is staged.
  if (!staged_ || !staged_->Sound()) return;
  if (!ui::Ask(QStringLiteral("当前账本将被这个备份替换（当前账本先备份到账本旁的 backup 文件夹）。\n"
                              "恢复后需要重新登录。确定要恢复吗？"),
               kTitle))
    return;
  // The daily copy reads the book on a connection of its own.
  shell::FinishDailyBackup();
  const store::StagedCopy::Result done = staged_->Restore(session_.Book(), QDateTime::currentDateTime());
  // A failure is logged into the current book. staged_ is kept, so the user can try again without
  // picking the file anew.
  if (!done.problem.isEmpty()) {
    shell::LogAction(session_, windowTitle(), QStringLiteral("恢复失败"),
                     QDir::toNativeSeparators(staged_->Picked()), done.problem);
    ui::ShowMessage(done.problem, kTitle);
    return;
  }
  // Written into the book now in use, which is the restored copy.
  const bool logged = shell::LogAction(
      session_, windowTitle(), QStringLiteral("恢复数据"), QDir::toNativeSeparators(staged_->Picked()),
      QStringLiteral("原来的账本已备份为 %1；%2")
          .arg(QDir::toNativeSeparators(done.savedAs), shell::RowsText(staged_->Check().rows)));
  // Dropped before the message so its temporary file goes now.
  staged_.reset();
  ui::ShowMessage(QStringLiteral("恢复完成。原来的账本已备份为：\n%1\n请重新登录。")
                          .arg(QDir::toNativeSeparators(done.savedAs)) +
                      (logged ? QString() : shell::UnloggedNote()),
                  kTitle);
  // Accepting is what makes OpenFor ask for the new sign-in.
  accept();
}
