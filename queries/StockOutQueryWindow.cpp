/*
 * Shows the goods issued from stock, one row per record or summed per item, with the totals in a
 * one-row grid underneath. It carries no prices. Widgets sit at fixed positions, and the combos
 * are filled from the 所属单位 list and the personnel names. RunQuery clears both grids, builds a
 * store::MovementFilter from the ticked boxes, and lists Movement::StockOut records through
 * DetailRow or SummaryRow. On detail rows it also marks reversals, and it ends by writing the
 * totals of the layout that matches the radio button.
 */
#include "queries/StockOutQueryWindow.h"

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

// Only column 6, the quantity, is summed. With no prices there are no amount columns.
const GridLayout& DetailLayout() {
  static const GridLayout layout{
      {QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("领用数量"), QStringLiteral("领用部门"), QStringLiteral("领用人员")},
      {100, 65, 70, 70, 70, 70, 70, 70, 65},
      {.quantity = 6, .amounts = {}}};
  return layout;
}

// The summary layout sums the same quantity column as the detail layout and marks no average.
const GridLayout& SummaryLayout() {
  static const GridLayout layout{
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("领用数量")},
      {80, 80, 80, 80, 80, 80, 80},
      {.quantity = 6, .amounts = {}}};
  return layout;
}

// Fields: 出库日期, then the eight shown as they stand, then the trail.
constexpr int kShownFields = 9;
// Every field after the date is copied as text, quantity included, so nothing is parsed here.
// kShownFields both ends the copy loop and tells WriteTrail where the trail fields begin in the
// field list.
void DetailRow(queries::RowTexts& row, const store::Record& record, const QList<int>& field, int) {
  queries::WriteDateOnly(row, 0, record, field[0]);
  for (int column = 1; column < kShownFields; ++column) queries::CopyText(row, column, record, field[column]);
  queries::WriteTrail(row, record, field, kShownFields);
}

void SummaryRow(queries::RowTexts& row, const store::Record& record, const QList<int>&, int number) {
  queries::WriteSummaryHead(row, record, number);
  // The summary quantity is read as a real from position 5 and passed through store::RoundTo with
  // 0 before it is written.
  queries::WriteReal(row, 6, store::RoundTo(record.Real(5), 0));
}

}  // namespace

StockOutQueryWindow::StockOutQueryWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("物品出库查询"));
  move(50, 50);
  setFixedSize(727, 554);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 932, 56);
  标签2 = Place<QLabel>(this, QStringLiteral("标签2"), 8, 58, 120, 16, QStringLiteral("物品出库领用情况"));
  高级表格出库 = Place<ui::Grid>(this, QStringLiteral("高级表格出库"), 8, 76, 704, 317);
  高级表格合计 = Place<ui::Grid>(this, QStringLiteral("高级表格合计"), 8, 392, 704, 24);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 8, 422, 616, 98);
  选择框编码 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框编码"), 13, 21, 72, 24, QStringLiteral("物品编码"));
  编辑框编码 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框编码"), 88, 17, 104, 24);
  // The code box is read-only and is filled through the item picker behind 按钮1.
  编辑框编码->SetMode(ui::EditBox::Mode::ReadOnly);
  按钮1 = Place<QPushButton>(分组框1, QStringLiteral("按钮1"), 192, 18, 40, 24, QStringLiteral("查询"));
  选择框单位 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框单位"), 259, 18, 72, 24, QStringLiteral("领用单位"));
  组合框单位 = Place<QComboBox>(分组框1, QStringLiteral("组合框单位"), 335, 21, 99, 20);
  选择框人员 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框人员"), 444, 18, 72, 24, QStringLiteral("领用人员"));
  组合框人员 = Place<QComboBox>(分组框1, QStringLiteral("组合框人员"), 515, 21, 95, 20);
  选择框时间 =
      Place<QCheckBox>(分组框1, QStringLiteral("选择框时间"), 13, 49, 70, 24, QStringLiteral("出库时间"));
  日期框始 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框始"), 93, 49, 113, 24);
  标签6 = Place<QLabel>(分组框1, QStringLiteral("标签6"), 219, 51, 15, 16, QStringLiteral("至"));
  日期框终 = Place<ui::DateBox>(分组框1, QStringLiteral("日期框终"), 245, 49, 112, 24);
  单选框明细 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框明细"), 400, 58, 80, 24, QStringLiteral("明细情况"));
  单选框汇总 =
      Place<QRadioButton>(分组框1, QStringLiteral("单选框汇总"), 504, 58, 80, 24, QStringLiteral("汇总统计"));
  // Detail mode is the starting state, matching the ShowDetailLayout call made after the widgets
  // exist.
  单选框明细->setChecked(true);
  选择框不含盘点 =
      Place<QCheckBox>(this, QStringLiteral("选择框不含盘点"), 16, 526, 100, 20, QStringLiteral("不含盘点"));
  // The returns from departments, as rows of their own and netted in the summary.
  选择框含退库 =
      Place<QCheckBox>(this, QStringLiteral("选择框含退库"), 124, 526, 100, 20, QStringLiteral("含退库"));
  按钮查询 = Place<QPushButton>(this, QStringLiteral("按钮查询"), 632, 440, 70, 26, QStringLiteral("查询"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 632, 480, 70, 26, QStringLiteral("退出"));

  ui::LoadBanner(this, store::BannerPath());
  queries::FollowColumns(高级表格出库, 高级表格合计);
  ShowDetailLayout();
  // Departments for the 领用单位 filter come from the 所属单位 list.
  ui::AppendItems(组合框单位, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框单位);
  ui::AppendItems(组合框人员, store::PersonnelNames(session_.Book()));
  ui::SelectFirstItem(组合框人员);

  connect(单选框明细, &QRadioButton::clicked, this, &StockOutQueryWindow::ShowDetailLayout);
  connect(单选框汇总, &QRadioButton::clicked, this, &StockOutQueryWindow::ShowSummaryLayout);
  connect(按钮1, &QPushButton::clicked, this,
          [this] { queries::PickItemCodeInto(this, session_, 编辑框编码); });
  connect(按钮查询, &QPushButton::clicked, this, &StockOutQueryWindow::RunQuery);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  queries::AddQueryKeys(this, 按钮查询, 按钮1);
  queries::AddGridMenu(this, session_);
}

