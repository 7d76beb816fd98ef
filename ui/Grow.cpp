#include "ui/Grow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/Grid.h"

namespace ui {

namespace {

LayoutMemory& Memory() {
  static LayoutMemory memory;
  return memory;
}

bool IsList(const QWidget* w) {
  // A grid without a header is a totals row: one line, as tall as it was.
  if (const auto* grid = qobject_cast<const Grid*>(w); grid && grid->FixedRows() == 0) return false;
  return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QGraphicsView*>(w);
}

// A plain box whose children were placed by hand, not by a layout.
bool IsContainer(const QWidget* w) {
  const QMetaObject* kind = w->metaObject();
  return !w->layout() && (kind == &QGroupBox::staticMetaObject || kind == &QFrame::staticMetaObject ||
                          kind == &QWidget::staticMetaObject);
}

QList<QWidget*> PlacedChildren(const QWidget* container) {
  return container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

bool Grows(const QWidget* w) {
  if (IsList(w)) return true;
  if (!IsContainer(w)) return false;
  const QList<QWidget*> children = PlacedChildren(w);
  return std::any_of(children.cbegin(), children.cend(), [](const QWidget* c) { return Grows(c); });
}

// Fields, lists, boxes and pictures take width; a caption or a button keeps its own.
bool Widens(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w)) return false;
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return !label->pixmap().isNull() || label->text().isEmpty();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || IsList(w) || IsContainer(w);
}

// Arranges the placed children of one container each time it is resized,
// from the places they had at its first size.
class Arranger : public QObject {
 public:
  explicit Arranger(QWidget* container) : QObject(container), original_(container->size()) {
    int left = original_.width(), right = 0;
    for (QWidget* child : PlacedChildren(container)) {
      if (child->isWindow()) continue;
      placed_.append({child, child->geometry(), Widens(child), Grows(child)});
      left = std::min(left, child->x());
      right = std::max(right, child->geometry().right() + 1);
      if (IsContainer(child)) new Arranger(child);
    }
    left_ = std::clamp(left, 0, original_.width());
    right_ = std::clamp(right, left_ + 1, std::max(left_ + 1, original_.width()));
    // Lists side by side grow together: one band of height for each row of them.
    QList<QPair<int, int>> spans;
    for (const Placed& p : placed_)
      if (p.grows) spans.append({p.at.top(), p.at.bottom() + 1});
    std::sort(spans.begin(), spans.end());
    for (const auto& [top, bottom] : spans) {
      if (!bands_.isEmpty() && top < bands_.last().bottom)
        bands_.last().bottom = std::max(bands_.last().bottom, bottom);
      else
        bands_.append({top, bottom});
    }
    container->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) Arrange(static_cast<QWidget*>(watched)->size());
    return false;
  }

 private:
  struct Placed {
    QPointer<QWidget> widget;
    QRect at;
    bool widens;
    bool grows;
  };
  struct Band {
    int top, bottom;
  };

  void Arrange(const QSize& size) {
    const double across =
        double(right_ - left_ + std::max(0, size.width() - original_.width())) / (right_ - left_);
    const auto x = [&](int at) { return left_ + int(std::lround((at - left_) * across)); };
    int bandHeights = 0;
    for (const Band& b : bands_) bandHeights += b.bottom - b.top;
    const int extra = std::max(0, size.height() - original_.height());
    QList<int> shares;
    int given = 0;
    for (qsizetype i = 0; i < bands_.size(); ++i) {
      const int share = i + 1 == bands_.size()
                            ? extra - given
                            : int(double(extra) * (bands_[i].bottom - bands_[i].top) / bandHeights);
      shares.append(share);
      given += share;
    }
    // Top to bottom, so what lies above a control has moved before it does.
    QList<qsizetype> order(placed_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](qsizetype a, qsizetype b) { return placed_[a].at.top() < placed_[b].at.top(); });
    QList<int> downs(placed_.size(), 0), tallers(placed_.size(), 0);
    for (qsizetype n : order) {
      const Placed& p = placed_[n];
      int down = 0, taller = 0;
      for (qsizetype i = 0; i < bands_.size(); ++i) {
        if (bands_[i].bottom <= p.at.top())
          down += shares[i];
        else if (p.grows && bands_[i].top <= p.at.top() && p.at.top() < bands_[i].bottom)
          taller = shares[i];
      }
      // Below a list that grows, beside a taller one in the same band: it
      // moves down with the list right above it.
      for (qsizetype m = 0; m < placed_.size(); ++m) {
        const Placed& above = placed_[m];
        if (m == n || !above.grows) continue;
        if (above.at.right() < p.at.left() || p.at.right() < above.at.left()) continue;
        // Below it, or laid over its lower half (a totals row over a listing's foot).
        const bool below = above.at.bottom() < p.at.top();
        const bool overFoot = above.at.top() < p.at.top() && p.at.top() > above.at.center().y() &&
                              p.at.top() <= above.at.bottom();
        if (!below && !overFoot) continue;
        down = std::max(down, downs[m] + tallers[m]);
      }
      downs[n] = down;
      tallers[n] = taller;
      if (!p.widget) continue;
      const int left = x(p.at.left());
      // What reaches the right edge (a banner) keeps reaching it.
      const int right = p.at.left() + p.at.width();
      const int width = !p.widens                    ? p.at.width()
                        : right >= original_.width() ? right + size.width() - original_.width() - left
                                                     : x(right) - left;
      p.widget->setGeometry(left, p.at.top() + down, width, p.at.height() + taller);
    }
  }

  QSize original_;
  QList<Placed> placed_;
  QList<Band> bands_;
  int left_ = 0, right_ = 1;
};

