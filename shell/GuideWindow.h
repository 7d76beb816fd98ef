#pragma once
#include <QDialog>
#include <QPlainTextEdit>

// The user guide as plain text: for machines whose desktop cannot open it,
// and for F1, which opens it at the section of the window it was pressed in.
class GuideWindow : public QDialog {
  Q_OBJECT
 public:
  GuideWindow(QWidget* parent, const QString& path);

  // Puts the first section heading that holds the words at the top of the
  // view; false, with the view left at the start, when no heading does.
  bool ShowSection(const QString& words);
  // The heading of the section the cursor is in, or empty.
  QString CurrentHeading() const;

  QPlainTextEdit* 编辑框说明;
};
