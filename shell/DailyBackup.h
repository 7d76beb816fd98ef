#pragma once
// The first start of each day copies the book into data/backup on a thread
// of its own, so the sign-in never waits for it.
class QObject;

namespace shell {

// Starts today's copy; a failure is reported once, on the main thread, to
// context, which must not go before FinishDailyBackup has returned.
void StartDailyBackup(QObject* context);
// Stops the copy if it still runs and waits for it: at exit and before the
// book is replaced. A stopped copy leaves no file.
void FinishDailyBackup();

}  // namespace shell
