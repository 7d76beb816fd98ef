#pragma once
// What the statistics report windows share: money and quantity texts, the
// date range boxes, and the grid menu with the report's filters in words.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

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

// The export, copy and print menu of a report grid; filters says how the
// rows shown were chosen.
void AddReportMenu(ui::Grid* grid, const QString& caption, std::function<QString()> filters,
                   const ui::Grid* totals = nullptr);

}  // namespace reports
