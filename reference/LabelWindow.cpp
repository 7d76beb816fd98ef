/*
 * Prints labels for a fixed list of items. The grid holds one row per item, and only its copies
 * column is editable. The boxes below describe either an A4 sheet of rows and columns or one label
 * size for a label printer. Named sheet layouts are read from and written back to the store's
 * settings, and choosing one loads its rows, columns, margins and gaps. Each edit runs Describe,
 * which recomputes labels per page, label size and page count from Layout() and Items(). Preview,
 * print and PDF export all pass Ready() first, and Ready() also saves the current choices for the
 * next time.
 */
#include "reference/LabelWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "store/book/Settings.h"
#include "ui/EditableColumn.h"
#include "ui/GridMenu.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

const QString kTitle = QStringLiteral("标签打印");
constexpr int kCopies = 5;
constexpr int kMostCopies = 999;

// Keeps one decimal and drops a trailing ".0": 63.5 stays "63.5" while 38.0 becomes "38".
QString Mm(double value) {
  return QString::number(value, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

// The caller passes the upper limit: 297 for vertical sizes, 210 for horizontal ones and 300 for
// the label printer. Values move in 0.5 steps and show two decimals.
QDoubleSpinBox* MmBox(QWidget* parent, const QString& name, double most) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setRange(0, most);
  box->setDecimals(2);
  box->setSingleStep(0.5);
  return box;
}

QSpinBox* CountBox(QWidget* parent, const QString& name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(1, 40);
  return box;
}

template <class T>
T* Named(T* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

}  // namespace

LabelWindow::LabelWindow(const QList<ui::LabelItem>& items, QWidget* parent)
    : QDialog(parent), items_(items) {
  setWindowTitle(kTitle);
  resize(760, 600);
  auto* layout = new QVBoxLayout(this);

  auto* itemsBox =
      Named(new QGroupBox(QStringLiteral("物品与份数（双击份数修改）"), this), QStringLiteral("分组框物品"));
  auto* itemsLayout = new QVBoxLayout(itemsBox);
  高级表格标签 = Named(new ui::Grid(itemsBox), QStringLiteral("高级表格标签"));
  // The validator accepts an empty cell or a whole number from 0 to 999 without a leading plus, so
  // 12 passes while +12, 1000 and 2.5 fail. Each accepted change reruns Describe.
  new ui::EditableColumn(
      高级表格标签, kCopies,
      [](const QString& text) {
        bool whole = false;
        const int copies = text.toInt(&whole);
        return text.isEmpty() || (whole && copies >= 0 && copies <= kMostCopies && !text.startsWith(u'+'));
      },
      [this](int) { Describe(); });
  高级表格标签->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("份数")},
                          {44, 90, 180, 140, 70, 60});
  高级表格标签->SetColumnAlignment(kCopies, Qt::AlignRight | Qt::AlignVCenter);
  高级表格标签->setSelectionBehavior(QAbstractItemView::SelectItems);
  itemsLayout->addWidget(高级表格标签);
  layout->addWidget(itemsBox, 1);

  auto* pageBox =
      Named(new QGroupBox(QStringLiteral("版式（单位：毫米）"), this), QStringLiteral("分组框版式"));
  auto* grid = new QGridLayout(pageBox);
  单选框标签纸 =
      Named(new QRadioButton(QStringLiteral("A4 不干胶标签纸"), pageBox), QStringLiteral("单选框标签纸"));
  组合框版式 = Named(new QComboBox(pageBox), QStringLiteral("组合框版式"));
  组合框版式->setEditable(true);
  组合框版式->setInsertPolicy(QComboBox::NoInsert);
  按钮保存版式 = Named(new QPushButton(QStringLiteral("保存版式"), pageBox), QStringLiteral("按钮保存版式"));
  按钮删除版式 = Named(new QPushButton(QStringLiteral("删除版式"), pageBox), QStringLiteral("按钮删除版式"));
  grid->addWidget(单选框标签纸, 0, 0, 1, 2);
  grid->addWidget(组合框版式, 0, 2, 1, 4);
  grid->addWidget(按钮保存版式, 0, 6);
  grid->addWidget(按钮删除版式, 0, 7);
  数字框行数 = CountBox(pageBox, QStringLiteral("数字框行数"));
  数字框列数 = CountBox(pageBox, QStringLiteral("数字框列数"));
  数字框上边距 = MmBox(pageBox, QStringLiteral("数字框上边距"), 297);
  数字框下边距 = MmBox(pageBox, QStringLiteral("数字框下边距"), 297);
  数字框左边距 = MmBox(pageBox, QStringLiteral("数字框左边距"), 210);
  数字框右边距 = MmBox(pageBox, QStringLiteral("数字框右边距"), 210);
  数字框行间距 = MmBox(pageBox, QStringLiteral("数字框行间距"), 297);
  数字框列间距 = MmBox(pageBox, QStringLiteral("数字框列间距"), 210);
  const QList<std::pair<QString, QWidget*>> fields = {
      {QStringLiteral("行数"), 数字框行数},     {QStringLiteral("列数"), 数字框列数},
      {QStringLiteral("上边距"), 数字框上边距}, {QStringLiteral("下边距"), 数字框下边距},
      {QStringLiteral("左边距"), 数字框左边距}, {QStringLiteral("右边距"), 数字框右边距},
      {QStringLiteral("行间距"), 数字框行间距}, {QStringLiteral("列间距"), 数字框列间距}};
  for (int i = 0; i < fields.size(); ++i) {
    // Four label-and-box pairs go on each grid row: i = 0..3 fill row 1 and i = 4..7 fill row 2,
    // with pair k taking columns 2k and 2k+1. For example, 上边距 (i = 2) lands in row 1, columns 4
    // and 5.
    const int row = 1 + i / 4, column = (i % 4) * 2;
    grid->addWidget(new QLabel(fields[i].first, pageBox), row, column, Qt::AlignRight);
    grid->addWidget(fields[i].second, row, column + 1);
  }
  单选框标签机 = Named(new QRadioButton(QStringLiteral("标签打印机（每页一个标签）"), pageBox),
                       QStringLiteral("单选框标签机"));
  数字框标签宽 = MmBox(pageBox, QStringLiteral("数字框标签宽"), 300);
  数字框标签高 = MmBox(pageBox, QStringLiteral("数字框标签高"), 300);
  grid->addWidget(单选框标签机, 3, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("标签宽"), pageBox), 3, 4, Qt::AlignRight);
  grid->addWidget(数字框标签宽, 3, 5);
  grid->addWidget(new QLabel(QStringLiteral("标签高"), pageBox), 3, 6, Qt::AlignRight);
  grid->addWidget(数字框标签高, 3, 7);
  选择框二维码 = Named(new QCheckBox(QStringLiteral("加印二维码"), pageBox), QStringLiteral("选择框二维码"));
  选择框边框 =
      Named(new QCheckBox(QStringLiteral("印出标签边框（试印用）"), pageBox), QStringLiteral("选择框边框"));
  grid->addWidget(选择框二维码, 4, 0, 1, 2);
  grid->addWidget(选择框边框, 4, 2, 1, 4);
  标签说明 = Named(new QLabel(pageBox), QStringLiteral("标签说明"));
  grid->addWidget(标签说明, 5, 0, 1, 8);
  layout->addWidget(pageBox);

  auto* buttons = new QHBoxLayout;
  按钮预览 = Named(new QPushButton(QStringLiteral("预览"), this), QStringLiteral("按钮预览"));
  按钮打印 = Named(new QPushButton(QStringLiteral("打印"), this), QStringLiteral("按钮打印"));
  按钮导出PDF = Named(new QPushButton(QStringLiteral("导出为 PDF"), this), QStringLiteral("按钮导出PDF"));
  按钮退出 = Named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("按钮退出"));
  for (QPushButton* button : {按钮预览, 按钮打印, 按钮导出PDF}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(按钮退出);
  layout->addLayout(buttons);
  // With no button auto-default, Enter in the dialog, such as while editing a copies cell, presses
  // no button.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  {
    ui::Grid::Bulk bulk(高级表格标签);
    // The 序号 value is the row count before the append, and the header is row 0, so items are
    // numbered from 1.
    for (const ui::LabelItem& item : items_)
      高级表格标签->AppendRow({QString::number(高级表格标签->RowCount()), item.code, item.name, item.model,
                               item.unit, QString::number(item.copies)});
  }
  for (const store::LabelSheetSetting& sheet : store::LabelSheets()) 组合框版式->addItem(sheet.name);
  const QSizeF printer = store::LabelPrinterSize();
  数字框标签宽->setValue(printer.width());
  数字框标签高->setValue(printer.height());
  选择框二维码->setChecked(store::LabelQrCode());
  // findText gives -1 when the last sheet used is not among the saved ones, and max turns that
  // into the first sheet.
  const int last = 组合框版式->findText(store::LastLabelSheet());
  组合框版式->setCurrentIndex(std::max(last, 0));
  // ShowSheet ticks 单选框标签纸 when the name matches, so the remembered sheet-or-printer choice is
  // applied only after it. Otherwise a stored printer choice would be overwritten.
  ShowSheet(组合框版式->currentText());
  (store::LabelPrinterLast() ? 单选框标签机 : 单选框标签纸)->setChecked(true);

  // activated fires only on a user choice from the list, so typing a new name into the editable
  // box loads nothing.
  connect(组合框版式, &QComboBox::activated, this, [this] { ShowSheet(组合框版式->currentText()); });
  connect(按钮保存版式, &QPushButton::clicked, this, &LabelWindow::SaveSheet);
  connect(按钮删除版式, &QPushButton::clicked, this, &LabelWindow::RemoveSheet);
  for (QSpinBox* box : {数字框行数, 数字框列数})
    connect(box, &QSpinBox::valueChanged, this, [this] { Describe(); });
  for (QDoubleSpinBox* box : {数字框上边距, 数字框下边距, 数字框左边距, 数字框右边距, 数字框行间距,
                              数字框列间距, 数字框标签宽, 数字框标签高})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { Describe(); });
  for (QRadioButton* radio : {单选框标签纸, 单选框标签机})
    connect(radio, &QRadioButton::toggled, this, [this] { Describe(); });
  connect(按钮预览, &QPushButton::clicked, this, [this] {
    if (Ready())
      ui::RunPrintJob(this, ui::LabelPrintJob(Items(), Layout(), Options()), ui::PrintMode::Preview);
  });
  connect(按钮打印, &QPushButton::clicked, this, [this] {
    if (Ready()) ui::RunPrintJob(this, ui::LabelPrintJob(Items(), Layout(), Options()), ui::PrintMode::Print);
  });
  connect(按钮导出PDF, &QPushButton::clicked, this, [this] {
    if (Ready()) ui::ExportJobPdf(this, ui::LabelPrintJob(Items(), Layout(), Options()));
  });
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::accept);
  Describe();
}