void StockOutQueryWindow::ShowDetailLayout() {
  queries::ShowLayout(高级表格出库, 高级表格合计, DetailLayout());
}

void StockOutQueryWindow::ShowSummaryLayout() {
  queries::ShowLayout(高级表格出库, 高级表格合计, SummaryLayout());
}

void StockOutQueryWindow::RunQuery() {
  // Here the grids are cleared before the filter is built. Nothing in between reads the grids, so
  // the order has no effect.
  高级表格出库->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  store::MovementFilter filter;
  if (选择框编码->isChecked()) filter.code = 编辑框编码->text();
  if (选择框单位->isChecked()) filter.partner = 组合框单位->currentText();
  if (选择框人员->isChecked()) filter.person = 组合框人员->currentText();
  if (选择框时间->isChecked()) filter.days = std::make_pair(日期框始->date(), 日期框终->date());
  filter.withoutCounts = 选择框不含盘点->isChecked();
  // The flags are set from their boxes on every query, whether ticked or not.
  filter.withReturns = 选择框含退库->isChecked();
  // The lambda holds the local filter by reference and is used only within this call. It picks
  // detail or summary statements from the radio button each time FillRows invokes it.
  const auto listing = [&filter, this](const store::RecordVisitor& visit) {
    return 单选框明细->isChecked()
               ? store::MovementDetail(session_.Book(), store::Movement::StockOut, filter, visit)
               : store::MovementSummary(session_.Book(), store::Movement::StockOut, filter, visit);
  };
  if (单选框明细->isChecked()) {
    queries::FillRows(
        高级表格出库, listing,
        QStringList{QStringLiteral("出库日期"), QStringLiteral("编码"), QStringLiteral("类别"),
                    QStringLiteral("名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                    QStringLiteral("数量"), QStringLiteral("领用部门"), QStringLiteral("领用人员")} +
            queries::TrailFields(),
        DetailRow);
    // Reversals are marked only on detail rows, once the whole listing is in the grid.
    queries::MarkReversals(高级表格出库, session_.Book(), store::Movement::StockOut);
  } else {
    queries::FillRows(高级表格出库, listing, {}, SummaryRow);
  }
  // The totals use the layout chosen by the same radio state as the rows, so column 6 is summed in
  // both modes.
  queries::WriteTotals(高级表格出库, 高级表格合计, QStringLiteral("合计"),
                       (单选框明细->isChecked() ? DetailLayout() : SummaryLayout()).totals);
}
