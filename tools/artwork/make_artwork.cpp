// Draws all of Tessaryn's bitmap artwork into an assets directory.
// Everything is painted here so the pictures can be regenerated and tweaked
// without any external image sources.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One shared palette keeps the icons, banner and start picture consistent.
const QColor kInk(0x27, 0x3F, 0x5A);
const QColor kBlue(0x3A, 0x7B, 0xD0);
const QColor kBlueDark(0x25, 0x5A, 0xA0);
const QColor kBlueLight(0xA9, 0xCB, 0xF0);
const QColor kGreen(0x35, 0xA0, 0x63);
const QColor kGreenDark(0x23, 0x74, 0x47);
const QColor kOrange(0xE8, 0x8B, 0x2B);
const QColor kOrangeDark(0xB0, 0x62, 0x14);
const QColor kRed(0xD0, 0x4B, 0x45);
const QColor kRedDark(0x9C, 0x2E, 0x2A);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kPaperShade(0xE4, 0xEB, 0xF3);
const QColor kLine(0x9D, 0xAE, 0xC2);
const QColor kBox(0xD8, 0xA8, 0x68);
const QColor kBoxTop(0xEA, 0xC4, 0x8E);
const QColor kBoxDark(0x9A, 0x6A, 0x30);
const QColor kGrey(0x7F, 0x8C, 0x9A);
const QColor kGreyLight(0xC9, 0xD2, 0xDC);
const QColor kGold(0xF1, 0xBE, 0x3C);
const QColor kGoldDark(0xA9, 0x7A, 0x10);

// Most outlines go through here, so line joins and ends are rounded.
QPen pen(const QColor &c, qreal w = 1.0) {
  QPen p(c, w);
  p.setJoinStyle(Qt::RoundJoin);
  p.setCapStyle(Qt::RoundCap);
  return p;
}

// Half-pixel offsets put 1 px outlines exactly on pixel rows at 32 px.
QRectF px(qreal x, qreal y, qreal w, qreal h) {
  // px(2, 4, 24, 20) gives a rectangle from 2.5 to 25.5 across and 4.5 to 23.5 down, so a 1 px
  // stroke fills pixel columns 2 to 25, exactly 24 wide.
  return QRectF(x + 0.5, y + 0.5, w - 1, h - 1);
}

QImage blank(int w, int h) {
  // Premultiplied ARGB is what the painter draws into; save converts PNGs to plain ARGB32 before
  // writing.
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // Filled transparent, so anything not painted stays see-through in the icons.
  img.fill(Qt::transparent);
  return img;
}

