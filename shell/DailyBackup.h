#pragma once
// The first start of each day copies the book into the backup folder beside it on a thread
// of its own, so the sign-in never waits for it.
class QObject;
class Session;

namespace shell {

// Starts today's copy; a failure is reported once, on the main thread, to
// context, which must not go before FinishDailyBackup has returned. The
// entry in the 操作日志 names the session's user; context goes before the session.
void StartDailyBackup(QObject* context, const Session& session);
// Stops the copy if it still runs and waits for it: at exit and before the
// book is replaced. A stopped copy leaves no file.
void FinishDailyBackup();

}  // namespace shell
