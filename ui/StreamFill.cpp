#include "ui/StreamFill.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/Grid.h"

namespace ui {

namespace {

std::function<void()>& FirstScreenHook() {
  static std::function<void()> hook;
  return hook;
}

// After the first screen, the rows so far are shown this often: often enough
// to see the count move, seldom enough to cost nothing against the reading.
constexpr qint64 kShowEveryMs = 250;
// A listing whose first screen is slow to fill shows what it has by then.
constexpr qint64 kFirstScreenMs = 100;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

void StreamFill::SetFirstScreenHook(std::function<void()> hook) {
  FirstScreenHook() = std::move(hook);
}

StreamFill::StreamFill(Grid* grid) : grid_(grid), window_(grid->window()) {
  clock_.start();
  const int rowHeight = std::max(1, grid->verticalHeader()->defaultSectionSize());
  firstScreen_ = std::max(1, grid->viewport()->height() / rowHeight + 1);
}

StreamFill::~StreamFill() {
  if (banner_) {
    qApp->removeEventFilter(this);
    delete banner_;
  }
}

bool StreamFill::Check() {
  if (stopped_) return false;
  const qint64 now = clock_.elapsed();
  const bool due =
      shownAt_ < 0 ? rows_ >= firstScreen_ || now >= kFirstScreenMs : now - shownAt_ >= kShowEveryMs;
  if (due) {
    Show();
    shownAt_ = clock_.elapsed();
  }
  return !stopped_;
}

void StreamFill::Show() {
  const bool first = shownAt_ < 0;
  // The first screen is all the view needs until the end: telling it of
  // every later row would cost more than reading them.
  if (first) grid_->ShowRowsSoFar();
  if (!banner_) {
    banner_ = new QWidget(grid_);
    banner_->setObjectName(QStringLiteral("读出进度"));
    banner_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(banner_);
    row->setContentsMargins(6, 2, 2, 2);
    count_ = new QLabel(banner_);
    stop_ = new QPushButton(QStringLiteral("停止"), banner_);
    stop_->setObjectName(QStringLiteral("按钮停止读出"));
    stop_->setToolTip(QStringLiteral("停止读出（Esc）；已读出的行留在表格中"));
    connect(stop_, &QPushButton::clicked, this, [this] { stopped_ = true; });
    row->addWidget(count_);
    row->addWidget(stop_);
    qApp->installEventFilter(this);
  }
  count_->setText(QStringLiteral("正在读出，已 %1 行…").arg(rows_));
  banner_->adjustSize();
  const QRect area = grid_->viewport()->geometry();
  banner_->move(area.left() + 4, std::max(area.top(), area.bottom() - banner_->height() - 4));
  banner_->show();
  banner_->raise();
  if (first && grid_->isVisible()) grid_->viewport()->repaint();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (first && FirstScreenHook()) FirstScreenHook()();
}

bool StreamFill::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type())) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    stopped_ = true;
    return true;
  }
  // The stop button takes its click; everything else waits for the fill.
  if (watched == stop_ && event->type() != QEvent::Close) return false;
  if (event->type() == QEvent::Close) {
    // Only a window's own close matters; closing the fill's window stops it.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow()) return false;
    if (widget == window_) stopped_ = true;
    event->ignore();
  }
  return true;
}

}  // namespace ui
