#pragma once
// What the statistics report windows share: money and quantity texts, the
// date range boxes, the totals row, and the grid menu with the report's
// filters in words.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QHBoxLayout;
class QWidget;

namespace ui {
class Grid;
}

namespace reports {

QString Money(double value);
// The same text as Money, as UTF-8 for the grid's cells.
QByteArray MoneyUtf8(double value);
QString Quantity(qint64 value);

// "起始日期 [from] 截止日期 [to]" added to row; from starts at the first day
// of the current year, to at today.
void AddDateRange(QWidget* window, QHBoxLayout* row, QDateEdit** from, QDateEdit** to);
QString RangeWords(const QDateEdit* from, const QDateEdit* to);

// Whether the rows seen so far share one unit (计量单位): quantities add
// up only then.
class OneUnit {
 public:
  void See(QByteArrayView unit);
  // A row that mixes units itself.
  void SeeMixed() { mixed_ = true; }
  bool Holds() const { return !mixed_; }

 private:
  QByteArray unit_;
  bool seen_ = false, mixed_ = false;
};

// The report grid's totals row, put in the layout right under it (see
// queries::FollowColumns).
ui::Grid* AddTotalsRow(QBoxLayout* layout, ui::Grid* grid);

// The export, copy and print menu of a report grid; filters says how the
// rows shown were chosen; the totals row goes with the rows.
void AddReportMenu(ui::Grid* grid, const QString& caption, std::function<QString()> filters,
                   const ui::Grid* totals = nullptr);

}  // namespace reports
