#pragma once
// Reading the texts the grids show back into values, without the store's
// text forms: numbers as "%.13g" or whole numbers, dates as 2015年2月1日
// directly followed by an optional 14时30分12秒 / 14时30分 / 14时.
#include <QByteArrayView>

namespace ui {

struct DateParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  bool hasTime = false;
};

// The whole text is one number; false for empty text or anything else.
bool ParseNumberText(QByteArrayView utf8, double& value);
// The whole text is a valid date in the grids' form.
bool ParseDateText(QByteArrayView utf8, DateParts& date);
// "yyyy-MM-dd", with " hh:mm:ss" when the date has a time; returns the length
// written into buffer (at least 20 bytes).
int IsoDateChars(const DateParts& date, char* buffer);

}  // namespace ui
