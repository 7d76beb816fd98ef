/*
 * Adds entries to the book's activity log under the session's user. It also formats per-table row
 * counts and the note for an entry that could not be written.
 */
#include "shell/ActionLog.h"

#include "booking/Session.h"
#include "store/statements/ActivityLog.h"

namespace shell {

bool LogAction(const Session& session, const QString& window, const QString& action, const QString& record,
               const QString& text) {
  // Both the book and the user name come from the session. AppendLog's answer is returned
  // unchanged.
  return store::AppendLog(session.Book(), {0, {}, session.User().name, window, action, record, text});
}

QString RowsText(const QList<store::TableRows>& rows) {
  QStringList parts;
  // For example, rows 用户表 1 and 常用人员 3 give "行数：用户表 1，常用人员 3".
  for (const store::TableRows& r : rows) parts << QStringLiteral("%1 %2").arg(r.table).arg(r.rows);
  return QStringLiteral("行数：") + parts.join(QStringLiteral("，"));
}

QString UnloggedNote() {
  return QStringLiteral("（操作日志没有记下这一次）");
}

}  // namespace shell
