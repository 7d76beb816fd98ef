#include "tests/support/PdfText.h"

#include <QProcess>

namespace testing_support {

namespace {

QString Run(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString PdfText(const QString& pdf) {
  // The radicals supplement has no compatibility mapping; the Kangxi radicals do.
  static const QString radicals = QStringLiteral("⻈⻉⻋⻄⻅⻆⻊⻓⻔⻘⻙⻚⻛⻜⻝⻢⻤⻥⻦⻨⻩⻬⻮⻰");
  static const QString ideographs = QStringLiteral("讠贝车西见角足长门青韦页风飞食马鬼鱼鸟麦黄齐齿龙");
  const QString text =
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QString folded;
  folded.reserve(text.size());
  for (QChar ch : text) {
    const qsizetype at = radicals.indexOf(ch);
    if (at >= 0)
      folded += ideographs[at];
    else if (ch.unicode() >= 0x2F00 && ch.unicode() <= 0x2FD5)
      folded += QString(ch).normalized(QString::NormalizationForm_KC);
    else
      folded += ch;
  }
  return folded;
}

QString PdfInfo(const QString& pdf) {
  return Run(QStringLiteral("pdfinfo"), {pdf});
}

}  // namespace testing_support
