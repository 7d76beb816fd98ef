/*
 * Prepares a table's cells once, untimed, in the typed form the export floors need, then times
 * writing them with bare libxlsxwriter or plain stdio. MakeReadyCells walks the table twice. The
 * first pass types each cell for the workbook and keeps its text in an arena by offset. The second
 * builds every CSV field already quoted. XlsxFloorMs and CsvFloorMs only read that result, and the
 * memory helpers read resident sizes from /proc/self/status.
 */
#include "bench/ExportFloors.h"

#include <xlsxwriter.h>

#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Harness.h"
#include "ui/CellText.h"
#include "ui/GridExport.h"
#include "ui/GridListing.h"

namespace bench {

// One workbook cell. Only the member its kind names is meaningful, and a Blank cell is skipped
// when writing.
struct Cell {
  enum Kind : unsigned char { Blank, Number, Date, DateTime, Text } kind = Blank;
  double number = 0;
  lxw_datetime when{};
  size_t text = 0;  // offset of a NUL-terminated text in the arena
};

class ReadyCells {
 public:
  int columns = 0;
  std::vector<std::string> head;  // title, filter line, then the headers
  std::vector<double> widths;
  std::vector<std::string> numberFormats;  // per column, "" for none
  std::vector<Cell> cells;                 // row by row
  // Text cells refer into the arena by offset rather than pointer, because growing the vector may
  // move its storage. The NUL after each text lets its address go straight to
  // worksheet_write_string.
  std::vector<char> arena;
  // Every CSV field as it goes into the file, header first.
  std::vector<char> csvArena;
  // Each pair holds an offset into csvArena and a length; the fields carry no NUL terminator.
  std::vector<std::pair<size_t, size_t>> csvFields;
  void AddCsvField(QByteArrayView text, bool date) {
    std::string field(text.data(), size_t(text.size()));
    ui::DateParts parts;
    char iso[24];
    // A date field that parses is rewritten in ISO form; anything else stays as written.
    if (date && ui::ParseDateText(text, parts)) field.assign(iso, size_t(ui::IsoDateChars(parts, iso)));
    // A field holding a comma, a quote, CR or LF is wrapped in quotes with each inner quote
    // doubled, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") != std::string::npos) {
      std::string quoted = "\"";
      for (char ch : field) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      field = quoted + "\"";
    }
    csvFields.emplace_back(csvArena.size(), field.size());
    csvArena.insert(csvArena.end(), field.begin(), field.end());
  }
};

std::shared_ptr<const ReadyCells> MakeReadyCells(const ui::Table& table) {
  auto ready = std::make_shared<ReadyCells>();
  ready->columns = table.Columns();
  ready->head = {table.Caption().toStdString(), table.FilterLine().toStdString()};
  for (int c = 0; c < table.Columns(); ++c) {
    ready->head.push_back(table.Header(c).toStdString());
    // The width in characters comes from pixels: 140 px gives 20, while 21 px gives 3, which is
    // raised to the minimum of 4.
    ready->widths.push_back(std::max(4.0, table.WidthPx(c) / 7.0));
    const ui::ColumnType type = table.Type(c);
    // A Real column with decimals gets a fixed format, 2 decimals giving "0.00"; integer columns
    // and reals with no decimals get none.
    ready->numberFormats.push_back(type.kind == ui::ColumnKind::Real && type.decimals > 0
                                       ? "0." + std::string(size_t(type.decimals), '0')
                                       : "");
  }
  ready->cells.reserve(size_t(table.Rows()) * size_t(table.Columns()));
  for (qint64 r = 0; r < table.Rows(); ++r)
    for (int c = 0; c < table.Columns(); ++c) {
      const QByteArrayView text = table.Cell(r, c);
      Cell cell;
      ui::DateParts date;
      const ui::ColumnKind kind = table.Type(c).kind;
      // Empty text stays Blank; text that fails to parse as its column's type falls through to
      // Text.
      if (text.isEmpty()) {
      } else if ((kind == ui::ColumnKind::Integer || kind == ui::ColumnKind::Real) &&
                 ui::ParseNumberText(text, cell.number)) {
        cell.kind = Cell::Number;
      } else if (kind == ui::ColumnKind::Date && ui::ParseDateText(text, date)) {
        cell.kind = date.hasTime ? Cell::DateTime : Cell::Date;
        cell.when = {date.year, date.month, date.day, date.hour, date.minute, double(date.second)};
      } else {
        cell.kind = Cell::Text;
        cell.text = ready->arena.size();
        ready->arena.insert(ready->arena.end(), text.begin(), text.end());
        ready->arena.push_back('\0');
      }
      ready->cells.push_back(cell);
    }
  // The CSV header row is the column headers only; the title and filter line go to the workbook
  // alone.
  for (int c = 0; c < table.Columns(); ++c) ready->AddCsvField(table.Header(c).toUtf8(), false);
  for (qint64 r = 0; r < table.Rows(); ++r)
    for (int c = 0; c < table.Columns(); ++c)
      ready->AddCsvField(table.Cell(r, c), table.Type(c).kind == ui::ColumnKind::Date);
  return ready;
}

