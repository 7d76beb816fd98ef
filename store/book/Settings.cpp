/*
 * Reads and writes the program's INI settings, each call opening tessaryn.ini afresh at
 * SettingsPath, which follows the portable choice made in Paths. A book location given on the
 * command line is kept in a process-wide string and outranks the file's book url, which in turn
 * outranks BookPath. Readers fall back to fixed defaults when a key is missing or out of range, so
 * none of them needs WriteDefaultSettings to have run first.
 */
#include "store/book/Settings.h"

#include <QSettings>
#include <QStandardPaths>

#include "store/book/Paths.h"

namespace store {

namespace {
// Copies kept when backup/keep is absent, zero, negative or not a number.
constexpr int kDefaultKeep = 30;

// Set by SetBookFromCommandLine; empty means no command-line book, so a location given as empty
// text counts as none.
QString& CommandLineBook() {
  static QString location;
  return location;
}
}  // namespace

QString SettingsPath() {
  // Portable mode keeps the settings beside the program itself, not inside its data folder.
  if (Portable()) return ProgramDirectory() + QStringLiteral("/tessaryn.ini");
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/tessaryn.ini");
}

QString BookLocation() {
  // The command line, then the settings, then the book beside a portable
  // program, then the user's own.
  if (!CommandLineBook().isEmpty()) return CommandLineBook();
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  const QString url = settings.value(QStringLiteral("book/url")).toString().trimmed();
  // A url of only spaces counts as unset, as in BookIsNamed, so both agree on whether the settings
  // name a book.
  return url.isEmpty() ? BookPath() : url;
}

bool BookIsNamed() {
  if (!CommandLineBook().isEmpty()) return true;
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return !settings.value(QStringLiteral("book/url")).toString().trimmed().isEmpty();
}

void SetBookFromCommandLine(const QString& location) {
  CommandLineBook() = location;
}

bool TakeBookArgument(QStringList* arguments) {
  for (qsizetype i = 0; i < arguments->size(); ++i) {
    const QString& argument = arguments->at(i);
    if (argument.startsWith(QLatin1String("--book="))) {
      // Seven is the length of "--book="; for "--book=/x/y.mdb" the location is "/x/y.mdb".
      SetBookFromCommandLine(argument.mid(7));
      arguments->removeAt(i);
      // An empty value after the equals sign is reported as missing, with the argument already
      // removed.
      return CommandLineBook().isEmpty();
    }
    if (argument == QLatin1String("--book")) {
      // A trailing --book with nothing after it is left in the arguments and reported as missing.
      if (i + 1 >= arguments->size()) return true;
      SetBookFromCommandLine(arguments->at(i + 1));
      // Removes the option and its value together; only the first book option is taken, and later
      // ones stay in the list.
      arguments->remove(i, 2);
      return false;
    }
  }
  return false;
}

void WriteDefaultSettings() {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  // Existing values are never overwritten, so calling this at every start keeps a user's edits.
  if (!settings.contains(QStringLiteral("backup/keep")))
    settings.setValue(QStringLiteral("backup/keep"), kDefaultKeep);
  if (!settings.contains(QStringLiteral("print/organisation")))
    settings.setValue(QStringLiteral("print/organisation"), QString());
}

int BackupKeep() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  bool number = false;
  const int keep = settings.value(QStringLiteral("backup/keep")).toInt(&number);
  // For example keep=0 or keep=abc both give 30.
  return number && keep > 0 ? keep : kDefaultKeep;
}

QString LastFolder(const QString& purpose) {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("folders/") + purpose).toString();
}

void RememberFolder(const QString& purpose, const QString& folder) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("folders/") + purpose, folder);
}

QString OrganisationName() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("print/organisation")).toString().trimmed();
}

void SetOrganisationName(const QString& name) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("print/organisation"), name.trimmed());
}

QDate LowStockSilencedOn() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  // A malformed stored value also gives an invalid date.
  return QDate::fromString(settings.value(QStringLiteral("reminders/lowstock")).toString(), Qt::ISODate);
}

void SilenceLowStock(const QDate& day) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("reminders/lowstock"), day.toString(Qt::ISODate));
}

