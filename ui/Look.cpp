#include "ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace ui {

void ApplyLook(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  app.setFont(font);
}

}  // namespace ui
