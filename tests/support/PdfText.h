#pragma once
// The text of a PDF as pdftotext -layout reads it (one page per form feed).
#include <QList>
#include <QString>

namespace testing_support {

// Exactly as a reader extracts it: no character is folded back.
QString PdfText(const QString& pdf);
// Cells that mix Latin letters and digits with ideographs, the kind a
// shaping font used to lose in a PDF: a tag, an item's name, model and unit.
struct MixedText {
  const char* tag;
  QString name, model, unit;
};
const QList<MixedText>& MixedTexts();
// pdfinfo's report.
QString PdfInfo(const QString& pdf);

}  // namespace testing_support
