#include "ui/Program.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>


namespace ui {

namespace {
std::function<void(int)>& EndHandler() {
  static std::function<void(int)> handler;
  return handler;
}
std::function<void()>& Cleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}
std::function<void(const QString&)>& OpenHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
std::function<void(QDialog&)>& Hook() {
  static std::function<void(QDialog&)> hook;
  return hook;
}
}  // namespace

void EndProgram(int exitCode) {
  if (EndHandler()) {
    EndHandler()(exitCode);
    return;
  }
  // Every commit is already durable; leave without tearing windows down one
  // by one, but let the book fold its journal back in first.
  if (Cleanup()) Cleanup()();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void SetEndProgramHandler(std::function<void(int)> handler) { EndHandler() = std::move(handler); }

void SetEndProgramCleanup(std::function<void()> cleanup) { Cleanup() = std::move(cleanup); }

void ShellOpen(const QString& target) {
  if (OpenHandler()) {
    OpenHandler()(target);
    return;
  }
  const QUrl url(target);
  if (!url.scheme().isEmpty() && url.scheme().size() > 1) QDesktopServices::openUrl(url);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(target)));
}

void SetShellOpenHandler(std::function<void(const QString&)> handler) {
  OpenHandler() = std::move(handler);
}

void RunModal(QDialog& window) {
  if (Hook()) {
    auto hook = Hook();
    QTimer::singleShot(0, &window, [hook, &window] { hook(window); });
  }
  window.exec();
}

void SetModalHook(std::function<void(QDialog&)> hook) { Hook() = std::move(hook); }

}  // namespace ui
