#pragma once
#include "movements/ReturnWindow.h"

// 物品退货: goods sent back to the supplier against one of its purchases, at
// their purchase price.
class ReturnToSupplierWindow : public ReturnWindow {
  Q_OBJECT
 public:
  explicit ReturnToSupplierWindow(Session& session, QWidget* parent = nullptr);
};
