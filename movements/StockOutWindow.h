#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "store/statements/Movements.h"
#include "store/statements/Reference.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// Books goods handed out to a department and a person, a batch at a time.
class StockOutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StockOutWindow(Session& session, QWidget* parent = nullptr);
  // Esc and the close box ask before unsaved batch rows are dropped.
  void reject() override;

  QLabel* 图片框1;
  QGroupBox* 分组框3;
  QLabel* 标签1;
  ui::DateBox* 日期框出库;
  QLabel* 标签4;
  QComboBox* 组合框领用部门;
  QLabel* 标签6;
  QComboBox* 组合框领取人;
  QLabel* 标签7;
  ui::EditBox* 编辑框编码_出库;
  QPushButton* 按钮查询;
  QLabel* 标签10;
  ui::EditBox* 编辑框类别;
  QLabel* 标签9;
  ui::EditBox* 编辑框名称;
  QLabel* 标签2;
  ui::EditBox* 编辑框型号;
  QLabel* 标签3;
  ui::EditBox* 编辑框单位;
  QLabel* 标签5;
  ui::EditBox* 编辑框数量;
  QGroupBox* 分组框4;
  QPushButton* 按钮添加;
  QPushButton* 按钮修改;
  QPushButton* 按钮删除;
  QPushButton* 按钮保存;
  QPushButton* 按钮退出;
  QPushButton* 按钮打印领用单;
  QGroupBox* 分组框2;
  ui::Grid* 高级表格领用流水;
  QGroupBox* 分组框1;
  ui::Grid* 高级表格库存;
  QLabel* 标签保存结果;  // what the last save did

  // The batch row last double-clicked; 0 when none.
  int selectedRow = 0;

 private:
  void PickItem();
  bool EntryPasses();
  void AddRow();
  void RowDoubleClicked();
  void ChangeRow();
  void DeleteRow();
  void StoreBatch();
  store::StockOut IssueOf(int row) const;

  // The 领取人员 list, the chosen department's people first.
  void FillPeople();

  QList<QStringList> lastStored_;  // the rows the last save stored, for the slip
  QList<store::Person> people_;
  Session& session_;
};
