/*
 * Encodes a text as a QR code or a Code 128 barcode with zint, and keeps its rectangles scaled so
 * one module is one unit. All the work happens in construction, which records a message in
 * problem_ instead of building bars when anything fails. Paint later scales the bars into any box,
 * and returns early when Valid() is false.
 */
#include "ui/Barcode.h"

#include <zint.h>

#include <QPainter>
#include <algorithm>
#include <memory>

namespace ui {

Barcode::Barcode(Symbology symbology, const QString& text) : symbology_(symbology) {
  // The deleter frees the zint symbol on every return path.
  const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) {
    problem_ = QStringLiteral("内存不足");
    return;
  }
  symbol->symbology = symbology == Symbology::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  symbol->output_options |= BARCODE_QUIET_ZONES;
  // The code is printed beside it in the program's own font.
  symbol->show_hrt = 0;
  const QByteArray bytes = text.toUtf8();
  const int result = ZBarcode_Encode_and_Buffer_Vector(
      symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
  // Codes below ZINT_ERROR are warnings and encoding carries on. An empty vector result is also
  // treated as a failure.
  if (result >= ZINT_ERROR || !symbol->vector) {
    problem_ = QString::fromUtf8(symbol->errtxt);
    return;
  }
  // Counted in modules: the thinnest bar, or a QR code's single square, is one.
  double module = 0;
  // The module is the smallest positive side among all rectangles. Widths 2, 4 and 6 give a module
  // of 2, so the bars become 1, 2 and 3 units wide.
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    const double side = std::min(r->width, r->height);
    if (side > 0 && (module == 0 || side < module)) module = side;
  }
  if (module <= 0) {
    problem_ = QStringLiteral("条码为空");
    return;
  }
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
    bars_ << QRectF(r->x / module, r->y / module, r->width / module, r->height / module);
  size_ = QSizeF(symbol->vector->width / module, symbol->vector->height / module);
}

void Barcode::Paint(QPainter& painter, const QRectF& box) const {
  if (!Valid()) return;
  // A barcode stretches to fill the box. A QR code uses the smaller scale on both axes and is
  // centred: a 200×100 box with size 25×25 gives a scale of 4 and shifts the code 50 to the right.
  double sx = box.width() / size_.width(), sy = box.height() / size_.height();
  QPointF origin = box.topLeft();
  if (symbology_ == Symbology::QrCode) {
    sx = sy = std::min(sx, sy);
    origin += QPointF((box.width() - size_.width() * sx) / 2, (box.height() - size_.height() * sy) / 2);
  }
  painter.save();
  // Antialiasing is switched off so bar edges stay sharp; save and restore return the painter to
  // the caller's settings.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const QRectF& bar : bars_)
    painter.fillRect(
        QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy),
        Qt::black);
  painter.restore();
}

}  // namespace ui
