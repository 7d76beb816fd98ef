#include "ui/Program.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "ui/Grow.h"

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
std::function<bool(const QString&)>& OpenHandler() {
  static std::function<bool(const QString&)> handler;
  return handler;
}
std::function<void(QDialog&)>& Hook() {
  static std::function<void(QDialog&)> hook;
  return hook;
}
FolderMemory& Folders() {
  static FolderMemory memory;
  return memory;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The toolkit would only report that xdg-open started. xdg-open itself ends
// at once with a failure code when no program on the machine takes the
// file; one still running after a moment has handed the file over (in a
// bare session it runs the viewer itself) and is left to finish alone.
bool OpenFile(const QString& opener, const QString& path) {
  auto* process = new QProcess;
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start(opener, {path});
  if (!process->waitForStarted(3000)) {
    delete process;
    return false;
  }
  if (process->waitForFinished(2000)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}
#endif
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

void SetEndProgramHandler(std::function<void(int)> handler) {
  EndHandler() = std::move(handler);
}

void SetEndProgramCleanup(std::function<void()> cleanup) {
  Cleanup() = std::move(cleanup);
}

bool ShellOpen(const QString& target) {
  if (OpenHandler()) return OpenHandler()(target);
  const QUrl url(target);
  const bool address = !url.scheme().isEmpty() && url.scheme().size() > 1;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // The toolkit hands files and addresses to xdg-open; without it nothing
  // would happen and nothing would say so.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  if (!address) return OpenFile(opener, QDir::current().absoluteFilePath(target));
#endif
  if (address) return QDesktopServices::openUrl(url);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(target)));
}

void SetShellOpenHandler(std::function<bool(const QString&)> handler) {
  OpenHandler() = std::move(handler);
}

bool LoadToolkitChinese() {
  static bool loaded = [] {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // "qt" gathers every module's catalogue where the system has it; "qtbase" holds the dialogs.
    for (const QString& catalogue : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
      auto* translator = new QTranslator(QCoreApplication::instance());
      if (translator->load(catalogue + QStringLiteral("_zh_CN"), folder)) {
        QCoreApplication::installTranslator(translator);
        any = true;
      } else {
        delete translator;
      }
    }
    return any;
  }();
  return loaded;
}

void SetFolderMemory(FolderMemory memory) {
  Folders() = std::move(memory);
}

QString StartFolder(const QString& purpose) {
  const QString last = Folders().recall ? Folders().recall(purpose) : QString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFolderOf(const QString& purpose, const QString& folder) {
  if (Folders().remember) Folders().remember(purpose, folder);
}

void RunModal(QDialog& window) {
  // Every window the program opens may grow, from the size it was made at.
  LetGrow(&window);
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
  // The keys of the window below work at once: it is active again, with the
  // focus where it was, or on itself when nothing in it had the focus.
  if (QWidget* parent = window.parentWidget()) {
    QWidget* below = parent->window();
    below->activateWindow();
    if (!below->focusWidget()) below->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void SetModalHook(std::function<void(QDialog&)> hook) {
  Hook() = std::move(hook);
}

}  // namespace ui
