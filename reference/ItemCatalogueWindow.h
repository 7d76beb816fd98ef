#pragma once
#include <QDialog>

// The item catalogue: lists, adds, changes and deletes items.
class ItemCatalogueWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ItemCatalogueWindow(QWidget* parent = nullptr);
};
