/*
 * Builds the purchase suggestion dialog. Query takes a cut-off date, a number of months of usage
 * and a lead time, fetches approved-but-not-issued quantities when a source has been set, and
 * fills one row per item from store::PurchaseList with a quantity from store::SuggestedOrder. The
 * suggested column is editable; each accepted edit reprices its row and rewrites the totals. Lines
 * turns the grid into purchase order lines for printing or PDF. columns_ holds each field's grid
 * column, and the 已批未发 column exists only if the source was set before the window was built.
 */
#include "queries/PurchaseListWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "queries/ReportParts.h"
#include "reference/Listings.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/statements/PurchaseList.h"
#include "ui/EditableColumn.h"
#include "ui/GridMenu.h"
#include "ui/Message.h"

namespace {

const QString kTitle = QStringLiteral("采购建议");

// A function-local static, so every window shares one source, and it stays empty until
// SetApprovedNotIssuedSource is called.
PurchaseListWindow::ApprovedNotIssuedSource& Source() {
  static PurchaseListWindow::ApprovedNotIssuedSource source;
  return source;
}

template <class T>
T* Named(T* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

QSpinBox* NumberBox(QWidget* parent, const QString& name, int least, int most, int value) {
  auto* box = Named(new QSpinBox(parent), name);
  box->setRange(least, most);
  box->setValue(value);
  return box;
}

}  // namespace

// Columns are chosen when a window is built, so a window built earlier has no 已批未发 column, yet its
// Query still uses whatever source is current.
void PurchaseListWindow::SetApprovedNotIssuedSource(ApprovedNotIssuedSource source) {
  Source() = std::move(source);
}

PurchaseListWindow::PurchaseListWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(kTitle);
  resize(1000, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  日期框终 = Named(new QDateEdit(QDate::currentDate(), this), QStringLiteral("日期框终"));
  日期框终->setCalendarPopup(true);
  日期框终->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Wide enough for a full date plus 44 pixels for the popup button.
  日期框终->setMinimumWidth(日期框终->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 44);
  // Usage spans 1 to 36 months, default 3; lead time spans 0 to 365 days, default 15.
  数字框月数 = NumberBox(this, QStringLiteral("数字框月数"), 1, 36, 3);
  数字框交货期 = NumberBox(this, QStringLiteral("数字框交货期"), 0, 365, 15);
  top->addWidget(new QLabel(QStringLiteral("截止日期"), this));
  top->addWidget(日期框终);
  top->addWidget(new QLabel(QStringLiteral("用量按最近"), this));
  top->addWidget(数字框月数);
  top->addWidget(new QLabel(QStringLiteral("个月计算，交货期"), this));
  top->addWidget(数字框交货期);
  top->addWidget(new QLabel(QStringLiteral("天"), this));
  top->addStretch();
  按钮查询 = Named(new QPushButton(QStringLiteral("查询"), this), QStringLiteral("按钮查询"));
  top->addWidget(按钮查询);
  layout->addLayout(top);

  高级表格采购 = Named(new ui::Grid(this), QStringLiteral("高级表格采购"));
  QStringList headers{QStringLiteral("序号"),     QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                      QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("结余数量"),
                      QStringLiteral("最低库存"), QStringLiteral("月均用量")};
  QList<int> widths{44, 70, 100, 90, 60, 64, 64, 64};
  // With a source, 已批未发 becomes column 8 and each column after it moves one place right, so 订货倍数
  // lands at header position 9 instead of 8.
  if (Source()) {
    columns_.approved = 8;
    for (int* column :
         {&columns_.multiple, &columns_.suggested, &columns_.supplier, &columns_.price, &columns_.amount})
      ++*column;
    headers << QStringLiteral("已批未发");
    widths << 64;
  }
  headers << QStringLiteral("订货倍数") << QStringLiteral("建议数量") << QStringLiteral("供货单位")
          << QStringLiteral("末次价格") << QStringLiteral("金额");
  widths << 64 << 64 << 130 << 64 << 80;
  // The proxy comes first: the header forgets widths set before it.
  new ui::EditableColumn(
      高级表格采购, columns_.suggested,
      [](const QString& text) {
        bool whole = false;
        return text.isEmpty() || (text.toLongLong(&whole) >= 0 && whole && !text.startsWith(u'+'));
      },
      [this](int row) { RowChanged(row); });
  高级表格采购->SetLayout(headers, widths);
  // Figures whose headers do not say so.
  for (int column : {columns_.minimum, columns_.usage, columns_.approved, columns_.multiple})
    if (column >= 0) 高级表格采购->SetColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  高级表格采购->setSelectionBehavior(QAbstractItemView::SelectItems);
  layout->addWidget(高级表格采购, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格采购);

  auto* bottom = new QHBoxLayout;
  标签说明 = Named(new QLabel(this), QStringLiteral("标签说明"));
  bottom->addWidget(标签说明, 1);
  按钮导出Excel = Named(new QPushButton(QStringLiteral("导出 Excel"), this), QStringLiteral("按钮导出Excel"));
  按钮导出CSV = Named(new QPushButton(QStringLiteral("导出 CSV"), this), QStringLiteral("按钮导出CSV"));
  按钮打印采购单 =
      Named(new QPushButton(QStringLiteral("打印采购单"), this), QStringLiteral("按钮打印采购单"));
  按钮采购单PDF =
      Named(new QPushButton(QStringLiteral("采购单存为 PDF"), this), QStringLiteral("按钮采购单PDF"));
  按钮退出 = Named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("按钮退出"));
  for (QPushButton* button : {按钮导出Excel, 按钮导出CSV, 按钮打印采购单, 按钮采购单PDF, 按钮退出}) {
    // Auto-default is turned off so Enter in the grid or a box does not press one of these
    // buttons.
    button->setAutoDefault(false);
    bottom->addWidget(button);
  }
  按钮查询->setAutoDefault(false);
  layout->addLayout(bottom);

