#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "store/statements/Movements.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// Books goods sold, with the unit book value stored as each sale's cost.
class SalesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SalesWindow(Session& session, QWidget* parent = nullptr);
  // Esc and the close box ask before unsaved batch rows are dropped.
  void reject() override;

  QLabel* 图片框1;
  QGroupBox* 分组框3;
  QLabel* 标签1;
  ui::DateBox* 日期框出库;
  QLabel* 标签4;
  QComboBox* 组合框领用部门;
  QLabel* 标签7;
  ui::EditBox* 编辑框编码_销售;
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
  QLabel* 标签6;
  ui::EditBox* 编辑框金额;
  QLabel* 标签8;
  QGroupBox* 分组框4;
  QPushButton* 按钮添加;
  QPushButton* 按钮修改;
  QPushButton* 按钮删除;
  QPushButton* 按钮保存;
  QPushButton* 按钮退出;
  QGroupBox* 分组框2;
  ui::Grid* 高级表格销售流水;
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
  store::Sale SaleOf(int row) const;
  Session& session_;
};
