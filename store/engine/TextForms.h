#pragma once
// The text forms every window uses to turn typed texts into numbers and
// dates and back. They are the only conversions the windows make.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace store {

// Every half-width space and every ideographic space (U+3000) removed.
QString RemoveSpaces(const QString& text);

// GBK bytes of a text, as the digests and the code length rule see it.
QByteArray GbkBytes(const QString& text);
// Every character of the text has a GBK form (others would turn into "?").
bool FitsGbk(const QString& text);
// Byte-wise comparison of the GBK forms: <0, 0, >0.
int CompareText(const QString& a, const QString& b);

QString IntegerText(qint64 value);
// At most 13 significant digits, no trailing zeros ("%.13g").
QString RealText(double value);
// The same two forms written into a buffer of at least 32 bytes, for big
// fills; the result views the buffer.
QByteArrayView IntegerChars(qint64 value, char* buffer);
QByteArrayView RealChars(double value, char* buffer);

// Leading whole number of a text, full-width characters read as half-width,
// clamped to the 32-bit range the windows' number boxes hold.
int IntegerValue(const QString& text);
// Leading decimal number of a text (sign, digits, fraction, exponent).
double NumberValue(const QString& text);
double NumberValue(QByteArrayView utf8);

// Halves go away from zero.
double RoundTo(double value, int decimals);

// 2015年2月1日, with 14时30分12秒 / 14时30分 / 14时 when the time is not midnight.
QString DateToText(const QDateTime& value);
// The date part alone, as the query grids show it.
QString DateOnlyText(const QDateTime& value);
// The same for a day: "2016年1月1日".
QString DayText(const QDate& day);
// Reverse of DateToText; an invalid QDateTime for any other text.
QDateTime DateFromText(const QString& text);

// The form date-time columns hold, so text order is time order.
inline constexpr const char* kDbDateTimeFormat = "yyyy-MM-dd hh:mm:ss";
QString DbDateTime(const QDateTime& value);
QDateTime FromDbDateTime(const QString& text);
// The day of a stored date-time's first ten characters ("yyyy-MM-dd"); an
// invalid date for any other text. Needs no local-time conversion.
QDate DayOfDb(QByteArrayView text);
// A query's day range: the first second of the start day, the last of the end day.
QString DayStart(const QDate& day);
QString DayEnd(const QDate& day);

// The old books' password form: MD5 of the GBK bytes after space removal,
// lowercase hex. Only checked (store/engine/Passwords.h), never written.
QString PasswordDigest(const QString& password);

}  // namespace store
