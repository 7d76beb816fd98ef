#pragma once
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "booking/Session.h"
#include "ui/EditBox.h"
#include "ui/ReportList.h"

// The personnel list and the four lookup lists (suppliers, categories,
// departments, units), each with add, change and delete.
class BasicInfoWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BasicInfoWindow(Session& session, QWidget* parent = nullptr);

  // The lookup table chosen in 组合框项目列表; empty when none is.
  QString LookupTable() const;

  QLabel* 图片框1;
  QTabWidget* 高级选择夹1;

  // Page 0: personnel.
  QGroupBox* 分组框1;
  ui::ReportList* 超级列表框人员;
  QLabel* 标签2;
  ui::EditBox* 编辑框姓名;
  QLabel* 标签1;
  QComboBox* 组合框部门;
  QPushButton* 按钮人增;
  QPushButton* 按钮人改;
  QPushButton* 按钮人删;
  QPushButton* 按钮人返;

  // Page 1: the lookup lists.
  QGroupBox* 分组框6;
  QGroupBox* 分组框7;
  QLabel* 标签6;
  QComboBox* 组合框项目列表;
  ui::ReportList* 超级列表框其他;
  QLabel* 标签7;
  QLabel* 标签项目列表;
  ui::EditBox* 编辑框项目;
  QPushButton* 按钮他增;
  QPushButton* 按钮他改;
  QPushButton* 按钮他删;
  QPushButton* 按钮他返;

 private:
  void RefreshPersonnelList();
  void RefreshLookupList();
  void RefillDepartments();

  void PersonSelected(int row);
  void AddPerson();
  void ChangePerson();
  void DeletePerson();

  void EntrySelected(int row);
  void AddEntry();
  void ChangeEntry();
  void DeleteEntry();
  Session& session_;
};
