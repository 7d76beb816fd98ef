/*
 * Lets the user choose what to import and a CSV file, checks every line against facts read from
 * the book, and shows the outcome before anything is stored. ReadFile loads the file into file_
 * and sets loaded_. Replan then builds plan_ with importing::MakePlan, and reruns whenever the
 * kind, the add-missing box or the opening date changes, so the file is never read twice for them.
 * ShowPlan fills the preview grid with accepted lines and the problem grid with refused ones.
 * Import stores plan_ and drops the loaded file; ExportKind writes a kind out as CSV, loaded or
 * not.
 */
#include "reference/ImportWindow.h"

#include <QFileDialog>
#include <QFileInfo>

#include "booking/Importer.h"
#include "booking/Session.h"
#include "store/statements/Import.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

// A big file is checked whole but previewed only in part; the grid of a
// few hundred rows is all the eye takes in anyway.
constexpr int kPreviewRows = 200;
const QString kTitle = QStringLiteral("导入数据");

// Describes how file columns fill the kind's columns. A column that no file column maps to shows
// as "name（无）", and one whose file heading matches exactly shows bare. Any other shows as
// "name←heading", so 名称 taken from a column headed 品名 gives 名称←品名.
QString MappingText(const importing::Plan& plan, const QStringList& header) {
  const QStringList columns = importing::Columns(plan.kind);
  QStringList parts;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const int at = plan.mapping.fileColumn.value(i, -1);
    if (at < 0)
      parts << QStringLiteral("%1（无）").arg(columns.at(i));
    else if (header.value(at).trimmed() == columns.at(i))
      parts << columns.at(i);
    else
      parts << QStringLiteral("%1←%2").arg(columns.at(i), header.value(at).trimmed());
  }
  return parts.join(QStringLiteral("，"));
}

// The row-number column is 56 wide and the kind's columns share 660 by integer division, so 5
// columns get 132 each and 7 get 94 each, leaving 2 over.
void LayOut(ui::Grid* grid, importing::Kind kind) {
  const QStringList columns = importing::Columns(kind);
  QList<int> widths{56};
  for (qsizetype i = 0; i < columns.size(); ++i) widths << 660 / int(columns.size());
  grid->SetLayout(QStringList{QStringLiteral("行号")} + columns, widths);
}

}  // namespace

