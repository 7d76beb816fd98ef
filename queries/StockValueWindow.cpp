/*
 * Lists stock on hand by category, with optional item rows, a subtotal row per category and a
 * grand-total row, reading the records once through store::StockValueByCategory. Fill keeps
 * running sums for the current category and for the whole book. It writes a category's subtotal
 * when the next category begins or when the listing ends. It tracks units with reports::OneUnit,
 * so quantities and averages appear only where every row counted shares one unit. The constructor
 * builds the layout, connects the checkbox and the refresh button to Fill, and fills once.
 */
#include "queries/StockValueWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <initializer_list>

#include "queries/QueryParts.h"
#include "queries/ReportParts.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reports.h"
#include "ui/Message.h"

namespace {

// The three figures of a row; the quantity and the average only for one unit
// (an item's own row always has one), the average left empty for nothing on
// hand.
void WriteFigures(ui::Grid* grid, int row, qint64 quantity, double amount, bool oneUnit) {
  // The buffer receives the digits of the quantity for SetTextUtf8.
  char buffer[64];
  if (oneUnit) grid->SetTextUtf8(row, 5, store::IntegerChars(quantity, buffer));
  grid->SetTextUtf8(row, 6, reports::MoneyUtf8(amount));
  // A zero quantity leaves the average empty and avoids the division: amount 120 over quantity 8
  // gives 15.
  if (oneUnit && quantity != 0) grid->SetTextUtf8(row, 7, reports::MoneyUtf8(amount / double(quantity)));
}

// A row of texts and the three figures.
void WriteRow(ui::Grid* grid, std::initializer_list<QByteArrayView> texts, qint64 quantity, double amount,
              bool oneUnit) {
  const int row = grid->AppendRow();
  int column = 0;
  // Texts fill columns from 0 in order, so at most five may precede the figures in columns 5 to 7.
  for (QByteArrayView text : texts) grid->SetTextUtf8(row, column++, text);
  WriteFigures(grid, row, quantity, amount, oneUnit);
}

}  // namespace

StockValueWindow::StockValueWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("库存金额汇总"));
  resize(820, 540);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  选择框明细 = new QCheckBox(QStringLiteral("显示物品明细"), this);
  选择框明细->setObjectName(QStringLiteral("选择框明细"));
  选择框明细->setChecked(true);
  top->addWidget(选择框明细);
  top->addStretch();
  按钮刷新 = new QPushButton(QStringLiteral("刷新"), this);
  按钮刷新->setObjectName(QStringLiteral("按钮刷新"));
  top->addWidget(按钮刷新);
  layout->addLayout(top);
  高级表格汇总 = new ui::Grid(this);
  高级表格汇总->setObjectName(QStringLiteral("高级表格汇总"));
  高级表格汇总->SetLayout({QStringLiteral("物品类别"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("数量"),
                           QStringLiteral("金额"), QStringLiteral("平均单价")},
                          {90, 80, 120, 100, 60, 80, 100, 80});
  layout->addWidget(高级表格汇总, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格汇总);
  auto* bottom = new QHBoxLayout;
  标签合计 = new QLabel(this);
  标签合计->setObjectName(QStringLiteral("标签合计"));
  bottom->addWidget(标签合计, 1);
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  // Toggling the checkbox refills at once, so item rows appear or vanish without pressing 刷新.
  connect(选择框明细, &QCheckBox::toggled, this, &StockValueWindow::Fill);
  connect(按钮刷新, &QPushButton::clicked, this, &StockValueWindow::Fill);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  // The lambda is read each time the menu uses it, giving the checkbox caption while it is checked
  // and an empty string otherwise.
  reports::AddReportMenu(
      高级表格汇总, windowTitle(),
      [this] { return 选择框明细->isChecked() ? 选择框明细->text() : QString(); }, 高级表格合计);
  // The window opens already filled.
  Fill();
}

void StockValueWindow::Fill() {
  高级表格汇总->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  const bool detail = 选择框明细->isChecked();
  // The plain names hold the current category's sums, and the all- names hold the book's totals.
  qint64 allQuantity = 0, quantity = 0;
  double allAmount = 0, amount = 0;
  reports::OneUnit allUnits, units;
  QByteArray category;
  bool any = false;
  // The subtotal goes in the grid as a row of category and 小计. Only then are its sums added to the
  // grand totals, so each category counts once. The any test skips the call made before the first
  // row.
  const auto closeCategory = [&] {
    if (!any) return;
    WriteRow(高级表格汇总, {category, QByteArrayView("小计")}, quantity, amount, units.Holds());
    allQuantity += quantity;
    allAmount += amount;
  };
  // The rows come by category, so a category's subtotal follows its last
  // item and the rows go to the grid as they come.
  bool ok = false;
  {
    ui::Grid::Bulk bulk(高级表格汇总);
    ok = store::StockValueByCategory(session_.Book(), [&](const store::Record& r) {
      const QByteArrayView rowCategory = r.Utf8(0);
      // The !any test lets the first row open a category even when its text equals the initial
      // empty category.
      if (!any || rowCategory != QByteArrayView(category)) {
        closeCategory();
        // category keeps its own copy, because it must still be valid after this callback returns.
        category = rowCategory.toByteArray();
        quantity = 0;
        amount = 0;
        // The unit tracker is reset per category, while allUnits keeps seeing every row of the
        // book.
        units = {};
        any = true;
      }
      const qint64 q = r.Integer(5);
      const double a = r.Real(6);
      quantity += q;
      amount += a;
      units.See(r.Utf8(4));
      allUnits.See(r.Utf8(4));
      // Item rows always have a single unit, so their quantity and average are shown.
      if (detail)
        WriteRow(高级表格汇总, {rowCategory, r.Utf8(1), r.Utf8(2), r.Utf8(3), r.Utf8(4)}, q, a, true);
    });
    // The last category has no following row to close it, so it is closed here, and only when the
    // listing succeeded.
    if (ok) closeCategory();
  }
  // On a failed read, any partial rows are dropped and the label is cleared. The totals grid stays
  // as it was cleared at the top.
  if (!ok) {
    高级表格汇总->SetRowCount(1);
    标签合计->clear();
    ui::ShowMessage(QStringLiteral("读取库存记录失败"), windowTitle());
    return;
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  WriteFigures(高级表格合计, 0, allQuantity, allAmount, allUnits.Holds());
  const QString money = QStringLiteral("库存金额合计 %1").arg(reports::Money(allAmount));
  // With mixed units, only the money total appears, followed by a note that quantities are not
  // added.
  标签合计->setText(allUnits.Holds()
                        ? QStringLiteral("库存数量合计 %1，").arg(reports::Quantity(allQuantity)) + money
                        : money + QStringLiteral("（计量单位不同，数量不合计）"));
}
