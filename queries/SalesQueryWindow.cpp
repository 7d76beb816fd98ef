/*
 * A fixed-position sales query dialog with a detail view, one row per sale, and a summary view per
 * item with cost and gross profit. The radio buttons switch the column layout of 高级表格销售 and of
 * 高级表格1, which follows its columns and holds the totals. RunQuery empties both grids, builds a
 * MovementFilter from the checked boxes, and hands off to RunDetail or RunSummary. Each of those
 * feeds queries::FillRows a store query and a row writer, then writes totals for the layout's
 * quantity and amount columns.
 */
#include "queries/SalesQueryWindow.h"

#include "queries/QueryMenus.h"
#include "queries/QueryParts.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/Queries.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"

using queries::GridLayout;

namespace {

// The label written in the totals row for both views.
const QString kTotalsLabel = QStringLiteral("销售汇总");

// Built once and shared. The totals take quantity from column 6 and amounts from column 7, the
// same columns DetailRow writes.
const GridLayout& DetailLayout() {
  static const GridLayout layout{
      {QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("销售部门")},
      {100, 65, 70, 70, 70, 70, 70, 70, 65},
      {.quantity = 6, .amounts = {7}}};
  return layout;
}

// Amount totals cover cost, sales amount and profit in columns 7, 8 and 9.
const GridLayout& SummaryLayout() {
  static const GridLayout layout{
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("销售数量"), QStringLiteral("销售成本"), QStringLiteral("销售金额"),
       QStringLiteral("销售毛利")},
      {65, 70, 70, 70, 70, 70, 65, 65, 65, 65},
      {.quantity = 6, .amounts = {7, 8, 9}}};
  return layout;
}

// Fields: 销售日期, 编码, 类别, 名称, 规格型号, 计量单位, 数量, 销售金额, 销售部门.
void DetailRow(queries::RowTexts& row, const store::Record& record, const QList<int>& field, int) {
  queries::WriteDateOnly(row, 0, record, field[0]);
  for (int column = 1; column <= 5; ++column) queries::CopyText(row, column, record, field[column]);
  queries::WriteInteger(row, 6, record.Integer(field[6]));
  queries::WriteReal(row, 7, record.Real(field[7]));
  queries::CopyText(row, 8, record, field[8]);
  queries::WriteTrail(row, record, field, 9);
}

// Reads fixed record positions 5 to 7 and ignores field, since RunSummary passes no names. Profit
// example: cost 1.004 and amount 2.006 show as 1.00 and 2.01, but profit is RoundTo(1.002, 2) =
// 1.00, not 1.01.
void SummaryRow(queries::RowTexts& row, const store::Record& record, const QList<int>&, int number) {
  const double quantity = record.Real(5);
  const double cost = record.Real(6);
  const double amount = record.Real(7);
  queries::WriteSummaryHead(row, record, number);
  // The quantity is rounded to a whole number but written as a real.
  queries::WriteReal(row, 6, store::RoundTo(quantity, 0));
  queries::WriteReal(row, 7, store::RoundTo(cost, 2));
  queries::WriteReal(row, 8, store::RoundTo(amount, 2));
  // From the unrounded sums, not from the two rounded cells.
  queries::WriteReal(row, 9, store::RoundTo(amount - cost, 2));
}

}  // namespace