// Every image in this file is painted with all three smoothing hints on.
void begin(QPainter &p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// ---------- shared icon parts ----------

void sheet(QPainter &p, qreal x, qreal y, qreal w, qreal h, int lines = 4, qreal lineStart = 0) {
  // The top-right corner is cut by this many pixels and shown as a turned-down ear.
  const qreal fold = 6;
  QPainterPath path;
  QRectF r = px(x, y, w, h);
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawPath(path);
  QPainterPath ear;
  ear.moveTo(r.right() - fold, r.top());
  ear.lineTo(r.right() - fold, r.top() + fold);
  ear.lineTo(r.right(), r.top() + fold);
  p.setBrush(kPaperShade);
  p.drawPath(ear);
  p.setPen(pen(kLine, 1));
  // Rule lines start at lineStart when it is positive, otherwise 9.5 below the top, and are 3 px
  // apart. For sheet(p, 2, 1, 20, 26, 5) they fall at 10.5, 13.5, 16.5, 19.5 and 22.5, all above
  // the limit of 24.
  const qreal ly0 = (lineStart > 0 ? lineStart : y + 9.5);
  for (int i = 0; i < lines; ++i) {
    qreal ly = ly0 + i * 3;
    if (ly > y + h - 3) break;
    // The first line stops short of the fold; the last is cut to 55% of the width, like the end of
    // a paragraph.
    qreal right = (i == 0) ? r.right() - fold - 1 : r.right() - 3;
    if (i == lines - 1) right = r.left() + (r.width() * 0.55);
    p.drawLine(QPointF(r.left() + 3, ly), QPointF(right, ly));
  }
}

// Four points per tooth: the first two on the outer radius, the next two on the inner. With 8
// teeth there are 32 points 11.25° apart, starting at the top (−90°).
QPainterPath gearPath(QPointF c, qreal rOut, qreal rIn, int teeth, qreal hole) {
  QPainterPath path;
  const int steps = teeth * 4;
  for (int i = 0; i < steps; ++i) {
    const qreal a0 = 2 * M_PI * i / steps - M_PI / 2;
    const bool outer = (i % 4 == 0) || (i % 4 == 1);
    const qreal r = outer ? rOut : rIn;
    // Slight taper on each tooth so it reads as a gear, not a star.
    const qreal a = a0 + ((i % 4 == 0) ? 0.07 : (i % 4 == 1 ? -0.07 : 0));
    QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  // With the odd-even fill rule, the added circle is cut out of the gear as a hole.
  if (hole > 0) path.addEllipse(c, hole, hole);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

void gear(QPainter &p, QPointF c, qreal rOut, const QColor &fill, const QColor &edge) {
  p.setPen(pen(edge));
  p.setBrush(fill);
  // Inner radius 72% of the outer, 8 teeth, no hole.
  p.drawPath(gearPath(c, rOut, rOut * 0.72, 8, 0));
  // A solid hub instead of a hole, so nothing behind shows through at 32 px.
  p.setBrush(QColor(0xE8, 0xEE, 0xF4));
  p.drawEllipse(c, rOut * 0.3, rOut * 0.3);
}

void magnifier(QPainter &p, QPointF c, qreal r, qreal handle) {
  // A unit vector at 45°, so the handle runs to the lower right of the lens.
  const QPointF dir(0.7071, 0.7071);
  QPointF h0 = c + dir * (r + 0.5);
  QPointF h1 = c + dir * (r + handle);
  // A thick ink stroke with a thinner grey stroke on top gives the handle an outline. The lens
  // drawn next covers the handle's start.
  p.setPen(pen(kInk, 4.2));
  p.drawLine(h0, h1);
  p.setPen(pen(QColor(0x4E, 0x5D, 0x6E), 2.4));
  p.drawLine(h0 + dir * 1.2, h1);
  p.setPen(pen(kInk, 1.0));
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
  g.setColorAt(0, QColor(0xEA, 0xF4, 0xFF));
  g.setColorAt(1, kBlueLight);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.setPen(pen(QColor(255, 255, 255, 220), 1.4));
  p.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree: the highlight starts at 100° and sweeps 70° across
  // the upper left of the lens.
  p.drawArc(QRectF(c.x() - r * 0.62, c.y() - r * 0.62, r * 1.24, r * 1.24), 100 * 16, 70 * 16);
  p.setPen(pen(kInk, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
}

// Block arrow pointing along +y (down) or -y (up), centred on cx.
void vArrow(QPainter &p, qreal cx, qreal yTail, qreal yTip, qreal shaft, qreal head, qreal headLen,
            const QColor &fill, const QColor &edge) {
  // s is +1 for a downward arrow and −1 for an upward one. For iconStockIn's call (tail 1, tip 19,
  // head length 7), the head begins at y 12, the 6 px shaft spans x 13–19, and the 14 px head
  // spans x 9–23.
  const qreal s = (yTip > yTail) ? 1 : -1;
  const qreal yBase = yTip - s * headLen;
  QPolygonF poly;
  poly << QPointF(cx - shaft / 2, yTail) << QPointF(cx + shaft / 2, yTail) << QPointF(cx + shaft / 2, yBase)
       << QPointF(cx + head / 2, yBase) << QPointF(cx, yTip) << QPointF(cx - head / 2, yBase)
       << QPointF(cx - shaft / 2, yBase);
  p.setPen(pen(edge));
  p.setBrush(fill);
  p.drawPolygon(poly);
}

void hArrow(QPainter &p, qreal cy, qreal xTail, qreal xTip, qreal shaft, qreal head, qreal headLen,
            const QColor &fill, const QColor &edge) {
  // The same shape as vArrow, laid along x.
  const qreal s = (xTip > xTail) ? 1 : -1;
  const qreal xBase = xTip - s * headLen;
  QPolygonF poly;
  poly << QPointF(xTail, cy - shaft / 2) << QPointF(xTail, cy + shaft / 2) << QPointF(xBase, cy + shaft / 2)
       << QPointF(xBase, cy + head / 2) << QPointF(xTip, cy) << QPointF(xBase, cy - head / 2)
       << QPointF(xBase, cy - shaft / 2);
  p.setPen(pen(edge));
  p.setBrush(fill);
  p.drawPolygon(poly);
}

void cardboardBox(QPainter &p, qreal x, qreal y, qreal w, qreal h) {
  // Outlines are drawn again after the tape so the tape never covers them.
  p.setPen(pen(kBoxDark));
  p.setBrush(kBox);
  // The body is inset 1 px at each side and starts 3 px lower, so the 5 px lid overhangs it.
  p.drawRect(px(x + 1, y + 3, w - 2, h - 3));
  p.setBrush(kBoxTop);
  p.drawRect(px(x, y, w, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF3, 0xDD, 0xB6));
  const qreal tw = 4;
  // The 4 px tape strip is centred and ends half a pixel above the bottom, so it stays inside the
  // outline.
  p.drawRect(QRectF(x + w / 2 - tw / 2, y + 5, tw, h - 5.5));
  p.setPen(pen(kBoxDark));
  p.setBrush(Qt::NoBrush);
  p.drawRect(px(x + 1, y + 3, w - 2, h - 3));
  p.setBrush(kBoxTop);
  p.drawRect(px(x, y, w, 5));
  p.setPen(pen(kBoxDark));
  p.setBrush(kPaper);
  // A small white label near the lower left corner of the box.
  p.drawRect(px(x + 3, y + h - 7, 7, 4));
}

void disc(QPainter &p, QPointF c, qreal r, const QColor &fill, const QColor &edge) {
  // Shades from 118% brightness at the top to the plain fill at the bottom.
  QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
  g.setColorAt(0, fill.lighter(118));
  g.setColorAt(1, fill);
  p.setPen(pen(edge));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

void person(QPainter &p, qreal cx, qreal top, qreal scale, const QColor &fill, const QColor &edge) {
  // Sizes scale with scale, apart from a few half-pixel nudges. At scale 1 with top 2, the head
  // centre is at 7.7, the body starts at 13.9, and it ends at 29.
  const qreal hr = 5.2 * scale;
  QPointF head(cx, top + hr + 0.5);
  QPainterPath body;
  const qreal bw = 11 * scale, bTop = top + hr * 2 + 1.5 * scale, bBot = top + 27 * scale;
  body.moveTo(cx - bw, bBot);
  body.lineTo(cx - bw, bTop + 5 * scale);
  // The two cubics round the shoulders from the side walls into the neck point.
  body.cubicTo(cx - bw, bTop, cx - bw * 0.6, bTop, cx, bTop);
  body.cubicTo(cx + bw * 0.6, bTop, cx + bw, bTop, cx + bw, bTop + 5 * scale);
  body.lineTo(cx + bw, bBot);
  body.closeSubpath();
  p.setPen(pen(edge));
  p.setBrush(fill);
  p.drawPath(body);
  p.drawEllipse(head, hr, hr);
  // Collar hint keeps the silhouette readable as a person in a suit.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  QPolygonF collar;
  // A white triangle under the chin; its top is offset by a fixed 0.6 px that does not scale.
  collar << QPointF(cx - 2.6 * scale, bTop + 0.6) << QPointF(cx + 2.6 * scale, bTop + 0.6)
         << QPointF(cx, bTop + 4.5 * scale);
  p.drawPolygon(collar);
}

void door(QPainter &p, qreal x, qreal y, qreal w, qreal h, bool open) {
  p.setPen(pen(kInk));
  p.setBrush(QColor(0x5B, 0x6A, 0x7C));
  p.drawRect(px(x, y, w, h));
  // The open leaf is a trapezoid hinged on the left edge, narrowing to 62% of the width to suggest
  // a door swung towards the viewer.
  if (open) {
    QPolygonF leaf;
    leaf << QPointF(x + 0.5, y + 0.5) << QPointF(x + w * 0.62, y + 3) << QPointF(x + w * 0.62, y + h - 2.5)
         << QPointF(x + 0.5, y + h - 0.5);
    QLinearGradient g(x, 0, x + w, 0);
    g.setColorAt(0, QColor(0xC6, 0x8B, 0x4E));
    g.setColorAt(1, QColor(0xA8, 0x6E, 0x35));
    p.setBrush(g);
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(x + w * 0.5, y + h * 0.55), 1.1, 1.3);
  } else {
    // When closed, the leaf is inset 2 px inside the frame and the knob sits near the right edge.
    p.setBrush(QColor(0xB9, 0x7B, 0x40));
    p.drawRect(px(x + 2, y + 2, w - 4, h - 2));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(x + w - 4.5, y + h * 0.55), 1.1, 1.1);
  }
}

// ---------- toolbar icons (32 x 32) ----------

void iconUser(QPainter &p) {
  person(p, 16, 2, 1.0, kBlue, kInk);
}

void iconUsers(QPainter &p) {
  // The lighter figure is drawn first, to the right and higher, so the front figure overlaps it.
  person(p, 21, 2, 0.86, kBlueLight, kInk);
  person(p, 12, 6, 0.86, kBlue, kInk);
}

void iconCash(QPainter &p) {
  // Banknote behind a small stack of coins.
  p.save();
  // The note is rotated −12° around (15, 12); save and restore keep the rotation off the coins.
  p.translate(15, 12);
  p.rotate(-12);
  p.setPen(pen(kGreenDark));
  p.setBrush(QColor(0x8E, 0xD1, 0xA5));
  p.drawRect(QRectF(-13, -7, 25, 14));
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(kGreenDark, 0.8));
  p.drawRect(QRectF(-11, -5, 21, 10));
  p.setBrush(kGreen);
  p.setPen(pen(kGreenDark));
  p.drawEllipse(QPointF(-0.5, 0), 3.5, 3.5);
  p.restore();
  // Coins are drawn from the bottom up (centres at 27, 24, 21, 18), so each higher coin overlaps
  // the one below. Each coin is a darker side band and then a top ellipse.
  for (int i = 0; i < 4; ++i) {
    const qreal cy = 27 - i * 3;
    QPainterPath side;
    side.moveTo(29.5, cy);
    side.lineTo(14.5, cy);
    side.lineTo(14.5, cy + 2.5);
    side.arcTo(QRectF(14.5, cy - 0.5, 15, 6), 180, 180);
    side.closeSubpath();
    p.setPen(pen(kGoldDark));
    p.setBrush(kGold.darker(112));
    p.drawPath(side);
    p.setBrush(kGold);
    p.drawEllipse(QRectF(14.5, cy - 3, 15, 6));
  }
  p.setPen(pen(kGoldDark, 1.2));
  // A short stroke on the face of the top coin, whose ellipse is centred on y 18.
  p.drawLine(QPointF(20, 18), QPointF(24, 18));
}

void iconStockIn(QPainter &p) {
  cardboardBox(p, 3, 14, 26, 16);
  // The arrow points down into the box (tail 1, tip 19); iconStockOut reverses the ends.
  vArrow(p, 16, 1, 19, 6, 14, 7, kGreen, kGreenDark);
}

void iconSettings(QPainter &p) {
  // Record card with a gear: "basic information settings".
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRoundedRect(px(2, 4, 24, 20), 2, 2);
  p.setBrush(kBlue);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(3, 5, 22, 4));
  p.setBrush(kBlueLight);
  p.setPen(pen(kBlueDark));
  p.drawRect(px(5, 11, 6, 7));
  p.setPen(pen(kLine));
  p.drawLine(QPointF(13, 12.5), QPointF(22, 12.5));
  p.drawLine(QPointF(13, 15.5), QPointF(19, 15.5));
  p.drawLine(QPointF(5, 20.5), QPointF(14, 20.5));
  // Drawn last, so the gear overlaps the card's lower right corner.
  gear(p, QPointF(23, 23), 8.6, QColor(0x74, 0x83, 0x95), kInk);
}

void iconChart(QPainter &p) {
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRoundedRect(px(2, 3, 28, 26), 2, 2);
  p.setPen(pen(kGreyLight));
  // Grid rules at y 9, 13, 17 and 21, each on a half pixel.
  for (int y = 9; y <= 21; y += 4) p.drawLine(QPointF(5, y + 0.5), QPointF(27, y + 0.5));
  struct Bar {
    qreal x, h;
    QColor c, e;
  };
  const Bar bars[] = {{6, 8, kBlueLight, kBlueDark},
                      {12, 13, kBlue, kBlueDark},
                      {18, 10, kBlueLight, kBlueDark},
                      {24, 17, kGreen, kGreenDark}};
  for (const Bar &b : bars) {
    p.setPen(pen(b.e));
    p.setBrush(b.c);
    // Each bar reaches 25.5, the axis line drawn afterwards. For h 13 the rectangle spans 12.5 to
    // 25.5.
    p.drawRect(px(b.x - 0.5, 25 - b.h, 4, b.h + 1));
  }
  p.setPen(pen(kInk));
  p.drawLine(QPointF(4.5, 25.5), QPointF(27.5, 25.5));
}

void iconCatalogue(QPainter &p) {
  // Price tag with a barcode: the item catalogue.
  QPainterPath tag;
  tag.moveTo(1.5, 16);
  tag.lineTo(9, 5.5);
  tag.lineTo(29.5, 5.5);
  tag.lineTo(29.5, 26.5);
  tag.lineTo(9, 26.5);
  tag.closeSubpath();
  // With the odd-even fill, this circle becomes the tag's string hole.
  tag.addEllipse(QPointF(7.5, 16), 1.8, 1.8);
  tag.setFillRule(Qt::OddEvenFill);
  p.setPen(pen(kOrangeDark));
  p.setBrush(QColor(0xF6, 0xD3, 0x9C));
  p.drawPath(tag);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawRect(QRectF(11, 8, 17, 16));
  p.setPen(pen(kOrangeDark, 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(11, 8, 17, 16));
  const int widths[] = {2, 1, 1, 2, 1, 2, 1, 1, 2, 1};
  qreal x = 12.5;
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // Gaps are 2 px after bars 1, 4 and 7 and 1 px elsewhere. The x < 27 check ends the loop: with
  // these widths six bars are drawn, at 12.5, 15.5, 18.5, 20.5, 23.5 and 26.5.
  for (int i = 0; i < 10 && x < 27; ++i) {
    p.drawRect(QRectF(x, 10, widths[i], 10));
    x += widths[i] + ((i % 3 == 1) ? 2 : 1);
  }
  p.setBrush(kLine);
  p.drawRect(QRectF(13, 21, 13, 1.3));
}

void iconQuery(QPainter &p) {
  sheet(p, 2, 1, 20, 26, 5);
  magnifier(p, QPointF(17.5, 17.5), 6.3, 9.6);
}

void iconCalendar(QPainter &p) {
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRoundedRect(px(3, 5, 26, 24), 2, 2);
  p.setBrush(kRed);
  p.setPen(pen(kRedDark));
  QPainterPath head;
  head.addRoundedRect(px(3, 5, 26, 8), 2, 2);
  p.drawPath(head);
  p.setPen(pen(kInk, 2.0));
  // Two thick strokes stand for the binding rings over the red header.
  p.drawLine(QPointF(10, 3), QPointF(10, 8));
  p.drawLine(QPointF(22, 3), QPointF(22, 8));
  p.setPen(Qt::NoPen);
  // A 3 × 4 grid of day cells; the cell in row 1, column 2 is blue and marks today.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const bool today = (r == 1 && c == 2);
      p.setBrush(today ? kBlue : kGreyLight);
      p.drawRect(QRectF(6 + c * 5.5, 15 + r * 4.5, 4, 3));
    }
}

void iconStockOut(QPainter &p) {
  cardboardBox(p, 3, 14, 26, 16);
  vArrow(p, 16, 19, 1, 6, 14, 7, kOrange, kOrangeDark);
}

void iconPrinter(QPainter &p) {
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRect(px(8, 2, 16, 12));
  p.setPen(pen(kLine));
  p.drawLine(QPointF(11, 6.5), QPointF(21, 6.5));
  p.drawLine(QPointF(11, 9.5), QPointF(18, 9.5));
  QLinearGradient g(0, 11, 0, 25);
  g.setColorAt(0, QColor(0x9A, 0xA7, 0xB6));
  g.setColorAt(1, QColor(0x6D, 0x7A, 0x89));
  p.setPen(pen(kInk));
  p.setBrush(g);
  p.drawRoundedRect(px(2, 11, 28, 13), 2.5, 2.5);
  p.setBrush(kInk);
  p.drawRect(px(7, 19, 18, 3));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(25.5, 15.5), 1.3, 1.3);
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRect(px(8, 20, 16, 10));
  p.setPen(pen(kLine));
  p.drawLine(QPointF(11, 24.5), QPointF(21, 24.5));
  p.drawLine(QPointF(11, 26.5), QPointF(17, 26.5));
}

void iconSave(QPainter &p) {
  QPainterPath body;
  // The body has a 4 px diagonal cut at the top right and 2 px rounded corners elsewhere, made
  // with quadTo.
  QRectF r = px(3, 3, 26, 26);
  body.moveTo(r.left() + 2, r.top());
  body.lineTo(r.right() - 4, r.top());
  body.lineTo(r.right(), r.top() + 4);
  body.lineTo(r.right(), r.bottom() - 2);
  body.quadTo(r.right(), r.bottom(), r.right() - 2, r.bottom());
  body.lineTo(r.left() + 2, r.bottom());
  body.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 2);
  body.lineTo(r.left(), r.top() + 2);
  body.quadTo(r.left(), r.top(), r.left() + 2, r.top());
  p.setPen(pen(kInk));
  p.setBrush(kBlue);
  p.drawPath(body);
  p.setBrush(QColor(0xD5, 0xDD, 0xE6));
  // The metal shutter at the top, with its dark slot drawn over it.
  p.drawRect(px(9, 3, 14, 9));
  p.setBrush(kInk);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(18, 5, 3, 5));
  p.setPen(pen(kInk));
  p.setBrush(kPaper);
  p.drawRect(px(7, 16, 18, 13));
  p.setPen(pen(kLine));
  p.drawLine(QPointF(10, 20.5), QPointF(22, 20.5));
  p.drawLine(QPointF(10, 23.5), QPointF(22, 23.5));
}