namespace {

// Two sheets sold everywhere: 24 labels of 70 × 37 mm edge to edge, and 21
// of 63.5 × 38.1 mm with gaps between the columns.
QList<LabelSheetSetting> CommonSheets() {
  // Fields run name, rows, columns, top, bottom, left, right, row gap, column gap: 8 rows by 3
  // columns gives the 24 labels, 7 by 3 the 21.
  return {{QStringLiteral("A4 24枚 70×37"), 8, 3, 0.5, 0.5, 0, 0, 0, 0},
          {QStringLiteral("A4 21枚 63.5×38.1"), 7, 3, 15.15, 15.15, 7.25, 7.25, 0, 2.5}};
}

}  // namespace

QList<LabelSheetSetting> LabelSheets() {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  // The array's size key is written by SetLabelSheets; until then the two common sheets are
  // offered.
  if (!settings.contains(QStringLiteral("labels/sheets/size"))) return CommonSheets();
  QList<LabelSheetSetting> sheets;
  const int count = settings.beginReadArray(QStringLiteral("labels/sheets"));
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    LabelSheetSetting sheet;
    sheet.name = settings.value(QStringLiteral("name")).toString().trimmed();
    // toInt gives 0 for a missing or non-numeric value, which the check below then drops.
    sheet.rows = settings.value(QStringLiteral("rows")).toInt();
    sheet.columns = settings.value(QStringLiteral("columns")).toInt();
    sheet.top = settings.value(QStringLiteral("top")).toDouble();
    sheet.bottom = settings.value(QStringLiteral("bottom")).toDouble();
    sheet.left = settings.value(QStringLiteral("left")).toDouble();
    sheet.right = settings.value(QStringLiteral("right")).toDouble();
    sheet.rowGap = settings.value(QStringLiteral("rowgap")).toDouble();
    sheet.columnGap = settings.value(QStringLiteral("columngap")).toDouble();
    // A hand-edited entry without a name or a label is left out.
    if (!sheet.name.isEmpty() && sheet.rows > 0 && sheet.columns > 0) sheets << sheet;
  }
  settings.endArray();
  return sheets;
}

void SetLabelSheets(const QList<LabelSheetSetting>& sheets) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  // Clearing first keeps entries of a longer earlier list from lingering past the new size.
  settings.remove(QStringLiteral("labels/sheets"));
  settings.beginWriteArray(QStringLiteral("labels/sheets"), int(sheets.size()));
  for (int i = 0; i < sheets.size(); ++i) {
    const LabelSheetSetting& sheet = sheets[i];
    settings.setArrayIndex(i);
    settings.setValue(QStringLiteral("name"), sheet.name);
    settings.setValue(QStringLiteral("rows"), sheet.rows);
    settings.setValue(QStringLiteral("columns"), sheet.columns);
    settings.setValue(QStringLiteral("top"), sheet.top);
    settings.setValue(QStringLiteral("bottom"), sheet.bottom);
    settings.setValue(QStringLiteral("left"), sheet.left);
    settings.setValue(QStringLiteral("right"), sheet.right);
    settings.setValue(QStringLiteral("rowgap"), sheet.rowGap);
    settings.setValue(QStringLiteral("columngap"), sheet.columnGap);
  }
  settings.endArray();
}

QSizeF LabelPrinterSize() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  const double width = settings.value(QStringLiteral("labels/printerwidth")).toDouble();
  const double height = settings.value(QStringLiteral("labels/printerheight")).toDouble();
  // Either dimension missing, zero or negative gives the 60 × 40 mm default for both.
  return width > 0 && height > 0 ? QSizeF(width, height) : QSizeF(60, 40);
}

void SetLabelPrinterSize(const QSizeF& millimetres) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("labels/printerwidth"), millimetres.width());
  settings.setValue(QStringLiteral("labels/printerheight"), millimetres.height());
}

QString LastLabelSheet() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("labels/last")).toString();
}

bool LabelPrinterLast() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  // Missing keys read as false, so a first print defaults to a sheet without QR codes.
  return settings.value(QStringLiteral("labels/printer"), false).toBool();
}

bool LabelQrCode() {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("labels/qrcode"), false).toBool();
}

void RememberLabelChoice(const QString& sheet, bool labelPrinter, bool qrCode) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  // Stored together under [labels] and read back by LastLabelSheet, LabelPrinterLast and
  // LabelQrCode.
  settings.setValue(QStringLiteral("labels/last"), sheet);
  settings.setValue(QStringLiteral("labels/printer"), labelPrinter);
  settings.setValue(QStringLiteral("labels/qrcode"), qrCode);
}

}  // namespace store
