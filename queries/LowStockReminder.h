#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The reminder after the sign-in that some items are at or below their
// minimum. Accepted means the user wants to see them.
class LowStockReminder : public QDialog {
  Q_OBJECT
 public:
  LowStockReminder(QWidget* parent, int count);

  QLabel* 标签提示;
  QCheckBox* 选择框今天不再提醒;
  QPushButton* 按钮查看;
  QPushButton* 按钮关闭;
};

namespace store {
class Connection;
}

namespace reports {

// Once a day at most: nothing when silenced today or nothing is low;
// otherwise the reminder, remembering a silenced day. True when the user
// asked to see the items.
bool RemindOfLowStock(QWidget* parent, store::Connection& db);

}  // namespace reports