void iconDelete(QPainter &p) {
  // Waste bin with a red lid: delete.
  p.setPen(pen(kInk));
  QLinearGradient g(6, 0, 26, 0);
  g.setColorAt(0, QColor(0xB4, 0xC0, 0xCC));
  g.setColorAt(1, QColor(0x8C, 0x99, 0xA8));
  p.setBrush(g);
  QPolygonF can;
  can << QPointF(6.5, 9.5) << QPointF(25.5, 9.5) << QPointF(23.5, 29.5) << QPointF(8.5, 29.5);
  p.drawPolygon(can);
  p.setPen(pen(QColor(0x5D, 0x6B, 0x7A), 1.4));
  p.drawLine(QPointF(12, 13), QPointF(12.6, 26));
  p.drawLine(QPointF(16, 13), QPointF(16, 26));
  p.drawLine(QPointF(20, 13), QPointF(19.4, 26));
  p.setPen(pen(kRedDark));
  p.setBrush(kRed);
  // The lid is drawn, then the handle's outline, then the lid again, so the handle's lower part is
  // hidden behind the lid.
  p.drawRoundedRect(px(4, 6, 24, 4), 1, 1);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(px(12, 2, 8, 5), 1.5, 1.5);
  p.setBrush(kRed);
  p.drawRoundedRect(px(4, 6, 24, 4), 1, 1);
}

