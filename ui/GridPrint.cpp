#include "ui/GridPrint.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <optional>

#include "ui/Program.h"
#include "ui/ProgressWindow.h"

namespace ui {

namespace {

PrintHandler& Handler() {
  static PrintHandler handler;
  return handler;
}

constexpr double kBodyPt = 9;
constexpr double kTitlePt = 14;
constexpr double kPadPt = 3;

QFont FontOf(double points, bool bold) {
  QFont font;
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Text widths in points, measured once on a fine raster so the choice of
// orientation can be made before any printer is begun.
class PointMeter {
 public:
  PointMeter() : device_(1, 1, QImage::Format_Mono) {
    device_.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
    device_.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
    body_.emplace(FontOf(kBodyPt, false), &device_);
    bold_.emplace(FontOf(kBodyPt, true), &device_);
  }
  double Width(const QString& text, bool bold) const {
    return (bold ? *bold_ : *body_).horizontalAdvance(text) * 72.0 / 1200;
  }

 private:
  QImage device_;
  std::optional<QFontMetricsF> body_, bold_;
};

Qt::Alignment AlignmentOf(ColumnKind kind) {
  return (kind == ColumnKind::Integer || kind == ColumnKind::Real ? Qt::AlignRight : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

// Usable page width in points of an A4 sheet with the margins used here.
constexpr double kMarginMm = 12;
double UsableWidthPt(QPageLayout::Orientation orientation) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
  const double width = orientation == QPageLayout::Portrait ? a4.width() : a4.height();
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
  const double fit = total * px > area.width() ? area.width() / (total * px) : 1.0;
  QList<double> widths;
  for (double w : widthsPt) widths << w * px * fit;

  const QFont body = FontOf(kBodyPt, false), bold = FontOf(kBodyPt, true), title = FontOf(kTitlePt, true);
  const double titleH = QFontMetricsF(title, &printer).height() * 1.6;
  const double lineH = QFontMetricsF(body, &printer).height() * 1.6;
  const double rowH = QFontMetricsF(body, &printer).height() * 1.5;
  const double pad = kPadPt * px;
  const double bodyTop = titleH + lineH;
  const qint64 lines = table.Rows() + (table.HasTotals() ? 1 : 0);
  const qint64 perPage = std::max<qint64>(1, qint64((area.height() - bodyTop - lineH - rowH) / rowH));
  const qint64 pages = std::max<qint64>(1, (lines + perPage - 1) / perPage);
  const QPen thin(Qt::black, std::max(1.0, 0.5 * px));

  auto drawRow = [&](double y, auto text, const QFont& font, bool fill) {
    painter.setFont(font);
    double x = 0;
    for (int c = 0; c < table.Columns(); ++c) {
      const QRectF cell(x, y, widths[c], rowH);
      if (fill) painter.fillRect(cell, QColor(232, 232, 232));
      painter.drawRect(cell);
      const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
      const QString shown = painter.fontMetrics().elidedText(text(c), Qt::ElideRight, int(inner.width()));
      painter.drawText(inner, int(fill ? Qt::AlignCenter : AlignmentOf(table.Type(c).kind)), shown);
      x += widths[c];
    }
  };

  qint64 line = 0;
  for (qint64 page = 1; page <= pages; ++page) {
    if (page > 1 && !printer.newPage()) return false;
    painter.setPen(thin);
    painter.setFont(title);
    painter.drawText(QRectF(0, 0, area.width(), titleH), Qt::AlignCenter, table.Caption());
    painter.setFont(body);
    const QString pageText = QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
    const double pageW = painter.fontMetrics().horizontalAdvance(pageText) + pad;
    painter.drawText(QRectF(0, titleH, area.width() - pageW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(table.FilterLine(), Qt::ElideRight,
                                                      int(area.width() - pageW - pad)));
    painter.drawText(QRectF(0, titleH, area.width(), lineH), Qt::AlignRight | Qt::AlignVCenter, pageText);
    double y = bodyTop;
    drawRow(
        y, [&](int c) { return table.Header(c); }, bold, true);
    y += rowH;
    for (qint64 n = 0; n < perPage && line < lines; ++n, ++line, y += rowH) {
      if (line < table.Rows())
        drawRow(
            y, [&](int c) { return QString::fromUtf8(table.Cell(line, c)); }, body, false);
      else
        drawRow(
            y, [&](int c) { return QString::fromUtf8(table.Total(c)); }, bold, false);
    }
    painter.drawText(QRectF(0, area.height() - lineH, area.width(), lineH), Qt::AlignCenter, pageText);
    if (progress && !progress(std::min(line, table.Rows()), table.Rows())) return false;
  }
  return painter.end();
}

}  // namespace

PrintJob TablePrintJob(const Table& table, const Progress& progress) {
  // Every column as wide as its widest text, header and totals included.
  PointMeter meter;
  QList<double> widths;
  for (int c = 0; c < table.Columns(); ++c) {
    double widest = meter.Width(table.Header(c), true);
    if (table.HasTotals()) widest = std::max(widest, meter.Width(QString::fromUtf8(table.Total(c)), true));
    widths << widest;
  }
  for (qint64 r = 0; r < table.Rows(); ++r) {
    for (int c = 0; c < table.Columns(); ++c)
      widths[c] = std::max(widths[c], meter.Width(QString::fromUtf8(table.Cell(r, c)), false));
    if (progress && (r + 1) % kProgressStep == 0 && !progress(r + 1, table.Rows())) return {};
  }
  double total = 0;
  for (double& w : widths) total += (w += 2 * kPadPt + 1);
  PrintJob job;
  job.title = table.Caption();
  job.orientation =
      total > UsableWidthPt(QPageLayout::Portrait) ? QPageLayout::Landscape : QPageLayout::Portrait;
  job.paint = [table, widths](QPrinter& printer, const Progress& progress) {
    return PaintTable(printer, table, widths, progress);
  };
  return job;
}

namespace {

void SetUp(QPrinter& printer, const PrintJob& job) {
  printer.setDocName(job.title);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(job.orientation);
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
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
  if (dialog.result() != QDialog::Accepted) return;
  ProgressWindow progress(parent, QStringLiteral("正在打印…"));
  job.paint(printer, progress.Callback());
}

ExportResult WritePdf(const QString& path, const PrintJob& job, const Progress& progress) {
  const QFileInfo target(path);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return ExportResult::Failed;
  temp.close();
  bool painted = false;
  bool cancelled = false;
  const Progress watch = [&](qint64 done, qint64 total) {
    cancelled = progress && !progress(done, total);
    return !cancelled;
  };
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temp.fileName());
    SetUp(printer, job);
    painted = job.paint(printer, watch);
  }
  if (!painted) return cancelled ? ExportResult::Cancelled : ExportResult::Failed;
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    return ExportResult::Failed;
  temp.setAutoRemove(false);
  return ExportResult::Written;
}

void SetPrintHandler(PrintHandler handler) {
  Handler() = std::move(handler);
}

}  // namespace ui