double XlsxFloorMs(const ReadyCells& r, const QString& path) {
  const double start = NowMs();
  lxw_workbook_options options{};
  // In constant-memory mode libxlsxwriter flushes each row when the next begins, so rows must be
  // written in ascending order. The head rows written first and the row-major cell loop keep that
  // order.
  options.constant_memory = LXW_TRUE;
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* book = workbook_new_opt(name.constData(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, r.head[0].c_str());
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  format_set_font_size(title, 14);
  lxw_format* header = workbook_add_format(book);
  format_set_bold(header);
  format_set_bottom(header, LXW_BORDER_THIN);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* dateTime = workbook_add_format(book);
  format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
  std::vector<lxw_format*> numbers;
  for (const std::string& f : r.numberFormats) {
    lxw_format* format = nullptr;
    if (!f.empty()) {
      format = workbook_add_format(book);
      format_set_num_format(format, f.c_str());
    }
    numbers.push_back(format);
  }
  for (int c = 0; c < r.columns; ++c)
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), r.widths[size_t(c)], nullptr);
  // Freezing at row 3 keeps the title, the filter line and the headers in view.
  worksheet_freeze_panes(sheet, 3, 0);
  worksheet_set_row(sheet, 0, 22, nullptr);
  worksheet_write_string(sheet, 0, 0, r.head[0].c_str(), title);
  worksheet_write_string(sheet, 1, 0, r.head[1].c_str(), nullptr);
  for (int c = 0; c < r.columns; ++c)
    worksheet_write_string(sheet, 2, lxw_col_t(c), r.head[size_t(c) + 2].c_str(), header);
  const size_t columns = size_t(r.columns);
  for (size_t i = 0; i < r.cells.size(); ++i) {
    const Cell& cell = r.cells[i];
    // Cells are row-major after the three head rows: with 5 columns, cell 12 lands at row 5,
    // column 2.
    const auto row = lxw_row_t(i / columns + 3);
    const auto col = lxw_col_t(i % columns);
    switch (cell.kind) {
      case Cell::Number:
        // numbers[col] is null for a column without a format, which leaves the default format.
        worksheet_write_number(sheet, row, col, cell.number, numbers[col]);
        break;
      case Cell::Date:
        worksheet_write_datetime(sheet, row, col, const_cast<lxw_datetime*>(&cell.when), date);
        break;
      case Cell::DateTime:
        worksheet_write_datetime(sheet, row, col, const_cast<lxw_datetime*>(&cell.when), dateTime);
        break;
      case Cell::Text:
        worksheet_write_string(sheet, row, col, r.arena.data() + cell.text, nullptr);
        break;
      case Cell::Blank:
        break;
    }
  }
  workbook_close(book);
  return NowMs() - start;
}

double CsvFloorMs(const ReadyCells& r, const QString& path) {
  const double start = NowMs();
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) return 0;
  std::fwrite("\xEF\xBB\xBF", 1, 3, out);
  const size_t columns = size_t(r.columns);
  for (size_t i = 0; i < r.csvFields.size(); ++i) {
    // A comma precedes every field but the first of a line, and CRLF follows the last. The header
    // and each row both have columns fields, so i % columns stays aligned: with 3 columns, fields
    // 0, 3 and 6 start lines.
    if (i % columns) std::fputc(',', out);
    std::fwrite(r.csvArena.data() + r.csvFields[i].first, 1, r.csvFields[i].second, out);
    if (i % columns == columns - 1) std::fwrite("\r\n", 1, 2, out);
  }
  std::fclose(out);
  return NowMs() - start;
}

namespace {
// Returns the kB value of the named line, taking the last match if the name repeats, or -1 when
// the file or the line is missing; atol skips the spaces after the name.
long StatusKb(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long value = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, length) == 0) value = std::atol(line + length);
  std::fclose(status);
  return value;
}
}  // namespace

long CurrentRssKb() {
  return StatusKb("VmRSS:");
}
// VmHWM is the high-water mark of resident size, the value ResetPeak lowers to the current size.
long PeakSinceResetKb() {
  return StatusKb("VmHWM:");
}

void ResetPeak() {
  // Writing 5 resets the peak resident size the kernel keeps for the process.
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

}  // namespace bench
