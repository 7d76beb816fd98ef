/*
 * Builds the dialog that asks for the server password: a label naming the server, a red line for
 * the last attempt's problem, a masked password field and OK and Cancel buttons. The buttons only
 * accept or reject; the caller checks the result and reads Password() from the field.
 */
#include "users/ServerPasswordWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ServerPasswordWindow::ServerPasswordWindow(const QString& server, const QString& problem, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ServerPasswordWindow"));
  setWindowTitle(QStringLiteral("连接账本服务器"));
  // Drops the title bar's help button, which this dialog has no use for.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  标签服务器 = new QLabel(QStringLiteral("账本在服务器上：\n%1\n请输入连接服务器的密码：").arg(server), this);
  标签服务器->setObjectName(QStringLiteral("标签服务器"));
  标签服务器->setWordWrap(true);
  标签问题 = new QLabel(problem, this);
  标签问题->setObjectName(QStringLiteral("标签问题"));
  标签问题->setWordWrap(true);
  标签问题->setStyleSheet(QStringLiteral("color: #b00000"));
  // With no problem yet the red label is hidden, so the first ask shows no empty gap.
  标签问题->setVisible(!problem.isEmpty());
  编辑框密码 = new QLineEdit(this);
  编辑框密码->setObjectName(QStringLiteral("编辑框密码"));
  编辑框密码->setEchoMode(QLineEdit::Password);
  按钮确定 = new QPushButton(QStringLiteral("确定"), this);
  按钮确定->setObjectName(QStringLiteral("按钮确定"));
  // Enter in the password field accepts the dialog.
  按钮确定->setDefault(true);
  按钮取消 = new QPushButton(QStringLiteral("取消"), this);
  按钮取消->setObjectName(QStringLiteral("按钮取消"));
  connect(按钮确定, &QPushButton::clicked, this, &QDialog::accept);
  connect(按钮取消, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(按钮确定);
  buttons->addWidget(按钮取消);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签服务器);
  layout->addWidget(标签问题);
  layout->addWidget(编辑框密码);
  layout->addLayout(buttons);
  setMinimumWidth(380);
}