void LabelWindow::OpenFor(QWidget* parent, const QList<ui::LabelItem>& items) {
  // An empty list opens no window at all.
  if (items.isEmpty()) return;
  LabelWindow window(items, parent);
  ui::RunModal(window);
}

QList<ui::LabelItem> LabelWindow::Items() const {
  QList<ui::LabelItem> items = items_;
  // Grid row i+1 matches items_[i] because row 0 is the header, and an empty copies cell reads as
  // 0 through toInt.
  for (int i = 0; i < items.size(); ++i) items[i].copies = 高级表格标签->Text(i + 1, kCopies).toInt();
  return items;
}

ui::LabelLayout LabelWindow::Layout() const {
  // With the printer radio ticked, the sheet boxes are ignored and the page is a single label of
  // the given width and height.
  if (单选框标签机->isChecked())
    return ui::SingleLabelLayout(QSizeF(数字框标签宽->value(), 数字框标签高->value()));
  ui::LabelLayout layout;
  layout.rows = 数字框行数->value();
  layout.columns = 数字框列数->value();
  layout.top = 数字框上边距->value();
  layout.bottom = 数字框下边距->value();
  layout.left = 数字框左边距->value();
  layout.right = 数字框右边距->value();
  layout.rowGap = 数字框行间距->value();
  layout.columnGap = 数字框列间距->value();
  return layout;
}

