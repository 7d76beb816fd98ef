/*
 * Shows the book's stock-in records, either one row per record or summed per item, limited by
 * whichever conditions are ticked, with the totals in a one-row grid under the main grid. The
 * constructor places the widgets at fixed positions, fills the partner and personnel combos from
 * the book, and starts in the detail layout. The two radio buttons swap the layout through
 * queries::ShowLayout. RunQuery turns the ticked boxes into a store::MovementFilter and asks store
 * for detail or summary records of Movement::StockIn. It writes each record through DetailRow or
 * SummaryRow and ends with the totals of the layout that matches the radio button.
 */
#include "queries/StockInQueryWindow.h"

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

// Column titles, widths and the totals spec for detail rows, built once on first call. The last
// brace, which RunQuery passes on as totals, marks column 7 as the quantity and column 8 as the
// only amount.
const GridLayout& DetailLayout() {
  static const GridLayout layout{
      {QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("购进价格"), QStringLiteral("购进数量"), QStringLiteral("购进金额"),
       QStringLiteral("验收人员"), QStringLiteral("进货单位")},
      {90, 62, 62, 62, 62, 62, 62, 62, 62, 62, 65},
      {.quantity = 7, .amounts = {8}}};
  return layout;
}

// Same totals as the detail layout, except that column 6 is also marked as the average.
const GridLayout& SummaryLayout() {
  static const GridLayout layout{
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("平均价格"), QStringLiteral("购进数量"), QStringLiteral("购进金额")},
      {90, 62, 62, 62, 62, 62, 62, 62, 62},
      {.quantity = 7, .amounts = {8}, .average = 6}};
  return layout;
}

// Fields: 入库日期, 编码, 类别, 名称, 规格型号, 计量单位, 价格, 数量, 购进单位, 验收人员.
void DetailRow(queries::RowTexts& row, const store::Record& record, const QList<int>& field, int) {
  // Price and quantity are read first because column 8's amount is their product and not a stored
  // field: price 2.5 and quantity 4 give 10.
  const double price = record.Real(field[6]);
  const qint64 quantity = record.Integer(field[7]);
  queries::WriteDateOnly(row, 0, record, field[0]);
  // Columns 1 to 5 take fields 1 to 5 (编码 to 计量单位) unchanged, because the grid columns and the
  // field list line up there.
  for (int column = 1; column <= 5; ++column) queries::CopyText(row, column, record, field[column]);
  queries::WriteReal(row, 6, price);
  queries::WriteInteger(row, 7, quantity);
  queries::WriteReal(row, 8, price * double(quantity));
  // The grid shows 验收人员 before 进货单位, while the field list has 购进单位 at 8 and 验收人员 at 9, so the two
  // indexes cross here.
  queries::CopyText(row, 9, record, field[9]);
  queries::CopyText(row, 10, record, field[8]);
  // 10 is the number of named fields ahead of queries::TrailFields() in the list RunQuery passes,
  // so it marks where the trail fields begin.
  queries::WriteTrail(row, record, field, 10);
}

void SummaryRow(queries::RowTexts& row, const store::Record& record, const QList<int>&, int number) {
  // Summary records are read by position, with 5 and 6 holding the summed quantity and amount,
  // because RunQuery gives the summary an empty field list.
  const double quantity = record.Real(5);
  const double amount = record.Real(6);
  queries::WriteSummaryHead(row, record, number);
  // The average price is not stored. It is derived from the two sums of this record.
  row.SetText(6, queries::AverageText(amount, quantity));
  queries::WriteReal(row, 7, quantity);
  queries::WriteReal(row, 8, amount);
}

}  // namespace

