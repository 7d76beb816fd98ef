/*
 * Supplies the grid menus with each listing's caption, filter words and column types, which the
 * whole program shares by header text. ColumnTypes builds its table once, on the first call. Words
 * and DayRange turn query controls into filter text. Remembered keeps that text in a shared string
 * that button clicks refresh and a listing reads later.
 */
#include "reference/Listings.h"

#include <QAbstractButton>
#include <QDateTimeEdit>

#include "store/engine/TextForms.h"

namespace listings {

const QHash<QString, ui::ColumnType>& ColumnTypes() {
  static const QHash<QString, ui::ColumnType> types = [] {
    QHash<QString, ui::ColumnType> t;
    for (const char* name : {"日期", "销售日期"}) t.insert(QString::fromUtf8(name), ui::DateColumn());
    for (const char* name : {"序号", "购进数量", "领用数量", "销售数量", "结余数量", "申请数量", "批准数量",
                             "已发数量", "已批未发", "可用数量", "库存数量", "申请单数"})
      t.insert(QString::fromUtf8(name), ui::IntegerColumn());
    // Purchase prices use RealColumn(-1), while the money columns below are fixed at two decimals.
    for (const char* name : {"购进价格"}) t.insert(QString::fromUtf8(name), ui::RealColumn(-1));
    for (const char* name :
         {"平均价格", "平均单价", "购进金额", "销售金额", "销售成本", "销售毛利", "结余金额"})
      t.insert(QString::fromUtf8(name), ui::RealColumn(2));
    return t;
  }();
  return types;
}

ui::Listing Describe(const QString& caption, std::function<QString()> filters, const ui::Grid* totals) {
  return {caption, std::move(filters), totals, ColumnTypes()};
}

QString Words(const QList<Condition>& conditions) {
  QStringList words;
  for (const Condition& condition : conditions) {
    // An unticked box drops its whole condition, and a condition with no box is always included.
    // Empty parts are removed, so a box with no value contributes its text alone.
    if (condition.box && !condition.box->isChecked()) continue;
    QStringList parts;
    if (condition.box) parts << condition.box->text();
    if (condition.value) parts << condition.value();
    parts.removeAll(QString());
    words << parts.join(QLatin1Char(' '));
  }
  // Conditions are joined by a full-width comma, e.g. "A 1，B" for a ticked box with value 1
  // followed by a radio with none.
  return words.join(QStringLiteral("，"));
}

QString DayRange(const QDateTimeEdit* from, const QDateTimeEdit* to) {
  return store::DateOnlyText(from->dateTime()) + QStringLiteral(" 至 ") + store::DateOnlyText(to->dateTime());
}

void Remembered::SetOn(const QAbstractButton* button, std::function<QString()> describe) {
  // The lambda holds its own copy of the shared pointer, so every Reader sees each click's update.
  // The button is the context object, so the connection ends when the button is destroyed.
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [words = words_, describe = std::move(describe)] { *words = describe(); });
}

}  // namespace listings