  ui::Listing listing = listings::Describe(
      kTitle,
      [this] {
        return QStringLiteral("截止日期 %1，用量按最近 %2 个月，交货期 %3 天")
            .arg(日期框终->date().toString(QStringLiteral("yyyy-MM-dd")))
            .arg(数字框月数->value())
            .arg(数字框交货期->value());
      },
      高级表格合计);
  // Numeric column types for the grid menu's listing and exports; 已批未发 is typed even when its
  // column is absent.
  for (const char* name : {"最低库存", "已批未发", "订货倍数", "建议数量"})
    listing.types.insert(QString::fromUtf8(name), ui::IntegerColumn());
  listing.types.insert(QStringLiteral("月均用量"), ui::RealColumn(2));
  listing.types.insert(QStringLiteral("末次价格"), ui::RealColumn(-1));
  listing.types.insert(QStringLiteral("金额"), ui::RealColumn(2));
  ui::GridMenu* menu = ui::InstallGridMenu(高级表格采购, listing);

  connect(按钮查询, &QPushButton::clicked, this, &PurchaseListWindow::Query);
  // The export buttons run the same actions as the grid's menu.
  connect(按钮导出Excel, &QPushButton::clicked, menu, &ui::GridMenu::ExportXlsx);
  connect(按钮导出CSV, &QPushButton::clicked, menu, &ui::GridMenu::ExportCsv);
  connect(按钮打印采购单, &QPushButton::clicked, this, [this] {
    // The job is built from the grid as it stands, edits included; without a paint function there
    // is nothing to print, and the message says no item has a quantity above 0.
    const ui::PrintJob job = ui::PurchaseOrderJob(Lines(), store::OrganisationName(), 日期框终->date());
    if (!job.paint)
      ui::ShowMessage(QStringLiteral("没有建议数量大于 0 的物品。"), kTitle);
    else
      ui::RunPrintJob(this, job, ui::PrintMode::Preview);
  });
  connect(按钮采购单PDF, &QPushButton::clicked, this, [this] {
    const ui::PrintJob job = ui::PurchaseOrderJob(Lines(), store::OrganisationName(), 日期框终->date());
    if (!job.paint)
      ui::ShowMessage(QStringLiteral("没有建议数量大于 0 的物品。"), kTitle);
    else
      ui::ExportJobPdf(this, job);
  });
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
}

