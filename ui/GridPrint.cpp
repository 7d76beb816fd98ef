/*
 * Lays out and paints a Table on printer pages, runs the preview or print dialog around a
 * PrintJob, and writes PDFs. TablePrintJob measures every column on a 1200 dpi raster and picks
 * the orientation from the total width. It stores a closure that calls PaintTable later, on
 * whatever printer it is handed. All text goes through PrintFace, which draws the runs the font
 * has as raw glyphs and leaves the runs it lacks to QPainter. WritePdf paints into a temporary
 * file, and NameIdeographs rewrites the ToUnicode names in it before the temporary takes the
 * target's place.
 */
#include "ui/GridPrint.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

#include "ui/Program.h"
#include "ui/ProgressWindow.h"

namespace ui {

namespace {

// A function-local static, made on first use. While it is empty, RunPrintJob shows the real
// dialogs.
PrintHandler& Handler() {
  static PrintHandler handler;
  return handler;
}

constexpr double kBodyPt = 9;
constexpr double kTitlePt = 14;
constexpr double kPadPt = 3;

// The program's font; its Latin letters and digits sit well beside the ideographs.
const QString kPrintFamily = QStringLiteral("Noto Sans CJK SC");

Qt::Alignment AlignmentOf(ColumnKind kind) {
  // Integer and real columns read right-aligned; every other kind reads left-aligned.
  return (kind == ColumnKind::Integer || kind == ColumnKind::Real ? Qt::AlignRight : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

// Usable page width in points of an A4 sheet with the margins used here.
constexpr double kMarginMm = 12;
double UsableWidthPt(QPageLayout::Orientation orientation) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
  const double width = orientation == QPageLayout::Portrait ? a4.width() : a4.height();
  // Worked: A4 is about 595 by 842 pt and 12 mm is about 34 pt, so portrait leaves about 527 pt
  // and landscape about 774 pt.
  return width - 2 * kMarginMm * 72 / 25.4;
}

bool PaintTable(QPrinter& printer, const Table& table, const QList<double>& widthsPt,
                const Progress& progress) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  const double px = printer.resolution() / 72.0;  // device pixels per point
  // Columns as measured, shrunk together when the page is narrower.
  double total = 0;
  for (double w : widthsPt) total += w;
  // Example: columns totalling 600 pt at 1200 dpi (px about 16.7) need 10000 px. On a 9000 px
  // area, fit is 0.9, and every column shrinks by that factor, so their proportions stay the same.
  const double fit = total * px > area.width() ? area.width() / (total * px) : 1.0;
  QList<double> widths;
  for (double w : widthsPt) widths << w * px * fit;

  const PrintFace body(kBodyPt, false, &printer), bold(kBodyPt, true, &printer),
      title(kTitlePt, true, &printer);
  const double titleH = title.Height() * 1.6;
  const double lineH = body.Height() * 1.6;
  const double rowH = body.Height() * 1.5;
  const double pad = kPadPt * px;
  const double bodyTop = titleH + lineH;
  const qint64 lines = table.Rows() + (table.HasTotals() ? 1 : 0);
  const qint64 perPage = std::max<qint64>(1, qint64((area.height() - bodyTop - lineH - rowH) / rowH));
  // Ceiling division with at least one page, so an empty table still prints its title and header.
  // For example, 65 lines at 31 per page give 3 pages.
  const qint64 pages = std::max<qint64>(1, (lines + perPage - 1) / perPage);
  const QPen thin(Qt::black, std::max(1.0, 0.5 * px));

  // Draws one row across every column. text maps a column to its string, so each kind of row
  // supplies its own source. Filled rows are the header, which is centred; other rows use each
  // column's kind alignment.
  auto drawRow = [&](double y, auto text, const PrintFace& face, bool fill) {
    double x = 0;
    for (int c = 0; c < table.Columns(); ++c) {
      const QRectF cell(x, y, widths[c], rowH);
      if (fill) painter.fillRect(cell, QColor(232, 232, 232));
      painter.drawRect(cell);
      face.Draw(painter, cell.adjusted(pad, 0, -pad, 0),
                fill ? Qt::AlignCenter : AlignmentOf(table.Type(c).kind), text(c));
      x += widths[c];
    }
  };

  qint64 line = 0;
  for (qint64 page = 1; page <= pages; ++page) {
    // painter.begin opened the first page, and each later page must be requested; a refusal stops
    // the job.
    if (page > 1 && !printer.newPage()) return false;
    painter.setPen(thin);
    title.Draw(painter, QRectF(0, 0, area.width(), titleH), Qt::AlignCenter, table.Caption());
    const QString pageText = QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
    // The filter line is cut short of the page text's width, so the two never overlap on their
    // shared line.
    const double pageW = body.Width(pageText) + pad;
    body.Draw(painter, QRectF(0, titleH, area.width() - pageW - pad, lineH), Qt::AlignLeft | Qt::AlignVCenter,
              table.FilterLine());
    body.Draw(painter, QRectF(0, titleH, area.width(), lineH), Qt::AlignRight | Qt::AlignVCenter, pageText);
    double y = bodyTop;
    drawRow(
        y, [&](int c) { return table.Header(c); }, bold, true);
    y += rowH;
    // line carries on across pages. Once it passes the data rows, the one line left is the totals,
    // drawn bold.
    for (qint64 n = 0; n < perPage && line < lines; ++n, ++line, y += rowH) {
      if (line < table.Rows())
        drawRow(
            y, [&](int c) { return QString::fromUtf8(table.Cell(line, c)); }, body, false);
      else
        drawRow(
            y, [&](int c) { return QString::fromUtf8(table.Total(c)); }, bold, false);
    }
    body.Draw(painter, QRectF(0, area.height() - lineH, area.width(), lineH), Qt::AlignCenter, pageText);
    // Progress counts data rows, capped so the totals line never pushes it past the total. A false
    // answer stops painting and makes the job return false.
    if (progress && !progress(std::min(line, table.Rows()), table.Rows())) return false;
  }
  return painter.end();
}

// Qt's PDF writer names each glyph in the font's ToUnicode map by the lowest
// character the font draws with it, and the CJK fonts draw a radical and its
// ideograph alike: 黑 is named ⿊ and 页 ⻚, so a reader searching the PDF
// for 黑色 finds nothing. The names are put right in place: each is four hex
// digits either way, so no offset in the file moves.
QChar IdeographOf(char16_t radical) {
  // The simplified forms among the radicals supplement, which Unicode maps to nothing.
  static const QString supplement = QStringLiteral("⻈⻉⻋⻄⻅⻆⻊⻓⻔⻘⻙⻚⻛⻜⻝⻢⻤⻥⻦⻨⻩⻬⻮⻰");
  static const QString ideographs = QStringLiteral("讠贝车西见角足长门青韦页风飞食马鬼鱼鸟麦黄齐齿龙");
  // A form found in the first string maps to the ideograph at the same position in the second
  // string.
  const qsizetype at = supplement.indexOf(QChar(radical));
  if (at >= 0) return ideographs[at];
  // Other code points in this range and the two listed ones are tried under NFKC. Only a
  // one-character result is taken; otherwise a null QChar tells the caller to leave the name
  // unchanged.
  if ((radical >= 0x2F00 && radical <= 0x2FD5) || radical == 0x2E9F || radical == 0x2EF3) {
    const QString ideograph = QString(QChar(radical)).normalized(QString::NormalizationForm_KC);
    if (ideograph.size() == 1) return ideograph[0];
  }
  return {};
}

bool NameIdeographs(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray pdf = file.readAll();
  bool changed = false;
  // Walks each begincmap...endcmap section in turn, resuming after the previous section's end.
  for (qsizetype begin = pdf.indexOf("begincmap"); begin >= 0; begin = pdf.indexOf("begincmap", begin)) {
    const qsizetype end = pdf.indexOf("endcmap", begin);
    if (end < 0) break;
    // Looks for six-byte entries of the form <XXXX> inside the section; a '>' at offset 5 marks
    // four hex digits.
    for (qsizetype at = pdf.indexOf('<', begin); at >= 0 && at + 5 < end; at = pdf.indexOf('<', at + 1)) {
      if (pdf[at + 5] != '>') continue;
      bool hex = false;
      const uint code = pdf.mid(at + 1, 4).toUInt(&hex, 16);
      if (!hex || code < 0x2E80 || code > 0x2FDF) continue;
      const QChar ideograph = IdeographOf(char16_t(code));
      if (ideograph.isNull()) continue;
      // The new name is always four upper-case hex digits, with leading zeros if needed. The byte
      // count therefore stays the same, and end and every later offset stay valid.
      pdf.replace(at + 1, 4, QByteArray::number(ideograph.unicode(), 16).toUpper().rightJustified(4, '0'));
      changed = true;
    }
    begin = end;
  }
  if (!changed) return true;
  // The buffer is exactly as long as what was read, so writing from the start overwrites the file
  // byte for byte.
  return file.seek(0) && file.write(pdf) == pdf.size() && file.flush();
}

}  // namespace

// One run of the text placed at x from the string's start. It is a glyph run when text is empty;
// otherwise it is text the painter draws itself.
struct PrintFace::Piece {
  QGlyphRun run;
  QString text;  // characters the font lacks, left to the painter's own fallback
  double x = 0;
};

PrintFace::PrintFace(double points, bool bold, const QPaintDevice* device)
    : font_(kPrintFamily), device_(device) {
  font_.setPointSizeF(points);
  font_.setBold(bold);
  raw_ = QRawFont::fromFont(font_);
  // Sizing from the device's logical dpi puts widths and heights in that device's pixels: 9 pt at
  // 1200 dpi is 150 px.
  raw_.setPixelSize(points * device->logicalDpiY() / 72.0);
}

QList<PrintFace::Piece> PrintFace::Pieces(const QString& text, double* width) const {
  // Runs of characters the font has, and of ones it lacks.
  auto own = [&](qsizetype at, qsizetype* length) {
    char32_t code = text[at].unicode();
    *length = 1;
    // A valid surrogate pair counts as one code point of length 2; a lone surrogate is tested on
    // its own.
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[at], text[at + 1]);
      *length = 2;
    }
    return raw_.supportsCharacter(uint(code));
  };
  QList<Piece> pieces;
  double x = 0;
  for (qsizetype from = 0; from < text.size();) {
    qsizetype length = 0;
    const bool has = own(from, &length);
    qsizetype to = from + length;
    while (to < text.size() && own(to, &length) == has) to += length;
    const QString part = text.mid(from, to - from);
    Piece piece;
    piece.x = x;
    if (has) {
      const QList<quint32> glyphs = raw_.glyphIndexesForString(part);
      QList<QPointF> positions;
      for (const QPointF& advance : raw_.advancesForGlyphIndexes(glyphs)) {
        // Positions are relative to the piece's start, because Draw places each piece at left +
        // piece.x.
        positions << QPointF(x - piece.x, 0);
        x += advance.x();
      }
      piece.run.setRawFont(raw_);
      piece.run.setGlyphIndexes(glyphs);
      piece.run.setPositions(positions);
    } else {
      piece.text = part;
      // Fallback text is measured with the QFont on the same device, the same way Draw later
      // renders it.
      x += QFontMetricsF(font_, device_).horizontalAdvance(part);
    }
    pieces << piece;
    from = to;
  }
  if (width) *width = x;
  return pieces;
}

