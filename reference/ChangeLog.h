#pragma once
// The 操作日志 entry of a reference change, by the signed-in user.
#include <QString>

#include "booking/Session.h"
#include "store/statements/LoggedChange.h"

namespace reference {

store::LogEntry ChangeEntry(const Session& session, const QString& window, const QString& action,
                            const QString& record, const QString& text);

// "before → after" for an edit.
QString BeforeAfter(const QString& before, const QString& after);

}  // namespace reference
