/*
 * Builds the low-stock reminder dialog and the once-a-day check that decides whether to show it.
 * RemindOfLowStock compares today with the silenced day, counts the low items, runs the dialog
 * modally, stores today as silenced when the box is ticked, and returns whether 查看 accepted the
 * dialog.
 */
#include "queries/LowStockReminder.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "store/book/Settings.h"
#include "store/statements/LowStock.h"
#include "ui/Program.h"

LowStockReminder::LowStockReminder(QWidget* parent, int count) : QDialog(parent) {
  setWindowTitle(QStringLiteral("库存提醒"));
  auto* layout = new QVBoxLayout(this);
  // The count is only shown; RemindOfLowStock never builds the dialog with a zero count.
  标签提示 = new QLabel(QStringLiteral("有 %1 种物品的库存已在最低库存或以下。").arg(count), this);
  标签提示->setObjectName(QStringLiteral("标签提示"));
  layout->addWidget(标签提示);
  选择框今天不再提醒 = new QCheckBox(QStringLiteral("不再提醒今天"), this);
  选择框今天不再提醒->setObjectName(QStringLiteral("选择框今天不再提醒"));
  layout->addWidget(选择框今天不再提醒);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  按钮查看 = new QPushButton(QStringLiteral("查看"), this);
  按钮查看->setObjectName(QStringLiteral("按钮查看"));
  按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  buttons->addWidget(按钮查看);
  buttons->addWidget(按钮关闭);
  layout->addLayout(buttons);
  connect(按钮查看, &QPushButton::clicked, this, &QDialog::accept);
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);
}

namespace reports {

bool RemindOfLowStock(QWidget* parent, store::Connection& db) {
  const QDate today = QDate::currentDate();
  if (store::LowStockSilencedOn() == today) return false;
  int count = 0;
  // A reminder is no reason to trouble the user with a read that failed.
  if (!store::CountLowStock(db, &count) || count == 0) return false;
  LowStockReminder reminder(parent, count);
  ui::RunModal(reminder);
  // The silence box is honoured whichever way the dialog was closed, so ticking it and pressing 查看
  // both silences today and asks to see the items.
  if (reminder.选择框今天不再提醒->isChecked()) store::SilenceLowStock(today);
  return reminder.result() == QDialog::Accepted;
}

}  // namespace reports