double PrintFace::Width(const QString& text) const {
  double width = 0;
  Pieces(text, &width);
  return width;
}

double PrintFace::Height() const {
  return raw_.ascent() + raw_.descent();
}

QString PrintFace::Elided(const QString& text, double width) const {
  if (Width(text) <= width) return text;
  const QString dots = QStringLiteral("…");
  QString cut = text;
  while (!cut.isEmpty()) {
    // Removes one character or a whole surrogate pair from the end, so no lone surrogate sits
    // before the ellipsis.
    cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
    if (Width(cut + dots) <= width) return cut + dots;
  }
  // When even the ellipsis does not fit, the text becomes empty.
  return Width(dots) <= width ? dots : QString();
}

void PrintFace::Draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                     const QString& text) const {
  double width = 0;
  // Elides first, so alignment uses the width of what is actually drawn.
  const QList<Piece> pieces = Pieces(Elided(text, box.width()), &width);
  double left = box.left();
  if (alignment & Qt::AlignRight)
    left = box.right() - width;
  else if (alignment & Qt::AlignHCenter)
    left = box.left() + (box.width() - width) / 2;
  double baseline = box.top() + raw_.ascent();
  if (alignment & Qt::AlignVCenter)
    baseline = box.top() + (box.height() - Height()) / 2 + raw_.ascent();
  else if (alignment & Qt::AlignBottom)
    baseline = box.bottom() - raw_.descent();
  for (const Piece& piece : pieces) {
    const QPointF at(left + piece.x, baseline);
    if (piece.text.isEmpty()) {
      painter.drawGlyphRun(at, piece.run);
    } else {
      // Only fallback text needs the painter's font; glyph runs carry their own raw font.
      painter.setFont(font_);
      painter.drawText(at, piece.text);
    }
  }
}