void iconAdd(QPainter &p) {
  disc(p, QPointF(16, 16), 13.5, kGreen, kGreenDark);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  // Two 4 px rounded bars centred on (16, 16) form the plus.
  p.drawRoundedRect(QRectF(14, 8, 4, 16), 1, 1);
  p.drawRoundedRect(QRectF(8, 14, 16, 4), 1, 1);
}

void iconEdit(QPainter &p) {
  sheet(p, 3, 1, 20, 27, 5);
  p.save();
  p.translate(20.5, 18.5);
  // Pencil tip points to the lower left, as if writing on the sheet.
  p.rotate(135);
  // The pencil is laid out along x in local coordinates: body, then ferrule and eraser at +x, and
  // the wooden cone with its lead at −x. The rotation above turns it onto the sheet.
  const qreal L = 20, W = 5.6;
  p.setPen(pen(kInk));
  p.setBrush(kGold);
  p.drawRect(QRectF(-L / 2 + 5, -W / 2, L - 9, W));
  p.setBrush(QColor(0xB6, 0xBF, 0xC9));
  p.drawRect(QRectF(L / 2 - 4, -W / 2, 2, W));
  p.setBrush(QColor(0xE8, 0x8F, 0x9A));
  p.drawRoundedRect(QRectF(L / 2 - 2, -W / 2, 3, W), 1, 1);
  QPolygonF tip;
  tip << QPointF(-L / 2 + 5, -W / 2) << QPointF(-L / 2 + 5, W / 2) << QPointF(-L / 2, 0);
  p.setBrush(QColor(0xF3, 0xDC, 0xB5));
  p.drawPolygon(tip);
  QPolygonF lead;
  lead << QPointF(-L / 2 + 1.7, -W * 0.17) << QPointF(-L / 2 + 1.7, W * 0.17) << QPointF(-L / 2, 0);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(lead);
  p.restore();
}

void glyphDisc(QPainter &p, const QColor &fill, const QColor &edge, const QString &glyph) {
  disc(p, QPointF(16, 16), 13.5, fill, edge);
  QFont f("DejaVu Sans");
  f.setBold(true);
  // Bold, 20 px; the text box is shifted half a pixel down to centre the glyph on the disc.
  f.setPixelSize(20);
  p.setFont(f);
  p.setPen(kPaper);
  p.drawText(QRectF(0, 0.5, 32, 32), Qt::AlignCenter, glyph);
}

void iconHelp(QPainter &p) {
  glyphDisc(p, kBlue, kBlueDark, QStringLiteral("?"));
}

void iconInfo(QPainter &p) {
  disc(p, QPointF(16, 16), 13.5, QColor(0x3E, 0x9C, 0xB8), QColor(0x24, 0x6E, 0x86));
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  // The dot, the stem, a foot bar and a short top-left serif make the "i".
  p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
  p.drawRoundedRect(QRectF(14, 13, 4, 11), 1, 1);
  p.drawRect(QRectF(12, 22, 8, 2.2));
  p.drawRect(QRectF(12, 13, 4, 2));
}

void iconFolder(QPainter &p) {
  const QColor fEdge(0xB0, 0x82, 0x18);
  p.setPen(pen(fEdge));
  p.setBrush(QColor(0xE9, 0xB3, 0x3A));
  QPainterPath back;
  // The back shape includes the tab, which rises between x 2.5 and 13.5.
  back.moveTo(2.5, 27.5);
  back.lineTo(2.5, 6.5);
  back.lineTo(11, 6.5);
  back.lineTo(13.5, 9.5);
  back.lineTo(27.5, 9.5);
  back.lineTo(27.5, 27.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setPen(pen(kInk, 0.8));
  p.setBrush(kPaper);
  // A sheet of paper peeks out between the back and the front.
  p.drawRect(QRectF(5.5, 11.5, 20, 10));
  QLinearGradient g(0, 14, 0, 28);
  g.setColorAt(0, QColor(0xFA, 0xD6, 0x6E));
  g.setColorAt(1, QColor(0xF0, 0xBF, 0x45));
  p.setPen(pen(fEdge));
  p.setBrush(g);
  QPolygonF front;
  // The front is a slanted quadrilateral, wider at the top, drawn last over the paper.
  front << QPointF(5.5, 14.5) << QPointF(30.5, 14.5) << QPointF(27.5, 27.5) << QPointF(2.5, 27.5);
  p.drawPolygon(front);
}

void iconDatabase(QPainter &p) {
  const qreal left = 5.5, right = 26.5, cx = 16, rx = 10.5, ry = 3.6;
  // Segments are drawn from the bottom up, so each higher segment's lower arc covers the top of
  // the one below.
  const qreal tops[] = {20, 13, 6};
  for (qreal top : tops) {
    QPainterPath seg;
    seg.moveTo(left, top);
    seg.lineTo(left, top + 6);
    seg.arcTo(QRectF(cx - rx, top + 6 - ry, rx * 2, ry * 2), 180, 180);
    seg.lineTo(right, top);
    seg.arcTo(QRectF(cx - rx, top - ry, rx * 2, ry * 2), 0, -180);
    seg.closeSubpath();
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0, kBlue);
    g.setColorAt(0.45, QColor(0x6A, 0xA2, 0xE6));
    g.setColorAt(1, kBlueDark);
    p.setPen(pen(kInk));
    p.setBrush(g);
    p.drawPath(seg);
  }
  p.setBrush(kBlueLight);
  // A lighter ellipse gives the top segment its flat lid.
  p.drawEllipse(QRectF(cx - rx, 6 - ry, rx * 2, ry * 2));
}

