#pragma once
// Keyboard shortcuts of the windows. They belong to the window and its
// controls only, so a window opened above it (the picker) never fires them.
#include <QKeySequence>
#include <QList>
#include <functional>

class QAbstractButton;
class QWidget;

namespace ui {

// Ctrl+Return and Ctrl+Enter of the keypad.
QList<QKeySequence> CtrlEnter();

// Runs the action when one of the keys is pressed inside the window.
void OnKeys(QWidget* window, const QList<QKeySequence>& keys, std::function<void()> action);
// Presses the button (as a click would) when one of the keys is pressed inside the window.
void PressOnKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys);

}  // namespace ui