PrintJob TablePrintJob(const Table& table, const Progress& progress) {
  // Every column as wide as its widest text, header and totals included,
  // measured on a fine raster so the orientation is chosen before any printer is begun.
  QImage raster(1, 1, QImage::Format_Mono);
  // About 47244 dots per metre, which is 1200 dpi, so widths are measured finely before any
  // printer exists.
  raster.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
  raster.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
  const PrintFace body(kBodyPt, false, &raster), bold(kBodyPt, true, &raster);
  // One pixel at 1200 dpi is 72/1200 = 0.06 pt.
  const double toPoints = 72.0 / 1200;
  QList<double> widths;
  for (int c = 0; c < table.Columns(); ++c) {
    double widest = bold.Width(table.Header(c));
    if (table.HasTotals()) widest = std::max(widest, bold.Width(QString::fromUtf8(table.Total(c))));
    widths << widest * toPoints;
  }
  for (qint64 r = 0; r < table.Rows(); ++r) {
    for (int c = 0; c < table.Columns(); ++c)
      widths[c] = std::max(widths[c], body.Width(QString::fromUtf8(table.Cell(r, c))) * toPoints);
    // Reports progress every kProgressStep rows. A cancel returns a default PrintJob whose paint
    // is empty.
    if (progress && (r + 1) % kProgressStep == 0 && !progress(r + 1, table.Rows())) return {};
  }
  double total = 0;
  // Adds the 3 pt padding on both sides plus 1 pt for the borders, so a 50 pt text gets a 57 pt
  // column.
  for (double& w : widths) total += (w += 2 * kPadPt + 1);
  PrintJob job;
  job.title = table.Caption();
  job.orientation =
      total > UsableWidthPt(QPageLayout::Portrait) ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Captured by value, so the job can be painted after this call returns, as often as a preview
  // repaints.
  job.paint = [table, widths](QPrinter& printer, const Progress& progress) {
    return PaintTable(printer, table, widths, progress);
  };
  return job;
}

