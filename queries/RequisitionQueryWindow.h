#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "booking/Session.h"
#include "ui/Grid.h"

// 领用申请查询: the rows of the requests of a state, a department and a
// period of filing, with what was asked, approved and issued of each, and
// their totals (quantities over one unit only); exported and printed as
// every listing.
class RequisitionQueryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RequisitionQueryWindow(const Session& session, QWidget* parent = nullptr);

  QDateEdit* 日期框始;
  QDateEdit* 日期框终;
  QCheckBox* 选择框时间;
  QCheckBox* 选择框状态;
  QComboBox* 组合框状态;
  QCheckBox* 选择框部门;
  QComboBox* 组合框部门;
  QPushButton* 按钮查询;
  ui::Grid* 高级表格申请;
  ui::Grid* 高级表格合计;
  QPushButton* 按钮退出;

  void Query();

 private:
  const Session& session_;
};

// 已批未发汇总: per item, what approved requests were promised and not yet
// issued, beside the stock and what is left available.
class PromisedStockWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PromisedStockWindow(const Session& session, QWidget* parent = nullptr);

  QPushButton* 按钮查询;
  ui::Grid* 高级表格汇总;
  ui::Grid* 高级表格合计;
  QPushButton* 按钮退出;

  void Query();

 private:
  const Session& session_;
};
