/*
 * Builds a fixed-size dialog that lists the given count differences in a grid, one row per
 * difference, with a totals line beneath, and can print the same rows as a count sheet in preview.
 * The constructor copies the heading and the differences into members because the print button's
 * lambda runs long after the constructor's reference arguments were read. The totals text is built
 * once into totals_, so the label and the printed sheet's closing line always match.
 */
#include "movements/StocktakeDifferenceWindow.h"

#include "booking/CountBooking.h"
#include "movements/CountSheet.h"
#include "reference/Listings.h"
#include "store/engine/TextForms.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"

namespace {

// Rounds to two places before RealText formats the value; unit values, difference values and the
// money totals all pass through here.
QString Money(double value) {
  return store::RealText(store::RoundTo(value, 2));
}

}  // namespace

StocktakeDifferenceWindow::StocktakeDifferenceWindow(const QString& heading,
                                                     const QList<CountDifference>& differences,
                                                     QWidget* parent)
    : QDialog(parent), heading_(heading), differences_(differences) {
  using ui::Place;
  setWindowTitle(QStringLiteral("盘点差异"));
  setFixedSize(760, 480);
  分组框差异 = Place<QGroupBox>(this, QStringLiteral("分组框差异"), 8, 6, 744, 388, heading);
  高级表格差异 = Place<ui::Grid>(分组框差异, QStringLiteral("高级表格差异"), 8, 20, 728, 360);
  标签合计 = Place<QLabel>(this, QStringLiteral("标签合计"), 12, 400, 736, 24);
  按钮打印 = Place<QPushButton>(this, QStringLiteral("按钮打印"), 560, 434, 84, 32, QStringLiteral("打印"));
  按钮关闭 = Place<QPushButton>(this, QStringLiteral("按钮关闭"), 656, 434, 84, 32, QStringLiteral("关闭"));
  ui::FrameTitles(this);

  ui::Grid* grid = 高级表格差异;
  grid->SetLayout({QStringLiteral("物品编码"), QStringLiteral("物品名称"), QStringLiteral("规格型号"),
                   QStringLiteral("计量单位"), QStringLiteral("账面数量"), QStringLiteral("实盘数量"),
                   QStringLiteral("差异"), QStringLiteral("差异数量"), QStringLiteral("单位价值"),
                   QStringLiteral("差异金额")},
                  {76, 110, 80, 56, 66, 66, 44, 66, 70, 80});
  // The 差异 column is chosen by sign: a quantity of 3 shows kSurplus and -2 shows kShortage. A line
  // with no counted quantity leaves 实盘数量 blank.
  for (const CountDifference& d : differences) {
    grid->AppendRow({d.line.code, d.line.name, d.line.model, d.line.unit,
                     store::IntegerText(d.line.bookQuantity),
                     d.line.counted ? store::IntegerText(*d.line.counted) : QString(),
                     d.quantity > 0 ? booking::kSurplus : booking::kShortage, store::IntegerText(d.quantity),
                     Money(d.unitValue), Money(d.value)});
  }
  // Item counts are taken here by sign, while quantities and values come from TotalsOf. For
  // quantities 3, -2 and -1 this gives 1 surplus item and 2 shortage items; a zero quantity counts
  // toward neither.
  const CountTotals t = TotalsOf(differences);
  totals_ = QStringLiteral("盘盈：%1 项，数量 %2，金额 %3    盘亏：%4 项，数量 %5，金额 %6")
                .arg(std::count_if(differences.begin(), differences.end(),
                                   [](const auto& d) { return d.quantity > 0; }))
                .arg(store::IntegerText(t.surplusQuantity), Money(t.surplusValue))
                .arg(std::count_if(differences.begin(), differences.end(),
                                   [](const auto& d) { return d.quantity < 0; }))
                .arg(store::IntegerText(t.shortageQuantity), Money(t.shortageValue));
  标签合计->setText(totals_);
  ui::InstallGridMenu(grid, listings::Describe(windowTitle()));

  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::accept);
  // The shares 0.07, 0.15, 0.26 and four times 0.13 add up to 1.0, and columns 3 to 6 are the four
  // numeric ones that are right-aligned. 序号 runs from 1 in the order of differences_.
  connect(按钮打印, &QPushButton::clicked, this, [this] {
    CountSheet sheet;
    sheet.heading = heading_ + QStringLiteral("    盘点差异");
    sheet.headers = {QStringLiteral("序号"),     QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                     QStringLiteral("账面数量"), QStringLiteral("实盘数量"), QStringLiteral("差异数量"),
                     QStringLiteral("差异金额")};
    sheet.shares = {0.07, 0.15, 0.26, 0.13, 0.13, 0.13, 0.13};
    sheet.rightAligned = {3, 4, 5, 6};
    int n = 0;
    for (const CountDifference& d : differences_)
      sheet.rows << QStringList{QString::number(++n),
                                d.line.code,
                                d.line.name,
                                store::IntegerText(d.line.bookQuantity),
                                d.line.counted ? store::IntegerText(*d.line.counted) : QString(),
                                store::IntegerText(d.quantity),
                                Money(d.value)};
    sheet.closing = totals_;
    ui::RunPrintJob(this, CountSheetJob(sheet), ui::PrintMode::Preview);
  });
}
