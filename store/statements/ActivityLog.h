#pragma once
// The 操作日志: who did what, when. Entries are only ever added, each in
// the transaction of the change it records.
#include <QDateTime>
#include <QString>
#include <functional>

#include "store/engine/Record.h"

namespace store {

class Connection;

struct LogEntry {
  qint64 number = 0;  // given by the book
  QDateTime time;     // now when left invalid
  QString user;
  QString window;
  QString action;
  QString record;  // what the entry concerns, e.g. "入库记录 12"
  QString text;    // what changed
};

// Adds one entry through the program's connection; false when refused.
bool AppendLog(Connection& db, const LogEntry& entry);

struct LogFilter {
  QDateTime from, to;  // either may be invalid: no bound
  QString user;        // empty: everyone
  QString action;      // empty: every action
};

// Entries matching the filter, newest first.
bool ReadLog(Connection& db, const LogFilter& filter, const std::function<void(const LogEntry&)>& visit);
// The same as rows of 时间, 用户, 窗口, 动作, 对象, 内容 as stored, for big listings.
bool ReadLogRows(Connection& db, const LogFilter& filter, const RecordVisitor& visit);

}  // namespace store
