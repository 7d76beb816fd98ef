/*
 * A QLineEdit whose mode sets read-only, password echo or a digits-only validator. Password echo
 * shows a star through a proxy style. The background is the palette's Base colour.
 */
#include "ui/EditBox.h"

#include <QProxyStyle>
#include <QRegularExpressionValidator>

namespace ui {

namespace {
// Password boxes show "*" for every typed character, whatever the style draws by default.
class StarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};
}  // namespace

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
  SetBackground(Qt::white);
}

void EditBox::SetMode(Mode mode) {
  mode_ = mode;
  setReadOnly(mode == Mode::ReadOnly);
  setEchoMode(mode == Mode::Password ? QLineEdit::Password : QLineEdit::Normal);
  // The star style is installed only once, so a second switch to Password adds no second proxy.
  // Parenting it to the box frees it with the box.
  if (mode == Mode::Password && !dynamic_cast<StarStyle*>(style())) {
    auto* stars = new StarStyle;
    stars->setParent(this);
    setStyle(stars);
  }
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
  // Only Base changes; text and highlight colours stay as the palette had them.
  colours.setColor(QPalette::Base, colour);
  setPalette(colours);
}

QColor EditBox::Background() const {
  return palette().color(QPalette::Base);
}

}  // namespace ui
