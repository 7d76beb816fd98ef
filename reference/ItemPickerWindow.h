#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "ui/EditBox.h"
#include "ui/Grid.h"

class QGroupBox;
class QTimer;

// The code handed back by "确定并返回"; empty at start, kept for the whole run.
extern QString PickedItemCode;

// Finds an item by a part of its name and hands its code back.
class ItemPickerWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ItemPickerWindow(QWidget* parent = nullptr);

  QLabel* 标签1;
  ui::EditBox* 编辑框物品查名;
  QPushButton* 按钮查询;
  QPushButton* 按钮新增;
  QGroupBox* 分组框1;
  ui::Grid* 高级表格查询编码列表;
  QLabel* 标签2;
  ui::EditBox* 编辑框选定编码;
  QPushButton* 按钮确定;
  QPushButton* 按钮退出;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search();
  void PickCursorRow();
  void EnterList();
  void GridDoubleClicked(int row);
  void Confirm();
  void AddItem();

  QTimer* typingPause_;
};
