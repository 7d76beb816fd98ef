/*
 * Lays item labels out on pages in millimetres and paints each one, with the name, unit and model
 * at the top, a Code 128 barcode in the middle, the code beneath, and a QR code at the right when
 * asked. LabelLayout turns margins, gaps, rows and columns into each label's rectangle.
 * PaintLabels takes every copy of every item in turn and starts a new page when one fills, and
 * PaintLabel draws inside each place.
 */
#include "ui/LabelSheet.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "ui/Barcode.h"

namespace ui {

namespace {

// Bars wider than this only make a label look heavy; a scanner reads
// anything from a quarter of a millimetre up.
constexpr double kWidestModuleMm = 0.5;

// px: device pixels per millimetre.
void PaintLabel(QPainter& painter, const QRectF& box, double px, const LabelItem& item,
                const LabelOptions& options, const QPaintDevice* device) {
  // The padding is 5% of the label height, kept between 1 and 2.5 mm; a 37 mm label gets 1.85 mm.
  const double pad = std::clamp(box.height() / px * 0.05, 1.0, 2.5) * px;
  const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
  // Type sized for a label 37 mm high, smaller or larger with the label.
  const double scale = std::clamp(inner.height() / px / 32.0, 0.5, 1.4);
  const PrintFace name(10 * scale, true, device), info(8 * scale, false, device),
      code(9 * scale, false, device);

  QRectF area = inner;
  if (options.qrCode) {
    const Barcode qr(Symbology::QrCode, item.code);
    // The QR square takes at most 38% of the width, and the text beside it gives up that width
    // plus 1.5 mm.
    const double side = std::min(inner.height(), inner.width() * 0.38);
    qr.Paint(painter, QRectF(inner.right() - side, inner.top() + (inner.height() - side) / 2, side, side));
    area.setRight(inner.right() - side - 1.5 * px);
  }
  double y = area.top();
  name.Draw(painter, QRectF(area.left(), y, area.width(), name.Height()), Qt::AlignLeft | Qt::AlignTop,
            item.name);
  y += name.Height();
  QStringList details;
  // The unit first: a long model is what gets cut.
  if (!item.unit.trimmed().isEmpty()) details << QStringLiteral("单位：") + item.unit.trimmed();
  if (!item.model.trimmed().isEmpty()) details << QStringLiteral("型号：") + item.model.trimmed();
  info.Draw(painter, QRectF(area.left(), y, area.width(), info.Height()), Qt::AlignLeft | Qt::AlignTop,
            details.join(QStringLiteral("  ")));
  y += info.Height() + 0.8 * px;
  // The code text sits at the bottom, and the barcode fills the height between the details and
  // that text.
  const QRectF codeLine(area.left(), area.bottom() - code.Height(), area.width(), code.Height());
  code.Draw(painter, codeLine, Qt::AlignHCenter | Qt::AlignTop, item.code);
  const QRectF bars(area.left(), y, area.width(), codeLine.top() - 0.3 * px - y);
  const Barcode barcode(Symbology::Code128, item.code);
  if (!barcode.Valid()) {
    info.Draw(painter, bars, Qt::AlignCenter, QStringLiteral("此编码不能印成条码"));
    return;
  }
  // Each module is at most half a millimetre, so a 70-module code is no wider than 35 mm, centred
  // in its band.
  const double width = std::min(bars.width(), barcode.Modules().width() * kWidestModuleMm * px);
  barcode.Paint(painter, QRectF(bars.left() + (bars.width() - width) / 2, bars.top(), width, bars.height()));
}

bool PaintLabels(QPrinter& printer, const QList<LabelItem>& items, const LabelLayout& layout,
                 const LabelOptions& options, const Progress& progress) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double px = printer.resolution() / 25.4;
  const int total = LabelCount(items);
  const int perPage = layout.PerPage();
  int done = 0;
  for (const LabelItem& item : items) {
    for (int copy = 0; copy < item.copies; ++copy, ++done) {
      // Progress is reported, and may stop the job, just before each new page.
      if (done > 0 && done % perPage == 0) {
        if (progress && !progress(done, total)) return false;
        if (!printer.newPage()) return false;
      }
      const QRectF mm = layout.Place(done % perPage);
      const QRectF box(mm.left() * px, mm.top() * px, mm.width() * px, mm.height() * px);
      if (options.outlines) {
        // The grey pen is restored so it never reaches the label's own drawing.
        painter.save();
        painter.setPen(QPen(QColor(170, 170, 170), std::max(1.0, 0.2 * px)));
        painter.drawRect(box);
        painter.restore();
      }
      PaintLabel(painter, box, px, item, options, &printer);
    }
  }
  return painter.end();
}

}  // namespace

QSizeF LabelLayout::Label() const {
  if (rows < 1 || columns < 1) return {};
  // For A4 with 5 mm side margins, three columns and 2 mm gaps this gives (210 − 10 − 4) / 3 ≈
  // 65.3 mm a label.
  const double width = (page.width() - left - right - (columns - 1) * columnGap) / columns;
  const double height = (page.height() - top - bottom - (rows - 1) * rowGap) / rows;
  return width > 0 && height > 0 ? QSizeF(width, height) : QSizeF();
}

QRectF LabelLayout::Place(int index) const {
  const QSizeF label = Label();
  if (label.isEmpty() || columns < 1) return {};
  // Places run along the rows, so with three columns index 4 is row 1, column 1.
  const int row = index / columns, column = index % columns;
  return QRectF(left + column * (label.width() + columnGap), top + row * (label.height() + rowGap),
                label.width(), label.height());
}

LabelLayout SingleLabelLayout(const QSizeF& label) {
  LabelLayout layout;
  layout.page = label;
  return layout;
}

int LabelCount(const QList<LabelItem>& items) {
  int count = 0;
  // Negative copies count as none.
  for (const LabelItem& item : items) count += std::max(item.copies, 0);
  return count;
}

int LabelPages(const QList<LabelItem>& items, const LabelLayout& layout) {
  const int perPage = layout.PerPage();
  return perPage > 0 ? (LabelCount(items) + perPage - 1) / perPage : 0;
}

PrintJob LabelPrintJob(const QList<LabelItem>& items, const LabelLayout& layout,
                       const LabelOptions& options) {
  PrintJob job;
  job.title = QStringLiteral("物品标签");
  job.pageSize = QPageSize(layout.page, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  job.fullPage = true;
  // Without room for a label, or without labels, the job keeps its page size but gets no painter,
  // so PaintLabels never sees a layout with no places.
  if (layout.Label().isEmpty() || LabelCount(items) == 0) return job;
  job.paint = [items, layout, options](QPrinter& printer, const Progress& progress) {
    return PaintLabels(printer, items, layout, options, progress);
  };
  return job;
}

}  // namespace ui