QString KeyOf(const QWidget* window) {
  return QString::fromLatin1(window->metaObject()->className());
}

// A grid's columns: as the grid widens they widen with it, in proportion to
// the widths the window gave them, so the room a bigger window gives shows
// more of each cell. A width the user drags is that column's own from then
// on, kept per header text so a grid that shows several layouts keeps each
// column's own.
class Columns : public QObject {
 public:
  Columns(Grid* grid, const QString& window)
      : QObject(grid),
        grid_(grid),
        prefix_(window + QLatin1Char('/') + grid->objectName() + QLatin1Char('/')),
        first_(std::max(1, grid->width())) {
    From();
    grid->installEventFilter(this);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
                     [this](int column, int, int) {
                       if (!pressed_ || grid_->isColumnHidden(column)) return;
                       dragged_.insert(prefix_ + grid_->Text(0, column), grid_->KeepShownWidth(column));
                     });
    // After the window has set its own widths, which come right after the headers.
    QObject::connect(grid->model(), &QAbstractItemModel::headerDataChanged, this,
                     [this] { QTimer::singleShot(0, this, &Columns::Recall); });
    Recall();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_ && event->type() == QEvent::Resize) grid_->SetWidthScale(grid_->width() / from_);
    if (watched != grid_ && event->type() == QEvent::MouseButtonPress) pressed_ = true;
    if (watched != grid_ && event->type() == QEvent::MouseButtonRelease) {
      pressed_ = false;
      // A drag resizes many times; what it ends at is kept.
      if (Memory().write)
        for (auto it = dragged_.cbegin(); it != dragged_.cend(); ++it) Memory().write(it.key(), it.value());
      dragged_.clear();
    }
    return false;
  }

 private:
  // Columns wider than the grid at first widen only once the grid is wider
  // than they are: until then the room shows more of them.
  void From() {
    from_ = std::max(double(first_), grid_->BaseWidths() + grid_->verticalHeader()->width() + 4);
  }

  // The widths the user gave the columns shown, in place of the window's.
  void Recall() {
    From();
    if (!Memory().read) return;
    for (int c = 0; c < grid_->ColumnCount(); ++c) {
      if (grid_->ColumnWidthPx(c) == 0) continue;
      const double kept = Memory().read(prefix_ + grid_->Text(0, c)).toDouble();
      if (kept > 0) grid_->SetColumnWidthPx(c, int(std::lround(kept)));
    }
  }

  Grid* grid_;
  QString prefix_;
  int first_;
  double from_ = 1;
  bool pressed_ = false;
  QHash<QString, double> dragged_;
};

// Keeps the window's size as it is closed.
class SizeKeeper : public QObject {
 public:
  SizeKeeper(QWidget* window, QString key) : QObject(window), key_(std::move(key)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && Memory().write) {
      const auto* window = static_cast<QWidget*>(watched);
      Memory().write(key_ + QStringLiteral("/maximized"), window->isMaximized());
      if (!window->isMaximized()) Memory().write(key_ + QStringLiteral("/size"), window->size());
    }
    return false;
  }

 private:
  QString key_;
};

}  // namespace

void SetLayoutMemory(LayoutMemory memory) {
  Memory() = std::move(memory);
}

void LetGrow(QWidget* window) {
  // Once per window, whoever opens it.
  if (window->property("tessaryn_grows").toBool()) return;
  window->setProperty("tessaryn_grows", true);
  const QSize first = window->size();
  if (IsContainer(window) || qobject_cast<QDialog*>(window)) {
    if (!window->layout()) new Arranger(window);
  }
  window->setMinimumSize(first);
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  window->setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  // A window laid out by a layout places its lists at the first size now,
  // so their widening is measured from there.
  if (QLayout* layout = window->layout()) layout->activate();
  const QString key = KeyOf(window);
  // A totals row without a header follows its listing's columns.
  for (Grid* grid : window->findChildren<Grid*>())
    if (grid->FixedRows() > 0) new Columns(grid, key);
  new SizeKeeper(window, key);
  if (!Memory().read) return;
  const QSize kept = Memory().read(key + QStringLiteral("/size")).toSize();
  if (kept.isValid()) window->resize(kept.expandedTo(first));
  if (Memory().read(key + QStringLiteral("/maximized")).toBool())
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

}  // namespace ui
