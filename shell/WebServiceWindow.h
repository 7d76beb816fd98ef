#pragma once
// 服务 → 网页领用: starts tessaryn-web beside the program on the run's book
// and shows the address the departments open. The service is a child
// process: it lives on when this window is closed and ends with the program.
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

class Session;

class WebServiceWindow : public QDialog {
  Q_OBJECT
 public:
  WebServiceWindow(QWidget* parent, Session& session);
  ~WebServiceWindow() override;

  bool Running() const { return service_.state() != QProcess::NotRunning; }
  // What the service said it listens on; empty until it said so.
  QString Address() const { return address_; }

  QLabel* 状态标签;
  QLabel* 地址标签;
  QLabel* 说明标签;
  QPushButton* 按钮启动;
  QPushButton* 按钮停止;
  QPushButton* 按钮打开;
  QPushButton* 按钮关闭;

 private:
  void Start();
  void Stop();
  void Heard();
  void Ended();
  void Show();

  Session& session_;
  QProcess service_;
  QString address_, problem_;
};
