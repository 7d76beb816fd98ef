#pragma once
// A barcode as libzint draws it: the bars (or a QR code's modules) as
// rectangles, scaled onto whatever box the page gives it.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace ui {

enum class Symbology { Code128, QrCode };

class Barcode {
 public:
  // Encodes the text, with the quiet zones a scanner needs around it.
  Barcode(Symbology symbology, const QString& text);

  // False when the library refused the text (Code 128 takes no ideograph).
  bool Valid() const { return !size_.isEmpty(); }
  // The library's words for a refusal.
  const QString& Problem() const { return problem_; }
  // Width and height in modules, quiet zones included.
  QSizeF Modules() const { return size_; }
  // Stretched to fill the box; a QR code keeps its squares and is centred.
  void Paint(QPainter& painter, const QRectF& box) const;

 private:
  Symbology symbology_;
  QList<QRectF> bars_;  // in modules
  QSizeF size_;
  QString problem_;
};

}  // namespace ui
