#pragma once
// Print, preview and PDF share one paint path: a job paints every page on
// whatever printer it is handed. The dialogs around it stay thin.
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <functional>

#include "ui/GridExport.h"
#include "ui/GridListing.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace ui {

// Text on printed pages, drawn so that a PDF reader extracts what is shown.
// Qt's PDF writer names each glyph by a character the font maps to it.
// Shaping gives the digits of a Latin run in the CJK font alternate glyphs
// no character maps to ("A5" read back as "A"), so the glyphs drawn here are
// the font's own for each character, unshaped.
class PrintFace {
 public:
  // The program's CJK font at a size in points, on a device of any resolution.
  PrintFace(double points, bool bold, const QPaintDevice* device);

  const QFont& Font() const { return font_; }
  // In the device's pixels.
  double Width(const QString& text) const;
  double Height() const;
  // The text cut to fit the width, with "…" where it was cut.
  QString Elided(const QString& text, double width) const;
  // The text, elided to the box's width, aligned in it.
  void Draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text) const;

 private:
  struct Piece;
  QList<Piece> Pieces(const QString& text, double* width) const;

  QFont font_;
  QRawFont raw_;
  const QPaintDevice* device_;
};

struct PrintJob {
  QString title;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QPageSize pageSize = QPageSize(QPageSize::A4);
  // Painted on the whole sheet from its corner, as labels are placed,
  // rather than within the margins of the listings.
  bool fullPage = false;
  // Paints every page on a printer that is set up but not yet begun; false
  // when cancelled or the printer refused.
  std::function<bool(QPrinter& printer, const Progress& progress)> paint;
};

// The table on pages: title, filter line with the time and "第 N 页 / 共 M
// 页" on every page, the header row repeated, columns as wide as their
// contents within the page (landscape when portrait is too narrow), the
// totals after the last row. Measuring the columns reads every cell; a
// cancel there gives a job without `paint`.
PrintJob TablePrintJob(const Table& table, const Progress& progress = {});

enum class PrintMode { Preview, Print };

// The preview dialog (which can print) or the print dialog, then the job.
void RunPrintJob(QWidget* parent, const PrintJob& job, PrintMode mode);

// Paints the job into a PDF file through a temporary name; the file
// follows the umask like the other exports.
ExportResult WritePdf(const QString& path, const PrintJob& job, const Progress& progress = {});

// While set, RunPrintJob shows no dialog and hands the job to the handler.
using PrintHandler = std::function<void(const PrintJob&, PrintMode)>;
void SetPrintHandler(PrintHandler handler);

}  // namespace ui
