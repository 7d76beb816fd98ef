#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "booking/Session.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"

class QGroupBox;
class QTimer;

// Finds an item by a part of its name and hands its code back; the
// session keeps the last code handed back for the whole run.
class ItemPickerWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ItemPickerWindow(Session& session, QWidget* parent = nullptr);

  // What "确定并返回" handed back; none when the picker was left without it.
  const std::optional<QString>& Chosen() const { return chosen_; }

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

  Session& session_;
  std::optional<QString> chosen_;
  QTimer* typingPause_;
};

// Runs the picker above parent: the code chosen now or, when none was, the
// last one chosen in this run.
QString PickItemCode(QWidget* parent, Session& session);
