#include "ui/EditBox.h"

#include <QRegularExpressionValidator>

namespace ui {

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) { SetBackground(Qt::white); }

void EditBox::SetMode(Mode mode) {
  mode_ = mode;
  setReadOnly(mode == Mode::ReadOnly);
  setEchoMode(mode == Mode::Password ? QLineEdit::Password : QLineEdit::Normal);
  if (mode == Mode::WholeNumber) {
    // Typing takes digits only; the program may still write any text.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    setValidator(new QRegularExpressionValidator(digits, this));
  } else if (validator()) {
    delete validator();
    setValidator(nullptr);
  }
}

void EditBox::SetBackground(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colour);
  setPalette(colours);
}

QColor EditBox::Background() const { return palette().color(QPalette::Base); }

}  // namespace ui
