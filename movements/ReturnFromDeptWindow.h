#pragma once
#include "movements/ReturnWindow.h"

// 物品退库: goods a department brings back against one of its issues, at
// the unit value they left at.
class ReturnFromDeptWindow : public ReturnWindow {
  Q_OBJECT
 public:
  explicit ReturnFromDeptWindow(Session& session, QWidget* parent = nullptr);
};
