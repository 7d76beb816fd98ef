#pragma once
// A progress dialog with a cancel button for long exports and prints; it
// shows itself only when the work lasts more than half a second.
#include <QProgressDialog>

#include "ui/GridListing.h"

namespace ui {

class ProgressWindow {
 public:
  ProgressWindow(QWidget* parent, const QString& label);
  // Moves the bar; false once the user pressed cancel.
  Progress Callback();

 private:
  QProgressDialog dialog_;
};

}  // namespace ui
