#include "shell/GuideWindow.h"

#include <QFile>
#include <QVBoxLayout>

GuideWindow::GuideWindow(QWidget* parent, const QString& path) : QDialog(parent) {
  setWindowTitle(QStringLiteral("使用说明"));
  resize(640, 520);
  编辑框说明 = new QPlainTextEdit(this);
  编辑框说明->setObjectName(QStringLiteral("编辑框说明"));
  编辑框说明->setReadOnly(true);
  编辑框说明->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  编辑框说明->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(编辑框说明);

  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) 编辑框说明->setPlainText(QString::fromUtf8(file.readAll()));
}
