/*
 * Writes a Table out as tab-separated clipboard text, a CSV file or an xlsx workbook. Both file
 * writers first make a SiblingFile beside the target and write into it. They call Replace, which
 * renames it over the target, only when everything succeeded. On failure or cancel they return
 * early and the SiblingFile destructor removes the partial file. Rows are read through Table::Cell
 * as UTF-8 views, and the Progress callback is asked every kProgressStep rows; a false reply ends
 * the export as Cancelled.
 */
#include "ui/GridExport.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ui/CellText.h"

namespace ui {

namespace {

void Append(std::string& out, QByteArrayView text) {
  out.append(text.data(), size_t(text.size()));
}

}  // namespace

// The name is a dot, the target's file name, a dot and six random letters or digits, all in the
// target's folder. O_EXCL makes open fail with EEXIST when the name is taken, and the loop then
// draws another. Any other error, or 100 taken names, leaves path_ empty, which Made() reports.
SiblingFile::SiblingFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
  const QFileInfo info(target_);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    for (int i = 0; i < 6; ++i) name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    // 0666 less the umask, as the kernel gives any new file.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      path_ = name;
      return;
    }
    if (errno != EEXIST) return;
  }
}

// A path still set means Replace never succeeded, so the partial file is removed.
SiblingFile::~SiblingFile() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

bool SiblingFile::Replace() {
  if (path_.isEmpty()) return false;
  // rename(2) replaces an existing file in one step.
  if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0)
    return false;
  // Cleared so the destructor does not remove the file that now holds the target's name.
  path_.clear();
  return true;
}

