/*
 * Builds the issue statistics dialog and runs its one query. Query reads the date range, the
 * ticked category and code filters and the grouping choice, then streams grouped records from
 * store::IssueTotals into the grid while summing quantity, cost, estimated cost and returns. Only
 * after that succeeds does it read the stocktake shortage through store::CountIssueTotals, which
 * goes to its own label. Totals go to the one-row totals grid and to a wrapped label, with
 * quantities shown only when reports::OneUnit says every group shared a unit.
 */
#include "queries/IssueStatsWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "queries/QueryParts.h"
#include "queries/ReportParts.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "store/statements/Reports.h"
#include "ui/Combo.h"
#include "ui/Message.h"

IssueStatsWindow::IssueStatsWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("领用统计"));
  resize(820, 540);
  auto* layout = new QVBoxLayout(this);
  auto* dates = new QHBoxLayout;
  reports::AddDateRange(this, dates, &日期框始, &日期框终);
  组合框分组 = new QComboBox(this);
  组合框分组->setObjectName(QStringLiteral("组合框分组"));
  组合框分组->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Query casts the current index straight to store::IssueGrouping, so these three entries must
  // stay in that enum's order.
  组合框分组->addItems(
      {QStringLiteral("按领用部门"), QStringLiteral("按领用人员"), QStringLiteral("按部门和人员")});
  dates->addWidget(组合框分组);
  dates->addStretch();
  layout->addLayout(dates);

  auto* filters = new QHBoxLayout;
  选择框类别 = new QCheckBox(QStringLiteral("物品类别"), this);
  选择框类别->setObjectName(QStringLiteral("选择框类别"));
  组合框类别 = new QComboBox(this);
  组合框类别->setObjectName(QStringLiteral("组合框类别"));
  组合框类别->setMinimumWidth(120);
  ui::AppendItems(组合框类别, store::ListEntries(session_.Book(), QStringLiteral("物品类别")));
  选择框编码 = new QCheckBox(QStringLiteral("物品编码"), this);
  选择框编码->setObjectName(QStringLiteral("选择框编码"));
  编辑框编码 = new QLineEdit(this);
  编辑框编码->setObjectName(QStringLiteral("编辑框编码"));
  按钮查询 = new QPushButton(QStringLiteral("查询"), this);
  按钮查询->setObjectName(QStringLiteral("按钮查询"));
  for (QWidget* w : std::initializer_list<QWidget*>{选择框类别, 组合框类别, 选择框编码, 编辑框编码})
    filters->addWidget(w);
  filters->addStretch();
  filters->addWidget(按钮查询);
  layout->addLayout(filters);

  高级表格领用 = new ui::Grid(this);
  高级表格领用->setObjectName(QStringLiteral("高级表格领用"));
  // 数量 and 成本 are net of what came back; the returns stand beside them.
  高级表格领用->SetLayout(
      {QStringLiteral("领用部门"), QStringLiteral("领用人员"), QStringLiteral("数量"), QStringLiteral("成本"),
       QStringLiteral("其中估算"), QStringLiteral("退库数量"), QStringLiteral("退库成本")},
      {130, 110, 80, 100, 100, 80, 100});
  layout->addWidget(高级表格领用, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格领用);
  auto* bottom = new QHBoxLayout;
  auto* notes = new QVBoxLayout;
  标签合计 = new QLabel(this);
  标签合计->setObjectName(QStringLiteral("标签合计"));
  标签合计->setWordWrap(true);
  标签盘点 = new QLabel(this);
  标签盘点->setObjectName(QStringLiteral("标签盘点"));
  标签盘点->setWordWrap(true);
  notes->addWidget(标签合计);
  notes->addWidget(标签盘点);
  bottom->addLayout(notes, 1);
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  connect(按钮查询, &QPushButton::clicked, this, &IssueStatsWindow::Query);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  reports::AddReportMenu(
      高级表格领用, windowTitle(),
      [this] {
        // The caption is built from the controls as they stand when the lambda runs, so it
        // reflects the boxes ticked then, not necessarily those of the last query.
        QStringList words{reports::RangeWords(日期框始, 日期框终), 组合框分组->currentText()};
        if (选择框类别->isChecked()) words << QStringLiteral("物品类别 ") + 组合框类别->currentText();
        if (选择框编码->isChecked()) words << QStringLiteral("物品编码 ") + 编辑框编码->text();
        return words.join(QStringLiteral("，"));
      },
      高级表格合计);
}