void PurchaseListWindow::Query() {
  ui::Grid* grid = 高级表格采购;
  // Only the header row is kept and every totals cell is blanked before reading again.
  grid->SetRowCount(1);
  高级表格合计->SetText(0, 0, QString());
  for (int column = 1; column < 高级表格合计->ColumnCount(); ++column) 高级表格合计->SetText(0, column, {});
  const store::PurchaseAsk ask{日期框终->date(), 数字框月数->value(), 数字框交货期->value()};
  QHash<QString, qint64> approved;
  // A failing source stops the query before anything is listed; without a source every held
  // quantity is 0.
  if (Source() && !Source()(session_.Book(), &approved)) {
    ui::ShowMessage(QStringLiteral("读取已批准未发放的数量失败"), kTitle);
    return;
  }
  const Columns& c = columns_;
  bool ok = false;
  {
    ui::Grid::Bulk bulk(grid);
    ok = store::PurchaseList(session_.Book(), ask, [&](const store::Record& r) {
      const QString code = r.Text(0);
      // Record fields: 0 code, 2 name, 3 model, 4 unit, 5 stock, 6 minimum, 7 order multiple, 8
      // usage over the months, 9 supplier, 10 last price.
      const qint64 stock = r.Integer(5), minimum = r.Integer(6), usage = r.Integer(8);
      const std::optional<qint64> multiple =
          r.IsNull(7) || r.Integer(7) <= 0 ? std::nullopt : std::optional<qint64>(r.Integer(7));
      // A code with nothing approved gets 0.
      const qint64 held = approved.value(code);
      const qint64 suggested = store::SuggestedOrder(stock, minimum, usage, ask, held, multiple);
      const int row = grid->AppendRow();
      // Rows start at 1 below the header, so the row number doubles as the serial number.
      grid->SetText(row, 0, QString::number(row));
      grid->SetText(row, c.code, code);
      grid->SetText(row, c.name, r.Text(2));
      grid->SetText(row, c.model, r.Text(3));
      grid->SetText(row, c.unit, r.Text(4));
      grid->SetText(row, c.stock, store::IntegerText(stock));
      // A minimum of 0 or less is shown blank.
      grid->SetText(row, c.minimum, minimum > 0 ? store::IntegerText(minimum) : QString());
      // Usage of 45 over 3 months shows as 15.00.
      grid->SetText(row, c.usage, QString::number(double(usage) / ask.months, 'f', 2));
      if (c.approved >= 0) grid->SetText(row, c.approved, store::IntegerText(held));
      grid->SetText(row, c.multiple, multiple ? store::IntegerText(*multiple) : QString());
      grid->SetText(row, c.suggested, store::IntegerText(suggested));
      grid->SetText(row, c.supplier, r.Text(9));
      grid->SetText(row, c.price, r.IsNull(10) ? QString() : store::RealText(r.Real(10)));
      // The amount is suggested quantity times last price, 20 at 3.5 giving 70, and stays blank
      // when the item has no last price.
      if (!r.IsNull(10)) grid->SetText(row, c.amount, reports::Money(double(suggested) * r.Real(10)));
    });
  }
  if (!ok) {
    grid->SetRowCount(1);
    标签说明->clear();
    ui::ShowMessage(QStringLiteral("读取采购建议失败"), kTitle);
    return;
  }
  WriteTotals();
  // Rows minus the header row.
  const int items = grid->RowCount() - 1;
  标签说明->setText(items == 0 ? QStringLiteral("没有需要采购的物品。")
                               : QStringLiteral("共 %1 种物品需要采购。建议数量可以双击修改。").arg(items));
}

void PurchaseListWindow::RowChanged(int row) {
  ui::Grid* grid = 高级表格采购;
  const QString price = grid->Text(row, columns_.price);
  // An empty suggested text counts as 0, and a row without a price keeps its blank amount.
  if (!price.isEmpty())
    grid->SetText(
        row, columns_.amount,
        reports::Money(double(grid->Text(row, columns_.suggested).toLongLong()) * store::NumberValue(price)));
  WriteTotals();
}

void PurchaseListWindow::WriteTotals() {
  const ui::Grid* grid = 高级表格采购;
  double amount = 0;
  qint64 quantity = 0;
  bool oneUnit = true;
  // Totals are read back from the grid's text, so they include every edit made since the query.
  for (int row = 1; row < grid->RowCount(); ++row) {
    amount += store::NumberValue(grid->Text(row, columns_.amount));
    quantity += grid->Text(row, columns_.suggested).toLongLong();
    // Each row's unit is compared with row 1's; the quantity total is shown only when all match
    // and at least one row is listed.
    oneUnit = oneUnit && grid->Text(row, columns_.unit) == grid->Text(1, columns_.unit);
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  高级表格合计->SetText(0, columns_.suggested,
                        oneUnit && grid->RowCount() > 1 ? store::IntegerText(quantity) : QString());
  高级表格合计->SetText(0, columns_.amount, reports::Money(amount));
}

QList<ui::PurchaseLine> PurchaseListWindow::Lines() const {
  QList<ui::PurchaseLine> lines;
  const ui::Grid* grid = 高级表格采购;
  // Every row becomes a line, including rows whose suggested quantity is 0; the amount is set only
  // when the row has a price.
  for (int row = 1; row < grid->RowCount(); ++row) {
    ui::PurchaseLine line;
    line.supplier = grid->Text(row, columns_.supplier);
    line.code = grid->Text(row, columns_.code);
    line.name = grid->Text(row, columns_.name);
    line.model = grid->Text(row, columns_.model);
    line.unit = grid->Text(row, columns_.unit);
    line.quantity = grid->Text(row, columns_.suggested).toLongLong();
    line.price = grid->Text(row, columns_.price);
    if (!line.price.isEmpty()) line.amount = store::NumberValue(grid->Text(row, columns_.amount));
    lines << line;
  }
  return lines;
}