// The line lambda writes one line from a cell getter and serves the header, the data rows and the
// totals alike. Tabs, LF and CR are replaced byte by byte after appending, which is sound on UTF-8
// because those ASCII bytes never occur inside a multibyte character.
QString TabSeparatedText(const Table& table) {
  std::string out;
  auto line = [&](auto cell) {
    for (int c = 0; c < table.Columns(); ++c) {
      if (c) out += '\t';
      const size_t from = out.size();
      Append(out, cell(c));
      for (size_t i = from; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r') out[i] = ' ';
    }
    out += '\n';
  };
  // The headers' UTF-8 is kept in this list so the views handed to line stay valid while it runs.
  QList<QByteArray> headers;
  for (int c = 0; c < table.Columns(); ++c) headers << table.Header(c).toUtf8();
  line([&](int c) { return QByteArrayView(headers[c]); });
  for (qint64 r = 0; r < table.Rows(); ++r) line([&](int c) { return table.Cell(r, c); });
  if (table.HasTotals()) line([&](int c) { return table.Total(c); });
  return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

namespace {

// A Date cell that ParseDateText accepts is written unquoted in ISO form; one it rejects falls
// through as text. For example, a"b becomes "a""b": the field is wrapped in quotes and each quote
// is doubled.
void CsvField(std::string& out, QByteArrayView text, ColumnKind kind) {
  if (kind == ColumnKind::Date) {
    DateParts date;
    char iso[24];
    if (ParseDateText(text, date)) {
      out.append(iso, size_t(IsoDateChars(date, iso)));
      return;
    }
  }
  bool quote = false;
  for (char ch : text)
    if (ch == ',' || ch == '"' || ch == '\n' || ch == '\r') {
      quote = true;
      break;
    }
  if (!quote) {
    Append(out, text);
    return;
  }
  out += '"';
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

}  // namespace

ExportResult WriteCsv(const QString& path, const Table& table, const Progress& progress) {
  SiblingFile temp(path);
  QFile file(temp.Path());
  if (!temp.Made() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ExportResult::Failed;
  // The buffer starts with the UTF-8 byte-order mark and is sized to the flush threshold below.
  std::string out = "\xEF\xBB\xBF";
  out.reserve(1 << 20);
  const int columns = table.Columns();
  auto flush = [&] {
    const bool written = file.write(out.data(), qint64(out.size())) == qint64(out.size());
    out.clear();
    return written;
  };
  for (int c = 0; c < columns; ++c) {
    if (c) out += ',';
    CsvField(out, table.Header(c).toUtf8(), ColumnKind::Text);
  }
  out += "\r\n";
  const qint64 rows = table.Rows();
  for (qint64 r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c) out += ',';
      CsvField(out, table.Cell(r, c), table.Type(c).kind);
    }
    out += "\r\n";
    // Flushing each time the buffer passes 1 MiB keeps memory bounded. A short write ends the
    // export as Failed.
    if (out.size() > (1 << 20) && !flush()) return ExportResult::Failed;
    // With kProgressStep at 4096, the callback runs after rows 4096, 8192 and so on, and not for a
    // last partial batch.
    if (progress && (r + 1) % kProgressStep == 0 && !progress(r + 1, rows)) return ExportResult::Cancelled;
  }
  if (table.HasTotals()) {
    for (int c = 0; c < columns; ++c) {
      if (c) out += ',';
      CsvField(out, table.Total(c), table.Type(c).kind);
    }
    out += "\r\n";
  }
  // Both this buffer and QFile's own buffer must reach the file. The rename happens only when no
  // file error was seen.
  if (!flush() || !file.flush()) return ExportResult::Failed;
  file.close();
  return file.error() == QFileDevice::NoError && temp.Replace() ? ExportResult::Written
                                                                : ExportResult::Failed;
}

namespace {

// A sheet name the spreadsheet programs accept: no []:*?/\, at most 31 characters.
QByteArray SheetName(const QString& caption) {
  // For example, "Sales [Q1]" becomes "Sales Q1". A caption made only of removed characters or
  // spaces gives "Sheet1".
  QString name;
  for (QChar ch : caption)
    if (!QStringLiteral("[]:*?/\\'").contains(ch)) name += ch;
  name = name.left(31).trimmed();
  return (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
}

class XlsxWriter {
 public:
  // Prebuilds four formats per column, in the order ColumnFormat indexes them, so Cell never
  // builds a key string per cell.
  XlsxWriter(lxw_workbook* book, const Table& table) : book_(book), table_(table) {
    // Looked up once per column, not per cell: a cell costs little more than the library's own work.
    for (int c = 0; c < table.Columns(); ++c)
      for (int bold = 0; bold < 2; ++bold)
        for (int dateTime = 0; dateTime < 2; ++dateTime)
          columnFormats_.push_back(Format(table.Type(c), dateTime, bold));
  }

  lxw_worksheet* sheet = nullptr;

  // The format of a cell: its column's type, bold in the totals row.
  lxw_format* Format(const ColumnType& type, bool dateTime, bool bold) {
    std::string number;
    if (type.kind == ColumnKind::Date)
      number = dateTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    else if (type.kind == ColumnKind::Real && type.decimals >= 0)
      number = type.decimals == 0 ? "0" : "0." + std::string(size_t(type.decimals), '0');
    // Plain non-bold cells get no format. Formats are shared through formats_ by number pattern
    // and boldness: a Real column with 2 decimals in the totals row has pattern "0.00" and key
    // "0.00|b".
    if (number.empty() && !bold) return nullptr;
    const std::string key = number + (bold ? "|b" : "");
    auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(book_);
    if (!number.empty()) format_set_num_format(format, number.c_str());
    if (bold) format_set_bold(format);
    formats_[key] = format;
    return format;
  }

  lxw_format* ColumnFormat(int column, bool dateTime, bool bold) const {
    // For example, column 2, bold, with time gives index 2*4 + 2 + 1 = 11; this matches the
    // constructor's loops, with bold outside dateTime.
    return columnFormats_[size_t(column) * 4 + (bold ? 2 : 0) + (dateTime ? 1 : 0)];
  }

  lxw_error Cell(lxw_row_t row, int column, QByteArrayView text, bool bold) {
    if (text.isEmpty()) return LXW_NO_ERROR;
    const ColumnType type = table_.Type(column);
    const auto col = lxw_col_t(column);
    // A number or date text that does not parse falls through and is written as a string.
    if (type.kind == ColumnKind::Integer || type.kind == ColumnKind::Real) {
      double value;
      if (ParseNumberText(text, value))
        return worksheet_write_number(sheet, row, col, value, ColumnFormat(column, false, bold));
    } else if (type.kind == ColumnKind::Date) {
      DateParts d;
      if (ParseDateText(text, d)) {
        lxw_datetime when{d.year, d.month, d.day, d.hour, d.minute, double(d.second)};
        return worksheet_write_datetime(sheet, row, col, &when, ColumnFormat(column, d.hasTime, bold));
      }
    }
    text_.assign(text.data(), size_t(text.size()));
    return worksheet_write_string(sheet, row, col, text_.c_str(), bold ? bold_ : nullptr);
  }

  lxw_error String(lxw_row_t row, int column, const QString& text, lxw_format* format) {
    text_ = text.toStdString();
    return worksheet_write_string(sheet, row, lxw_col_t(column), text_.c_str(), format);
  }

 private:
  lxw_workbook* book_;
  const Table& table_;
  std::map<std::string, lxw_format*> formats_;
  std::vector<lxw_format*> columnFormats_;
  lxw_format* bold_ = Format({}, false, true);
  std::string text_;
};

// Fills the sheet in row order, as the constant-memory mode needs.
ExportResult FillSheet(lxw_workbook* book, const Table& table, const Progress& progress) {
  XlsxWriter writer(book, table);
  const QByteArray name = SheetName(table.Caption());
  writer.sheet = workbook_add_worksheet(book, name.constData());
  if (!writer.sheet) return ExportResult::Failed;
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  format_set_font_size(title, 14);
  lxw_format* header = workbook_add_format(book);
  format_set_bold(header);
  format_set_bottom(header, LXW_BORDER_THIN);
  const int columns = table.Columns();
  for (int c = 0; c < columns; ++c)
    // A character of the default font is about 7 pixels wide.
    worksheet_set_column(writer.sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, table.WidthPx(c) / 7.0),
                         nullptr);
  // Rows 0 to 2 hold the title, the filter line and the header, so freezing at row 3 keeps them in
  // view. Data starts at row 3 and the totals follow at rows + 3.
  worksheet_freeze_panes(writer.sheet, 3, 0);
  // Rows are not fitted to their text later in constant-memory mode.
  worksheet_set_row(writer.sheet, 0, 22, nullptr);
  // ok turns false at the first library error and skips every later write, so the result is
  // Failed.
  bool ok = writer.String(0, 0, table.Caption(), title) == LXW_NO_ERROR &&
            writer.String(1, 0, table.FilterLine(), nullptr) == LXW_NO_ERROR;
  for (int c = 0; ok && c < columns; ++c) ok = writer.String(2, c, table.Header(c), header) == LXW_NO_ERROR;
  const qint64 rows = table.Rows();
  for (qint64 r = 0; ok && r < rows; ++r) {
    const auto row = lxw_row_t(r + 3);
    for (int c = 0; ok && c < columns; ++c) ok = writer.Cell(row, c, table.Cell(r, c), false) == LXW_NO_ERROR;
    if (progress && (r + 1) % kProgressStep == 0 && !progress(r + 1, rows)) return ExportResult::Cancelled;
  }
  if (table.HasTotals())
    for (int c = 0; ok && c < columns; ++c)
      ok = writer.Cell(lxw_row_t(rows + 3), c, table.Total(c), true) == LXW_NO_ERROR;
  return ok ? ExportResult::Written : ExportResult::Failed;
}

}  // namespace

ExportResult WriteXlsx(const QString& path, const Table& table, const Progress& progress) {
  SiblingFile temp(path);
  if (!temp.Made()) return ExportResult::Failed;
  const QByteArray tempName = QFile::encodeName(temp.Path());
  lxw_workbook_options options{};
  // In constant-memory mode the library writes a row out once a later row begins, which is why
  // FillSheet must go strictly in row order.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
  if (!book) return ExportResult::Failed;
  const ExportResult filled = FillSheet(book, table, progress);
  if (filled != ExportResult::Written) {
    lxw_workbook_free(book);  // nothing is written; the temporary file goes with `temp`
    return filled;
  }
  if (workbook_close(book) != LXW_NO_ERROR) return ExportResult::Failed;
  return temp.Replace() ? ExportResult::Written : ExportResult::Failed;
}

}  // namespace ui
