#pragma once
#include <QDialog>
#include <QPlainTextEdit>

// The user guide as plain text, for machines whose desktop cannot open it.
class GuideWindow : public QDialog {
  Q_OBJECT
 public:
  GuideWindow(QWidget* parent, const QString& path);

  QPlainTextEdit* 编辑框说明;
};
