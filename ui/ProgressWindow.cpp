#include "ui/ProgressWindow.h"

namespace ui {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label, Cancel cancel)
    : dialog_(label, QStringLiteral("取消"), 0, 1000, parent) {
  if (cancel == Cancel::None) dialog_.setCancelButton(nullptr);
  dialog_.setObjectName(QStringLiteral("进度"));
  dialog_.setWindowTitle(QStringLiteral("请稍候"));
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(500);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
}

Progress ProgressWindow::Callback() {
  return [this](qint64 done, qint64 total) {
    // The dialog counts in int: thousandths of the work.
    dialog_.setValue(total > 0 ? int(done * 1000 / total) : 0);
    return !dialog_.wasCanceled();
  };
}

}  // namespace ui
