#pragma once
// Puts what the book's caretaking windows did into the 操作日志 under the
// signed-in user.
#include <QList>
#include <QString>

#include "booking/Session.h"
#include "store/transfer/Backup.h"

namespace shell {

// False when the book refused the entry.
bool LogAction(const Session& session, const QString& window, const QString& action, const QString& record,
               const QString& text);

// "用户表 1，常用人员 3，…" for an entry's text.
QString RowsText(const QList<store::TableRows>& rows);

// What a result line says when its entry could not be written.
QString UnloggedNote();

}  // namespace shell
