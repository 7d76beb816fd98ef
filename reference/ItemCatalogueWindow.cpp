#include "reference/ItemCatalogueWindow.h"

// Being built: the catalogue's controls and handlers come with the reference-data work.
ItemCatalogueWindow::ItemCatalogueWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("物品编码信息管理"));
  setFixedSize(767, 540);
}