SalesQueryWindow::SalesQueryWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品销售查询"));
  move(50, 50);
  setFixedSize(789, 565);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 8, 8, 932, 56);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 8, 72, 120, 16, QStringLiteral("物品销售情况"));
  高级表格销售 = Place<ui::Grid>(this, QStringLiteral("高级表格销售"), 8, 92, 760, 316);
  高级表格1 = Place<ui::Grid>(this, QStringLiteral("高级表格1"), 8, 407, 760, 32);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 8, 434, 672, 98);
  选择框编码 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框编码"), 13, 21, 72, 24, QStringLiteral("物品编码"));
  编辑框编码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框编码"), 88, 17, 120, 24);
  // Read-only, so a code comes only from the picker opened by 按钮1.
  编辑框编码->SetMode(ui::EditBox::Mode::ReadOnly);
  按钮1 = Place<QPushButton>(分组框1, QStringLiteral("按钮1"), 208, 18, 40, 24, QStringLiteral("查询"));
  选择框单位 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框单位"), 279, 18, 72, 24, QStringLiteral("销售单位"));
  组合框单位 = Place<QComboBox>(分组框1, QStringLiteral("组合框单位"), 365, 21, 131, 20);
  选择框时间 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框时间"), 13, 61, 70, 24, QStringLiteral("入库时间"));
  日期框始 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框始"), 93, 61, 113, 24);
  标签6 = Place<QLabel>(分组框1, QStringLiteral("标签6"), 219, 63, 15, 16, QStringLiteral("至"));
  日期框终 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框终"), 245, 61, 112, 24);
  外形框1 = Place<QFrame>(分组框1, QStringLiteral("外形框1"), 552, 6, 1, 96);
  外形框1->setFrameShape(QFrame::VLine);
  外形框1->setFrameShadow(QFrame::Plain);
  单选框明细 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框明细"), 575, 22, 80, 24, QStringLiteral("明细情况"));
  单选框汇总 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框汇总"), 575, 62, 80, 24, QStringLiteral("汇总统计"));
  // The detail view starts selected, matching the DetailLayout shown below.
  单选框明细->setChecked(true);
  按钮查询 = Place<QPushButton>(this, QStringLiteral("按钮查询"), 696, 449, 70, 26, QStringLiteral("查询"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 696, 488, 70, 26, QStringLiteral("退出"));

  // The totals grid is linked to the main grid before any layout is shown, so it follows each
  // later column change.
  queries::FollowColumns(高级表格销售, 高级表格1);

  ui::LoadBanner(this, store::BannerPath());
  ShowLayout(DetailLayout());
  ui::AppendItems(组合框单位, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框单位);

  // Switching views only changes the columns; the rows stay empty until the next query, because
  // ShowLayout is not followed by a query here.
  connect(单选框明细, &QRadioButton::clicked, this, [this] { ShowLayout(DetailLayout()); });
  connect(单选框汇总, &QRadioButton::clicked, this, [this] { ShowLayout(SummaryLayout()); });
  connect(按钮1, &QPushButton::clicked, this,
          [this] { queries::PickItemCodeInto(this, session_, 编辑框编码); });
  connect(按钮查询, &QPushButton::clicked, this, &SalesQueryWindow::RunQuery);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  queries::AddQueryKeys(this, 按钮查询, 按钮1);
  queries::AddGridMenu(this, session_);
}

void SalesQueryWindow::ShowLayout(const GridLayout& layout) {
  queries::ShowLayout(高级表格销售, 高级表格1, layout);
}

void SalesQueryWindow::RunQuery() {
  // Both grids are emptied first, so an empty or failed query leaves no old rows or totals.
  高级表格销售->SetRowCount(1);
  queries::ClearTotals(高级表格1);
  store::MovementFilter filter;
  // Unchecked criteria leave their filter fields at the default.
  if (选择框编码->isChecked()) filter.code = 编辑框编码->text();
  if (选择框单位->isChecked()) filter.partner = 组合框单位->currentText();
  if (选择框时间->isChecked()) filter.days = std::make_pair(日期框始->date(), 日期框终->date());
  if (单选框明细->isChecked())
    RunDetail(filter);
  else
    RunSummary(filter);
}

void SalesQueryWindow::RunDetail(const store::MovementFilter& filter) {
  // The listed names pick and order the record fields that DetailRow receives as field, followed
  // by the trail fields.
  queries::FillRows(
      高级表格销售,
      [this, &filter](const store::RecordVisitor& visit) {
        return store::MovementDetail(session_.Book(), store::Movement::Sale, filter, visit);
      },
      QStringList{QStringLiteral("销售日期"), QStringLiteral("编码"), QStringLiteral("类别"),
                  QStringLiteral("名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                  QStringLiteral("数量"), QStringLiteral("销售金额"), QStringLiteral("销售部门")} +
          queries::TrailFields(),
      DetailRow);
  // This runs after the fill, because it marks rows already in the grid.
  queries::MarkReversals(高级表格销售, session_.Book(), store::Movement::Sale);
  queries::WriteTotals(高级表格销售, 高级表格1, kTotalsLabel, DetailLayout().totals);
}

void SalesQueryWindow::RunSummary(const store::MovementFilter& filter) {
  queries::FillRows(
      高级表格销售,
      [this, &filter](const store::RecordVisitor& visit) {
        // The summary comes from the same sale movements and filter, grouped per item by the
        // store.
        return store::MovementSummary(session_.Book(), store::Movement::Sale, filter, visit);
      },
      {}, SummaryRow);

  // The totals add up the figures as shown, rounding included.
  queries::WriteTotals(高级表格销售, 高级表格1, kTotalsLabel, SummaryLayout().totals);
}
