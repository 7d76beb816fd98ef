#include "movements/CountSheet.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {

QFont Font(double points, bool bold = false) {
  QFont font;
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

bool Paint(QPrinter& printer, const CountSheet& sheet) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const double pt = printer.resolution() / 72.0;
  const double rowH = QFontMetricsF(Font(10), &printer).height() * 1.8;
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));

  auto row = [&](double y, const QStringList& texts, bool bold) {
    painter.setFont(Font(10, bold));
    double x = 0;
    for (int c = 0; c < sheet.headers.size(); ++c) {
      const QRectF cell(x, y, area.width() * sheet.shares.value(c, 0.1), rowH);
      painter.drawRect(cell);
      const QRectF inner = cell.adjusted(4 * pt, 0, -4 * pt, 0);
      const int align =
          (!bold && sheet.rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      painter.drawText(inner, align,
                       painter.fontMetrics().elidedText(texts.value(c), Qt::ElideRight, int(inner.width())));
      x += cell.width();
    }
  };

  // Room for the title block above and the signatures below the rows.
  const int perPage = std::max(1, int((area.height() - 9 * rowH) / rowH) - 1);
  const int pages = std::max(1, int((sheet.rows.size() + perPage - 1) / perPage));
  int item = 0;
  for (int page = 1; page <= pages; ++page) {
    if (page > 1 && !printer.newPage()) return false;
    painter.setFont(Font(18, true));
    painter.drawText(QRectF(0, 0, area.width(), rowH * 2), Qt::AlignCenter, QStringLiteral("盘点表"));
    painter.setFont(Font(10));
    painter.drawText(QRectF(0, rowH * 2, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     sheet.heading);
    painter.drawText(QRectF(0, rowH * 2, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
    double y = rowH * 3.2;
    row(y, sheet.headers, true);
    y += rowH;
    for (int n = 0; n < perPage && item < sheet.rows.size(); ++n, ++item, y += rowH)
      row(y, sheet.rows[item], false);
    if (page < pages) continue;
    painter.setFont(Font(10));
    if (!sheet.closing.isEmpty()) {
      painter.drawText(QRectF(0, y + rowH * 0.3, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       sheet.closing);
      y += rowH;
    }
    y += rowH * 1.5;
    painter.setFont(Font(11));
    const double third = area.width() / 3;
    painter.drawText(QRectF(0, y, third, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("盘点人（签字）：__________"));
    painter.drawText(QRectF(third, y, third, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("监盘人（签字）：__________"));
    painter.drawText(QRectF(2 * third, y, third, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("保管员（签字）：__________"));
    y += rowH * 1.5;
    painter.drawText(QRectF(0, y, third, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("日期：__________"));
  }
  return painter.end();
}

}  // namespace

ui::PrintJob CountSheetJob(const CountSheet& sheet) {
  ui::PrintJob job;
  job.title = QStringLiteral("盘点表");
  job.paint = [sheet](QPrinter& printer, const ui::Progress&) { return Paint(printer, sheet); };
  return job;
}
