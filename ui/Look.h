#pragma once
// Colours, fonts and the placing of controls at their designed positions.
#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <type_traits>
#include <utility>

class QApplication;

namespace ui {

// Makes the compiled-in artwork reachable; harmless to call more than once.
void EnsureArtwork();

inline const QColor kGridAlternate(231, 239, 231);
inline const QColor kLockedGrey(236, 236, 236);

// Fusion style and a CJK font for every window; once, at start.
void ApplyLook(QApplication& app);

// Titled group boxes of the window get their title on the frame line, as the
// windows were laid out for (the default style puts it above the frame,
// where it crowds the controls placed at the box's top).
void FrameTitles(QWidget* window);

// A control of kind T inside parent, named (objectName) as the window's
// code names it. Buttons never take Enter: in a dialog the toolkit would
// press one for any text box.
template <class T, class... Args>
T* Make(QWidget* parent, const QString& name, Args&&... args) {
  auto* control = new T(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  if constexpr (std::is_base_of_v<QPushButton, T>) control->setAutoDefault(false);
  return control;
}

// The same, placed at x, y with width w and height h.
template <class T, class... Args>
T* Place(QWidget* parent, const QString& name, int x, int y, int w, int h, Args&&... args) {
  T* control = Make<T>(parent, name, std::forward<Args>(args)...);
  control->setGeometry(x, y, w, h);
  return control;
}

}  // namespace ui