void key(QPainter &p, qreal scale) {
  // Key drawn along +x from the bow at the origin.
  const QColor fill = kGold, edge = kGoldDark;
  QPainterPath k;
  k.addEllipse(QPointF(0, 0), 6.5 * scale, 6.5 * scale);
  QPainterPath blade;
  blade.moveTo(5 * scale, -2 * scale);
  blade.lineTo(19 * scale, -2 * scale);
  blade.lineTo(21 * scale, 0);
  blade.lineTo(19 * scale, 2 * scale);
  blade.lineTo(17.5 * scale, 2 * scale);
  blade.lineTo(17.5 * scale, 5.5 * scale);
  blade.lineTo(14.5 * scale, 5.5 * scale);
  blade.lineTo(14.5 * scale, 2 * scale);
  blade.lineTo(12.5 * scale, 2 * scale);
  blade.lineTo(12.5 * scale, 4.5 * scale);
  blade.lineTo(10 * scale, 4.5 * scale);
  blade.lineTo(10 * scale, 2 * scale);
  blade.lineTo(5 * scale, 2 * scale);
  blade.closeSubpath();
  // The bow circle and the notched blade are merged into one path, and the hole is then cut out,
  // so a single outline runs around the whole key.
  k = k.united(blade);
  QPainterPath hole;
  hole.addEllipse(QPointF(-2 * scale, 0), 2.1 * scale, 2.1 * scale);
  k = k.subtracted(hole);
  QLinearGradient g(0, -6 * scale, 0, 6 * scale);
  g.setColorAt(0, fill.lighter(115));
  g.setColorAt(1, fill.darker(105));
  p.setPen(pen(edge));
  p.setBrush(g);
  p.drawPath(k);
}

void iconKey(QPainter &p) {
  p.save();
  p.translate(9, 10);
  // Rotated 40° around (9, 10), so the blade runs diagonally across the 32 px icon.
  p.rotate(40);
  key(p, 1.05);
  p.restore();
}

void iconReport(QPainter &p) {
  // Three rule lines from y 6.5 leave the lower half free for the pie and table.
  sheet(p, 4, 1, 24, 30, 3, 6.5);
  // Small pie chart plus a short table block.
  QRectF pie(8, 16, 11, 11);
  p.setPen(pen(kInk, 0.8));
  p.setBrush(kBlue);
  // Slices run 90°→290° blue (200°), 290°→400° green (110°) and 40°→90° orange (50°), together one
  // full turn.
  p.drawPie(pie, 90 * 16, 200 * 16);
  p.setBrush(kGreen);
  p.drawPie(pie, 290 * 16, 110 * 16);
  p.setBrush(kOrange);
  p.drawPie(pie, 40 * 16, 50 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kLine);
  p.drawRect(QRectF(21, 17, 4, 1.5));
  p.drawRect(QRectF(21, 20.5, 4, 1.5));
  p.drawRect(QRectF(21, 24, 4, 1.5));
}

void iconExit(QPainter &p) {
  door(p, 3, 2, 17, 28, true);
  // A red arrow from x 14 to x 30 points out of the open door.
  hArrow(p, 16, 14, 30, 5, 12, 6.5, kRed, kRedDark);
}

void iconRefresh(QPainter &p) {
  // Two arcs with heads chasing each other.
  const QPointF c(16, 16);
  const qreal r = 10;
  auto arcWithHead = [&](qreal startDeg, const QColor &col, const QColor &edge) {
    const qreal span = 130;
    QPainterPath band;
    // Each band is 5.4 px wide, between radii 7.3 and 12.7.
    const qreal ro = r + 2.7, ri = r - 2.7;
    band.arcMoveTo(QRectF(c.x() - ro, c.y() - ro, ro * 2, ro * 2), startDeg);
    band.arcTo(QRectF(c.x() - ro, c.y() - ro, ro * 2, ro * 2), startDeg, span);
    QPointF inEnd;
    {
      const qreal a = qDegreesToRadians(startDeg + span);
      // The sine is negated because Qt's arc angles run counterclockwise while y points down; the
      // same rule gives the radial and tangent vectors below.
      inEnd = QPointF(c.x() + ri * qCos(a), c.y() - ri * qSin(a));
    }
    // Arrow head at the end of the arc, tangent to the circle.
    const qreal a = qDegreesToRadians(startDeg + span);
    const QPointF radial(qCos(a), -qSin(a));
    const QPointF tangent(-qSin(a), -qCos(a));
    const QPointF mid = c + radial * r;
    // The head's outer corner, tip and inner corner: 6.2 px each side of the centre line, with the
    // tip 7 px ahead along the direction of travel.
    band.lineTo(mid + radial * 6.2);
    band.lineTo(mid + tangent * 7.0);
    band.lineTo(mid - radial * 6.2);
    band.lineTo(inEnd);
    // The inner arc sweeps back by −span to the start angle, closing the band.
    band.arcTo(QRectF(c.x() - ri, c.y() - ri, ri * 2, ri * 2), startDeg + span, -span);
    band.closeSubpath();
    p.setPen(pen(edge));
    p.setBrush(col);
    p.drawPath(band);
  };
  // Two 130° bands 180° apart chase each other around the circle.
  arcWithHead(20, kGreen, kGreenDark);
  arcWithHead(200, kGreen, kGreenDark);
}

// ---------- program icon ----------

