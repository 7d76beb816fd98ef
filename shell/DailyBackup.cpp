#include "shell/DailyBackup.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <thread>

#include "store/Backup.h"
#include "store/Paths.h"
#include "store/Settings.h"
#include "ui/Message.h"

namespace shell {

namespace {
struct Worker {
  std::thread thread;
  std::atomic<bool> stop{false};
};
Worker& Running() {
  static Worker worker;
  return worker;
}
}  // namespace

void StartDailyBackup(QObject* context) {
  FinishDailyBackup();
  Worker& worker = Running();
  worker.stop = false;
  const QString book = store::BookLocation();
  const int keep = store::BackupKeep();
  worker.thread = std::thread([book, keep, context, &worker] {
    const store::DailyResult done = store::DailyBackup(book, QDateTime::currentDateTime(), keep, &worker.stop);
    if (done.problem.isEmpty() || worker.stop) return;
    const QString text = QStringLiteral("今天的自动备份没有成功，可以照常使用本程序，"
                                        "也可以从“基础信息”菜单的“备份数据”手动备份。\n%1")
                             .arg(done.problem);
    QMetaObject::invokeMethod(context, [text] { ui::ShowMessage(text, QStringLiteral("温馨提示")); },
                              Qt::QueuedConnection);
  });
}

void FinishDailyBackup() {
  Worker& worker = Running();
  if (!worker.thread.joinable()) return;
  worker.stop = true;
  worker.thread.join();
}

}  // namespace shell
