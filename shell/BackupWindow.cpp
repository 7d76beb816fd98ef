/*
 * Runs a checked copy of the open book into a chosen folder and shows the row count of each table
 * copied. The folder box starts at the last folder that succeeded, or the default backup folder.
 * PickFolder only changes the box; MakeCopy reads it, runs BackupBook under a progress window, and
 * then logs the outcome. For a server book, the explanation is replaced. The backup button is
 * disabled when the dump tools cannot be found.
 */
#include "shell/BackupWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

#include "shell/ActionLog.h"
#include "store/book/Database.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/transfer/Backup.h"
#include "store/transfer/ServerDump.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "ui/ProgressWindow.h"

namespace {
// This is the key under which the last successful folder is remembered and read back when the
// window opens.
const QString kPurpose = QStringLiteral("backup");
}

BackupWindow::BackupWindow(const Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("备份数据"));
  setFixedSize(520, 470);
  标签说明 = Place<QLabel>(this, QStringLiteral("标签说明"), 12, 8, 496, 40,
                           QStringLiteral("把账本复制一份到下面的文件夹，程序运行时也可以备份。\n"
                                          "备份文件会先检查，检查无误才算完成。"));
  标签文件夹 = Place<QLabel>(this, QStringLiteral("标签文件夹"), 12, 58, 60, 24, QStringLiteral("备份到："));
  编辑框文件夹 = Place<QLineEdit>(this, QStringLiteral("编辑框文件夹"), 72, 58, 324, 24);
  编辑框文件夹->setReadOnly(true);
  按钮选择 =
      Place<QPushButton>(this, QStringLiteral("按钮选择"), 404, 56, 104, 28, QStringLiteral("选择文件夹…"));
  标签结果 = Place<QLabel>(this, QStringLiteral("标签结果"), 12, 92, 496, 44);
  标签结果->setWordWrap(true);
  表格行数 = Place<ui::Grid>(this, QStringLiteral("表格行数"), 12, 140, 496, 278);
  表格行数->SetLayout({QStringLiteral("数据表"), QStringLiteral("行数")}, {240, 230});
  按钮备份 =
      Place<QPushButton>(this, QStringLiteral("按钮备份"), 332, 428, 84, 32, QStringLiteral("开始备份"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 424, 428, 84, 32, QStringLiteral("退出"));

  // A server book is dumped by the server's own tool.
  if (store::IsServerLocation(session_.Book().Path())) {
    标签说明->setText(
        QStringLiteral("用 pg_dump 把服务器上的账本备份到下面的文件夹（.dump 文件）。\n"
                       "备份文件会先检查，检查无误才算完成。"));
    if (!store::FindDumpTools().Found()) {
      标签结果->setText(store::NoDumpToolText());
      按钮备份->setEnabled(false);
    }
  }
  const QString last = store::LastFolder(kPurpose);
  // The box shows native separators, so every read converts them back with fromNativeSeparators.
  编辑框文件夹->setText(QDir::toNativeSeparators(last.isEmpty() ? store::BackupFolder() : last));
  connect(按钮选择, &QPushButton::clicked, this, &BackupWindow::PickFolder);
  connect(按钮备份, &QPushButton::clicked, this, &BackupWindow::MakeCopy);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::PickFolder() {
  QFileDialog dialog(this, QStringLiteral("选择备份文件夹"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(QDir::fromNativeSeparators(编辑框文件夹->text()));
  ui::RunModal(dialog);
  // A cancelled dialog, or one with nothing selected, leaves the folder box as it was.
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  编辑框文件夹->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void BackupWindow::MakeCopy() {
  const QString folder = QDir::fromNativeSeparators(编辑框文件夹->text());
  store::Engine* book = session_.Book().EngineForTools();
  // The grid is cut back to one row before either early return, so a refused or failed run shows
  // no counts from an earlier run.
  表格行数->SetRowCount(1);
  // A null tools engine means no book is open, and nothing is attempted.
  if (!book) {
    ui::ShowMessage(QStringLiteral("账本没有打开，不能备份。"), QStringLiteral("温馨提示"));
    return;
  }
  store::BackupResult done;
  {
    // The progress window lives only inside this block, so it closes before any result text or
    // message appears.
    ui::ProgressWindow progress(this, QStringLiteral("正在备份…"));
    done = store::BackupBook(*book, folder, QDateTime::currentDateTime(), progress.Callback());
  }
  // A non-empty problem means failure. The folder is then not remembered, and the log records the
  // chosen folder since no backup path exists.
  if (!done.problem.isEmpty()) {
    标签结果->setText(QStringLiteral("备份没有成功，没有留下备份文件。"));
    // A failed log entry does not undo anything; it only adds UnloggedNote to the result line.
    if (!shell::LogAction(session_, windowTitle(), QStringLiteral("备份失败"),
                          QDir::toNativeSeparators(folder), done.problem))
      标签结果->setText(标签结果->text() + shell::UnloggedNote());
    ui::ShowMessage(done.problem, QStringLiteral("温馨提示"));
    return;
  }
  // Only a successful backup makes this folder the starting one next time.
  store::RememberFolder(kPurpose, folder);
  标签结果->setText(QStringLiteral("备份完成，已检查无误：%1").arg(QDir::toNativeSeparators(done.path)));
  if (!shell::LogAction(session_, windowTitle(), QStringLiteral("备份数据"),
                        QDir::toNativeSeparators(done.path), shell::RowsText(done.rows)))
    标签结果->setText(标签结果->text() + shell::UnloggedNote());
  // Bulk is held while every row is appended, until the method returns.
  ui::Grid::Bulk bulk(表格行数);
  for (const store::TableRows& rows : done.rows)
    表格行数->AppendRow({rows.table, store::IntegerText(rows.rows)});
}
