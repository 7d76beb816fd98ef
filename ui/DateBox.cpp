#include "ui/DateBox.h"

namespace ui {

DateBox::DateBox(QWidget* parent) : QDateTimeEdit(parent) {
  setCalendarPopup(true);
  // The designed boxes are about 112 px wide: the date is shown and picked, while
  // the value keeps the time of day it started with (set after the format, which
  // would otherwise drop it).
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setMinimumDate(QDate(1900, 1, 1));
  setDateTime(QDateTime::currentDateTime());
}

}  // namespace ui
