#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "booking/Session.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

// The item catalogue: lists, adds, changes and deletes items.
class ItemCatalogueWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ItemCatalogueWindow(Session& session, QWidget* parent = nullptr);

  // Locked: the three boxes read-only on grey, the combos disabled.
  // Editing: the code box takes whole numbers, all five open, on white.
  bool FieldsLocked() const { return locked_; }

  QLabel* 图片框1;
  QGroupBox* 分组框2;
  QLabel* 标签7;
  ui::EditBox* 编辑框编码;
  QLabel* 标签6;
  QComboBox* 组合框类别;
  QLabel* 标签1;
  ui::EditBox* 编辑框名称;
  QLabel* 标签2;
  ui::EditBox* 编辑框型号;
  QLabel* 标签3;
  QComboBox* 组合框单位;
  QGroupBox* 分组框4;
  QTreeWidget* 树型框1;
  QGroupBox* 分组框1;
  ui::Grid* 高级表格编码清单;
  QGroupBox* 分组框3;
  QLabel* 标签5;
  QGroupBox* 分组框5;
  QPushButton* 按钮添加;
  QLabel* 标签4;
  ui::EditBox* 编辑框查找名;
  QPushButton* 按钮全显;
  QPushButton* 按钮查找;
  QPushButton* 按钮修改;
  QPushButton* 按钮删除;
  QLabel* 标签8;
  QPushButton* 按钮退出;
  // Below the catalogue's own fields: the item's minimum, empty for none.
  QLabel* 标签最低库存;
  ui::EditBox* 编辑框最低库存;
  // Beside it: the order multiple the purchase list rounds up to, empty for none.
  QLabel* 标签订货倍数;
  ui::EditBox* 编辑框订货倍数;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LockFields();
  void OpenFields();
  // The code and name checks shared by adding and changing; shows the
  // first failing check's message.
  bool CodeAndNameAcceptable(bool testDuplicate);
  // The grid's current row when it shows the remembered item code, else -1.
  int RowOfSelectedItem() const;

  void ListCategory(QTreeWidgetItem* item);
  void ListAll();
  void Search();
  void GridDoubleClicked();
  // The minimum typed, none when the box is empty.
  std::optional<qint64> Minimum() const;
  // The multiple typed; none when the box is empty or 0.
  std::optional<qint64> Multiple() const;
  QString MinimumText() const;
  // The minimums column of the rows listed.
  void ShowMinimums();
  static constexpr int kMinimumColumn = 6;
  bool SaveItem(const std::function<bool()>& work);
  void AddPressed();
  void ChangePressed();
  void DeletePressed();

  bool locked_ = true;
  // Set when a selection change has listed a category, so the click that
  // follows does not list the same category a second time.
  bool listedOnPress_ = false;
  Session& session_;
};