void programIcon(QPainter &p, int size) {
  // Everything is drawn on a 256-unit canvas and scaled. At 48 px and below, the shine, outlines,
  // rule lines and box label are dropped, and the badge and check grow.
  const bool small = size <= 48;
  p.scale(size / 256.0, size / 256.0);
  QRectF tile(8, 8, 240, 240);
  QLinearGradient bg(0, 8, 0, 248);
  bg.setColorAt(0, QColor(0x3C, 0x7C, 0xC4));
  bg.setColorAt(1, QColor(0x1F, 0x4C, 0x80));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRoundedRect(tile, 46, 46);
  if (!small) {
    p.setBrush(QColor(255, 255, 255, 22));
    QPainterPath shine;
    shine.addRoundedRect(tile, 46, 46);
    QPainterPath cut;
    // The shine is the tile clipped by a large ellipse that covers only its upper part.
    cut.addEllipse(QRectF(-80, -260, 420, 380));
    p.drawPath(shine.intersected(cut));
  }

  // Ledger sheet behind the box, top right.
  p.save();
  p.translate(150, 92);
  p.rotate(8);
  // At small sizes outlines would blur into the fill, so no pen is used.
  p.setPen(small ? QPen(Qt::NoPen) : pen(QColor(0x1B, 0x3A, 0x5E), 4));
  p.setBrush(QColor(0xF7, 0xFA, 0xFD));
  p.drawRoundedRect(QRectF(-52, -66, 104, 128), 8, 8);
  p.setBrush(kGreen);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(-52, -66, 104, 24), 8, 8);
  // This rectangle squares off the lower corners of the green header's rounded rectangle.
  p.drawRect(QRectF(-52, -52, 104, 10));
  if (!small) {
    p.setPen(pen(kLine, 6));
    for (int i = 0; i < 4; ++i) {
      const qreal y = -26 + i * 18;
      // Odd rows end at x 10 and even rows at 22, so the left column reads as text of varying
      // length.
      p.drawLine(QPointF(-38, y), QPointF(i % 2 ? 10 : 22, y));
      p.drawLine(QPointF(26, y), QPointF(38, y));
    }
  }
  p.restore();

  // Isometric box in front, lower left.
  const QPointF A(96, 106);  // back corner of the lid
  // Half-width 60 and slope 30 give the 2:1 isometric look: B is (156, 136), C is (96, 166), D is
  // (36, 136), and the sides drop 66.
  const qreal hw = 60, slope = 30, h = 66;
  const QPointF B = A + QPointF(hw, slope);     // right corner
  const QPointF C = A + QPointF(0, slope * 2);  // front corner
  const QPointF D = A + QPointF(-hw, slope);    // left corner
  const QPointF down(0, h);
  const QColor edge(0x6E, 0x46, 0x18);
  const qreal ew = small ? 0 : 4;
  QPen ep = ew > 0 ? pen(edge, ew) : QPen(Qt::NoPen);
  p.setPen(ep);
  QPolygonF left;
  left << D << C << C + down << D + down;
  p.setBrush(QColor(0xD3, 0x9D, 0x58));
  p.drawPolygon(left);
  QPolygonF right;
  right << C << B << B + down << C + down;
  p.setBrush(QColor(0xB5, 0x80, 0x3E));
  p.drawPolygon(right);
  QPolygonF lid;
  lid << A << B << C << D;
  p.setBrush(QColor(0xEC, 0xC4, 0x8A));
  p.drawPolygon(lid);
  // Tape across the lid and down the front edge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF6, 0xE3, 0xC0));
  // Tape runs from the middle of edge AD, (66, 121), to the middle of BC, (126, 151); tapeOff
  // gives it width.
  const QPointF mAD = (A + D) / 2, mBC = (B + C) / 2;
  const QPointF tapeOff(7, -3.5);
  QPolygonF tape;
  tape << mAD - tapeOff * 0.9 << mAD + tapeOff * 0.9 << mBC + tapeOff * 0.9 << mBC - tapeOff * 0.9;
  p.drawPolygon(tape);
  QPolygonF tapeDown;
  // A 24-unit strip continues the tape down the front edge from BC's midpoint.
  tapeDown << mBC - tapeOff * 0.9 << mBC + tapeOff * 0.9 << mBC + tapeOff * 0.9 + QPointF(0, 24)
           << mBC - tapeOff * 0.9 + QPointF(0, 24);
  p.setBrush(QColor(0xDC, 0xBF, 0x8E));
  p.drawPolygon(tapeDown);
  // The outlines are drawn again with no fill so the tape does not hide them.
  p.setPen(ep);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(lid);
  p.drawPolygon(left);
  p.drawPolygon(right);
  if (!small) {
    QTransform sk;
    sk.translate(D.x(), D.y());
    // Shearing y by x·0.5 matches the left face's slope from D to C (60 across, 30 down), so the
    // label lies flat on that face.
    sk.shear(0, slope / hw);
    p.save();
    p.setTransform(sk, true);
    p.setPen(pen(edge, 3));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(QRectF(10, 30, 28, 20));
    p.setPen(pen(kInk, 2.5));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(15 + i * 4.5, 35), QPointF(15 + i * 4.5, 45));
    p.restore();
  }
  // Check badge: the stock book balances.
  const QPointF bc(188, 190);
  // At small sizes the badge grows from 40 to 44 units and the check from 12 to 16 units so it
  // stays legible.
  const qreal br = small ? 44 : 40;
  p.setPen(small ? QPen(Qt::NoPen) : pen(QColor(255, 255, 255), 6));
  QLinearGradient gg(0, bc.y() - br, 0, bc.y() + br);
  gg.setColorAt(0, QColor(0x4C, 0xBE, 0x7C));
  gg.setColorAt(1, kGreenDark);
  p.setBrush(gg);
  p.drawEllipse(bc, br, br);
  QPen ck(QColor(255, 255, 255), small ? 16 : 12);
  ck.setCapStyle(Qt::RoundCap);
  ck.setJoinStyle(Qt::RoundJoin);
  p.setPen(ck);
  p.setBrush(Qt::NoBrush);
  QPolygonF check;
  check << bc + QPointF(-19, 2) << bc + QPointF(-5, 16) << bc + QPointF(20, -14);
  p.drawPolyline(check);
}

// ---------- login pictures ----------

QImage loginKey() {
  QImage img = blank(40, 32);
  QPainter p(&img);
  begin(p);
  p.translate(9, 16);
  // The key's bow sits at (9, 16), so its blade fills the rest of the 40 px width.
  key(p, 1.3);
  return img;
}

QImage btnLogin() {
  QImage img = blank(16, 16);
  QPainter p(&img);
  begin(p);
  p.setPen(pen(kInk));
  p.setBrush(QColor(0x5B, 0x6A, 0x7C));
  p.drawRect(px(7, 1, 8, 14));
  p.setBrush(QColor(0xB9, 0x7B, 0x40));
  p.drawRect(px(8, 2, 6, 13));
  // The green arrow comes from the left edge into the door.
  hArrow(p, 8, 0.5, 11, 3.4, 8, 4, kGreen, kGreenDark);
  return img;
}

QImage btnClear() {
  QImage img = blank(16, 16);
  QPainter p(&img);
  begin(p);
  p.translate(8, 7.5);
  p.rotate(-40);
  p.setPen(pen(kInk));
  p.setBrush(QColor(0xF0, 0x8A, 0x98));
  p.drawRoundedRect(QRectF(-1, -3.6, 7.5, 7.2), 1.2, 1.2);
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(-7, -3.6, 6, 7.2), 1.2, 1.2);
  // The transform is reset so the base line is drawn in plain image coordinates.
  p.resetTransform();
  p.setPen(pen(kGrey, 1));
  p.drawLine(QPointF(1, 14.5), QPointF(8, 14.5));
  return img;
}

