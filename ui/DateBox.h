#pragma once
#include <QDateTimeEdit>

namespace ui {

// A date box holding a date and a time of day, starting at the current
// date and time; the calendar drops down for the date.
class DateBox : public QDateTimeEdit {
  Q_OBJECT
 public:
  explicit DateBox(QWidget* parent = nullptr);
};

}  // namespace ui
