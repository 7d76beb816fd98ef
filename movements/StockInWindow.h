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

// Books purchases into stock, a batch at a time.
class StockInWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StockInWindow(Session& session, QWidget* parent = nullptr);
  // Esc and the close box ask before unsaved batch rows are dropped.
  void reject() override;

  QLabel* 图片框1;
  QGroupBox* 分组框3;
  QLabel* 标签8;
  ui::DateBox* 日期框入库;
  QLabel* 标签9;
  QComboBox* 组合框供货单位;
  QLabel* 标签7;
  ui::EditBox* 编辑框编码_入库;
  QPushButton* 按钮查询;
  QLabel* 标签1;
  ui::EditBox* 编辑框名称;
  QLabel* 标签10;
  ui::EditBox* 编辑框类别;
  QLabel* 标签2;
  ui::EditBox* 编辑框型号;
  QLabel* 标签3;
  ui::EditBox* 编辑框单位;
  QLabel* 标签4;
  ui::EditBox* 编辑框价格;
  QLabel* 标签5;
  ui::EditBox* 编辑框数量;
  QLabel* 标签6;
  QComboBox* 组合框验收人员;
  QLabel* 标签扫码;
  ui::EditBox* 编辑框扫码;
  QGroupBox* 分组框4;
  QPushButton* 按钮添加;
  QPushButton* 按钮修改;
  QPushButton* 按钮删除;
  QPushButton* 按钮保存;
  QPushButton* 按钮退出;
  QGroupBox* 分组框2;
  ui::Grid* 高级表格购进流水;
  QGroupBox* 分组框1;
  ui::Grid* 高级表格库存;
  // Under the lists: what the last save did, and the batch's amount total
  // to check against the supplier's invoice.
  QLabel* 标签保存结果;
  QLabel* 标签合计金额;

  // The batch row last double-clicked; 0 when none.
  int selectedRow = 0;

 private:
  void PickItem();
  void TakeScannedCode();
  bool EntryPasses();
  QString AmountText() const;
  void AddRow();
  void RowDoubleClicked();
  void ChangeRow();
  void DeleteRow();
  void StoreBatch();
  void ShowTotal();
  store::StockIn PurchaseOf(int row) const;
  Session& session_;
};
