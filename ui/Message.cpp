/*
 * Message boxes all pass through Show, unless a handler set by SetMessageHandler answers in their
 * place.
 */
#include "ui/Message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {
MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

bool Show(const Message& message) {
  if (Handler()) return Handler()(message);
  // The box sits over the open modal window when there is one, otherwise over the active window.
  QMessageBox box(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                    : QApplication::activeWindow());
  box.setIcon(QMessageBox::NoIcon);
  // An empty title would make the window system show the program's name;
  // a blank one shows nothing.
  box.setWindowTitle(message.title.isEmpty() ? QStringLiteral(" ") : message.title);
  box.setText(message.text);
  if (message.question) {
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // Yes is the default, so Enter answers it; No, or closing the box, gives false.
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
  }
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box.exec();
  return true;
}
}  // namespace

void ShowMessage(const QString& text, const QString& title) {
  Show({text, title, false});
}

bool Ask(const QString& text, const QString& title) {
  return Show({text, title, true});
}

void SetMessageHandler(MessageHandler handler) {
  Handler() = std::move(handler);
}

}  // namespace ui
