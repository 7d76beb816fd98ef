/*
 * Paints a count sheet onto a printer, page by page. Every page gets the title, the heading beside
 * a page counter, the header row and as many item rows as fit. The last page alone also gets the
 * closing line and the signature and date lines. CountSheetJob wraps the painting in a print job
 * that keeps its own copy of the sheet.
 */
#include "movements/CountSheet.h"

#include <QPainter>
#include <QPrinter>

namespace {

bool Paint(QPrinter& printer, const CountSheet& sheet) {
  QPainter painter;
  // A printer that cannot be opened for painting fails the job before any page is drawn.
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  // Device pixels per typographic point: at 300 dpi pt is about 4.17, so the 0.6 pt pen is 2.5 px;
  // at 72 dpi it would be 0.6 px and the max keeps it at 1 px.
  const double pt = printer.resolution() / 72.0;
  const ui::PrintFace body(10, false, &printer), bold(10, true, &printer), signature(11, false, &printer),
      title(18, true, &printer);
  const double rowH = body.Height() * 1.8;
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));

  auto row = [&](double y, const QStringList& texts, bool header) {
    const ui::PrintFace& face = header ? bold : body;
    double x = 0;
    for (int c = 0; c < sheet.headers.size(); ++c) {
      // A column without a share gets a tenth of the page width; the columns are laid edge to edge
      // from the left.
      const QRectF cell(x, y, area.width() * sheet.shares.value(c, 0.1), rowH);
      painter.drawRect(cell);
      // Header cells are always left-aligned; only data cells follow rightAligned.
      const bool right = !header && sheet.rightAligned.contains(c);
      face.Draw(painter, cell.adjusted(4 * pt, 0, -4 * pt, 0),
                (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts.value(c));
      x += cell.width();
    }
  };
  auto line = [&](double y, double x, double width, const QString& text) {
    signature.Draw(painter, QRectF(x, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter, text);
  };

  // Room for the title block above and the signatures below the rows.
  const int perPage = std::max(1, int((area.height() - 9 * rowH) / rowH) - 1);
  // Rounds up: with 30 rows a page, 65 rows make 3 pages; an empty sheet still prints one page
  // with its header row.
  const int pages = std::max(1, int((sheet.rows.size() + perPage - 1) / perPage));
  int item = 0;
  for (int page = 1; page <= pages; ++page) {
    // A refused new page ends the job as a failure.
    if (page > 1 && !printer.newPage()) return false;
    title.Draw(painter, QRectF(0, 0, area.width(), rowH * 2), Qt::AlignCenter, QStringLiteral("盘点表"));
    const QString pageText = QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
    const double pageW = body.Width(pageText) + 8 * pt;
    body.Draw(painter, QRectF(0, rowH * 2, area.width() - pageW, rowH), Qt::AlignLeft | Qt::AlignVCenter,
              sheet.heading);
    // The heading's box stops short of the page text's width plus margin, so the two on the same
    // band never overlap.
    body.Draw(painter, QRectF(0, rowH * 2, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter, pageText);
    double y = rowH * 3.2;
    row(y, sheet.headers, true);
    y += rowH;
    for (int n = 0; n < perPage && item < sheet.rows.size(); ++n, ++item, y += rowH)
      row(y, sheet.rows[item], false);
    // Earlier pages end after their rows.
    if (page < pages) continue;
    if (!sheet.closing.isEmpty()) {
      body.Draw(painter, QRectF(0, y + rowH * 0.3, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                sheet.closing);
      y += rowH;
    }
    y += rowH * 1.5;
    const double third = area.width() / 3;
    line(y, 0, third, QStringLiteral("盘点人（签字）：__________"));
    line(y, third, third, QStringLiteral("监盘人（签字）：__________"));
    line(y, 2 * third, third, QStringLiteral("保管员（签字）：__________"));
    y += rowH * 1.5;
    line(y, 0, third, QStringLiteral("日期：__________"));
  }
  return painter.end();
}

}  // namespace

ui::PrintJob CountSheetJob(const CountSheet& sheet) {
  ui::PrintJob job;
  job.title = QStringLiteral("盘点表");
  // The sheet is captured by value, so the job does not depend on the caller's sheet staying
  // alive.
  job.paint = [sheet](QPrinter& printer, const ui::Progress&) { return Paint(printer, sheet); };
  return job;
}
