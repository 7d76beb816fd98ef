/*
 * Shows the guide file as read-only wrapped plain text and moves to sections by their headings.
 * Any line starting with Chinese numerals and 、 counts as a heading. ShowSection searches forward
 * for a heading holding given words. CurrentHeading searches backward from the cursor.
 */
#include "shell/GuideWindow.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
// A section heading: 一、简介, 十四、快捷键 …
const QRegularExpression& Heading() {
  static const QRegularExpression heading(QStringLiteral("^[一二三四五六七八九十]+、"));
  return heading;
}
}  // namespace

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
  // A file that cannot be opened leaves the view empty, and ShowSection then finds no heading.
  if (file.open(QIODevice::ReadOnly)) 编辑框说明->setPlainText(QString::fromUtf8(file.readAll()));
}

bool GuideWindow::ShowSection(const QString& words) {
  for (QTextBlock block = 编辑框说明->document()->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    // A line counts only when it is a heading and contains the words; the first such line wins, so
    // 备份 matches "十二、备份与恢复" before any later heading.
    if (!Heading().match(line).hasMatch() || !line.contains(words)) continue;
    // The cursor at the end first, then at the heading: the heading lands at the top.
    QTextCursor cursor(block);
    编辑框说明->moveCursor(QTextCursor::End);
    编辑框说明->setTextCursor(cursor);
    编辑框说明->ensureCursorVisible();
    return true;
  }
  return false;
}

QString GuideWindow::CurrentHeading() const {
  // The search walks back from the cursor's block to the nearest heading line above it, or to that
  // block itself.
  for (QTextBlock block = 编辑框说明->textCursor().block(); block.isValid(); block = block.previous())
    if (Heading().match(block.text()).hasMatch()) return block.text();
  return {};
}
