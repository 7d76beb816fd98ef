/*
 * Runs the daily book copy on a single background thread held in a static Worker. StartDailyBackup
 * first stops any earlier copy, then starts DailyBackup with the book location and keep count read
 * on the calling thread. The copy polls the shared stop flag. Log entries and failure messages are
 * queued to context so that they run on its thread. FinishDailyBackup sets the flag and joins.
 */
#include "shell/DailyBackup.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <thread>

#include "shell/ActionLog.h"
#include "store/book/Paths.h"
#include "store/book/Settings.h"
#include "store/transfer/Backup.h"
#include "ui/Message.h"

namespace shell {

namespace {
// Holds one worker for the whole program; stop is passed to DailyBackup as a pointer so the copy
// can be cut short.
struct Worker {
  std::thread thread;
  std::atomic<bool> stop{false};
};
Worker& Running() {
  static Worker worker;
  return worker;
}
}  // namespace

void StartDailyBackup(QObject* context, const Session& session) {
  // Joining first is required: assigning a new thread to a joinable std::thread calls
  // std::terminate.
  FinishDailyBackup();
  Worker& worker = Running();
  worker.stop = false;
  // Location and keep count are read here, before the thread starts, and captured by value.
  const QString book = store::BookLocation();
  const int keep = store::BackupKeep();
  worker.thread = std::thread([book, keep, context, &session, &worker] {
    const store::DailyResult done =
        store::DailyBackup(book, QDateTime::currentDateTime(), keep, &worker.stop);
    // A stopped copy neither logs nor reports.
    if (worker.stop) return;
    // The entry goes through the program's connection, on its own thread.
    if (done.made || !done.problem.isEmpty())
      QMetaObject::invokeMethod(
          context,
          [done, book, &session] {
            const QString removed =
                done.removed.isEmpty()
                    ? QString()
                    : QStringLiteral("；删除了较旧的备份 %1").arg(done.removed.join(QStringLiteral("、")));
            LogAction(session, QStringLiteral("自动备份"),
                      done.made ? QStringLiteral("自动备份") : QStringLiteral("备份失败"),
                      done.made ? done.path : book,
                      done.made ? QStringLiteral("每天第一次启动时的备份") + removed : done.problem);
          },
          Qt::QueuedConnection);
    // Success ends here without a message to the user.
    if (done.problem.isEmpty()) return;
    const QString text = QStringLiteral(
                             "今天的自动备份没有成功，可以照常使用本程序，"
                             "也可以从“基础信息”菜单的“备份数据”手动备份。\n%1")
                             .arg(done.problem);
    QMetaObject::invokeMethod(
        context, [text] { ui::ShowMessage(text, QStringLiteral("温馨提示")); }, Qt::QueuedConnection);
  });
}

void FinishDailyBackup() {
  Worker& worker = Running();
  // Not joinable means no copy was started, or the last one was already joined.
  if (!worker.thread.joinable()) return;
  worker.stop = true;
  worker.thread.join();
}

}  // namespace shell
