#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "booking/Csv.h"
#include "booking/ImportPlan.h"
#include "booking/Session.h"
#include "ui/Grid.h"

// "导入数据": a CSV file checked line by line and shown before anything is
// stored, then stored as one; and each kind written back out as CSV.
class ImportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ImportWindow(const Session& session, QWidget* parent = nullptr);

  QLabel* 标签种类;
  QComboBox* 组合框种类;
  QLabel* 标签文件;
  QLineEdit* 编辑框文件;
  QPushButton* 按钮浏览;
  QPushButton* 按钮读取;
  QLabel* 标签日期;
  QDateEdit* 日期框期初;
  QCheckBox* 复选框添加;
  QCheckBox* 复选框跳过;
  QLabel* 标签信息;
  QGroupBox* 分组框预览;
  ui::Grid* 表格预览;
  QGroupBox* 分组框问题;
  ui::Grid* 表格问题;
  QPushButton* 按钮导出;
  QPushButton* 按钮导入;
  QPushButton* 按钮退出;

  const importing::Plan& CurrentPlan() const { return plan_; }

 private:
  importing::Kind Kind() const;
  void PickFile();
  void ReadFile();
  void Replan();
  void ShowPlan();
  void Import();
  void ExportKind();

  bool loaded_ = false;
  QString path_;
  csv::File file_;
  importing::Plan plan_;
  const Session& session_;
};