StockInQueryWindow::StockInQueryWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("入库情况查询"));
  setFixedSize(781, 573);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 8, 8, 932, 56);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 8, 72, 120, 16, QStringLiteral("物品购进登记情况"));
  高级表格入库 = Place<ui::Grid>(this, QStringLiteral("高级表格入库"), 8, 92, 760, 309);
  高级表格合计 = Place<ui::Grid>(this, QStringLiteral("高级表格合计"), 8, 400, 760, 24);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 8, 434, 672, 98);
  选择框编码 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框编码"), 13, 21, 72, 24, QStringLiteral("物品编码"));
  编辑框编码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框编码"), 88, 17, 120, 24);
  // The code box is read-only, so a code reaches it only through the item picker behind 按钮1.
  编辑框编码->SetMode(ui::EditBox::Mode::ReadOnly);
  按钮1 = Place<QPushButton>(分组框1, QStringLiteral("按钮1"), 208, 18, 40, 24, QStringLiteral("查询"));
  选择框单位 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框单位"), 279, 18, 72, 24, QStringLiteral("购进单位"));
  组合框单位 = Place<QComboBox>(分组框1, QStringLiteral("组合框单位"), 365, 21, 131, 20);
  选择框时间 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框时间"), 13, 61, 70, 24, QStringLiteral("入库时间"));
  日期框始 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框始"), 93, 61, 113, 24);
  标签6 = Place<QLabel>(分组框1, QStringLiteral("标签6"), 219, 63, 15, 16, QStringLiteral("至"));
  日期框终 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框终"), 245, 61, 112, 24);
  选择框人员 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框人员"), 372, 58, 72, 24, QStringLiteral("验收人员"));
  组合框人员 = Place<QComboBox>(分组框1, QStringLiteral("组合框人员"), 441, 61, 95, 20);
  外形框1 = Place<QFrame>(分组框1, QStringLiteral("外形框1"), 552, 6, 1, 96);
  外形框1->setFrameShape(QFrame::VLine);
  外形框1->setFrameShadow(QFrame::Plain);
  单选框明细 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框明细"), 575, 22, 80, 24, QStringLiteral("明细情况"));
  单选框汇总 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框汇总"), 575, 62, 80, 24, QStringLiteral("汇总统计"));
  单选框明细->setChecked(true);
  选择框不含盘点 =
      Place<QCheckBox>(this, QStringLiteral("选择框不含盘点"), 16, 538, 100, 20, QStringLiteral("不含盘点"));
  // The returns to suppliers, as rows of their own and netted in the summary.
  选择框含退货 =
      Place<QCheckBox>(this, QStringLiteral("选择框含退货"), 124, 538, 100, 20, QStringLiteral("含退货"));
  按钮查询 = Place<QPushButton>(this, QStringLiteral("按钮查询"), 696, 449, 70, 26, QStringLiteral("查询"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 696, 488, 70, 26, QStringLiteral("退出"));

  ui::LoadBanner(this, store::BannerPath());
  queries::FollowColumns(高级表格入库, 高级表格合计);
  // The grid starts in the detail layout to match 单选框明细, which is checked above.
  ShowDetailLayout();
  // Suppliers for the 购进单位 filter come from the 供货单位 list.
  ui::AppendItems(组合框单位, store::ListEntries(session_.Book(), QStringLiteral("供货单位")));
  ui::SelectFirstItem(组合框单位);
  ui::AppendItems(组合框人员, store::PersonnelNames(session_.Book()));
  ui::SelectFirstItem(组合框人员);

  connect(单选框明细, &QRadioButton::clicked, this, &StockInQueryWindow::ShowDetailLayout);
  connect(单选框汇总, &QRadioButton::clicked, this, &StockInQueryWindow::ShowSummaryLayout);
  connect(按钮1, &QPushButton::clicked, this,
          [this] { queries::PickItemCodeInto(this, session_, 编辑框编码); });
  connect(按钮查询, &QPushButton::clicked, this, &StockInQueryWindow::RunQuery);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  queries::AddQueryKeys(this, 按钮查询, 按钮1);
  queries::AddGridMenu(this, session_);
}

void StockInQueryWindow::ShowDetailLayout() {
  queries::ShowLayout(高级表格入库, 高级表格合计, DetailLayout());
}

void StockInQueryWindow::ShowSummaryLayout() {
  queries::ShowLayout(高级表格入库, 高级表格合计, SummaryLayout());
}

void StockInQueryWindow::RunQuery() {
  store::MovementFilter filter;
  // Each condition enters the filter only while its box is ticked. An unticked one leaves that
  // filter member at its default.
  if (选择框编码->isChecked()) filter.code = 编辑框编码->text();
  if (选择框单位->isChecked()) filter.partner = 组合框单位->currentText();
  if (选择框人员->isChecked()) filter.person = 组合框人员->currentText();
  if (选择框时间->isChecked()) filter.days = std::make_pair(日期框始->date(), 日期框终->date());
  // The two flags are always set from their boxes, whether ticked or not.
  filter.withoutCounts = 选择框不含盘点->isChecked();
  filter.withReturns = 选择框含退货->isChecked();
  // The rows and totals of the previous query are cleared before the new listing is read.
  高级表格入库->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  // The lambda holds filter by reference, so it is valid only inside RunQuery. FillRows calls it
  // with its own visitor, and the lambda re-checks the radio button to choose detail or summary
  // statements.
  const auto listing = [&filter, this](const store::RecordVisitor& visit) {
    return 单选框明细->isChecked()
               ? store::MovementDetail(session_.Book(), store::Movement::StockIn, filter, visit)
               : store::MovementSummary(session_.Book(), store::Movement::StockIn, filter, visit);
  };
  if (单选框明细->isChecked()) {
    queries::FillRows(高级表格入库, listing,
                      QStringList{QStringLiteral("入库日期"), QStringLiteral("编码"), QStringLiteral("类别"),
                                  QStringLiteral("名称"), QStringLiteral("规格型号"),
                                  QStringLiteral("计量单位"), QStringLiteral("价格"), QStringLiteral("数量"),
                                  QStringLiteral("购进单位"), QStringLiteral("验收人员")} +
                          queries::TrailFields(),
                      DetailRow);
    // Reversal marks are applied only in detail mode, after all rows are in the grid.
    queries::MarkReversals(高级表格入库, session_.Book(), store::Movement::StockIn);
  } else {
    // The empty field list means SummaryRow reads its record by position.
    queries::FillRows(高级表格入库, listing, {}, SummaryRow);
  }
  // The totals spec comes from the same radio state as the listing, so the summed columns match
  // the rows just written.
  queries::WriteTotals(高级表格入库, 高级表格合计, QStringLiteral("合计"),
                       (单选框明细->isChecked() ? DetailLayout() : SummaryLayout()).totals);
}
