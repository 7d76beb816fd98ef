/*
 * Shared pieces of the report windows: two-decimal money text, date boxes with their range in
 * words, a tracker that says whether quantities may be summed, and a totals grid and typed menu
 * attached to a report grid that must already sit in its layout.
 */
#include "queries/ReportParts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include "queries/QueryParts.h"
#include "reference/Listings.h"
#include "ui/Grid.h"
#include "ui/GridMenu.h"

namespace reports {

// Always two decimals; without the snap to zero, -0.003 would print as "-0.00".
QByteArray MoneyUtf8(double value) {
  // A sum of rounded figures may land a hair under zero.
  if (value > -0.005 && value < 0.005) value = 0;
  return QByteArray::number(value, 'f', 2);
}

QString Money(double value) {
  // Latin-1 is enough because the text holds only digits, a sign and a point.
  return QString::fromLatin1(MoneyUtf8(value));
}

QString Quantity(qint64 value) {
  return QString::number(value);
}

// Both boxes are created with window as parent and written through the out-pointers before they
// are added to row, so the caller can use them at once.
void AddDateRange(QWidget* window, QHBoxLayout* row, QDateEdit** from, QDateEdit** to) {
  const QDate today = QDate::currentDate();
  *from = new QDateEdit(QDate(today.year(), 1, 1), window);
  *to = new QDateEdit(today, window);
  (*from)->setObjectName(QStringLiteral("日期框始"));
  (*to)->setObjectName(QStringLiteral("日期框终"));
  for (QDateEdit* box : {*from, *to}) {
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The whole date beside the calendar's arrow.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 44);
  }
  row->addWidget(new QLabel(QStringLiteral("起始日期"), window));
  row->addWidget(*from);
  row->addWidget(new QLabel(QStringLiteral("截止日期"), window));
  row->addWidget(*to);
}

QString RangeWords(const QDateEdit* from, const QDateEdit* to) {
  return QStringLiteral("%1 至 %2")
      .arg(from->date().toString(QStringLiteral("yyyy-MM-dd")),
           to->date().toString(QStringLiteral("yyyy-MM-dd")));
}

// The first unit is kept, and any later different unit sets mixed_ for good: 个, 个, 箱 makes Holds
// false. An empty unit is compared like any other.
void OneUnit::See(QByteArrayView unit) {
  if (!seen_) {
    unit_ = unit.toByteArray();
    seen_ = true;
  } else if (unit != QByteArrayView(unit_)) {
    mixed_ = true;
  }
}

ui::Grid* AddTotalsRow(QBoxLayout* layout, ui::Grid* grid) {
  auto* totals = new ui::Grid(grid->parentWidget());
  totals->setObjectName(QStringLiteral("高级表格合计"));
  queries::FollowColumns(grid, totals);
  totals->setFixedHeight(totals->verticalHeader()->defaultSectionSize() + 2 * totals->frameWidth());
  // The two close together, where the grid was.
  const int at = layout->indexOf(grid);
  // indexOf finds grid only if it is already in layout, so add the grid first. Its stretch passes
  // to the pair, so the report keeps its share of space.
  const int stretch = layout->stretch(at);
  layout->removeWidget(grid);
  auto* pair = new QVBoxLayout;
  pair->setSpacing(0);
  pair->addWidget(grid, 1);
  pair->addWidget(totals);
  layout->insertLayout(at, pair, stretch);
  return totals;
}

void AddReportMenu(ui::Grid* grid, const QString& caption, std::function<QString()> filters,
                   const ui::Grid* totals) {
  // Column types are keyed by header text: the seven quantity names become integers and the ten
  // money names become reals with 2 decimals.
  ui::Listing listing = listings::Describe(caption, std::move(filters), totals);
  for (const char* name : {"数量", "期初数量", "入库数量", "出库数量", "销售数量", "盘点数量", "期末数量"})
    listing.types.insert(QString::fromUtf8(name), ui::IntegerColumn());
  for (const char* name : {"金额", "成本", "其中估算", "期初金额", "入库金额", "出库金额", "销售金额",
                           "盘点金额", "期末金额", "领用金额"})
    listing.types.insert(QString::fromUtf8(name), ui::RealColumn(2));
  ui::InstallGridMenu(grid, listing);
}

}  // namespace reports
