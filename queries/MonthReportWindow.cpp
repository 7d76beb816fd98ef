/*
 * Builds the month-close report dialog: a month chooser listing every month from the first
 * movement to the current one, and a grid that Fill loads from store::MonthReport. Records must
 * arrive grouped by category; Fill appends one row per item, writes a 小计 row whenever the category
 * changes and once after the last record, and adds each subtotal into the grand total. Figures
 * carries the eight quantity and value pairs, and two OneUnit trackers decide whether quantities
 * can be summed per category and over the month.
 */
#include "queries/MonthReportWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "booking/MonthClose.h"
#include "queries/QueryParts.h"
#include "queries/ReportParts.h"
#include "store/statements/MonthClose.h"
#include "ui/Message.h"

namespace {

// The figure pairs of a row in grid order, 期初, 入库, 退货, 出库, 退库, 销售,
// 盘点, 期末: quantity then value. The returns come last in the statement.
constexpr int kFirstFigure = 5;
constexpr int kPairs = 8;
// Each entry is the record field of the pair's quantity; its value is the next field.
constexpr std::array<int, kPairs> kFields{5, 7, 19, 9, 17, 11, 13, 15};

struct Figures {
  std::array<qint64, kPairs> quantity{};
  std::array<double, kPairs> value{};
  // Element-wise sums; since the arrays are value-initialised, assigning {} resets a Figures to
  // all zeros.
  void Add(const Figures& other) {
    for (int i = 0; i < kPairs; ++i) {
      quantity[i] += other.quantity[i];
      value[i] += other.value[i];
    }
  }
};

// When oneUnit is false the quantity cells are left untouched, so they stay blank; values are
// always written.
void WriteFigures(ui::Grid* grid, int row, const Figures& f, bool oneUnit) {
  for (int i = 0; i < kPairs; ++i) {
    if (oneUnit) grid->SetText(row, kFirstFigure + 2 * i, reports::Quantity(f.quantity[i]));
    grid->SetText(row, kFirstFigure + 2 * i + 1, reports::Money(f.value[i]));
  }
}

}  // namespace

MonthReportWindow::MonthReportWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("月结报表"));
  resize(1000, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("月份"), this));
  组合框月份 = new QComboBox(this);
  组合框月份->setObjectName(QStringLiteral("组合框月份"));
  组合框月份->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  top->addWidget(组合框月份);
  标签状态 = new QLabel(this);
  标签状态->setObjectName(QStringLiteral("标签状态"));
  top->addWidget(标签状态, 1);
  按钮查询 = new QPushButton(QStringLiteral("查询"), this);
  按钮查询->setObjectName(QStringLiteral("按钮查询"));
  top->addWidget(按钮查询);
  layout->addLayout(top);
  高级表格月结 = new ui::Grid(this);
  高级表格月结->setObjectName(QStringLiteral("高级表格月结"));
  高级表格月结->SetLayout(
      {QStringLiteral("物品类别"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
       QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("期初数量"),
       QStringLiteral("期初金额"), QStringLiteral("入库数量"), QStringLiteral("入库金额"),
       QStringLiteral("退货数量"), QStringLiteral("退货金额"), QStringLiteral("出库数量"),
       QStringLiteral("出库金额"), QStringLiteral("退库数量"), QStringLiteral("退库金额"),
       QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("盘点数量"),
       QStringLiteral("盘点金额"), QStringLiteral("期末数量"), QStringLiteral("期末金额")},
      {80, 70, 110, 90, 60, 70, 80, 70, 80, 70, 80, 70, 80, 70, 80, 70, 80, 70, 80, 70, 80});
  layout->addWidget(高级表格月结, 1);
  高级表格合计 = reports::AddTotalsRow(layout, 高级表格月结);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  connect(按钮查询, &QPushButton::clicked, this, &MonthReportWindow::Fill);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  reports::AddReportMenu(
      高级表格月结, windowTitle(), [this] { return QStringLiteral("月份 ") + 组合框月份->currentText(); },
      高级表格合计);
  // The months are listed first so Fill has a choice; if listing failed the combo is empty, Fill
  // finds no valid date and returns.
  ListMonths();
  Fill();
}

