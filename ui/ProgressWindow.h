#pragma once
// A progress dialog for long work, with a cancel button unless the work
// cannot stop half-way; it shows itself only when the work lasts more than
// half a second.
#include <QElapsedTimer>
#include <QProgressDialog>

#include "ui/GridListing.h"

namespace ui {

class ProgressWindow {
 public:
  enum class Cancel { Allowed, None };
  ProgressWindow(QWidget* parent, const QString& label, Cancel cancel = Cancel::Allowed);
  // Moves the bar; false once the user pressed cancel.
  Progress Callback();

 private:
  QProgressDialog dialog_;
  QElapsedTimer started_;
  QElapsedTimer answered_;  // when the events were last let through on an unchanged step
};

}  // namespace ui