ui::LabelOptions LabelWindow::Options() const {
  return {选择框二维码->isChecked(), 选择框边框->isChecked()};
}

// A name with no saved sheet leaves the boxes unchanged; Describe still runs so the summary stays
// current.
void LabelWindow::ShowSheet(const QString& name) {
  for (const store::LabelSheetSetting& sheet : store::LabelSheets()) {
    if (sheet.name != name) continue;
    数字框行数->setValue(sheet.rows);
    数字框列数->setValue(sheet.columns);
    数字框上边距->setValue(sheet.top);
    数字框下边距->setValue(sheet.bottom);
    数字框左边距->setValue(sheet.left);
    数字框右边距->setValue(sheet.right);
    数字框行间距->setValue(sheet.rowGap);
    数字框列间距->setValue(sheet.columnGap);
    单选框标签纸->setChecked(true);
    break;
  }
  Describe();
}

void LabelWindow::SaveSheet() {
  // The typed text of the editable combo is the name, so a new name adds a sheet and an existing
  // name overwrites that sheet.
  const QString name = 组合框版式->currentText().trimmed();
  if (name.isEmpty()) {
    ui::ShowMessage(QStringLiteral("请在版式框中输入版式名称。"), kTitle);
    return;
  }
  const ui::LabelLayout page = Layout();
  // Only sheet layouts that leave room for a label are stored; printer sizes are kept separately
  // by Remember.
  if (单选框标签机->isChecked() || page.Label().isEmpty()) {
    ui::ShowMessage(单选框标签机->isChecked() ? QStringLiteral("版式只保存 A4 标签纸的行列和边距。")
                                              : QStringLiteral("边距和间距太大，纸上放不下标签，请检查。"),
                    kTitle);
    return;
  }
  store::LabelSheetSetting sheet{name,      page.rows,  page.columns, page.top,      page.bottom,
                                 page.left, page.right, page.rowGap,  page.columnGap};
  QList<store::LabelSheetSetting> sheets = store::LabelSheets();
  auto same = std::find_if(sheets.begin(), sheets.end(),
                           [&](const store::LabelSheetSetting& s) { return s.name == name; });
  // Matching by name keeps one entry per name, and a replaced sheet keeps its place in the list.
  if (same != sheets.end())
    *same = sheet;
  else
    sheets << sheet;
  store::SetLabelSheets(sheets);
  if (组合框版式->findText(name) < 0) 组合框版式->addItem(name);
  组合框版式->setCurrentIndex(组合框版式->findText(name));
  ui::ShowMessage(QStringLiteral("版式“%1”已保存。").arg(name), kTitle);
}

