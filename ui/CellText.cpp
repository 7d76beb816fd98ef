/*
 * Turns the texts the grids show back into values. A number must fill the whole text and is read
 * by std::from_chars. A date is parsed into DateParts as year, month and day, each followed by its
 * three-byte UTF-8 mark, then an optional hour, minute and second. The date must be a real
 * calendar date and the time must be in clock range. IsoDateChars then writes those parts as
 * digits and separators.
 */
#include "ui/CellText.h"

#include <QDate>
#include <charconv>
#include <cstring>

namespace ui {

bool ParseNumberText(QByteArrayView utf8, double& value) {
  if (utf8.isEmpty()) return false;
  const char* first = utf8.data();
  const char* last = first + utf8.size();
  // A leading plus is stepped over by hand; the rest, up to the last byte, must be what from_chars
  // reads.
  if (*first == '+') ++first;  // from_chars takes no plus sign
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

namespace {

// Digits then one of the date marks, each mark three UTF-8 bytes.
bool Field(const char*& at, const char* end, const char* mark, int& value) {
  const char* start = at;
  value = 0;
  while (at < end && *at >= '0' && *at <= '9' && at - start < 4) value = value * 10 + (*at++ - '0');
  if (at == start || end - at < 3 || memcmp(at, mark, 3) != 0) return false;
  at += 3;
  return true;
}

}  // namespace

bool ParseDateText(QByteArrayView utf8, DateParts& date) {
  const char* at = utf8.data();
  const char* end = at + utf8.size();
  date = {};
  if (!Field(at, end, "年", date.year) || !Field(at, end, "月", date.month) ||
      !Field(at, end, "日", date.day))
    return false;
  if (!QDate::isValid(date.year, date.month, date.day)) return false;
  // With nothing after 日 the date has no time. Anything after it must start with an hour, so
  // "2015年2月1日x" is refused.
  if (at == end) return true;
  if (*at == ' ') ++at;  // the grids write none; a typed one is harmless
  if (!Field(at, end, "时", date.hour)) return false;
  date.hasTime = true;
  // Minute and second are each read only while bytes remain: "14时30分" gives 14:30:00.
  if (at < end && !Field(at, end, "分", date.minute)) return false;
  if (at < end && !Field(at, end, "秒", date.second)) return false;
  return at == end && date.hour < 24 && date.minute < 60 && date.second < 60;
}

int IsoDateChars(const DateParts& date, char* buffer) {
  auto two = [](char* at, int value) {
    at[0] = char('0' + value / 10 % 10);
    at[1] = char('0' + value % 10);
  };
  // The year goes out as two pairs of digits, so 2015 becomes "20" then "15". No terminating zero
  // is written.
  two(buffer, date.year / 100);
  two(buffer + 2, date.year % 100);
  buffer[4] = '-';
  two(buffer + 5, date.month);
  buffer[7] = '-';
  two(buffer + 8, date.day);
  if (!date.hasTime) return 10;
  buffer[10] = ' ';
  two(buffer + 11, date.hour);
  buffer[13] = ':';
  two(buffer + 14, date.minute);
  buffer[16] = ':';
  two(buffer + 17, date.second);
  return 19;
}

}  // namespace ui
