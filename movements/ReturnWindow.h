#pragma once
// What the two return windows share: the original rows to pick from, found
// by partner, person, item and period (a scanned code and Enter find that
// item's rows), the quantity and reason, the booking and the slip.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include "booking/Returns.h"
#include "booking/Session.h"
#include "store/engine/Record.h"
#include "store/statements/Returns.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"
#include "ui/ReturnSlip.h"

class ReturnWindow : public QDialog {
  Q_OBJECT
 public:
  QGroupBox* 分组框查找;
  QLabel* 标签单位;
  QComboBox* 组合框单位;
  QLabel* 标签人员;
  QComboBox* 组合框人员;
  QLabel* 标签编码;
  ui::EditBox* 编辑框编码;
  QPushButton* 按钮选择;
  QCheckBox* 选择框时间;
  ui::DateBox* 日期框始;
  ui::DateBox* 日期框终;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格原记录;
  QGroupBox* 分组框退回;
  QLabel* 标签所选;
  ui::DateBox* 日期框退回;
  ui::EditBox* 编辑框数量;
  ui::EditBox* 编辑框原因;
  QPushButton* 按钮保存;
  QPushButton* 按钮打印;
  QPushButton* 按钮退出;
  QLabel* 标签结果;  // what the last return did

  // The grid row of the original row chosen; 0 when none.
  int ChosenRow() const;
  // Lists the original rows for the boxes as they are.
  void Query();
  // Books the return for the chosen row, with the quantity and reason typed.
  void Save();

 protected:
  // One original row as the list shows it.
  struct Original {
    qint64 number = 0;
    QDateTime date;
    QString code, name, model, unit, partner, person;
    qint64 quantity = 0, returned = 0;
    std::optional<double> unitValue;  // 单位成本 or 价格; none when not kept
  };
  // What makes one window the one or the other.
  struct Kind {
    store::Movement original;
    QString title;         // the window's
    QString verb;          // "退库", "退货"
    QString partnerTable;  // the list the partner box offers
    QString partnerCaption, personCaption;
    QStringList headers;  // the list's, from the date to the person
    QString unitCaption;  // 单位成本, 价格
    QString leftSigner, rightSigner;
    std::function<bool(store::Connection&, const store::ReturnableFilter&, const store::RecordVisitor&)> list;
    std::function<Original(const store::Record&)> read;
    std::function<booking::ReturnOutcome(store::Connection&, const booking::ReturnRequest&)> book;
    int firstPartner = 1;  // the partner chosen at first: 0 is "全部"
  };
  ReturnWindow(Session& session, Kind kind, QWidget* parent);

 private:
  void Choose();
  void PickItem();
  void Print();
  ReturnSlip SlipOf(const Original& original, const booking::ReturnOutcome& done, const QDateTime& date,
                    qint64 quantity, const QString& reason) const;

  Kind kind_;
  Session& session_;
  QList<Original> rows_;  // by data row
  std::optional<ReturnSlip> lastSlip_;
};
