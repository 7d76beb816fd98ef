#pragma once
// Shared by the tests of the three registration windows: a small book of
// items, people and lists, "查询" through the picker, and an opened window.
#include <QDialog>
#include <QTest>

#include "reference/ItemPickerWindow.h"
#include "store/book/Database.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"

using testing_support::Db;

namespace registration_tests {

inline void FillBook(testing_support::Book& book) {
  const auto item = [&](const char* code, const char* category, const char* name, const char* model,
                        const char* unit) {
    book.Exec(QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
              {QString::fromUtf8(code), QString::fromUtf8(category), QString::fromUtf8(name),
               QString::fromUtf8(model), QString::fromUtf8(unit)});
  };
  item("0102", "文具", "复印纸", "A4", "包");
  item("0103", "文具", "签字笔", "0.5mm", "支");
  item("0201", "清洁用品", "洗手液", "500ml", "瓶");
  for (const char* supplier : {"文汇商行", "O'Brien 商贸"})
    book.Exec(QStringLiteral("insert into 供货单位(内容) values (?)"), {QString::fromUtf8(supplier)});
  book.Exec(QStringLiteral("insert into 所属单位(内容) values ('后勤''保障部')"));
  for (const char* person : {"张三", "李四"})
    book.Exec(QStringLiteral("insert into 常用人员(姓名,所属单位) values (?,'办公室')"),
              {QString::fromUtf8(person)});
}

inline void Stock(testing_support::Book& book, const QString& code, int quantity, double value) {
  book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values (?,?,?)"),
            {code, quantity, value});
}

// The ledger row of a code as "quantity/value" texts, "" when there is none.
inline QString Ledger(testing_support::Book& book, const QString& code) {
  const QString quantity = book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码=?"), {code});
  if (quantity.isEmpty()) return {};
  return quantity + QLatin1Char('/') +
         book.Value(QStringLiteral("select 金额 from 库存记录 where 物品编码=?"), {code});
}

inline bool InTransaction() {
  return Db().InTransaction();
}

// Records every message of a save with whether a row's transaction was open
// when it showed, which tells the message's place against the roll-back.
class SaveWatch {
 public:
  struct Log {
    QList<ui::Message> shown;
    QList<bool> openAtMessage;
  };
  SaveWatch() {
    ui::SetMessageHandler([this](const ui::Message& m) {
      log_.shown << m;
      log_.openAtMessage << InTransaction();
      return true;
    });
  }
  ~SaveWatch() { ui::SetMessageHandler(nullptr); }
  const Log& Stop() {
    ui::SetMessageHandler(nullptr);
    return log_;
  }

 private:
  Log log_;
};

// The controls placed on the window itself that share room with control,
// and "window" when control reaches outside it; none when it sits clear.
inline QStringList Overlapping(QWidget* window, QWidget* control) {
  QStringList found;
  if (!window->rect().contains(control->geometry())) found << QStringLiteral("window");
  for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (other != control && other->isVisibleTo(window) && other->geometry().intersects(control->geometry()))
      found << other->objectName();
  return found;
}

// "查询" with the picker handing back the code.
inline void Pick(QWidget* window, const QString& code) {
  ui::SetModalHook([code](QDialog& d) {
    auto* picker = qobject_cast<ItemPickerWindow*>(&d);
    if (!picker) {
      d.reject();
      return;
    }
    picker->编辑框选定编码->setText(code);
    picker->按钮确定->click();
  });
  testing_support::Click(window, QStringLiteral("按钮查询"));
  ui::SetModalHook(nullptr);
}

// "查询" driven as a user does: a part of the name, a double-click, confirm.
inline void PickByName(QWidget* window, const QString& namePart, int row) {
  ui::SetModalHook([namePart, row](QDialog& d) {
    auto* picker = qobject_cast<ItemPickerWindow*>(&d);
    if (!picker) {
      d.reject();
      return;
    }
    testing_support::Type(picker, QStringLiteral("编辑框物品查名"), namePart);
    testing_support::Click(picker, QStringLiteral("按钮查询"));
    testing_support::DoubleClickRow(picker->高级表格查询编码列表, row);
    testing_support::Click(picker, QStringLiteral("按钮确定"));
  });
  testing_support::Click(window, QStringLiteral("按钮查询"));
  ui::SetModalHook(nullptr);
}

template <class W>
struct Opened {
  W window{testing_support::TestSession()};
  Opened() {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
  }
};

}  // namespace registration_tests
