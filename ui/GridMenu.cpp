/*
 * Attaches a GridMenu to a grid. The constructor adds six standard entries and a Ctrl+C action,
 * and each right-click builds a fresh QMenu from entries_, filtered by each entry's conditions.
 * Each export asks for a file name and runs its writer under a ProgressWindow. It then reports
 * through Written, which shows a message on failure and otherwise passes the path to the notice
 * set by SetExportNotice. Print and preview first build a PrintJob from the whole table; a job
 * without paint is dropped.
 */
#include "ui/GridMenu.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

#include "ui/Grid.h"
#include "ui/GridPrint.h"
#include "ui/Message.h"
#include "ui/Program.h"
#include "ui/ProgressWindow.h"

namespace ui {

namespace {

// The six standard entries added in the constructor; Build puts a separator before the next one.
constexpr int kCommonEntries = 6;

// Every grid's exports share one remembered folder.
const QString kExportPurpose = QStringLiteral("export");

// A function-local static, so one notice is shared by every menu and exists before any is made.
std::function<void(const QString&)>& Notice() {
  static std::function<void(const QString&)> notice;
  return notice;
}

}  // namespace

// Parenting to the grid ties the menu's lifetime to it, and the object name is what MenuOf looks
// for.
GridMenu::GridMenu(Grid* grid, Listing listing) : QObject(grid), grid_(grid), listing_(std::move(listing)) {
  setObjectName(QStringLiteral("GridMenu"));
  // Rows can be picked for copying and for the window's own entries.
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QAction* copy = AddEntry(QStringLiteral("复制"), [this] { Copy(); });
  copy->setShortcut(QKeySequence::Copy);
  // WidgetShortcut, with the action added to the grid, makes Ctrl+C act only while the grid has
  // focus, and without the menu being open.
  copy->setShortcutContext(Qt::WidgetShortcut);
  grid_->addAction(copy);
  AddEntry(QStringLiteral("导出到 Excel…"), [this] { ExportXlsx(); });
  AddEntry(QStringLiteral("导出为 CSV…"), [this] { ExportCsv(); });
  AddEntry(QStringLiteral("打印预览…"), [this] { PrintPreview(); });
  AddEntry(QStringLiteral("打印…"), [this] { Print(); });
  AddEntry(QStringLiteral("导出为 PDF…"), [this] { ExportPdf(); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = Build(grid_);
    menu->exec(grid_->viewport()->mapToGlobal(at));
    // Each opening builds and frees its own menu; the actions belong to GridMenu and outlive it.
    delete menu;
  });
}

QAction* GridMenu::AddEntry(const QString& text, std::function<void()> run, std::function<bool()> shown,
                            std::function<bool()> enabled) {
  auto* action = new QAction(text, this);
  connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  entries_ << action;
  conditions_.insert(action, {std::move(shown), std::move(enabled)});
  return action;
}

QMenu* GridMenu::Build(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  for (QAction* action : entries_) {
    const auto& [shown, enabled] = conditions_.value(action);
    // Conditions are asked at every opening, so an entry can appear or grey out as the window's
    // state changes.
    if (shown && !shown()) continue;
    action->setEnabled(!enabled || enabled());
    // value returns null past the end, so a grid with only the standard entries gets no separator.
    if (action == entries_.value(kCommonEntries)) menu->addSeparator();  // the window's own entries
    menu->addAction(action);
  }
  return menu;
}

QList<int> GridMenu::SelectedRows() const {
  return SelectedGridRows(grid_);
}

void GridMenu::Copy() const {
  // Copies the selected rows, or every data row when nothing is selected; totals come along only
  // in the latter case.
  QGuiApplication::clipboard()->setText(TabSeparatedText(Table(grid_, listing_, true)));
}

namespace {

// The save dialog, named after the caption and the time; empty when the user cancelled.
QString AskSaveName(QWidget* window, const QString& caption, const QString& filter, const QString& suffix) {
  QFileDialog dialog(window, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  dialog.setDirectory(StartFolder(kExportPurpose));
  // The suggested name is the caption, an underscore, the date and time, and the suffix.
  dialog.selectFile(caption + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmm.")) +
                    suffix);
  RunModal(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().first();
  RememberFolderOf(kExportPurpose, QFileInfo(path).absolutePath());
  return path;
}

void Written(ExportResult result, const QString& path) {
  // A cancelled export says nothing; a written one is announced only when a notice was set.
  if (result == ExportResult::Failed)
    ShowMessage(QStringLiteral("导出失败，请检查文件是否被其他程序打开：") + path);
  else if (result == ExportResult::Written && Notice())
    Notice()(path);
}

}  // namespace

QString GridMenu::AskFileName(const QString& filter, const QString& suffix) const {
  return AskSaveName(grid_->window(), listing_.caption, filter, suffix);
}

void GridMenu::Export(const QString& filter, const QString& suffix,
                      const std::function<ExportResult(const QString&, const Progress&)>& write) {
  const QString path = AskFileName(filter, suffix);
  if (path.isEmpty()) return;
  ExportResult result;
  {
    ProgressWindow progress(grid_->window(), QStringLiteral("正在导出…"));
    result = write(path, progress.Callback());
  }
  Written(result, path);
}

void GridMenu::ExportXlsx() {
  Export(QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
         [this](const QString& path, const Progress& progress) {
           return WriteXlsx(path, WholeTable(), progress);
         });
}

void GridMenu::ExportCsv() {
  Export(QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"),
         [this](const QString& path, const Progress& progress) {
           return WriteCsv(path, WholeTable(), progress);
         });
}

void GridMenu::ExportPdf() {
  Export(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"),
         [this](const QString& path, const Progress& progress) {
           const PrintJob job = TablePrintJob(WholeTable(), progress);
           // A job without paint means preparing it was cancelled, so no file is written.
           return job.paint ? WritePdf(path, job, progress) : ExportResult::Cancelled;
         });
}

void GridMenu::PrintPreview() {
  PrintJob job;
  {
    ProgressWindow progress(grid_->window(), QStringLiteral("正在准备打印…"));
    job = TablePrintJob(WholeTable(), progress.Callback());
  }
  if (job.paint) RunPrintJob(grid_->window(), job, PrintMode::Preview);
}

void GridMenu::Print() {
  PrintJob job;
  {
    ProgressWindow progress(grid_->window(), QStringLiteral("正在准备打印…"));
    job = TablePrintJob(WholeTable(), progress.Callback());
  }
  if (job.paint) RunPrintJob(grid_->window(), job, PrintMode::Print);
}

void ExportJobPdf(QWidget* window, const PrintJob& job) {
  if (!job.paint) return;
  const QString path =
      AskSaveName(window, job.title, QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  ExportResult result;
  {
    ProgressWindow progress(window, QStringLiteral("正在导出…"));
    result = WritePdf(path, job, progress.Callback());
  }
  Written(result, path);
}

void SetExportNotice(std::function<void(const QString&)> notice) {
  Notice() = std::move(notice);
}

GridMenu* InstallGridMenu(Grid* grid, Listing listing) {
  return new GridMenu(grid, std::move(listing));
}

GridMenu* MenuOf(const Grid* grid) {
  // Only a direct child named as in the constructor counts.
  return grid->findChild<GridMenu*>(QStringLiteral("GridMenu"), Qt::FindDirectChildrenOnly);
}

}  // namespace ui
