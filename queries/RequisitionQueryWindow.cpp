/*
 * Two query dialogs over requisitions. RequisitionQueryWindow builds a filter from the checked
 * boxes, streams matching rows into its grid through a callback, and sums the asked, approved and
 * issued figures while OneUnit watches the units. PromisedStockWindow has no filters: it lists
 * per-item promised quantities beside stock, and it queries once when built and again on each
 * click. Both put totals in a grid from reports::AddTotalsRow and fill the quantity totals only
 * when every row shares one unit. Each Query first empties the grid to its one-row state and
 * empties it again on a read failure.
 */
#include "queries/RequisitionQueryWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "queries/QueryParts.h"
#include "queries/ReportParts.h"
#include "reference/Listings.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "store/statements/Requisitions.h"
#include "ui/Combo.h"
#include "ui/GridMenu.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {

// A null day gives an empty cell; otherwise the stored UTF-8 day is parsed and shown as
// yyyy-MM-dd.
QString Day(const store::Record& r, int field) {
  return r.IsNull(field) ? QString() : store::DayOfDb(r.Utf8(field)).toString(QStringLiteral("yyyy-MM-dd"));
}

// A null count shows as an empty cell rather than "0", so a request that is not yet approved looks
// different from one approved for zero.
QString Count(const store::Record& r, int field) {
  return r.IsNull(field) ? QString() : QString::number(r.Integer(field));
}

// The listing's menu, its whole-number columns exported as numbers.
void AddMenu(ui::Grid* grid, const QString& caption, std::function<QString()> words, const ui::Grid* totals) {
  ui::InstallGridMenu(grid, listings::Describe(caption, std::move(words), totals));
}

// Grid columns in SetLayout order: 计量单位 is column 9, so 申请数量, 批准数量 and 已发数量 are 10, 11 and 12.
enum Column { kUnit = 9, kAsked, kApproved, kIssued };

}  // namespace

