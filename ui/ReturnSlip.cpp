/*
 * Prints one return slip on a single page. The page holds an optional organisation heading, the
 * title with its zero-padded number, the captions two to a line, one header row and one item row
 * in boxed cells, the reason, and two signature and date lines. ReturnSlipJob copies the slip into
 * a print job's paint function, and PrintReturnSlip runs that job as a preview.
 */
#include "ui/ReturnSlip.h"

#include <QPainter>
#include <QPrinter>

namespace {

bool PaintSlip(QPrinter& printer, const ReturnSlip& slip, const QString& organisation) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const double pt = printer.resolution() / 72.0;
  const ui::PrintFace body(10, false, &printer), bold(10, true, &printer), signature(11, false, &printer),
      title(18, true, &printer), owner(14, true, &printer);
  const double rowH = body.Height() * 1.8;
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));
  double y = 0;
  if (!organisation.isEmpty()) {
    owner.Draw(painter, QRectF(0, 0, area.width(), owner.Height() * 1.5), Qt::AlignCenter, organisation);
    y += owner.Height() * 1.5;
  }
  title.Draw(painter, QRectF(0, y, area.width(), rowH * 2), Qt::AlignCenter, slip.title);
  // A number of 0 or less prints nothing here; 42 prints as No. 000042.
  if (slip.number > 0)
    body.Draw(painter, QRectF(0, y, area.width(), rowH * 2), Qt::AlignRight | Qt::AlignVCenter,
              QStringLiteral("No. %1").arg(slip.number, 6, 10, QLatin1Char('0')));
  y += rowH * 2;
  // Two captions to a line, so a long text keeps its own half.
  const double half = area.width() / 2;
  for (qsizetype i = 0; i < slip.heads.size(); ++i) {
    const auto& [caption, text] = slip.heads[i];
    body.Draw(painter, QRectF(i % 2 == 0 ? 0 : half, y, half, rowH), Qt::AlignLeft | Qt::AlignVCenter,
              caption + QStringLiteral("：") + text);
    // y moves down after each right-hand caption and after a lone last one, so three heads take
    // two lines.
    if (i % 2 == 1 || i + 1 == slip.heads.size()) y += rowH;
  }
  y += rowH * 0.2;
  // The items' columns share the width by the length of their headers.
  QList<double> widths;
  double letters = 0;
  // Each header counts as at least 4 characters. Headers of 2, 4 and 6 characters therefore get
  // 4/14, 4/14 and 6/14 of the width.
  for (const QString& header : slip.headers) letters += std::max<qsizetype>(4, header.size());
  for (const QString& header : slip.headers)
    widths << area.width() * double(std::max<qsizetype>(4, header.size())) / letters;
  const auto row = [&](const QStringList& texts, const ui::PrintFace& face) {
    double x = 0;
    // Drawing stops at the shorter of the texts and the widths. Each call moves y down by one row,
    // so the item row lands under the headers.
    for (qsizetype c = 0; c < texts.size() && c < widths.size(); ++c) {
      const QRectF cell(x, y, widths[c], rowH);
      painter.drawRect(cell);
      face.Draw(painter, cell.adjusted(4 * pt, 0, -4 * pt, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[c]);
      x += widths[c];
    }
    y += rowH;
  };
  row(slip.headers, bold);
  row(slip.row, body);
  y += rowH * 0.5;
  body.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("原因：") + slip.reason);
  y += rowH * 2.5;
  const auto line = [&](double x, const QString& text) {
    signature.Draw(painter, QRectF(x, y, half, rowH), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  line(0, slip.leftSigner + QStringLiteral("（签字）：________________"));
  line(half, slip.rightSigner + QStringLiteral("（签字）：________________"));
  y += rowH * 1.5;
  line(0, QStringLiteral("日期：________________"));
  line(half, QStringLiteral("日期：________________"));
  return painter.end();
}

}  // namespace

ui::PrintJob ReturnSlipJob(const ReturnSlip& slip, const QString& organisation) {
  ui::PrintJob job;
  job.title = slip.title;
  // The organisation is trimmed once here; when it is empty, the slip has no heading line.
  job.paint = [slip, organisation = organisation.trimmed()](QPrinter& printer, const ui::Progress&) {
    return PaintSlip(printer, slip, organisation);
  };
  return job;
}

void PrintReturnSlip(QWidget* parent, const ReturnSlip& slip, const QString& organisation) {
  ui::RunPrintJob(parent, ReturnSlipJob(slip, organisation), ui::PrintMode::Preview);
}
