/*
 * Writes and lists 操作日志 rows. AppendLog stamps an entry that has no time with the current time,
 * and both readers share one query builder that turns a LogFilter into bound conditions.
 */
#include "store/statements/ActivityLog.h"

#include "store/book/Database.h"
#include "store/engine/TextForms.h"

namespace store {

bool AppendLog(Connection& db, const LogEntry& entry) {
  const QDateTime time = entry.time.isValid() ? entry.time : QDateTime::currentDateTime();
  return db.Execute(
      QStringLiteral("insert into 操作日志(时间,用户,窗口,动作,对象,内容) values (?,?,?,?,?,?)"),
      {DbDateTime(time), entry.user, entry.window, entry.action, entry.record, entry.text});
}

namespace {

bool Select(Connection& db, const QString& columns, const LogFilter& filter, const RecordVisitor& visit) {
  // Starting from "where 1=1" lets every filter that is present add " and …" in the same way; each
  // condition pushes its value in the same order as its placeholder.
  QString where;
  QVariantList values;
  if (filter.from.isValid()) {
    where += QStringLiteral(" and 时间>=?");
    values << DbDateTime(filter.from);
  }
  if (filter.to.isValid()) {
    where += QStringLiteral(" and 时间<=?");
    values << DbDateTime(filter.to);
  }
  if (!filter.user.isEmpty()) {
    where += QStringLiteral(" and 用户=?");
    values << filter.user;
  }
  if (!filter.action.isEmpty()) {
    where += QStringLiteral(" and 动作=?");
    values << filter.action;
  }
  // 编号 breaks ties between entries logged in the same second.
  return ReadRows(
      db,
      QStringLiteral("select %1 from 操作日志 where 1=1%2 order by 时间 desc,编号 desc").arg(columns, where),
      values, visit);
}

}  // namespace

bool ReadLogRows(Connection& db, const LogFilter& filter, const RecordVisitor& visit) {
  return Select(db, QStringLiteral("时间,用户,窗口,动作,对象,内容"), filter, visit);
}

bool ReadLog(Connection& db, const LogFilter& filter, const std::function<void(const LogEntry&)>& visit) {
  return Select(db, QStringLiteral("编号,时间,用户,窗口,动作,对象,内容"), filter, [&visit](const Record& r) {
    // 编号 leads the columns here, so every field sits one index later than in ReadLogRows.
    visit({r.Integer(0), FromDbDateTime(r.Text(1)), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.Text(6)});
  });
}

}  // namespace store
