#pragma once
#include <QColor>
#include <QLineEdit>

namespace ui {

// An edit box in one of the four input modes the windows use.
class EditBox : public QLineEdit {
  Q_OBJECT
 public:
  enum class Mode { Normal, ReadOnly, WholeNumber, Password };

  explicit EditBox(QWidget* parent = nullptr);
  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }
  void SetBackground(const QColor& colour);
  QColor Background() const;

 private:
  Mode mode_ = Mode::Normal;
};

}  // namespace ui
