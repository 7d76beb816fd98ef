#pragma once
// The movement book the three movement query tests share, and the filter
// cases they all run. Each movement has its own quantity, so a listing is
// told apart by its quantity column alone.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTest>

#include "reference/ItemPickerWindow.h"
#include "tests/support/Fixture.h"
#include "ui/DateBox.h"
#include "ui/Program.h"

namespace query_cases {

struct Movement {
  int quantity;
  const char* when;
  const char* partner;  // supplier or department
  const char* code;
  const char* person;
};

// 0101 is the item the all-filters case looks for; rows 3 to 6 each miss it
// by one filter only; 9999 is not in the catalogue.
inline const Movement kMovements[] = {
    {1, "2015-01-31 23:59:59", "甲单位", "0102", "李四"},
    {2, "2015-02-01 14:30:00", "甲单位", "0101", "张三"},
    {3, "2015-02-01 10:00:00", "甲单位", "0102", "张三"},
    {4, "2015-02-01 11:00:00", "乙单位", "0101", "张三"},
    {5, "2015-02-01 12:00:00", "甲单位", "0101", "李四"},
    {6, "2015-02-02 00:00:00", "甲单位", "0101", "张三"},
    {7, "2015-02-01 09:00:00", "甲单位", "9999", "张三"},
    {8, "2015-02-03 09:00:00", "乙单位", "0201", "李四"},
};

// The catalogue, the partners in the given list table and the two persons.
inline void AddReferenceRows(testing_support::Book& book, const QString& partnerTable) {
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0101','文具','铅笔','HB','支'),('0102','文具','橡皮','大号','块'),"
                     "('0201','纸品','复印纸','A4','包')"));
  for (const char* partner : {"甲单位", "乙单位"})
    book.Exec(QStringLiteral("insert into %1(内容) values (?)").arg(partnerTable),
              {QString::fromUtf8(partner)});
  book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values ('张三','办公室'),('李四','办公室')"));
}

inline void Choose(QWidget* window, const QString& comboName, const QString& text) {
  auto* combo = testing_support::Find<QComboBox>(window, comboName);
  QVERIFY(combo);
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
}

// One filter setting: an empty text leaves that box unticked; code "-" ticks
// the code box with nothing picked.
inline void AddFilterColumns() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("partner");
  QTest::addColumn<QString>("person");
  QTest::addColumn<QDate>("start");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QStringList>("quantities");  // the detail listing, in order
}

// withPerson: the window has the person filter (stock-in, stock-out).
inline void AddFilterRows(bool withPerson) {
  const QDate none;
  const QDate feb1(2015, 2, 1), feb2(2015, 2, 2), jan31(2015, 1, 31);
  // clang-format off
  QTest::newRow("no filter") << "" << "" << "" << none << none << QStringList{"1", "3", "4", "5", "2", "6", "8"};
  QTest::newRow("code") << "0101" << "" << "" << none << none << QStringList{"4", "5", "2", "6"};
  QTest::newRow("code before any pick") << "-" << "" << "" << none << none << QStringList{};
  QTest::newRow("code missing from catalogue") << "9999" << "" << "" << none << none << QStringList{};
  QTest::newRow("partner") << "" << "甲单位" << "" << none << none << QStringList{"1", "3", "5", "2", "6"};
  if (withPerson) QTest::newRow("person") << "" << "" << "张三" << none << none << QStringList{"3", "4", "2", "6"};
  QTest::newRow("one day") << "" << "" << "" << feb1 << feb1 << QStringList{"3", "4", "5", "2"};
  QTest::newRow("start after end") << "" << "" << "" << feb2 << feb1 << QStringList{};
  QTest::newRow("whole days at both ends") << "" << "" << "" << jan31 << feb2
                                           << QStringList{"1", "3", "4", "5", "2", "6"};
  if (withPerson)
    QTest::newRow("all together") << "0101" << "甲单位" << "张三" << feb1 << feb1 << QStringList{"2"};
  else
    QTest::newRow("all together") << "0101" << "甲单位" << "" << feb1 << feb1 << QStringList{"5", "2"};
  // clang-format on
}

