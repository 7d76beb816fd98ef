/*
 * Converts between typed or stored texts and numbers, dates and GBK bytes. Typed input is read
 * leniently: full-width characters are narrowed, leading blanks are skipped, and reading stops at
 * the first character that doesn't fit, so junk gives 0 rather than an error. Dates come in two
 * forms: the 年月日 display form, which DateToText writes and DateFromText reads back strictly, and
 * the fixed stored form, which has a hand-written fast parser.
 */
#include "store/engine/TextForms.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace store {

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';

// Full-width ASCII forms (U+FF01..U+FF5E) and the ideographic space read as half-width.
char16_t Narrow(char16_t c) {
  // Full-width forms sit 0xFEE0 above their ASCII counterparts: '５' (U+FF15) minus 0xFEE0 gives
  // '5' (U+0035).
  if (c >= 0xFF01 && c <= 0xFF5E) return char16_t(c - 0xFEE0);
  if (c == kIdeographicSpace) return u' ';
  return c;
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

QString RemoveSpaces(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c != u' ' && c != kIdeographicSpace) out.append(c);
  }
  return out;
}

QByteArray GbkBytes(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder.encode(text);
}

bool FitsGbk(const QString& text) {
  QStringDecoder decoder("GBK");
  const QString back = decoder.decode(GbkBytes(text));
  // A character with no GBK form is replaced when encoded, so the decoded text no longer equals
  // the input; the error flag catches bytes the decoder could not read.
  return !decoder.hasError() && back == text;
}

