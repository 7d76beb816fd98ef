#pragma once
// The text of a PDF as pdftotext -layout reads it (one page per form feed).
#include <QString>

namespace testing_support {

// Qt's PDF writer names a glyph by the lowest code point the font maps to
// it, and the CJK fonts share glyphs between ideographs and radicals (月 and
// ⽉, 页 and ⻚): such characters are folded back to the ideographs here.
QString PdfText(const QString& pdf);
// pdfinfo's report.
QString PdfInfo(const QString& pdf);

}  // namespace testing_support