QImage btnExit() {
  QImage img = blank(16, 16);
  QPainter p(&img);
  begin(p);
  p.setPen(pen(kInk));
  p.setBrush(QColor(0x5B, 0x6A, 0x7C));
  p.drawRect(px(1, 1, 9, 14));
  p.setBrush(QColor(0xB9, 0x7B, 0x40));
  p.drawRect(px(2, 2, 7, 13));
  // A red disc with a white cross overlaps the door's lower right.
  disc(p, QPointF(11, 10.5), 4.8, kRed, kRedDark);
  QPen x(kPaper, 1.6);
  x.setCapStyle(Qt::RoundCap);
  p.setPen(x);
  p.drawLine(QPointF(9.3, 8.8), QPointF(12.7, 12.2));
  p.drawLine(QPointF(12.7, 8.8), QPointF(9.3, 12.2));
  return img;
}

// ---------- start picture ----------

QImage startPicture() {
  const int W = 1129, H = 753;
  // Opaque RGB32, because the gradient covers every pixel and the picture is saved as JPG.
  QImage img(W, H, QImage::Format_RGB32);
  QPainter p(&img);
  begin(p);

  QLinearGradient bg(0, 0, W, H);
  bg.setColorAt(0.0, QColor(0xE3, 0xEB, 0xF3));
  bg.setColorAt(0.55, QColor(0xD6, 0xE2, 0xEA));
  bg.setColorAt(1.0, QColor(0xC8, 0xDA, 0xD6));
  p.fillRect(img.rect(), bg);

  // Faint ledger grid: fine rows, stronger every fifth.
  for (int y = 12; y < H; y += 24) {
    // Rows every 24 px from y 12; rows 12, 132, 252… are major and get twice the alpha (26 against
    // 13).
    const bool major = ((y - 12) / 24) % 5 == 0;
    p.setPen(QPen(QColor(0x4A, 0x6A, 0x8A, major ? 26 : 13), 1));
    p.drawLine(QPointF(0, y + 0.5), QPointF(W, y + 0.5));
  }
  for (int x = 40; x < W; x += 120) {
    p.setPen(QPen(QColor(0x4A, 0x6A, 0x8A, 14), 1));
    p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, H));
  }
  // Ledger margin rule in a soft red, as on account paper.
  p.setPen(QPen(QColor(0xB0, 0x55, 0x55, 30), 2));
  p.drawLine(QPointF(88, 0), QPointF(88, H));

  // Large soft geometric shapes in the corners.
  p.setPen(Qt::NoPen);
  auto hexagon = [](QPointF c, qreal r) {
    QPolygonF poly;
    for (int i = 0; i < 6; ++i) {
      // The 30° offset puts a vertex straight above and below the centre.
      const qreal a = M_PI / 3 * i + M_PI / 6;
      poly << QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a));
    }
    return poly;
  };
  p.setBrush(QColor(0x3A, 0x6E, 0xA5, 22));
  p.drawPolygon(hexagon(QPointF(1040, 70), 190));
  p.setBrush(QColor(0x3A, 0x8A, 0x78, 20));
  p.drawPolygon(hexagon(QPointF(940, -30), 120));
  p.setBrush(QColor(0x3A, 0x6E, 0xA5, 16));
  p.drawPolygon(hexagon(QPointF(60, 690), 170));
  p.setPen(QPen(QColor(0x3A, 0x6E, 0xA5, 40), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(hexagon(QPointF(1070, 110), 120));
  p.drawPolygon(hexagon(QPointF(120, 40), 70));
  p.setPen(QPen(QColor(0x3A, 0x8A, 0x78, 36), 2));
  p.drawEllipse(QPointF(-20, 130), 150, 150);

  // Warehouse shelving silhouettes along the bottom, below the credit band.
  const QColor shelf(0x2E, 0x4F, 0x6E, 46);
  const QColor shelfBox(0x2E, 0x4F, 0x6E, 34);
  const QColor shelfBox2(0x2F, 0x6E, 0x5E, 34);
  // A fixed seed makes the racks come out the same on every run.
  QRandomGenerator rng(20240611);
  const qreal floorY = 753, shelfTop = 590;
  const qreal levels[] = {612, 668, 724};
  auto rack = [&](qreal x0, qreal x1, qreal scale) {
    // scale shortens the rack towards the floor. At 0.82 the top is 753 − 163 × 0.82 ≈ 619.3, and
    // the 612 board moves to about 637.4.
    const qreal top = floorY - (floorY - shelfTop) * scale;
    p.setPen(Qt::NoPen);
    p.setBrush(shelf);
    p.drawRect(QRectF(x0, top, 7, floorY - top));
    p.drawRect(QRectF(x1 - 7, top, 7, floorY - top));
    for (qreal ly : levels) {
      const qreal y = floorY - (floorY - ly) * scale;
      p.setBrush(shelf);
      p.drawRect(QRectF(x0, y, x1 - x0, 5));
      // Boxes stand on this board; random sizes keep the racks from looking tiled.
      const qreal above = y;
      qreal x = x0 + 12;
      while (true) {
        // Only the random part of the width scales, while the height scales fully. A box that
        // would come within 12 px of the right post ends the board.
        const qreal bw = 26 + rng.bounded(30) * scale;
        const qreal bh = (18 + rng.bounded(18)) * scale;
        if (x + bw > x1 - 12) break;
        // Too tall a box is skipped but still takes its space. At scale 1 the highest board is at
        // 612 and top + 4 is 594, so only boxes under 18 px would fit, and heights start at 18.
        if (above - bh > top + 4) {
          p.setBrush(rng.bounded(3) == 0 ? shelfBox2 : shelfBox);
          p.drawRect(QRectF(x, above - bh, bw, bh));
        }
        x += bw + 4 + rng.bounded(14);
      }
    }
  };
  rack(30, 300, 1.0);
  rack(330, 560, 0.82);
  rack(600, 830, 0.82);
  rack(860, 1110, 1.0);
  p.setBrush(QColor(0x2E, 0x4F, 0x6E, 30));
  // A 9 px floor strip along the bottom edge.
  p.drawRect(QRectF(0, 744, W, 9));

  // Soft light behind the title and credit bands so bold dark text stays legible.
  auto glow = [&](qreal cy, qreal rx, qreal ry, int alpha) {
    p.save();
    p.translate(W / 2.0, cy);
    // The unit circle is scaled to rx by ry, giving an elliptical glow around (W/2, cy).
    p.scale(rx, ry);
    QRadialGradient rg(QPointF(0, 0), 1.0);
    // Cosine falloff avoids a visible rim.
    for (int i = 0; i <= 10; ++i) {
      const qreal t = i / 10.0;
      // Alpha goes 0.5·(1 + cos πt): the full value at the centre, half at t 0.5, and zero at the
      // rim.
      rg.setColorAt(t, QColor(255, 255, 255, int(alpha * 0.5 * (1 + qCos(M_PI * t)))));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(rg);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    p.restore();
  };
  // A wide glow over the middle, then tighter ones at one third and two thirds of the height for
  // the title and credit bands.
  glow(H / 2.0, 640, 300, 70);
  glow(H / 3.0, 500, 110, 120);
  glow(H * 2.0 / 3.0, 440, 70, 100);
  return img;
}

// ---------- banner ----------

QImage banner() {
  const int W = 940, H = 72;
  // Opaque, because the gradient fills it all and it is saved as JPG.
  QImage img(W, H, QImage::Format_RGB32);
  QPainter p(&img);
  begin(p);
  QLinearGradient bg(0, 0, W, 0);
  bg.setColorAt(0.0, QColor(0x1F, 0x4A, 0x7C));
  bg.setColorAt(0.28, QColor(0x3A, 0x6F, 0xA6));
  bg.setColorAt(0.55, QColor(0x9F, 0xBB, 0xD6));
  bg.setColorAt(1.0, QColor(0xDC, 0xE6, 0xEF));
  p.fillRect(img.rect(), bg);
  // Gentle top highlight so the band does not look flat.
  QLinearGradient sh(0, 0, 0, H);
  sh.setColorAt(0, QColor(255, 255, 255, 40));
  sh.setColorAt(0.5, QColor(255, 255, 255, 0));
  sh.setColorAt(1, QColor(0, 0, 0, 18));
  p.fillRect(img.rect(), sh);
  // Faint diagonal stripes on the right, kept very light so any crop looks tidy.
  p.setPen(QPen(QColor(255, 255, 255, 18), 10));
  // Stripes start at x 520 and run past the right edge, so the left half of the band stays plain.
  for (int x = 520; x < W + 80; x += 34) p.drawLine(QPointF(x, H + 4), QPointF(x + 60, -4));

  // Emblem: small isometric box in a white rounded square, centred in the top 56 rows.
  const QPointF ec(30, 28);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawRoundedRect(QRectF(ec.x() - 19, ec.y() - 19, 38, 38), 8, 8);
  // Half-width 12, slope 6 and depth 14 keep the program icon's 2:1 box proportions at banner
  // scale.
  const QPointF A = ec + QPointF(0, -12), B = ec + QPointF(12, -6), C = ec + QPointF(0, 0),
                D = ec + QPointF(-12, -6), dn(0, 14);
  p.setPen(pen(QColor(0x6E, 0x46, 0x18), 1.2));
  QPolygonF lf, rt, lid;
  lf << D << C << C + dn << D + dn;
  rt << C << B << B + dn << C + dn;
  lid << A << B << C << D;
  p.setBrush(QColor(0xD3, 0x9D, 0x58));
  p.drawPolygon(lf);
  p.setBrush(QColor(0xB5, 0x80, 0x3E));
  p.drawPolygon(rt);
  p.setBrush(QColor(0xEC, 0xC4, 0x8A));
  p.drawPolygon(lid);
  p.setPen(pen(QColor(0xF6, 0xE3, 0xC0), 2.2));
  // One stroke across the lid stands in for the tape.
  p.drawLine((A + D) / 2 + QPointF(0.8, 0.4), (B + C) / 2 + QPointF(-0.8, -0.4));

  QFont f("Noto Sans CJK SC");
  f.setPixelSize(25);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(f);
  const QString title = QStringLiteral("物品库存管理");
  const QRectF tr(62, 6, 400, 44);
  // A 1 px offset shadow at alpha 70 is drawn first, then the white title over it.
  p.setPen(QColor(0, 0, 0, 70));
  p.drawText(tr.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, title);
  p.setPen(QColor(0xFF, 0xFF, 0xFF));
  p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, title);
  return img;
}

// ---------- output ----------

bool save(const QImage &img, const QString &path, const char *fmt, int quality = -1) {
  // Creates the file's folder if needed, so nested paths such as toolbar/ and icons/ can be
  // written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage out = img;
  // Premultiplied pixels are converted to plain ARGB32 for PNG; JPGs are saved as they are, with
  // the given quality (−1 leaves it to Qt).
  if (qstrcmp(fmt, "PNG") == 0) out = img.convertToFormat(QImage::Format_ARGB32);
  if (!out.save(path, fmt, quality)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  // Each written file is reported on stdout with its size; failures go to stderr and return false.
  std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
  return true;
}

QImage paintIcon(int w, int h, const std::function<void(QPainter &)> &fn) {
  QImage img = blank(w, h);
  QPainter p(&img);
  begin(p);
  fn(p);
  // Painting is ended before the image is returned.
  p.end();
  return img;
}

}  // namespace

int main(int argc, char **argv) {
  // Offscreen so the generator runs on headless build machines.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Output goes to the first argument or, without one, to "assets".
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
  bool ok = true;

  // Order matters: the program addresses these by index.
  const std::vector<std::function<void(QPainter &)>> toolbar = {
      iconUser,       // 00
      iconUsers,      // 01
      iconCash,       // 02
      iconStockIn,    // 03
      iconSettings,   // 04
      iconChart,      // 05
      iconCatalogue,  // 06
      iconQuery,      // 07
      iconCalendar,   // 08
      iconStockOut,   // 09
      iconPrinter,    // 10
      iconSave,       // 11
      iconDelete,     // 12
      iconAdd,        // 13
      iconEdit,       // 14
      iconHelp,       // 15
      iconInfo,       // 16
      iconFolder,     // 17
      iconDatabase,   // 18
      iconKey,        // 19
      iconReport,     // 20
      iconExit,       // 21
      iconRefresh,    // 22
  };
  QStringList qrcFiles;
  for (size_t i = 0; i < toolbar.size(); ++i) {
    const QString name = QStringLiteral("toolbar/%1.png").arg(int(i), 2, 10, QLatin1Char('0'));
    // Files are named toolbar/00.png to toolbar/22.png by position. ok &= keeps going after a
    // failure but makes the exit status 1.
    ok &= save(paintIcon(32, 32, toolbar[i]), out + "/" + name, "PNG");
    qrcFiles << name;
  }

  ok &= save(startPicture(), out + "/start.jpg", "JPG", 92);
  ok &= save(paintIcon(256, 256, [](QPainter &p) { programIcon(p, 256); }), out + "/icon.png", "PNG");
  ok &= save(paintIcon(32, 32, [](QPainter &p) { programIcon(p, 32); }), out + "/icon32.png", "PNG");
  // The desktop's icon theme, each size painted at its own size.
  QDir(out).mkpath(QStringLiteral("icons"));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    ok &= save(paintIcon(size, size, [size](QPainter &p) { programIcon(p, size); }),
               out + QStringLiteral("/icons/%1x%1.png").arg(size), "PNG");
  ok &= save(banner(), out + "/gybt.jpg", "JPG", 93);
  ok &= save(loginKey(), out + "/login_key.png", "PNG");
  ok &= save(btnLogin(), out + "/btn_login.png", "PNG");
  ok &= save(btnClear(), out + "/btn_clear.png", "PNG");
  ok &= save(btnExit(), out + "/btn_exit.png", "PNG");
  // Paths are relative to the output folder, matching where the files were saved.
  qrcFiles << "start.jpg"
           << "icon.png"
           << "icon32.png"
           << "login_key.png"
           << "btn_login.png"
           << "btn_clear.png"
           << "btn_exit.png";

  QFile qrc(out + "/assets.qrc");
  // If the resource list cannot be opened, the tool exits with 1 at once, even though the images
  // are already written.
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    std::fprintf(stderr, "cannot write assets.qrc\n");
    return 1;
  }
  QTextStream ts(&qrc);
  // The resource list uses the "/" prefix, so each file is found at its relative path under ":/".
  ts << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n";
  for (const QString &f : qrcFiles) ts << "        <file>" << f << "</file>\n";
  ts << "    </qresource>\n</RCC>\n";
  std::printf("%s/assets.qrc\n", qPrintable(out));
  return ok ? 0 : 1;
}
