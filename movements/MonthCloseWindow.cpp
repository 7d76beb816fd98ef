/*
 * Shows the next month to close with its opening, movement and closing totals, and lets the user
 * close it or reopen the last closed month with a reason. Refresh reads both months from the
 * session's book and keeps them in next_ and closed_. The buttons act only on those kept months,
 * so each action ends with Refresh before its outcome is shown. Each action asks for confirmation
 * first and records the signed-in user, the window title and the current time as its actor.
 */
#include "movements/MonthCloseWindow.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/Message.h"

namespace {

QString Money(double value) {
  return QString::number(value, 'f', 2);
}

}  // namespace

MonthCloseWindow::MonthCloseWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("月末结账"));
  resize(520, 420);
  auto* layout = new QVBoxLayout(this);
  标签月份 = new QLabel(this);
  标签月份->setObjectName(QStringLiteral("标签月份"));
  layout->addWidget(标签月份);
  高级表格数字 = new ui::Grid(this);
  高级表格数字->setObjectName(QStringLiteral("高级表格数字"));
  高级表格数字->SetLayout({QStringLiteral("项目"), QStringLiteral("数量"), QStringLiteral("金额")},
                          {120, 120, 160});
  layout->addWidget(高级表格数字, 1);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  按钮结账 = new QPushButton(QStringLiteral("结账"), this);
  按钮结账->setObjectName(QStringLiteral("按钮结账"));
  closeRow->addWidget(按钮结账);
  layout->addLayout(closeRow);
  标签已结账 = new QLabel(this);
  标签已结账->setObjectName(QStringLiteral("标签已结账"));
  layout->addWidget(标签已结账);
  auto* reopenRow = new QHBoxLayout;
  reopenRow->addWidget(new QLabel(QStringLiteral("反结账原因"), this));
  编辑框原因 = new QLineEdit(this);
  编辑框原因->setObjectName(QStringLiteral("编辑框原因"));
  reopenRow->addWidget(编辑框原因, 1);
  按钮反结账 = new QPushButton(QStringLiteral("反结账"), this);
  按钮反结账->setObjectName(QStringLiteral("按钮反结账"));
  reopenRow->addWidget(按钮反结账);
  layout->addLayout(reopenRow);
  auto* bottom = new QHBoxLayout;
  标签结果 = new QLabel(this);
  标签结果->setObjectName(QStringLiteral("标签结果"));
  标签结果->setWordWrap(true);
  bottom->addWidget(标签结果, 1);
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);
  // With no auto-default button, pressing Enter in the reason box presses no button by itself.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  connect(按钮结账, &QPushButton::clicked, this, &MonthCloseWindow::Close);
  connect(按钮反结账, &QPushButton::clicked, this, &MonthCloseWindow::Reopen);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  // The first read happens at construction, so the window opens already showing the book's state.
  Refresh();
}

booking::MonthActor MonthCloseWindow::Actor() const {
  // The window title is recorded as the place the close or reopen was done from.
  return {{session_.User().name, windowTitle(), QDateTime::currentDateTime(), 0}, session_.User().role};
}

void MonthCloseWindow::Refresh() {
  // The old figures are cut back before the new read, so a failed read shows no stale totals.
  高级表格数字->SetRowCount(1);
  // Both months are cleared first, so after a failed read Close and Reopen find invalid months and
  // return at once.
  next_ = {};
  closed_ = {};
  // Both reads must succeed; if either fails, both buttons stay disabled and the closed-month
  // label keeps its earlier text.
  if (!booking::LastClosedMonth(session_.Book(), &closed_) ||
      !booking::NextMonthToClose(session_.Book(), &next_)) {
    标签月份->setText(QStringLiteral("读取账本失败，请稍后再试。"));
    按钮结账->setEnabled(false);
    按钮反结账->setEnabled(false);
    return;
  }
  标签已结账->setText(closed_.isValid() ? QStringLiteral("已结账至 %1。").arg(booking::MonthName(closed_))
                                        : QStringLiteral("还没有结账的月份。"));
  // Reopening needs a closed month, and the reason box is usable only then.
  按钮反结账->setEnabled(closed_.isValid());
  编辑框原因->setEnabled(closed_.isValid());
  if (!next_.month.isValid()) {
    标签月份->setText(QStringLiteral("没有需要结账的月份。"));
    按钮结账->setEnabled(false);
    return;
  }
  标签月份->setText(QStringLiteral("本次结账月份：%1").arg(booking::MonthName(next_.month)));
  按钮结账->setEnabled(true);
  // The seven rows in a fixed order, from opening through the month's movements to closing.
  const struct {
    const char* name;
    qint64 quantity;
    double value;
  } rows[] = {
      {"期初", next_.openingQuantity, next_.openingValue},   {"入库", next_.inQuantity, next_.inValue},
      {"退货", next_.sentBackQuantity, next_.sentBackValue}, {"出库", next_.outQuantity, next_.outValue},
      {"退库", next_.backQuantity, next_.backValue},         {"销售", next_.salesQuantity, next_.salesValue},
      {"期末", next_.closingQuantity, next_.closingValue}};
  for (const auto& row : rows)
    高级表格数字->AppendRow({QString::fromUtf8(row.name), QString::number(row.quantity), Money(row.value)});
}

void MonthCloseWindow::Close() {
  if (!next_.month.isValid()) return;
  // The month is copied because Refresh below overwrites next_.
  const QDate month = next_.month;
  if (!ui::Ask(QStringLiteral("确定要结账 %1 吗？结账后不能再登记该月及以前的入库、出库和销售。")
                   .arg(booking::MonthName(month)),
               windowTitle()))
    return;
  const booking::MonthOutcome outcome =
      booking::CloseMonth(session_.Book(), month, Actor(), QDate::currentDate());
  // Refreshed before reporting, so closed_ handed to MonthRefusalText is the book's state after
  // the attempt.
  Refresh();
  if (outcome.refusal == booking::MonthRefusal::None) {
    标签结果->setText(QStringLiteral("%1 已结账。").arg(booking::MonthName(month)));
    return;
  }
  标签结果->setText(booking::MonthRefusalText(outcome, closed_));
  ui::ShowMessage(booking::MonthRefusalText(outcome, closed_), windowTitle());
}

void MonthCloseWindow::Reopen() {
  if (!closed_.isValid()) return;
  // Copied for the same reason: Refresh resets closed_.
  const QDate month = closed_;
  const QString reason = 编辑框原因->text().trimmed();
  // A reason of spaces only is trimmed to empty and refused before any question is asked.
  if (reason.isEmpty()) {
    ui::ShowMessage(QStringLiteral("请填写反结账原因。"), windowTitle());
    return;
  }
  if (!ui::Ask(QStringLiteral("确定要反结账 %1 吗？").arg(booking::MonthName(month)), windowTitle())) return;
  const booking::MonthOutcome outcome = booking::ReopenMonth(session_.Book(), month, reason, Actor());
  Refresh();
  if (outcome.refusal == booking::MonthRefusal::None) {
    // The reason is cleared only on success; a refused reopen keeps the typed reason for another
    // try.
    编辑框原因->clear();
    标签结果->setText(QStringLiteral("%1 已反结账，可以再登记该月。").arg(booking::MonthName(month)));
    return;
  }
  标签结果->setText(booking::MonthRefusalText(outcome, closed_));
  ui::ShowMessage(booking::MonthRefusalText(outcome, closed_), windowTitle());
}