void MonthReportWindow::ListMonths() {
  // Every month from the first with a movement to this one, newest first;
  // the last closed month is chosen.
  QDate first, closed;
  if (!store::ReadFirstMovementMonth(session_.Book(), &first) ||
      !booking::LastClosedMonth(session_.Book(), &closed)) {
    ui::ShowMessage(QStringLiteral("读取账本失败"), windowTitle());
    return;
  }
  const QDate now = QDate::currentDate();
  const QDate thisMonth(now.year(), now.month(), 1);
  // With no movement yet, only the current month is listed.
  if (!first.isValid()) first = thisMonth;
  // Index 0 is the current month and each later entry is one month older, each carrying its first
  // day as data.
  for (QDate month = thisMonth; month >= first; month = month.addMonths(-1))
    组合框月份->addItem(booking::MonthName(month), month);
  const int at = closed.isValid() ? 组合框月份->findData(closed) : -1;
  // Without a closed month that is listed, index 1 (last month) is chosen, or index 0 when only
  // the current month exists: with one entry, min(1, 0) gives 0.
  组合框月份->setCurrentIndex(at >= 0 ? at : std::min(1, 组合框月份->count() - 1));
}

void MonthReportWindow::Fill() {
  高级表格月结->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  标签状态->clear();
  const QDate month = 组合框月份->currentData().toDate();
  if (!month.isValid()) return;
  QDate closed;
  // The status stays blank when the read fails or no month has been closed yet.
  if (booking::LastClosedMonth(session_.Book(), &closed) && closed.isValid())
    标签状态->setText(month <= closed ? QStringLiteral("已结账") : QStringLiteral("未结账，数字还会变动"));
  Figures all, category;
  reports::OneUnit allUnits, units;
  QString categoryName;
  bool any = false;
  // Does nothing before the first record, so an empty month gets no subtotal row; the category's
  // own units decide whether its subtotal shows quantities.
  const auto closeCategory = [&] {
    if (!any) return;
    const int row = 高级表格月结->AppendRow();
    高级表格月结->SetText(row, 0, categoryName);
    高级表格月结->SetText(row, 1, QStringLiteral("小计"));
    WriteFigures(高级表格月结, row, category, units.Holds());
    all.Add(category);
  };
  bool ok = false;
  {
    ui::Grid::Bulk bulk(高级表格月结);
    ok = store::MonthReport(session_.Book(), month, [&](const store::Record& r) {
      const QString rowCategory = r.Text(0);
      // A new category is detected only against the previous record, so a category split into two
      // runs would get two subtotals.
      if (!any || rowCategory != categoryName) {
        closeCategory();
        categoryName = rowCategory;
        category = {};
        units = {};
        any = true;
      }
      Figures item;
      for (int i = 0; i < kPairs; ++i) {
        item.quantity[i] = r.Integer(kFields[size_t(i)]);
        item.value[i] = r.Real(kFields[size_t(i)] + 1);
      }
      category.Add(item);
      // Item rows always show their quantities, while the unit feeds both the category's and the
      // month's tracker.
      units.See(r.Utf8(4));
      allUnits.See(r.Utf8(4));
      const int row = 高级表格月结->AppendRow();
      // The first five record fields are copied as they are into the text columns.
      for (int c = 0; c < kFirstFigure; ++c) 高级表格月结->SetTextUtf8(row, c, r.Utf8(c));
      WriteFigures(高级表格月结, row, item, true);
    });
    // The last category is closed only on success; on failure the grid is reset anyway.
    if (ok) closeCategory();
  }
  if (!ok) {
    高级表格月结->SetRowCount(1);
    ui::ShowMessage(QStringLiteral("读取月结数据失败"), windowTitle());
    return;
  }
  高级表格合计->SetText(0, 0, QStringLiteral("合计"));
  // Grand-total quantities appear only when every item of the month shared one unit.
  WriteFigures(高级表格合计, 0, all, allUnits.Holds());
}
