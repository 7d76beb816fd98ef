#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks at start-up for the password of the server that holds the book, when
// the client library's own places hold none. The password is handed on and
// kept nowhere else.
class ServerPasswordWindow : public QDialog {
  Q_OBJECT
 public:
  // server as people read it; problem is the last attempt's answer, if any.
  ServerPasswordWindow(const QString& server, const QString& problem, QWidget* parent = nullptr);

  QString Password() const { return 编辑框密码->text(); }

  QLabel* 标签服务器;
  QLabel* 标签问题;
  QLineEdit* 编辑框密码;
  QPushButton* 按钮确定;
  QPushButton* 按钮取消;
};
