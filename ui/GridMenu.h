#pragma once
// The right-click menu of a grid a user reads: copy (also Ctrl+C), Excel,
// CSV, print preview, print and PDF of the grid's listing, and entries a
// window adds of its own.
#include <QHash>
#include <QObject>
#include <functional>

#include "ui/GridExport.h"
#include "ui/GridListing.h"
#include "ui/GridPrint.h"

class QAction;
class QMenu;

namespace ui {

class Grid;

class GridMenu : public QObject {
  Q_OBJECT
 public:
  GridMenu(Grid* grid, Listing listing);

  // An entry after the standard ones. `shown` decides at each opening
  // whether it is in the menu, `enabled` whether it can be chosen; either
  // may be empty (always).
  QAction* AddEntry(const QString& text, std::function<void()> run, std::function<bool()> shown = {},
                    std::function<bool()> enabled = {});
  // Every entry, in menu order.
  QList<QAction*> Entries() const { return entries_; }
  // The menu as it opens now; the caller owns it.
  QMenu* Build(QWidget* parent) const;

  Table WholeTable() const { return Table(grid_, listing_); }
  // Grid rows (1-based as the grid counts them) the user selected, in order.
  QList<int> SelectedRows() const;

  void Copy() const;
  void ExportXlsx();
  void ExportCsv();
  void PrintPreview();
  void Print();
  void ExportPdf();

 private:
  // The save dialog; empty when the user cancelled.
  QString AskFileName(const QString& filter, const QString& suffix) const;
  void Export(const QString& filter, const QString& suffix,
              const std::function<ExportResult(const QString& path, const Progress& progress)>& write);

  Grid* grid_;
  Listing listing_;
  QList<QAction*> entries_;
  QHash<QAction*, std::pair<std::function<bool()>, std::function<bool()>>> conditions_;
};

// A print job of a window's own (slips, labels) into a PDF file the user
// names, as the grids' "导出为 PDF…" writes theirs.
void ExportJobPdf(QWidget* window, const PrintJob& job);

// Told where each export went once the file is whole; the program shows it.
void SetExportNotice(std::function<void(const QString& path)> notice);

// Gives the grid its menu; the grid owns it.
GridMenu* InstallGridMenu(Grid* grid, Listing listing);
// The menu installed on the grid, or null.
GridMenu* MenuOf(const Grid* grid);

}  // namespace ui
