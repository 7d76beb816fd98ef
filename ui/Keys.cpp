#include "ui/Keys.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace ui {

// The keypad's Enter matches Key_Enter once the toolkit drops the keypad flag.
QList<QKeySequence> CtrlEnter() {
  return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}

void OnKeys(QWidget* window, const QList<QKeySequence>& keys, std::function<void()> action) {
  for (const QKeySequence& key : keys) {
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, action);
  }
}

void PressOnKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys) {
  // A disabled button stays deaf to its keys as it is to the mouse.
  OnKeys(window, keys, [button] {
    if (button->isEnabled()) button->click();
  });
}

}  // namespace ui
