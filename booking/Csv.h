#pragma once
// Comma-separated text as spreadsheets write it: quoted fields may hold
// commas, quotes and line breaks. The file's encoding is found from its
// bytes, since a spreadsheet saves UTF-8 with or without a byte-order mark,
// or GBK, without saying which.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

enum class Encoding { Utf8, Utf8Bom, Gbk };

// The name the preview shows.
QString EncodingName(Encoding encoding);

// A byte-order mark, else bytes that are valid UTF-8, else GBK.
Encoding Detect(const QByteArray& bytes);
// The text of the bytes in the given encoding, without the mark; false when
// the bytes are not valid in it.
bool Decode(const QByteArray& bytes, Encoding encoding, QString* text);

// No spreadsheet writes a longer cell or more columns; past these a file is
// refused rather than read into memory whole.
inline constexpr qsizetype kLongestField = 32767;
inline constexpr qsizetype kMostFields = 16384;

// Records of the text; a record that is only an empty line is dropped. A
// quote never closed, an overlong cell or too many columns stop the reading:
// the records read so far are returned and problem names the line.
QList<QStringList> Parse(const QString& text, QString* problem = nullptr);
// Records as text, each ended by CR LF; fields are quoted only when needed.
QString Format(const QList<QStringList>& records);
// The text in the encoding, with the mark when asked for.
QByteArray Encode(const QString& text, Encoding encoding);

struct File {
  Encoding encoding = Encoding::Utf8;
  QList<QStringList> records;
  QString problem;  // empty when read
};
File Read(const QString& path);
// Written whole to a temporary file first, so a failed write leaves the old
// file as it was. Empty on success, else the problem.
QString Write(const QString& path, const QList<QStringList>& records, Encoding encoding = Encoding::Utf8Bom);

}  // namespace csv
