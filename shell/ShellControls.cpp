/*
 * Implements the shell's small controls. The credit line and its clickable label hand the maker's
 * address, fixed at build time, to the desktop's opener. The start picture paints its own pixmap
 * to cover the whole box. The drop-down button catches presses on its arrow and emits their screen
 * position, leaving every other press to the tool button's usual handling.
 */
#include "shell/ShellControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "ui/Program.h"

QString MakerAddress() {
  return QStringLiteral(TESSARYN_MAKER_URL);
}

QString CreditText() {
  return QStringLiteral("技术支持：Tessaryn 开发组  ") + MakerAddress();
}

CreditLabel::CreditLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setToolTip(MakerAddress());
}

void CreditLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ui::ShellOpen(MakerAddress());
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

StartPicture::StartPicture(QWidget* parent) : QLabel(parent) {}

void StartPicture::paintEvent(QPaintEvent*) {
  const QPixmap picture = pixmap();
  if (picture.isNull() || width() <= 0 || height() <= 0) return;
  // The picture is scaled until both sides cover the box, so one side may overflow: a 400×200
  // picture in a 300×300 box becomes 600×300, which puts its left edge at -150 and cuts 150 from
  // each side.
  const QSize covered = picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRect target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                     covered.height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, picture);
}

DropDownButton::DropDownButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::MenuButtonPopup);
}

QRect DropDownButton::ArrowRect() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void DropDownButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup &&
      ArrowRect().contains(event->position().toPoint())) {
    emit ArrowPressed(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QToolButton::mousePressEvent(event);
}
