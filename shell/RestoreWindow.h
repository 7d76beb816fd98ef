#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "booking/Session.h"
#include "store/transfer/Backup.h"
#include "ui/Grid.h"

// "恢复数据": a checked copy replaces the book, after the book itself has
// been backed up. Closes accepted once the book was replaced. A server book
// is restored by the server; the window says how.
class RestoreWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RestoreWindow(const Session& session, QWidget* parent = nullptr);
  ~RestoreWindow() override;

  // Only a super administrator may restore; then the window, and a new
  // sign-in into the session when the book was replaced.
  static void OpenFor(QWidget* parent, Session& session);

  QLabel* 标签说明;
  QPushButton* 按钮选择;
  QLabel* 标签文件;
  QLabel* 标签日期;
  QLabel* 标签结果;
  ui::Grid* 表格对照;
  QPushButton* 按钮恢复;
  QPushButton* 按钮退出;
  QLabel* 标签步骤 = nullptr;  // a server book's own restore, in its steps

 private:
  void ExplainServerRestore();
  void PickCopy();
  void Show(const QString& picked);
  void Restore();

  std::unique_ptr<store::StagedCopy> staged_;
  const Session& session_;
};
