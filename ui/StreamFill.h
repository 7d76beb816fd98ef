#pragma once
// A long fill of a grid, kept in view while the rows arrive: the first
// screen is shown as soon as it is full, and the count of rows so far every
// few tenths of a second, with a 停止 button (or Esc) over the grid. Until the fill ends nothing else in the program takes input, so no
// sort, export or second query can meet a half-filled grid.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace ui {

class Grid;

class StreamFill : public QObject {
  Q_OBJECT
 public:
  // The grid must be inside a Grid::Bulk for the whole of the fill.
  explicit StreamFill(Grid* grid);
  ~StreamFill() override;
  StreamFill(const StreamFill&) = delete;
  StreamFill& operator=(const StreamFill&) = delete;

  // Called once a row is in; false once the user has stopped the fill.
  bool Row() {
    ++rows_;
    return (rows_ & 63) != 0 && rows_ != firstScreen_ ? !stopped_ : Check();
  }
  bool Stopped() const { return stopped_; }
  qint64 Rows() const { return rows_; }

  // Hears when the first screen of any fill has been drawn, for the bench.
  static void SetFirstScreenHook(std::function<void()> hook);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Check();
  void Show();

  Grid* grid_;
  QPointer<QWidget> window_;
  QWidget* banner_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* stop_ = nullptr;
  QElapsedTimer clock_;
  qint64 rows_ = 0;
  qint64 firstScreen_ = 0;  // the rows that fill the grid's height
  qint64 shownAt_ = -1;     // ms of the last showing; -1 before the first
  bool stopped_ = false;
};

}  // namespace ui
