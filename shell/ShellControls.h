#pragma once
// Small controls of the application shell: the credit labels that open the
// maker's web address, the start picture, and the toolbar's drop-down button.
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

// The maker's web address (a build setting) and the credit line naming it.
QString MakerAddress();
QString CreditText();

// A label that hands the maker's web address to the desktop when the left
// button is pressed on it: once per click, nothing on release.
class CreditLabel : public QLabel {
  Q_OBJECT
 public:
  explicit CreditLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A picture box whose picture covers the whole box, keeping its proportions
// and cut evenly at the sides that overflow.
class StartPicture : public QLabel {
  Q_OBJECT
 public:
  explicit StartPicture(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tool button with a drop-down arrow. A press on the arrow reports where the
// mouse is instead of dropping the menu under the button; the body acts as the
// owner connects it.
class DropDownButton : public QToolButton {
  Q_OBJECT
 public:
  explicit DropDownButton(QWidget* parent = nullptr);
  // The arrow's area in the button's own coordinates.
  QRect ArrowRect() const;

 signals:
  void ArrowPressed(const QPoint& globalPosition);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
