#pragma once
// A grid's table written out: tab-separated text for the clipboard, CSV
// and xlsx files. Files are written under a temporary name in the target's
// folder and renamed at the end, so a cancelled or failed export leaves
// nothing behind and an existing file stays as it was until the new one is whole.
#include <QString>

#include "ui/GridListing.h"

namespace ui {

enum class ExportResult { Written, Cancelled, Failed };

// Header line, then one line per row; tabs and line breaks inside a cell
// become spaces so every cell stays in its place when pasted.
QString TabSeparatedText(const Table& table);

// UTF-8 with a byte-order mark, comma-separated, CRLF line ends, fields
// quoted only where they hold a comma, a quote or a line break; dates in
// ISO form so spreadsheet programs read them as dates.
ExportResult WriteCsv(const QString& path, const Table& table, const Progress& progress = {});

// Title, the filter line, the bold frozen header, typed cells, the totals.
ExportResult WriteXlsx(const QString& path, const Table& table, const Progress& progress = {});

// Progress is reported every this many rows.
inline constexpr qint64 kProgressStep = 4096;

// The file an export writes before it takes the target's name: beside the
// target under a hidden name, made as any new file of the user is, so the
// finished export follows the umask (a temporary file would be private).
// Removed unless it replaced the target.
class SiblingFile {
 public:
  explicit SiblingFile(const QString& target);
  ~SiblingFile();
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  bool Made() const { return !path_.isEmpty(); }
  const QString& Path() const { return path_; }
  // Takes the target's name in one step; an existing target is replaced whole.
  bool Replace();

 private:
  QString target_;
  QString path_;
};

}  // namespace ui
