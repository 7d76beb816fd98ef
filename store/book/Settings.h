#pragma once
// tessaryn.ini beside the program: the few settings a user or an
// administrator may change, and what the program remembers between runs.
#include <QDate>
#include <QList>
#include <QSizeF>
#include <QString>

namespace store {

QString SettingsPath();

// Where the book is: --book on the command line, else [book] url in
// tessaryn.ini, else data/wupinku.mdb beside the program. A server address
// never holds the password; it is asked for at start-up instead.
QString BookLocation();
// The book was named on the command line or in the settings, rather than
// taken from its place beside the program or in the user's folder.
bool BookIsNamed();
// Writes the settings a user may want to change, with their defaults, where
// the file does not have them yet, so a new user finds the file and its keys.
void WriteDefaultSettings();
void SetBookFromCommandLine(const QString& location);
// Takes --book LOCATION (or --book=LOCATION) out of the arguments; true
// when it was there without a location.
bool TakeBookArgument(QStringList* arguments);

// How many copies the backup folder beside the book keeps ([backup] keep, 30 when unset or not a
// positive number).
int BackupKeep();

// The folder last used for a purpose ("backup", "restore"); empty when none.
QString LastFolder(const QString& purpose);
void RememberFolder(const QString& purpose, const QString& folder);

// The organisation's name the printed slips carry ([print] organisation);
// empty when unset.
QString OrganisationName();
void SetOrganisationName(const QString& name);

// The day the low-stock reminder was silenced; invalid when never.
QDate LowStockSilencedOn();
void SilenceLowStock(const QDate& day);

// A sheet of adhesive labels ([labels] sheets): rows and columns of labels
// on an A4 page, the margins and the gaps between them in millimetres.
struct LabelSheetSetting {
  QString name;
  int rows = 1, columns = 1;
  double top = 0, bottom = 0, left = 0, right = 0, rowGap = 0, columnGap = 0;
};
// The sheets saved, in their order; the two common ones until the user
// first saves a list.
QList<LabelSheetSetting> LabelSheets();
void SetLabelSheets(const QList<LabelSheetSetting>& sheets);
// A label printer's label in millimetres; 60 × 40 until one is chosen.
QSizeF LabelPrinterSize();
void SetLabelPrinterSize(const QSizeF& millimetres);
// The sheet last printed on (empty when none), whether the last print went
// to the label printer instead, and whether the labels carried a QR code.
QString LastLabelSheet();
bool LabelPrinterLast();
bool LabelQrCode();
void RememberLabelChoice(const QString& sheet, bool labelPrinter, bool qrCode);

}  // namespace store
