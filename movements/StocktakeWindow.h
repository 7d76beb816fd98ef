#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "booking/Session.h"
#include "store/statements/Stocktake.h"
#include "ui/Grid.h"

namespace ui {
class EditableColumn;
}

// A count of the store room: started for all categories or one, the counted
// quantities typed into the grid and kept as a draft, the differences
// shown, printed and posted. Posted counts are listed and shown read-only.
class StocktakeWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StocktakeWindow(Session& session, QWidget* parent = nullptr);
  // Asks before typed quantities that were not kept are dropped.
  void reject() override;

  QGroupBox* 分组框盘点;
  QLabel* 标签盘点单;
  QComboBox* 组合框盘点单;
  QLabel* 标签类别;
  QComboBox* 组合框类别;
  QPushButton* 按钮开始盘点;
  QLabel* 标签状态;
  QGroupBox* 分组框明细;
  ui::Grid* 高级表格盘点;
  QGroupBox* 分组框操作;
  QPushButton* 按钮保存草稿;
  QPushButton* 按钮打印盘点表;
  QCheckBox* 复选框账面数量;
  QPushButton* 按钮盘点差异;
  QPushButton* 按钮确认过账;
  QPushButton* 按钮退出;

  enum Column {
    kLine,
    kCode,
    kCategory,
    kName,
    kModel,
    kUnit,
    kBookQuantity,
    kBookValue,
    kCounted,
    kNote,
    kColumns
  };

  // The count shown; empty when none.
  std::optional<store::Count> Shown() const { return count_; }
  // The lines as shown, with the quantities typed so far.
  QList<store::CountLine> LinesAsTyped() const;

 private:
  void FillCounts(qint64 select);
  void ShowCount(qint64 number);
  void Start();
  bool KeepDraft();
  void SaveDraft();
  void Print();
  void ShowDifferences();
  void Post();
  bool IsDraft() const;
  void UpdateButtons();

  std::optional<store::Count> count_;
  QList<store::CountLine> lines_;
  bool dirty_ = false;
  bool filling_ = false;
  ui::EditableColumn* counted_ = nullptr;
  Session& session_;
};
