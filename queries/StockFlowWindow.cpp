/*
 * A stock movement report for a date range: one row per item with opening, in, returned, out,
 * returned-to-stock, sale and closing figures, each as a quantity and a value. Query streams
 * StockFlow records into the grid through kFields, adds up every figure, and writes value totals
 * always and quantity totals only when one unit holds. It also checks each item's figures against
 * fields 18 and 19 and counts stock-out value that was estimated. Both results go into the two
 * labels under the grid.
 */
#include "queries/StockFlowWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "queries/QueryParts.h"
#include "queries/ReportParts.h"
#include "store/statements/Reports.h"
#include "ui/Message.h"

namespace {
// The statement's figures in grid order: 期初, 入库, 退货, 出库, 退库, 销售 and
// 期末, each a quantity and a value; the returns come last in the statement.
constexpr int kFigures = 14;
// Figure i goes to grid column 4 + i from record field kFields[i]. For example, i = 4 reads field
// 22 into column 8 (退货数量). Even i is a quantity and odd i is a value.
constexpr std::array<int, kFigures> kFields{5, 6, 7, 8, 22, 23, 9, 10, 20, 21, 11, 12, 13, 14};
}  // namespace

StockFlowWindow::StockFlowWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("进出存汇总"));
  resize(1000, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  reports::AddDateRange(this, top, &日期框始, &日期框终);
  top->addStretch();
  按钮查询 = new QPushButton(QStringLiteral("查询"), this);
  按钮查询->setObjectName(QStringLiteral("按钮查询"));
  top->addWidget(按钮查询);
  layout->addLayout(top);
  高级表格进出存 = new ui::Grid(this);
  高级表格进出存->setObjectName(QStringLiteral("高级表格进出存"));
  高级表格进出存->SetLayout(
      {QStringLiteral("物品编码"), QStringLiteral("物品名称"), QStringLiteral("规格型号"),
       QStringLiteral("计量单位"), QStringLiteral("期初数量"), QStringLiteral("期初金额"),
       QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("退货数量"),
       QStringLiteral("退货金额"), QStringLiteral("出库数量"), QStringLiteral("出库金额"),
       QStringLiteral("退库数量"), QStringLiteral("退库金额"), QStringLiteral("销售数量"),
       QStringLiteral("销售成本"), QStringLiteral("期末数量"), QStringLiteral("期末金额")},
      {70, 90, 80, 60, 60, 70, 60, 70, 60, 70, 60, 70, 60, 70, 60, 70, 60, 70});
  layout->addWidget(高级表格进出存, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格进出存);
  auto* bottom = new QHBoxLayout;
  auto* notes = new QVBoxLayout;
  标签核对 = new QLabel(this);
  标签核对->setObjectName(QStringLiteral("标签核对"));
  标签估算 = new QLabel(this);
  标签估算->setObjectName(QStringLiteral("标签估算"));
  notes->addWidget(标签核对);
  notes->addWidget(标签估算);
  bottom->addLayout(notes, 1);
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  connect(按钮查询, &QPushButton::clicked, this, &StockFlowWindow::Query);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  reports::AddReportMenu(
      高级表格进出存, windowTitle(), [this] { return reports::RangeWords(日期框始, 日期框终); },
      高级表格合计);
}

void StockFlowWindow::Query() {
  高级表格进出存->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  // Quantities are summed as doubles too and rounded with llround only when they are shown.
  std::array<double, kFigures> totals{};
  reports::OneUnit units;
  double estimated = 0, quantityOff = 0, valueOff = 0;
  int itemsOff = 0;
  // Bulk stays alive until Query returns, so it covers the whole fill and the writes after it.
  ui::Grid::Bulk bulk(高级表格进出存);
  const bool ok =
      store::StockFlow(session_.Book(), 日期框始->date(), 日期框终->date(), [&](const store::Record& r) {
        QStringList texts{r.Text(0), r.Text(2), r.Text(3), r.Text(4)};
        for (int i = 0; i < kFigures; ++i) {
          const int field = kFields[size_t(i)];
          // Quantities and values alternate.
          texts << (i % 2 == 0 ? reports::Quantity(r.Integer(field)) : reports::Money(r.Real(field)));
          // Quantities are summed through Real, the same as values.
          totals[i] += r.Real(field);
        }
        高级表格进出存->AppendRow(texts);
        units.See(r.Utf8(4));
        estimated += r.Real(15);
        // An item counts as off on any quantity difference, but only on a value difference of at
        // least half a cent: dv = 0.004 is ignored.
        const double dq = r.Real(16) - r.Real(18), dv = r.Real(17) - r.Real(19);
        if (dq != 0 || std::fabs(dv) >= 0.005) {
          ++itemsOff;
          quantityOff += dq;
          valueOff += dv;
        }
      });
  if (!ok) {
    // The labels are cleared so they do not describe an earlier range; the grid was already reset
    // to one row.
    标签核对->clear();
    标签估算->clear();
    ui::ShowMessage(QStringLiteral("读取进出存记录失败"), windowTitle());
    return;
  }
  // Under the grid, not a row of it; quantities only over items of one unit.
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  // With no rows, no unit is ever seen and Holds stays true, so the totals show 0 and 0.00 rather
  // than blanks.
  for (int i = 0; i < kFigures; ++i) {
    const int column = 4 + i;
    if (i % 2 == 1)
      高级表格合计->SetText(0, column, reports::Money(totals[i]));
    else if (units.Holds())
      高级表格合计->SetText(0, column, reports::Quantity(qint64(std::llround(totals[i]))));
  }
  // Every movement ever, against the ledger the bookings keep.
  标签核对->setText(itemsOff == 0 ? QStringLiteral("与库存账一致")
                                  : QStringLiteral("与库存账不一致：%1 种物品相差数量 %2，金额 %3")
                                        .arg(itemsOff)
                                        .arg(reports::Quantity(qint64(std::llround(quantityOff))),
                                             reports::Money(valueOff)));
  // The note is blank when nothing was estimated.
  标签估算->setText(estimated != 0
                        ? QStringLiteral("出库金额中 %1 是按今日单价估算的（该出库记录未存单位成本）")
                              .arg(reports::Money(estimated))
                        : QString());
}
