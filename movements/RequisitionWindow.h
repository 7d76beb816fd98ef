#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// 领用申请: a department's request for goods, its rows picked and scanned as
// in the stock-out window with the same keys, each row with the stock and
// what other approved requests were promised of it; and the department's
// requests with their rows and history, where the requester takes back one
// still pending.
class RequisitionWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RequisitionWindow(Session& session, QWidget* parent = nullptr);
  // Esc and the close box ask before unsaved rows are dropped.
  void reject() override;

  QTabWidget* 选项卡;
  QComboBox* 组合框部门;
  QComboBox* 组合框申请人;
  QDateEdit* 日期框需用;
  QLineEdit* 编辑框用途;
  ui::EditBox* 编辑框编码;
  QPushButton* 按钮查询;
  ui::EditBox* 编辑框类别;
  ui::EditBox* 编辑框名称;
  ui::EditBox* 编辑框型号;
  ui::EditBox* 编辑框单位;
  ui::EditBox* 编辑框数量;
  QPushButton* 按钮添加;
  QPushButton* 按钮修改;
  QPushButton* 按钮删除;
  QPushButton* 按钮保存;
  QPushButton* 按钮退出;
  ui::Grid* 高级表格申请;
  ui::Grid* 高级表格库存;
  QLabel* 标签保存结果;

  ui::Grid* 高级表格申请单;
  ui::Grid* 高级表格明细;
  ui::Grid* 高级表格记录;
  QPushButton* 按钮撤销;

  // The row last double-clicked; 0 when none.
  int selectedRow = 0;

  // The department's requests read again.
  void RefreshList();

 private:
  void PickItem();
  bool EntryPasses();
  QStringList RowTexts() const;
  void AddRow();
  void RowDoubleClicked();
  void ChangeRow();
  void DeleteRow();
  void Number();
  void Submit();
  void ShowChosen();
  void Cancel();

  Session& session_;
  qint64 key_ = 0;  // the batch's key, kept until the book has it
};
