#pragma once
// The book the report tests read: three items in two categories over three
// months, an issue stored before unit values were kept, and an issue
// undone by its reversal. Every figure a report shows is worked out here
// from these rows, independently of the report statements.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "tests/support/Fixture.h"

namespace report_book {

struct Item {
  QString code, category, name;
};
struct In {
  QDate day;
  QString code;
  double price;
  qint64 quantity;
};
struct Out {
  QDate day;
  QString code;
  qint64 quantity;
  QString department, person;
  std::optional<double> unitCost;
  int reverses = 0;  // 1-based index into Outs() of the row undone
};
struct Sale {
  QDate day;
  QString code;
  qint64 quantity;
  double unitCost, amount;
};

inline const QList<Item>& Items() {
  static const QList<Item> items{{"A001", "办公", "笔"}, {"A002", "办公", "纸"}, {"B001", "清洁", "拖把"}};
  return items;
}
inline const QList<In>& Ins() {
  static const QList<In> ins{{QDate(2026, 1, 5), "A001", 2.0, 100},
                             {QDate(2026, 1, 10), "A002", 10.0, 20},
                             {QDate(2026, 2, 3), "B001", 30.0, 5},
                             {QDate(2026, 3, 1), "A001", 2.5, 100}};
  return ins;
}
inline const QList<Out>& Outs() {
  static const QList<Out> outs{{QDate(2026, 1, 15), "A002", 4, "办公室", "张三", std::nullopt, 0},
                               {QDate(2026, 2, 10), "A001", 30, "办公室", "李四", 2.0, 0},
                               {QDate(2026, 2, 12), "A001", 10, "后勤部", "王五", 2.0, 0},
                               {QDate(2026, 2, 13), "A001", -10, "后勤部", "王五", 2.0, 3},
                               {QDate(2026, 3, 5), "B001", 2, "后勤部", "王五", 30.0, 0},
                               {QDate(2026, 3, 20), "A001", 50, "办公室", "张三", 2.25, 0}};
  return outs;
}
inline const QList<Sale>& Sales() {
  static const QList<Sale> sales{{QDate(2026, 3, 10), "A002", 6, 10.0, 90.0}};
  return sales;
}

struct Ledger {
  qint64 quantity = 0;
  double amount = 0;
};
// What the bookings would have left: the old issue left at the unit value
// of its day, which for A002 is the only price it ever had.
inline QMap<QString, Ledger> Ledgers() {
  QMap<QString, Ledger> l;
  for (const In& in : Ins()) l[in.code].quantity += in.quantity, l[in.code].amount += in.price * in.quantity;
  for (const Out& out : Outs())
    l[out.code].quantity -= out.quantity, l[out.code].amount -= out.quantity * out.unitCost.value_or(10.0);
  for (const Sale& s : Sales()) l[s.code].quantity -= s.quantity, l[s.code].amount -= s.quantity * s.unitCost;
  return l;
}

// Today's unit value, as the ledger has it.
inline double TodayUnit(const QString& code) {
  const Ledger l = Ledgers().value(code);
  return l.quantity == 0 ? 0 : l.amount / double(l.quantity);
}
inline double IssueCost(const Out& out) {
  return out.quantity * out.unitCost.value_or(TodayUnit(out.code));
}

inline QString Stamp(const QDate& day) {
  return day.toString("yyyy-MM-dd") + " 09:00:00";
}

inline void Fill(testing_support::Book& book) {
  book.Exec("insert into 物品类别(内容) values ('办公'),('清洁')");
  for (const Item& i : Items())
    book.Exec("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,'','个')",
              {i.code, i.category, i.name});
  for (const In& in : Ins())
    book.Exec(
        "insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values (?,'供方',?,?,?,'甲')",
        {Stamp(in.day), in.code, in.price, in.quantity});
  QList<qint64> numbers;
  for (const Out& out : Outs()) {
    const QVariant cost = out.unitCost ? QVariant(*out.unitCost) : QVariant();
    const QVariant undone = out.reverses ? QVariant(numbers[out.reverses - 1]) : QVariant();
    book.Exec(
        "insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员,单位成本,冲销编号,冲销原因) "
        "values (?,?,?,?,?,?,?,?)",
        {Stamp(out.day), out.code, out.quantity, out.department, out.person, cost, undone,
         out.reverses ? QVariant(QStringLiteral("数量错")) : QVariant()});
    numbers << book.Value("select max(编号) from 出库记录").toLongLong();
  }
  for (const Sale& s : Sales())
    book.Exec(
        "insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values (?,?,?,?,?,'门市')",
        {Stamp(s.day), s.code, s.quantity, s.unitCost, s.amount});
  const QMap<QString, Ledger> ledgers = Ledgers();
  for (auto it = ledgers.begin(); it != ledgers.end(); ++it)
    book.Exec("insert into 库存记录(物品编码,数量,金额) values (?,?,?)",
              {it.key(), it->quantity, it->amount});
}

}  // namespace report_book