void IssueStatsWindow::Query() {
  // Category and code stay empty unless their boxes are ticked; the code is passed through
  // store::RemoveSpaces before it filters.
  store::IssueFilter filter{日期框始->date(), 日期框终->date(), {}, {}};
  if (选择框类别->isChecked()) filter.category = 组合框类别->currentText();
  if (选择框编码->isChecked()) filter.code = store::RemoveSpaces(编辑框编码->text());
  const auto grouping = static_cast<store::IssueGrouping>(组合框分组->currentIndex());
  // Only the header row is kept, so a new query never mixes with the rows of the last one.
  高级表格领用->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  标签合计->clear();
  标签盘点->clear();
  qint64 quantity = 0, backQuantity = 0;
  double cost = 0, estimated = 0, backCost = 0;
  reports::OneUnit units;
  // A group's quantity adds up only over items of one unit.
  const auto unitOf = [](const store::Record& r) {
    // Column 5 is the group's unit; a null there gives nullopt, which blanks the group's quantity
    // cells and marks the units as mixed.
    return r.IsNull(5) ? std::nullopt : std::optional(r.Utf8(5));
  };
  bool ok = false;
  {
    // The Bulk guard lives only for this block, so it is gone before the failure path resets the
    // grid or the totals are written.
    ui::Grid::Bulk bulk(高级表格领用);
    ok = store::IssueTotals(session_.Book(), grouping, filter, [&](const store::Record& r) {
      const auto unit = unitOf(r);
      if (unit)
        units.See(*unit);
      else
        units.SeeMixed();
      // Record columns: 0 department, 1 person, 2 quantity, 3 cost, 4 estimated cost, 6 returned
      // quantity, 7 returned cost. Quantities of mixed-unit groups are still summed but only shown
      // when units.Holds().
      quantity += r.Integer(2);
      cost += r.Real(3);
      estimated += r.Real(4);
      backQuantity += r.Integer(6);
      backCost += r.Real(7);
      // Estimated and returned cells stay blank when zero; a returned quantity also needs the
      // group to have a single unit.
      const bool guessed = r.Real(4) != 0;
      const bool back = r.Integer(6) != 0;
      高级表格领用->AppendRow({r.Text(0), r.Text(1), unit ? reports::Quantity(r.Integer(2)) : QString(),
                               reports::Money(r.Real(3)), guessed ? reports::Money(r.Real(4)) : QString(),
                               back && unit ? reports::Quantity(r.Integer(6)) : QString(),
                               back ? reports::Money(r.Real(7)) : QString()});
    });
  }
  // Stays empty unless CountIssueTotals calls back; if it calls back more than once, the last
  // record's text is kept.
  std::optional<QString> counted;
  if (ok) {
    // What a stocktake booked is no department's or person's issue: apart.
    ok = store::CountIssueTotals(session_.Book(), filter, [&](const store::Record& r) {
      counted =
          QStringLiteral("盘点盘亏另计（不在上表和合计中）：%1成本 %2")
              .arg(unitOf(r) ? QStringLiteral("数量 %1，").arg(reports::Quantity(r.Integer(2))) : QString(),
                   reports::Money(r.Real(3)));
    });
  }
  // Either read failing gives the same message; rows already appended are dropped and the totals
  // stay cleared.
  if (!ok) {
    高级表格领用->SetRowCount(1);
    ui::ShowMessage(QStringLiteral("读取出库记录失败"), windowTitle());
    return;
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  // With one unit, groups of quantity 10 and 5 and cost 100 and 40 give totals 15 and 140; with
  // mixed units only the 140 appears.
  if (units.Holds()) 高级表格合计->SetText(0, 2, reports::Quantity(quantity));
  高级表格合计->SetText(0, 3, reports::Money(cost));
  if (estimated != 0) 高级表格合计->SetText(0, 4, reports::Money(estimated));
  // Return cells are filled only when some quantity came back; a return cost with zero returned
  // quantity is not shown here.
  if (backQuantity != 0) {
    if (units.Holds()) 高级表格合计->SetText(0, 5, reports::Quantity(backQuantity));
    高级表格合计->SetText(0, 6, reports::Money(backCost));
  }
  QString total =
      units.Holds()
          ? QStringLiteral("合计：数量 %1，成本 %2").arg(reports::Quantity(quantity), reports::Money(cost))
          : QStringLiteral("合计：成本 %1（计量单位不同，数量不合计）").arg(reports::Money(cost));
  // Issues stored before unit values were kept have none of their own.
  if (estimated != 0)
    total += QStringLiteral("，其中 %1 是按今日单价估算的（该出库记录未存单位成本）")
                 .arg(reports::Money(estimated));
  // The returns are already netted out of the figures above, so this only reports how much was
  // subtracted.
  if (backQuantity != 0)
    total += units.Holds() ? QStringLiteral("；已减去退库：数量 %1，成本 %2")
                                 .arg(reports::Quantity(backQuantity), reports::Money(backCost))
                           : QStringLiteral("；已减去退库：成本 %1").arg(reports::Money(backCost));
  标签合计->setText(total);
  if (counted) 标签盘点->setText(*counted);
}
