#pragma once
// Program-wide actions: ending the program, handing a file or web address
// to the desktop, and opening a window modally. Each has one seam a test
// can take over.
#include <QString>
#include <functional>

class QDialog;

namespace ui {

// Ends the program at once: exit code 0 when the user chose to leave,
// anything else when the program could not go on.
void EndProgram(int exitCode = 0);
void SetEndProgramHandler(std::function<void(int exitCode)> handler);
// Runs once as the program ends, to close the book cleanly.
void SetEndProgramCleanup(std::function<void()> cleanup);

// Hands a web address or a file name (resolved against the current
// directory) to the desktop's "open" action. False when the desktop could
// not take it, also when there is no desktop opener on the machine.
bool ShellOpen(const QString& target);
// A test's stand-in for the desktop; it answers whether it opened.
void SetShellOpenHandler(std::function<bool(const QString&)> handler);

// Qt's own words in Chinese: the file and print dialogs, the standard
// buttons. False when Qt's Chinese catalogues are not on the machine.
bool LoadToolkitChinese();

// The folder a file dialog opens in: the one last used for its purpose,
// else the user's Documents. The program says where folders are kept.
struct FolderMemory {
  std::function<QString(const QString& purpose)> recall;
  std::function<void(const QString& purpose, const QString& folder)> remember;
};
void SetFolderMemory(FolderMemory memory);
QString StartFolder(const QString& purpose);
void RememberFolderOf(const QString& purpose, const QString& folder);

// Shows the window modally and returns when it is closed. While a hook is
// set, it runs once the window is up, to drive and close it.
void RunModal(QDialog& window);
void SetModalHook(std::function<void(QDialog&)> hook);

}  // namespace ui
