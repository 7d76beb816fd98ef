#pragma once
// Print, preview and PDF share one paint path: a job paints every page on
// whatever printer it is handed. The dialogs around it stay thin.
#include <QPageLayout>
#include <QString>
#include <functional>

#include "ui/GridExport.h"
#include "ui/GridListing.h"

class QPrinter;
class QWidget;

namespace ui {

struct PrintJob {
  QString title;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  // Paints every page on a printer that is set up but not yet begun; false
  // when cancelled or the printer refused.
  std::function<bool(QPrinter& printer, const Progress& progress)> paint;
};

// The table on pages: title, filter line with the time and "第 N 页 / 共 M
// 页" on every page, the header row repeated, columns as wide as their
// contents within the page (landscape when portrait is too narrow), the
// totals after the last row. Measuring the columns reads every cell; a
// cancel there gives a job without `paint`.
PrintJob TablePrintJob(const Table& table, const Progress& progress = {});

enum class PrintMode { Preview, Print };

// The preview dialog (which can print) or the print dialog, then the job.
void RunPrintJob(QWidget* parent, const PrintJob& job, PrintMode mode);

// Paints the job into a PDF file through a temporary name.
ExportResult WritePdf(const QString& path, const PrintJob& job, const Progress& progress = {});

// While set, RunPrintJob shows no dialog and hands the job to the handler.
using PrintHandler = std::function<void(const PrintJob&, PrintMode)>;
void SetPrintHandler(PrintHandler handler);

}  // namespace ui
