/*
 * Reads and writes CSV files. Read takes the bytes and detects the encoding: a BOM means UTF-8
 * with BOM, valid UTF-8 means UTF-8, anything else is tried as GBK. It then decodes the text and
 * parses it into records, with limits on field length and field count. Write goes the other way:
 * it formats records with quoting and CRLF line ends, encodes them, and writes through QSaveFile.
 * The detected encoding can be handed back to Write, so a file keeps its encoding.
 */
#include "booking/Csv.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace csv {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// A field is quoted when it holds a comma, a quote, a CR or an LF.
bool NeedsQuotes(const QString& field) {
  for (const QChar c : field)
    if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') return true;
  // Spaces at either end would be lost by some spreadsheets.
  return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

}  // namespace

QString EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom:
      return QStringLiteral("UTF-8（带BOM）");
    case Encoding::Gbk:
      return QStringLiteral("GBK");
  }
  return {};
}

Encoding Detect(const QByteArray& bytes) {
  if (bytes.startsWith(kBom)) return Encoding::Utf8Bom;
  // Any invalid UTF-8 sequence makes the file GBK. Pure ASCII counts as UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? Encoding::Gbk : Encoding::Utf8;
}

bool Decode(const QByteArray& bytes, Encoding encoding, QString* text) {
  if (encoding == Encoding::Gbk) {
    QStringDecoder gbk("GBK");
    // False when this Qt build has no GBK decoder.
    if (!gbk.isValid()) return false;
    *text = gbk.decode(bytes);
    return !gbk.hasError();
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  *text = utf8.decode(bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes);
  return !utf8.hasError();
}

QList<QStringList> Parse(const QString& text, QString* problem) {
  QString ignored;
  if (!problem) problem = &ignored;
  problem->clear();
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false;
  bool fieldStarted = false;  // an empty quoted field still counts
  const auto endField = [&] {
    record.append(field);
    field.clear();
    fieldStarted = false;
  };
  const auto endRecord = [&] {
    endField();
    // A blank line, or one holding only a single empty quoted cell, yields one empty field and is
    // dropped.
    if (!(record.size() == 1 && record.front().isEmpty())) records.append(record);
    record.clear();
  };
  // Lines counted as the preview counts them: one a record, the header 1.
  const auto line = [&] { return records.size() + 1; };
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    // Both limits are checked before each character is read. The checks after the loop catch a
    // record that ends the text.
    if (field.size() > kLongestField) {
      *problem = QStringLiteral("第%1行有一格超过%2个字符，文件不能读取。").arg(line()).arg(kLongestField);
      return records;
    }
    if (record.size() >= kMostFields) {
      *problem = QStringLiteral("第%1行超过%2列，文件不能读取。").arg(line()).arg(kMostFields);
      return records;
    }
    const QChar c = text.at(i);
    if (quoted) {
      // The CR of a CRLF is skipped, and the LF is appended on the next pass. A lone CR is kept.
      if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
        continue;  // a line break inside a cell is kept as one LF, as typed
      } else if (c != u'"') {
        field.append(c);
      } else if (i + 1 < size && text.at(i + 1) == u'"') {
        field.append(c);
        ++i;
      } else {
        // After the closing quote, any text before the next comma is added to the same field as it
        // stands.
        quoted = false;
      }
      continue;
    }
    // A quote opens a quoted field only as the field's first character. Anywhere else it is kept
    // as a literal quote.
    if (c == u'"' && field.isEmpty() && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == u',') {
      endField();
    } else if (c == u'\r' || c == u'\n') {
      // CRLF, a lone CR and a lone LF each end one record.
      if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') ++i;
      endRecord();
    } else {
      field.append(c);
    }
  }
  if (quoted) {
    *problem = QStringLiteral("第%1行的引号没有结束，文件不能读取。").arg(line());
    return records;
  }
  if (field.size() > kLongestField || record.size() >= kMostFields) {
    *problem = field.size() > kLongestField
                   ? QStringLiteral("第%1行有一格超过%2个字符，文件不能读取。").arg(line()).arg(kLongestField)
                   : QStringLiteral("第%1行超过%2列，文件不能读取。").arg(line()).arg(kMostFields);
    return records;
  }
  // Keeps a last record that has no line break after it. Empty text gives no records.
  if (!field.isEmpty() || fieldStarted || !record.isEmpty()) endRecord();
  return records;
}

QString Format(const QList<QStringList>& records) {
  QString out;
  for (const QStringList& record : records) {
    for (qsizetype i = 0; i < record.size(); ++i) {
      if (i) out.append(u',');
      const QString& field = record.at(i);
      if (NeedsQuotes(field)) {
        QString doubled = field;
        doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out.append(u'"').append(doubled).append(u'"');
      } else {
        out.append(field);
      }
    }
    // Every record ends with CRLF, the last one included.
    out.append(QStringLiteral("\r\n"));
  }
  return out;
}

QByteArray Encode(const QString& text, Encoding encoding) {
  if (encoding == Encoding::Gbk) {
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
  }
  const QByteArray utf8 = text.toUtf8();
  return encoding == Encoding::Utf8Bom ? kBom + utf8 : utf8;
}

File Read(const QString& path) {
  File file;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    file.problem = QStringLiteral("不能打开文件：%1").arg(in.errorString());
    return file;
  }
  const QByteArray bytes = in.readAll();
  file.encoding = Detect(bytes);
  QString text;
  if (!Decode(bytes, file.encoding, &text)) {
    file.problem = QStringLiteral("文件既不是UTF-8也不是GBK文本，不能读取。");
    return file;
  }
  file.records = Parse(text, &file.problem);
  // On any problem the caller gets no records at all, not a partial set.
  if (!file.problem.isEmpty()) file.records.clear();
  return file;
}

QString Write(const QString& path, const QList<QStringList>& records, Encoding encoding) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("不能写入文件：%1").arg(out.errorString());
  const QByteArray bytes = Encode(Format(records), encoding);
  // A short write returns before commit, so QSaveFile discards the temporary file and the existing
  // file stays as it was.
  if (out.write(bytes) != bytes.size() || !out.commit())
    return QStringLiteral("不能写入文件：%1").arg(out.errorString());
  return {};
}

}  // namespace csv
