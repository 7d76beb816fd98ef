#include "ui/ProgressWindow.h"

#include <QCoreApplication>

namespace ui {

namespace {
constexpr int kShowAfterMs = 500;
constexpr int kAnswerEveryMs = 50;
}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label, Cancel cancel)
    : dialog_(label, QStringLiteral("取消"), 0, 1000, parent) {
  if (cancel == Cancel::None) dialog_.setCancelButton(nullptr);
  dialog_.setObjectName(QStringLiteral("进度"));
  dialog_.setWindowTitle(QStringLiteral("请稍候"));
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(kShowAfterMs);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
  started_.start();
}

Progress ProgressWindow::Callback() {
  return [this](qint64 done, qint64 total) {
    // The dialog counts in int: thousandths of the work.
    const int value = total > 0 ? int(done * 1000 / total) : 0;
    if (value != dialog_.value()) {
      dialog_.setValue(value);
    } else if (answered_.isValid() ? answered_.elapsed() >= kAnswerEveryMs
                                   : started_.elapsed() >= kShowAfterMs) {
      // Work that waits on another program reports the same step for long;
      // the window still shows and its cancel still answers.
      if (!dialog_.isVisible()) dialog_.show();
      QCoreApplication::processEvents();
      answered_.start();
    }
    return !dialog_.wasCanceled();
  };
}

}  // namespace ui
