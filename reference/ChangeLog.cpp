/*
 * Builds the change-log entry of a reference edit for the session's signed-in user, and the
 * before-and-after text that edits record.
 */
#include "reference/ChangeLog.h"

#include "booking/Session.h"

namespace reference {

store::LogEntry ChangeEntry(const Session& session, const QString& window, const QString& action,
                            const QString& record, const QString& text) {
  return {0, {}, session.User().name, window, action, record, text};
}

QString BeforeAfter(const QString& before, const QString& after) {
  return QStringLiteral("原：%1 → 新：%2").arg(before, after);
}

}  // namespace reference