RequisitionQueryWindow::RequisitionQueryWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("领用申请查询"));
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  选择框时间 = ui::Make<QCheckBox>(this, QStringLiteral("选择框时间"), QStringLiteral("申请日期"));
  // Checked from the start, so the first query covers the current year up to today, the range
  // AddDateRange sets.
  选择框时间->setChecked(true);
  filters->addWidget(选择框时间);
  reports::AddDateRange(this, filters, &日期框始, &日期框终);
  选择框状态 = ui::Make<QCheckBox>(this, QStringLiteral("选择框状态"), QStringLiteral("状态"));
  组合框状态 = ui::Make<QComboBox>(this, QStringLiteral("组合框状态"));
  组合框状态->addItems(store::RequestStates());
  组合框状态->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  选择框部门 = ui::Make<QCheckBox>(this, QStringLiteral("选择框部门"), QStringLiteral("部门"));
  组合框部门 = ui::Make<QComboBox>(this, QStringLiteral("组合框部门"));
  组合框部门->setMinimumWidth(110);
  // The departments come from the 所属单位 reference list, and the first entry is selected, so an
  // enabled department filter always has a value.
  ui::AppendItems(组合框部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框部门);
  for (QWidget* w : std::initializer_list<QWidget*>{选择框状态, 组合框状态, 选择框部门, 组合框部门})
    filters->addWidget(w);
  filters->addStretch();
  按钮查询 = ui::Make<QPushButton>(this, QStringLiteral("按钮查询"), QStringLiteral("查询"));
  filters->addWidget(按钮查询);
  layout->addLayout(filters);

  高级表格申请 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格申请"));
  高级表格申请->SetLayout({QStringLiteral("申请号"), QStringLiteral("申请日期"), QStringLiteral("部门"),
                           QStringLiteral("申请人"), QStringLiteral("需用日期"), QStringLiteral("状态"),
                           QStringLiteral("物品编码"), QStringLiteral("物品名称"), QStringLiteral("规格型号"),
                           QStringLiteral("计量单位"), QStringLiteral("申请数量"), QStringLiteral("批准数量"),
                           QStringLiteral("已发数量"), QStringLiteral("审批人"), QStringLiteral("用途")},
                          {76, 80, 70, 60, 80, 60, 66, 90, 80, 60, 66, 66, 66, 60, 100});
  layout->addWidget(高级表格申请, 1);
  // This must follow addWidget, because AddTotalsRow looks up the grid's place in layout.
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格申请);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  按钮退出 = ui::Make<QPushButton>(this, QStringLiteral("按钮退出"), QStringLiteral("退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  connect(按钮查询, &QPushButton::clicked, this, &RequisitionQueryWindow::Query);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  listings::Remembered words;
  // Each pair ties a checkbox to the text it gives; the menu gets words.Reader() rather than this
  // lambda.
  words.SetOn(按钮查询, [this] {
    return listings::Words({{选择框时间, [this] { return reports::RangeWords(日期框始, 日期框终); }},
                            {选择框状态, [this] { return 组合框状态->currentText(); }},
                            {选择框部门, [this] { return 组合框部门->currentText(); }}});
  });
  AddMenu(高级表格申请, windowTitle(), words.Reader(), 高级表格合计);
  ui::PressOnKeys(this, 按钮查询, ui::CtrlEnter());
}

void RequisitionQueryWindow::Query() {
  store::RequisitionFilter filter;
  if (选择框状态->isChecked()) filter.state = 组合框状态->currentText();
  if (选择框部门->isChecked()) filter.department = 组合框部门->currentText();
  if (选择框时间->isChecked()) filter.days = std::make_pair(日期框始->date(), 日期框终->date());
  // SetRowCount(1) is the empty state, so a RowCount above 1 later means at least one record came
  // back.
  高级表格申请->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  reports::OneUnit units;
  qint64 asked = 0, approved = 0, issued = 0;
  bool ok = false;
  {
    // The braces end Bulk before ok is checked, so the reset on failure and the totals are done
    // outside it.
    ui::Grid::Bulk bulk(高级表格申请);
    ok = store::RequisitionRows(session_.Book(), filter, [&](const store::Record& r) {
      // Record fields follow the grid columns 0 to 14; field 9 is the unit and field 15 is the row
      // key.
      units.See(r.Utf8(9));
      asked += r.Integer(10);
      // A null approval adds 0 to the sum, while Count leaves its cell blank.
      approved += r.IsNull(11) ? 0 : r.Integer(11);
      issued += r.Integer(12);
      const int row = 高级表格申请->AppendRow(
          {r.Text(0), Day(r, 1), r.Text(2), r.Text(3), Day(r, 4), r.Text(5), r.Text(6), r.Text(7), r.Text(8),
           r.Text(9), Count(r, 10), Count(r, 11), Count(r, 12), r.Text(13), r.Text(14)});
      高级表格申请->SetRowKey(row, r.Integer(15));
    });
  }
  if (!ok) {
    // Rows appended before the failure are dropped, so no partial list is shown.
    高级表格申请->SetRowCount(1);
    ui::ShowMessage(QStringLiteral("读取领用申请失败"), windowTitle());
    return;
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  // Quantities add up only over items of one unit.
  if (高级表格申请->RowCount() > 1 && units.Holds()) {
    高级表格合计->SetText(0, kAsked, QString::number(asked));
    高级表格合计->SetText(0, kApproved, QString::number(approved));
    高级表格合计->SetText(0, kIssued, QString::number(issued));
  }
}

// The same frame as the request query, without filters; it ends by running Query so the window
// opens already filled.
PromisedStockWindow::PromisedStockWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("已批未发汇总"));
  resize(760, 480);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("已批准而尚未发放的物品，可用数量 = 库存数量 − 已批未发"), this));
  top->addStretch();
  按钮查询 = ui::Make<QPushButton>(this, QStringLiteral("按钮查询"), QStringLiteral("查询"));
  top->addWidget(按钮查询);
  layout->addLayout(top);
  高级表格汇总 = ui::Make<ui::Grid>(this, QStringLiteral("高级表格汇总"));
  高级表格汇总->SetLayout(
      {QStringLiteral("物品编码"), QStringLiteral("物品类别"), QStringLiteral("物品名称"),
       QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("库存数量"),
       QStringLiteral("已批未发"), QStringLiteral("可用数量"), QStringLiteral("申请单数")},
      {70, 70, 110, 90, 60, 70, 70, 70, 70});
  layout->addWidget(高级表格汇总, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格汇总);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  按钮退出 = ui::Make<QPushButton>(this, QStringLiteral("按钮退出"), QStringLiteral("退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);
  connect(按钮查询, &QPushButton::clicked, this, &PromisedStockWindow::Query);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  // An empty function is passed as the filter words, since this report has no filters.
  AddMenu(高级表格汇总, windowTitle(), {}, 高级表格合计);
  ui::PressOnKeys(this, 按钮查询, ui::CtrlEnter());
  Query();
}

void PromisedStockWindow::Query() {
  高级表格汇总->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  reports::OneUnit units;
  qint64 onHand = 0, promised = 0;
  bool ok = false;
  {
    ui::Grid::Bulk bulk(高级表格汇总);
    ok = store::PromisedByItem(session_.Book(), [&](const store::Record& r) {
      units.See(r.Utf8(4));
      onHand += r.Integer(5);
      promised += r.Integer(6);
      // 可用数量 is worked out per row as stock minus promised, so it is negative when more is
      // promised than is held. For example, 5 in stock with 8 promised shows -3.
      高级表格汇总->AppendRow({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4),
                               QString::number(r.Integer(5)), QString::number(r.Integer(6)),
                               QString::number(r.Integer(5) - r.Integer(6)), QString::number(r.Integer(7))});
    });
  }
  if (!ok) {
    高级表格汇总->SetRowCount(1);
    ui::ShowMessage(QStringLiteral("读取领用申请失败"), windowTitle());
    return;
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  // onHand - promised is taken from the summed figures, which equals the sum of the 可用数量 cells.
  if (高级表格汇总->RowCount() > 1 && units.Holds()) {
    高级表格合计->SetText(0, 5, QString::number(onHand));
    高级表格合计->SetText(0, 6, QString::number(promised));
    高级表格合计->SetText(0, 7, QString::number(onHand - promised));
  }
}