ImportWindow::ImportWindow(const Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(kTitle);
  setFixedSize(760, 560);

  标签种类 = Place<QLabel>(this, QStringLiteral("标签种类"), 12, 12, 72, 24, QStringLiteral("导入内容："));
  组合框种类 = Place<QComboBox>(this, QStringLiteral("组合框种类"), 84, 12, 140, 24);
  for (const importing::Kind kind : importing::Kinds()) 组合框种类->addItem(importing::KindName(kind));
  标签文件 = Place<QLabel>(this, QStringLiteral("标签文件"), 236, 12, 44, 24, QStringLiteral("文件："));
  编辑框文件 = Place<QLineEdit>(this, QStringLiteral("编辑框文件"), 280, 12, 300, 24);
  按钮浏览 = Place<QPushButton>(this, QStringLiteral("按钮浏览"), 588, 10, 76, 28, QStringLiteral("浏览…"));
  按钮读取 = Place<QPushButton>(this, QStringLiteral("按钮读取"), 672, 10, 76, 28, QStringLiteral("读取"));

  标签日期 = Place<QLabel>(this, QStringLiteral("标签日期"), 12, 44, 72, 24, QStringLiteral("期初日期："));
  日期框期初 = Place<QDateEdit>(this, QStringLiteral("日期框期初"), 84, 44, 140, 24);
  日期框期初->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  日期框期初->setCalendarPopup(true);
  日期框期初->setDate(QDate::currentDate());
  复选框添加 = Place<QCheckBox>(this, QStringLiteral("复选框添加"), 236, 44, 280, 24,
                                QStringLiteral("同时添加缺少的类别、单位和部门"));
  复选框跳过 = Place<QCheckBox>(this, QStringLiteral("复选框跳过"), 540, 44, 208, 24,
                                QStringLiteral("跳过不能导入的行"));
  标签信息 = Place<QLabel>(this, QStringLiteral("标签信息"), 12, 72, 736, 44,
                           QStringLiteral("选择导入内容和文件（UTF-8或GBK编码的CSV文件，第一行是列名）。"));
  标签信息->setWordWrap(true);

  分组框预览 = Place<QGroupBox>(this, QStringLiteral("分组框预览"), 12, 118, 736, 230,
                                QStringLiteral("预览（将要保存的内容）"));
  表格预览 = Place<ui::Grid>(分组框预览, QStringLiteral("表格预览"), 8, 20, 720, 202);
  分组框问题 =
      Place<QGroupBox>(this, QStringLiteral("分组框问题"), 12, 352, 736, 154, QStringLiteral("不能导入的行"));
  表格问题 = Place<ui::Grid>(分组框问题, QStringLiteral("表格问题"), 8, 20, 720, 126);
  表格问题->SetLayout({QStringLiteral("行号"), QStringLiteral("原因"), QStringLiteral("内容")},
                      {56, 220, 420});

  按钮导出 = Place<QPushButton>(this, QStringLiteral("按钮导出"), 12, 516, 90, 32, QStringLiteral("导出…"));
  按钮导入 = Place<QPushButton>(this, QStringLiteral("按钮导入"), 560, 516, 90, 32, QStringLiteral("导入"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 658, 516, 90, 32, QStringLiteral("退出"));
  按钮导入->setEnabled(false);

  // Each of these three inputs feeds MakePlan, so a change re-plans the file already read instead
  // of reading it again.
  connect(组合框种类, &QComboBox::currentIndexChanged, this, &ImportWindow::Replan);
  connect(复选框添加, &QCheckBox::toggled, this, &ImportWindow::Replan);
  connect(日期框期初, &QDateEdit::dateChanged, this, &ImportWindow::Replan);
  connect(按钮浏览, &QPushButton::clicked, this, &ImportWindow::PickFile);
  connect(按钮读取, &QPushButton::clicked, this, &ImportWindow::ReadFile);
  connect(按钮导入, &QPushButton::clicked, this, &ImportWindow::Import);
  connect(按钮导出, &QPushButton::clicked, this, &ImportWindow::ExportKind);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
  // With nothing loaded yet this only sets which options apply and lays out the preview for the
  // first kind.
  Replan();
}

// An index outside Kinds(), such as -1 for an empty combo box, falls back to Items.
importing::Kind ImportWindow::Kind() const {
  return importing::Kinds().value(组合框种类->currentIndex(), importing::Kind::Items);
}

void ImportWindow::PickFile() {
  QFileDialog dialog(this, QStringLiteral("选择要导入的文件"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("CSV文件 (*.csv *.txt)"));
  ui::RunModal(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  编辑框文件->setText(dialog.selectedFiles().first());
  // Choosing a file reads it at once; 读取 serves a path typed by hand or a file changed on disk
  // since.
  ReadFile();
}

void ImportWindow::ReadFile() {
  path_ = 编辑框文件->text().trimmed();
  if (path_.isEmpty()) {
    ui::ShowMessage(QStringLiteral("请先选择要导入的文件！"), kTitle);
    return;
  }
  file_ = csv::Read(path_);
  loaded_ = true;
  Replan();
}

void ImportWindow::Replan() {
  const bool opening = Kind() == importing::Kind::Opening;
  日期框期初->setEnabled(opening);
  // The date applies only to opening balances, and adding missing categories, units and
  // departments only to items and personnel.
  复选框添加->setEnabled(Kind() == importing::Kind::Items || Kind() == importing::Kind::Personnel);
  if (!loaded_) {
    LayOut(表格预览, Kind());
    return;
  }
  store::ImportFacts facts;
  // The book is read afresh on every re-plan, so the check reflects entries added since the file
  // was read.
  if (!store::ReadImportFacts(session_.Book(), &facts)) {
    ui::ShowMessage(QStringLiteral("读取账本失败，不能检查导入的内容。"), kTitle);
    // Clearing loaded_ makes Import do nothing until the file is read again.
    loaded_ = false;
    return;
  }
  plan_ = importing::MakePlan(Kind(), file_, facts, {复选框添加->isChecked(), 日期框期初->date()});
  ShowPlan();
}

void ImportWindow::ShowPlan() {
  LayOut(表格预览, plan_.kind);
  表格问题->SetRowCount(1);
  const QString encoding = QStringLiteral("文件编码：%1。").arg(csv::EncodingName(plan_.encoding));
  // A problem with the file as a whole is shown after the encoding and blocks the import, and no
  // lines are listed.
  if (!plan_.problem.isEmpty()) {
    标签信息->setText(encoding + plan_.problem);
    按钮导入->setEnabled(false);
    return;
  }
  const int refused = plan_.Refused();
  // The counts cover every line, previewed or not: 10 lines with 3 refused read 共 10 行，可导入 7
  // 行，不能导入 3 行.
  QString info = encoding + QStringLiteral("列：%1。\n共 %2 行，可导入 %3 行，不能导入 %4 行。")
                                .arg(MappingText(plan_, file_.records.front()))
                                .arg(plan_.lines.size())
                                .arg(plan_.lines.size() - refused)
                                .arg(refused);
  // The hint appears only when entries are missing and 同时添加 is unticked; ticking it re-plans at
  // once.
  if (!plan_.missing.isEmpty() && !plan_.addMissing)
    info +=
        QStringLiteral("账本中缺少 %1 个类别、单位或部门，可以勾选“同时添加”。").arg(plan_.missing.size());
  标签信息->setText(info);
  {
    ui::Grid::Bulk bulk(表格预览);
    int shown = 0;
    for (const importing::Line& line : plan_.lines) {
      // Only accepted lines are previewed, and at most kPreviewRows of them: with 500 accepted
      // lines the first 200 appear.
      if (!line.reason.isEmpty()) continue;
      if (++shown > kPreviewRows) break;
      表格预览->AppendRow(QStringList{QString::number(line.number)} + line.values);
    }
  }
  {
    ui::Grid::Bulk bulk(表格问题);
    // Every refused line is listed, each with its reason and its values joined by full-width
    // commas.
    for (const importing::Line& line : plan_.lines)
      if (!line.reason.isEmpty())
        表格问题->AppendRow(
            {QString::number(line.number), line.reason, line.values.join(QStringLiteral("，"))});
  }
  // Enabled even when every line is refused; Import then asks for 跳过 or a corrected file.
  按钮导入->setEnabled(!plan_.lines.isEmpty());
}

void ImportWindow::Import() {
  // Ignores a press with nothing loaded or with a file-wide problem.
  if (!loaded_ || !plan_.problem.isEmpty()) return;
  const int refused = plan_.Refused();
  // With any refused line and 跳过 unticked nothing is stored; the count tells the user how many
  // lines to fix.
  if (refused > 0 && !复选框跳过->isChecked()) {
    ui::ShowMessage(
        QStringLiteral("有 %1 行不能导入，请修改文件后重新读取，或勾选“跳过不能导入的行”。").arg(refused),
        kTitle);
    return;
  }
  // Store receives only the file's name without its folder, along with the signed-in user and the
  // skip choice.
  const importing::Stored stored = importing::Store(session_.Book(), plan_, QFileInfo(path_).fileName(),
                                                    session_.User().name, 复选框跳过->isChecked());
  if (!stored.stored) {
    ui::ShowMessage(stored.problem, kTitle);
    return;
  }
  QString text = QStringLiteral("导入完成：%1。").arg(importing::CountsText(stored.added));
  if (stored.skipped > 0) text += QStringLiteral("\n跳过不能导入的 %1 行。").arg(stored.skipped);
  // The file is in the book now; read again it would only show duplicates.
  loaded_ = false;
  file_ = {};
  plan_ = {};
  表格问题->SetRowCount(1);
  按钮导入->setEnabled(false);
  Replan();
  // Set after Replan, which with nothing loaded leaves the label alone, so the summary stays
  // visible.
  标签信息->setText(text);
  ui::ShowMessage(text, kTitle);
}

void ImportWindow::ExportKind() {
  QFileDialog dialog(this, QStringLiteral("导出%1").arg(importing::KindName(Kind())));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("CSV文件 (*.csv)"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(importing::KindName(Kind()) + QStringLiteral(".csv"));
  ui::RunModal(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  const QString problem = importing::Export(session_.Book(), Kind(), path);
  ui::ShowMessage(problem.isEmpty() ? QStringLiteral("已导出到：%1").arg(path) : problem, kTitle);
}
