#include "ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QStyleFactory>

// The artwork lives in a static library, whose resource table is only
// linked in when something names it; the naming cannot stand in a namespace.
static void InitAssets() {
  Q_INIT_RESOURCE(assets);
}

namespace ui {

void ApplyLook(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  app.setFont(font);
}

void FrameTitles(QWidget* window) {
  for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
    if (box->title().isEmpty()) continue;
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #b9b9b9; border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px;"
        " padding: 0 2px; background-color: palette(window); }"));
  }
}

void EnsureArtwork() {
  InitAssets();
}

}  // namespace ui