int CompareText(const QString& a, const QString& b) {
  const QByteArray x = GbkBytes(a);
  const QByteArray y = GbkBytes(b);
  const int n = std::min(x.size(), y.size());
  for (int i = 0; i < n; ++i) {
    const auto p = static_cast<unsigned char>(x[i]);
    const auto q = static_cast<unsigned char>(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

QString IntegerText(qint64 value) {
  return QString::number(value);
}

QByteArrayView IntegerChars(qint64 value, char* buffer) {
  const auto end = std::to_chars(buffer, buffer + 32, value).ptr;
  return QByteArrayView(buffer, end - buffer);
}

QByteArrayView RealChars(double value, char* buffer) {
  // -0.0 compares equal to 0, so this assignment turns it into +0.0.
  if (value == 0) value = 0;  // no "-0"
  // Same digits as printf's %.13g, several times faster.
  const auto end = std::to_chars(buffer, buffer + 32, value, std::chars_format::general, 13).ptr;
  return QByteArrayView(buffer, end - buffer);
}

QString RealText(double value) {
  char buffer[32];
  return QString::fromLatin1(RealChars(value, buffer));
}

int IntegerValue(const QString& text) {
  int i = 0;
  const int n = int(text.size());
  auto at = [&](int k) { return Narrow(text[k].unicode()); };
  while (i < n && IsBlank(at(i))) ++i;
  bool negative = false;
  if (i < n && (at(i) == u'-' || at(i) == u'+')) {
    negative = at(i) == u'-';
    ++i;
  }
  qint64 value = 0;
  for (; i < n && IsDigit(at(i)); ++i) {
    value = value * 10 + (at(i) - u'0');
    // Capping at INT_MAX + 1 keeps long digit runs from overflowing and still lets "-2147483648"
    // reach INT_MIN after negation; "99999999999" caps here and is then clamped to INT_MAX.
    if (value > qint64(INT_MAX) + 1) value = qint64(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

namespace {
// The leading decimal number of n characters read through at(k).
template <class At>
double LeadingNumber(int n, At at) {
  std::string ascii;  // short numbers stay off the heap
  int i = 0;
  while (i < n && IsBlank(at(i))) ++i;
  if (i < n && (at(i) == u'-' || at(i) == u'+')) ascii += char(at(i++));
  bool digits = false;
  for (; i < n && IsDigit(at(i)); ++i, digits = true) ascii += char(at(i));
  if (i < n && at(i) == u'.') {
    ascii += '.';
    for (++i; i < n && IsDigit(at(i)); ++i, digits = true) ascii += char(at(i));
  }
  // A sign or point with no digit, as in "-" or ".", reads as 0; "-.5" counts its fraction digit
  // and gives -0.5.
  if (!digits) return 0;
  if (i < n && (at(i) == u'e' || at(i) == u'E')) {
    int j = i + 1;
    std::string exponent = "e";
    if (j < n && (at(j) == u'-' || at(j) == u'+')) exponent += char(at(j++));
    bool expDigits = false;
    for (; j < n && IsDigit(at(j)); ++j, expDigits = true) exponent += char(at(j));
    // An exponent without digits is left off, so "3e" reads as 3 and "3e2x" reads as 300.
    if (expDigits) ascii += exponent;
  }
  const double value = std::strtod(ascii.c_str(), nullptr);
  // An overflowing text such as "1e999" reads as 0, not as infinity.
  return std::isfinite(value) ? value : 0;
}
}  // namespace

double NumberValue(const QString& text) {
  return LeadingNumber(int(text.size()), [&](int k) { return Narrow(text[k].unicode()); });
}

double NumberValue(QByteArrayView utf8) {
  // Any byte of 0x80 or above may belong to a full-width character, so such text is decoded and
  // narrowed; pure ASCII is read byte by byte with no conversion.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) return NumberValue(QString::fromUtf8(utf8));
  return LeadingNumber(int(utf8.size()), [&](int k) { return char16_t(utf8[k]); });
}

double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // The tiny addend lifts products that land just under a half: 1.005 * 100 comes out as
  // 100.49999999999999, which becomes at least 100.5 and rounds to 1.01. Rounding the magnitude
  // and then restoring the sign sends halves away from zero.
  const double magnitude = std::fabs(value) * scale + 0.000000000001;
  const double whole = std::floor(magnitude);
  const double rounded = (magnitude - whole >= 0.5 ? whole + 1 : whole) / scale;
  return value < 0 ? -rounded : rounded;
}

QString DateToText(const QDateTime& value) {
  if (!value.isValid()) return {};
  const QDate d = value.date();
  const QTime t = value.time();
  QString text;
  text.reserve(24);
  text += QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月' + QString::number(d.day()) +
          u'日';
  if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return text;
  text += QString::number(t.hour()) + u'时';
  // Seconds need the minute mark before them, so 14:00:05 is written 14时0分5秒.
  if (t.second() != 0)
    return text + QString::number(t.minute()) + u'分' + QString::number(t.second()) + u'秒';
  // 14:30:00 gives 14时30分, and 14:00:00 stops at 14时.
  if (t.minute() != 0) return text + QString::number(t.minute()) + u'分';
  return text;
}

QString DateOnlyText(const QDateTime& value) {
  return DayText(value.date());
}

// Straight from the day: a local midnight would cost a look at the time zone.
QString DayText(const QDate& day) {
  if (!day.isValid()) return {};
  return QString::number(day.year()) + u'年' + QString::number(day.month()) + u'月' +
         QString::number(day.day()) + u'日';
}

QDateTime DateFromText(const QString& text) {
  // Numbers each followed by their unit mark, in this fixed order, written
  // as DateToText writes them: no leading zero, at most four digits of year.
  static const char16_t kMarks[] = {u'年', u'月', u'日', u'时', u'分', u'秒'};
  static const int kMostDigits[] = {4, 2, 2, 2, 2, 2};
  int parts[6] = {0, 0, 0, 0, 0, 0};
  int part = 0;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    if (part >= 6) return {};
    int value = 0;
    int digits = 0;
    const int first = i;
    // The loop reads one digit past the part's limit, so an over-long number is refused rather
    // than split: "20150年" has five year digits and is invalid.
    while (i < n && IsDigit(text[i].unicode()) && digits <= kMostDigits[part]) {
      value = value * 10 + (text[i].unicode() - u'0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > kMostDigits[part] || i >= n) return {};
    // A leading zero is refused because DateToText never writes one: "2015年02月1日" is invalid.
    if (digits > 1 && text[first] == u'0') return {};
    // The time may end early (14时, 14时30分) but never skip a mark.
    if (text[i].unicode() != kMarks[part]) return {};
    parts[part++] = value;
    ++i;
  }
  // Year, month and day are required; any time parts not written stay 0.
  if (part < 3) return {};
  const QDate date(parts[0], parts[1], parts[2]);
  const QTime time(parts[3], parts[4], parts[5]);
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

QString DbDateTime(const QDateTime& value) {
  return value.toString(QLatin1String(kDbDateTimeFormat));
}

QDateTime FromDbDateTime(const QString& text) {
  // Listings read hundreds of thousands of these: parse the fixed form by hand.
  if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':' &&
      text[16] == u':') {
    // -1 cannot tell a non-digit, as it is a year too: a flag does.
    bool digits = true;
    auto number = [&](int from, int count) {
      int value = 0;
      for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        digits = digits && IsDigit(c);
        value = value * 10 + (c - u'0');
      }
      return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // Text of the right shape that holds a non-digit is refused outright, without trying the
    // slower parsers.
    if (!digits) return {};
    if (date.isValid() && time.isValid()) return QDateTime(date, time);
  }
  // An all-digit text that isn't a real date, and text of any other shape, is tried in the stored
  // form and then in ISO form.
  QDateTime value = QDateTime::fromString(text, QLatin1String(kDbDateTimeFormat));
  if (!value.isValid()) value = QDateTime::fromString(text, Qt::ISODate);
  return value;
}

QDate DayOfDb(QByteArrayView text) {
  // Only the first ten bytes are read, so any time part is ignored; text that is shorter or has
  // the wrong shape gives an invalid day.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return {};
  bool digits = true;
  auto number = [&](int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
      digits = digits && text[i] >= '0' && text[i] <= '9';
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const QDate day(number(0, 4), number(5, 2), number(8, 2));
  return digits ? day : QDate();
}

QString DayStart(const QDate& day) {
  return DbDateTime(QDateTime(day, QTime(0, 0, 0)));
}
// Because the stored form sorts as time, comparing against DayStart and DayEnd takes in every
// second of both days.
QString DayEnd(const QDate& day) {
  return DbDateTime(QDateTime(day, QTime(23, 59, 59)));
}

QString PasswordDigest(const QString& password) {
  const QByteArray digest =
      QCryptographicHash::hash(GbkBytes(RemoveSpaces(password)), QCryptographicHash::Md5);
  return QString::fromLatin1(digest.toHex());
}

}  // namespace store
