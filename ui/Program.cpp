#include "ui/Program.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "store/Database.h"

namespace ui {

namespace {
std::function<void()>& EndHandler() {
  static std::function<void()> handler;
  return handler;
}
std::function<bool(const QString&)>& OpenHandler() {
  static std::function<bool(const QString&)> handler;
  return handler;
}
std::function<void(QDialog&)>& Hook() {
  static std::function<void(QDialog&)> hook;
  return hook;
}
}  // namespace

void EndProgram() {
  if (EndHandler()) {
    EndHandler()();
    return;
  }
  // Every commit is already durable; leave without tearing windows down one by one.
  store::数据库连接1.Close();
  std::fflush(nullptr);
  std::_Exit(0);
}

void SetEndProgramHandler(std::function<void()> handler) { EndHandler() = std::move(handler); }

bool ShellOpen(const QString& target) {
  if (OpenHandler()) return OpenHandler()(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // The toolkit hands files and addresses to xdg-open; without it nothing
  // would happen and nothing would say so.
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
#endif
  const QUrl url(target);
  if (!url.scheme().isEmpty() && url.scheme().size() > 1) return QDesktopServices::openUrl(url);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(target)));
}

void SetShellOpenHandler(std::function<bool(const QString&)> handler) {
  OpenHandler() = std::move(handler);
}

void RunModal(QDialog& window) {
  if (Hook()) {
    auto hook = Hook();
    QTimer::singleShot(0, &window, [hook, &window] {
      hook(window);
      // A hook whose check failed returned early; nothing else would close
      // the window and the caller would wait for ever.
      if (window.isVisible()) {
        qWarning("modal hook left \"%s\" open; closing it", qPrintable(window.windowTitle()));
        window.done(QDialog::Rejected);
      }
    });
  }
  window.exec();
}

void SetModalHook(std::function<void(QDialog&)> hook) { Hook() = std::move(hook); }

}  // namespace ui
