#include "ui/DateBox.h"

namespace ui {

DateBox::DateBox(QWidget* parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  setMinimumDate(QDate(1900, 1, 1));
}

}  // namespace ui