namespace {

void SetUp(QPrinter& printer, const PrintJob& job) {
  printer.setDocName(job.title);
  printer.setPageSize(job.pageSize);
  printer.setPageOrientation(job.orientation);
  printer.setFullPage(job.fullPage);
  // A full-page job has zero margins; the others use the same 12 mm that UsableWidthPt assumes.
  const double margin = job.fullPage ? 0 : kMarginMm;
  printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

}  // namespace

void RunPrintJob(QWidget* parent, const PrintJob& job, PrintMode mode) {
  if (Handler()) {
    Handler()(job, mode);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, job);
  if (mode == PrintMode::Preview) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(job.title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter* target) { job.paint(*target, {}); });
    RunModal(preview);
    return;
  }
  QPrintDialog dialog(&printer, parent);
  RunModal(dialog);
  // A cancelled print dialog prints nothing.
  if (dialog.result() != QDialog::Accepted) return;
  ProgressWindow progress(parent, QStringLiteral("正在打印…"));
  job.paint(printer, progress.Callback());
}

ExportResult WritePdf(const QString& path, const PrintJob& job, const Progress& progress) {
  SiblingFile temp(path);
  if (!temp.Made()) return ExportResult::Failed;
  bool painted = false;
  bool cancelled = false;
  // Records whether the caller asked to stop, because a false from paint alone cannot tell a
  // cancel from a printer refusal.
  const Progress watch = [&](qint64 done, qint64 total) {
    cancelled = progress && !progress(done, total);
    return !cancelled;
  };
  {
    // The printer lives only inside this block, so it is gone before the file is read back and
    // rewritten.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temp.Path());
    SetUp(printer, job);
    painted = job.paint(printer, watch);
  }
  if (!painted) return cancelled ? ExportResult::Cancelled : ExportResult::Failed;
  // The result is Written only when both the renaming and the replacement succeed.
  return NameIdeographs(temp.Path()) && temp.Replace() ? ExportResult::Written : ExportResult::Failed;
}

void SetPrintHandler(PrintHandler handler) {
  // Setting an empty function brings the dialogs back.
  Handler() = std::move(handler);
}

}  // namespace ui