void LabelWindow::RemoveSheet() {
  const QString name = 组合框版式->currentText().trimmed();
  QList<store::LabelSheetSetting> sheets = store::LabelSheets();
  const qsizetype removed =
      sheets.removeIf([&](const store::LabelSheetSetting& s) { return s.name == name; });
  // removeIf returns the number removed, so 0 means no saved sheet has the typed name, and nothing
  // is written.
  if (removed == 0) {
    ui::ShowMessage(QStringLiteral("没有名为“%1”的版式。").arg(name), kTitle);
    return;
  }
  // The check runs on the list with the sheet already taken out and before asking, so the last
  // sheet can never be deleted.
  if (sheets.isEmpty()) {
    ui::ShowMessage(QStringLiteral("至少要留一个版式。"), kTitle);
    return;
  }
  if (!ui::Ask(QStringLiteral("确认要删除版式“%1”吗？").arg(name), kTitle)) return;
  store::SetLabelSheets(sheets);
  组合框版式->removeItem(组合框版式->findText(name));
  // After a deletion the first remaining sheet is selected and loaded into the boxes.
  组合框版式->setCurrentIndex(0);
  ShowSheet(组合框版式->currentText());
}

void LabelWindow::Describe() {
  const ui::LabelLayout page = Layout();
  const QSizeF label = page.Label();
  const QList<ui::LabelItem> items = Items();
  // An empty label size means the margins and gaps use up the page, and the counts are then not
  // shown.
  if (label.isEmpty()) {
    标签说明->setText(QStringLiteral("边距和间距太大，纸上放不下标签。"));
    return;
  }
  标签说明->setText(QStringLiteral("每页 %1 个标签，每个 %2 × %3 毫米；共 %4 个标签，%5 页。")
                        .arg(page.PerPage())
                        .arg(Mm(label.width()), Mm(label.height()))
                        .arg(ui::LabelCount(items))
                        .arg(ui::LabelPages(items, page)));
}

bool LabelWindow::Ready() {
  // The layout is checked before the copies, so a layout with no room is reported even when no
  // copies are filled in. Choices are saved only after both checks pass.
  if (Layout().Label().isEmpty()) {
    ui::ShowMessage(QStringLiteral("边距和间距太大，纸上放不下标签，请检查版式。"), kTitle);
    return false;
  }
  if (ui::LabelCount(Items()) == 0) {
    ui::ShowMessage(QStringLiteral("请填写要打印的份数。"), kTitle);
    return false;
  }
  Remember();
  return true;
}

void LabelWindow::Remember() const {
  // The printer size is saved even when printing on sheets, and the combo's current text is stored
  // even if no sheet of that name was saved.
  store::SetLabelPrinterSize(QSizeF(数字框标签宽->value(), 数字框标签高->value()));
  store::RememberLabelChoice(组合框版式->currentText().trimmed(), 单选框标签机->isChecked(),
                             选择框二维码->isChecked());
}