// Sets the window's filter boxes from the current row of the table above.
inline void ApplyFilterRow(QWidget* window) {
  QFETCH(QString, code);
  QFETCH(QString, partner);
  QFETCH(QString, person);
  QFETCH(QDate, start);
  QFETCH(QDate, end);
  using testing_support::Find;
  Find<QCheckBox>(window, QStringLiteral("选择框编码"))->setChecked(!code.isEmpty());
  Find<QLineEdit>(window, QStringLiteral("编辑框编码"))
      ->setText(code == QLatin1String("-") ? QString() : code);
  Find<QCheckBox>(window, QStringLiteral("选择框单位"))->setChecked(!partner.isEmpty());
  if (!partner.isEmpty()) Choose(window, QStringLiteral("组合框单位"), partner);
  if (auto* box = window->findChild<QCheckBox*>(QStringLiteral("选择框人员"))) {
    box->setChecked(!person.isEmpty());
    if (!person.isEmpty()) Choose(window, QStringLiteral("组合框人员"), person);
  }
  Find<QCheckBox>(window, QStringLiteral("选择框时间"))->setChecked(start.isValid());
  if (start.isValid()) {
    // A time of day late in the start day and early in the end day: only
    // the date parts may count.
    Find<ui::DateBox>(window, QStringLiteral("日期框始"))->setDateTime(QDateTime(start, QTime(23, 0)));
    Find<ui::DateBox>(window, QStringLiteral("日期框终"))->setDateTime(QDateTime(end, QTime(1, 0)));
  }
}

// The date column a detail listing of these movements should show.
inline QStringList DaysOf(const QStringList& quantities) {
  QStringList days;
  for (const QString& quantity : quantities)
    for (const Movement& movement : kMovements)
      if (QString::number(movement.quantity) == quantity) {
        const QDate day = QDate::fromString(QString::fromUtf8(movement.when).left(10), Qt::ISODate);
        days << QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
      }
  return days;
}

// What a summary should show for the movements of a detail listing: the
// summed quantity per item code.
inline QMap<QString, QString> SummedByCode(const QStringList& quantities) {
  QMap<QString, int> sums;
  for (const Movement& movement : kMovements)
    if (quantities.contains(QString::number(movement.quantity)))
      sums[QString::fromUtf8(movement.code)] += movement.quantity;
  QMap<QString, QString> texts;
  for (auto it = sums.cbegin(); it != sums.cend(); ++it) texts[it.key()] = QString::number(it.value());
  return texts;
}

// A summary grid as code -> figure of one column.
inline QMap<QString, QString> SummaryByCode(const ui::Grid* grid, int column) {
  QMap<QString, QString> texts;
  for (int row = 1; row < grid->RowCount(); ++row) texts[grid->Text(row, 1)] = grid->Text(row, column);
  return texts;
}

// "1" .. "n", the running numbers of n rows.
inline QStringList Numbers(int n) {
  QStringList texts;
  for (int i = 1; i <= n; ++i) texts << QString::number(i);
  return texts;
}

inline QStringList Column(const ui::Grid* grid, int column) {
  QStringList texts;
  for (int row = 1; row < grid->RowCount(); ++row) texts << grid->Text(row, column);
  return texts;
}

inline QStringList Headers(const ui::Grid* grid) {
  QStringList texts;
  for (int column = 0; column < grid->ColumnCount(); ++column) texts << grid->Text(0, column);
  return texts;
}

inline QList<int> Widths(const ui::Grid* grid) {
  QList<int> widths;
  for (int column = 0; column < grid->ColumnCount(); ++column) widths << grid->ColumnWidthPx(column);
  return widths;
}

// The next modal window is taken as the item picker: it searches the name,
// double-clicks the first row found and hands the code back. Anything else
// is closed at once, so a test never hangs on it.
inline void PickByNameNext(const QString& name) {
  ui::SetModalHook([name](QDialog& dialog) {
    if (auto* picker = qobject_cast<ItemPickerWindow*>(&dialog)) {
      picker->编辑框物品查名->setText(name);
      testing_support::Click(picker, QStringLiteral("按钮查询"));
      if (picker->高级表格查询编码列表->RowCount() > 1)
        testing_support::DoubleClickRow(picker->高级表格查询编码列表, 1);
      testing_support::Click(picker, QStringLiteral("按钮确定"));
    }
    if (dialog.isVisible()) dialog.reject();
  });
}

}  // namespace query_cases
