#include "store/engine/ErrorLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace store {

namespace {

// The daily copy runs on a thread of its own and may fail at the same time.
QMutex& LogLock() {
  static QMutex lock;
  return lock;
}

// One field of a line: a statement written over several lines, or an engine
// text with a tab in it, stays on its line.
QString Field(QString text) {
  for (QChar& c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  return text;
}

QString EngineWords(QString text, const QString& statement, const QVariantList& values) {
  // The embedded engine adds the statement to its words; it has a field of its own here.
  const QString tail = QStringLiteral(" [") + statement + QLatin1Char(']');
  if (!statement.isEmpty() && text.endsWith(tail)) text.chop(tail.size());
  for (const QVariant& value : values) {
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) continue;
    const QString shown = value.toString();
    if (!shown.isEmpty()) text.replace(shown, QStringLiteral("?"));
  }
  return text;
}

// tessaryn.log.1 becomes .2 (dropping the old .2) and the log becomes .1.
void MoveAside(const QString& log) {
  const QString first = log + QStringLiteral(".1");
  const QString second = log + QStringLiteral(".2");
  QFile::remove(second);
  QFile::rename(first, second);
  QFile::rename(log, first);
}

}  // namespace

QString FaultText(Fault fault) {
  switch (fault) {
    case Fault::Busy:
      return QStringLiteral("另一处正在保存账本");
    case Fault::ReadOnly:
      return QStringLiteral("账本文件是只读的");
    case Fault::Full:
      return QStringLiteral("磁盘已满");
    case Fault::Closed:
      return QStringLiteral("账本没有打开");
    case Fault::Unreachable:
      return QStringLiteral("无法连接账本所在的服务器");
    case Fault::NotABook:
      return QStringLiteral("文件已损坏或不是本程序的账本");
    case Fault::Refused:
      return QStringLiteral("账本拒绝了这一步");
    case Fault::NoPassword:
      return QStringLiteral("服务器要求密码");
    default:
      return QStringLiteral("写入账本时磁盘出错");
  }
}

QString LogPathFor(const QString& bookPath) {
  if (bookPath.isEmpty()) return {};
  return QFileInfo(bookPath).absolutePath() + QStringLiteral("/tessaryn.log");
}

bool LogFailure(const QString& bookPath, const QString& function, const QString& statement,
                const QString& engineText, const QVariantList& values, qint64 limit) {
  const QString log = LogPathFor(bookPath);
  if (log.isEmpty()) return false;
  const QByteArray line =
      (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t') +
       Field(function) + QLatin1Char('\t') + Field(statement) + QLatin1Char('\t') +
       Field(EngineWords(engineText, statement, values)) + QLatin1Char('\n'))
          .toUtf8();
  const QMutexLocker locked(&LogLock());
  const QFileInfo info(log);
  if (info.isFile() && info.size() > 0 && info.size() + line.size() > limit) MoveAside(log);
  QFile file(log);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const bool written = file.write(line) == line.size();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

QString LoggedFault(const Engine& engine, const QString& bookPath, const QString& function) {
  LogFailure(bookPath, function, {}, engine.LastError());
  return FaultText(engine.LastFault());
}

}  // namespace store
