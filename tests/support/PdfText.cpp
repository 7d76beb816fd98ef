/*
 * Runs the poppler command-line tools on a PDF and returns what they print, so tests can read a
 * PDF's text or report as plain strings. It also holds a fixed list of mixed-script item rows for
 * tests to print and then look for.
 */
#include "tests/support/PdfText.h"

#include <QProcess>

namespace testing_support {

namespace {

QString Run(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // Anything that does not finish within 60 s or exits non-zero is logged with its errors and
  // gives an empty string, so a failed extraction shows up as text that does not match.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString PdfText(const QString& pdf) {
  // "-" sends the text to standard output, which Run reads.
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

const QList<MixedText>& MixedTexts() {
  // The function-local static is built on the first call, so every caller shares one list and the
  // returned reference stays valid.
  static const QList<MixedText> texts = {
      {"digits and ideographs in one cell", QStringLiteral("签字笔"), QStringLiteral("0.5mm黑色"),
       QStringLiteral("支")},
      {"letter and digit", QStringLiteral("笔记本"), QStringLiteral("A5"), QStringLiteral("本")},
      {"digits before ideographs", QStringLiteral("2B铅笔"), QStringLiteral("HB-2B"), QStringLiteral("支")},
      {"Latin name", QStringLiteral("USB3.0数据线"), QStringLiteral("1.5m"), QStringLiteral("根")},
  };
  return texts;
}

QString PdfInfo(const QString& pdf) {
  return Run(QStringLiteral("pdfinfo"), {pdf});
}

}  // namespace testing_support
