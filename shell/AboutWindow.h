#pragma once
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

class CreditLabel;

// The program title, its version, the maker's credit line and a word of thanks.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  QLabel* 图片框1;
  QLabel* 透明标签1;
  QLabel* 标签1;
  CreditLabel* 标签3;
  QLabel* 标签4;
  QFrame* 外形框2;
  QPushButton* 按钮欢迎;
  QPushButton* 按钮1;
};
