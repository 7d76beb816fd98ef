/*
 * Shows the activity log in a grid, filtered by an optional date range, user and action. The
 * constructor lays out the controls, fills both pickers and runs the first query; 查询 runs it again
 * with the current filter. RunQuery streams the matching records straight into the grid inside a
 * Bulk, then shows the count, or clears the grid and reports a failure. OpenFor lets only
 * administrators in and runs the window modally on the stack.
 */
#include "users/ActivityLogWindow.h"

#include "booking/Requisitions.h"
#include "booking/Session.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Reference.h"
#include "ui/GridListing.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

// The actions the program writes, for the filter's list; a typed one works too.
const QStringList& Actions() {
  // Built once, on first use: the fixed actions followed by those from booking::RequestActions.
  static const QStringList actions = [] {
    QStringList all{QStringLiteral("登录"),     QStringLiteral("登录失败"), QStringLiteral("登录暂停"),
                    QStringLiteral("修改密码"), QStringLiteral("添加用户"), QStringLiteral("删除用户"),
                    QStringLiteral("增加人员"), QStringLiteral("修改人员"), QStringLiteral("删除人员"),
                    QStringLiteral("增加项目"), QStringLiteral("修改项目"), QStringLiteral("删除项目"),
                    QStringLiteral("增加物品"), QStringLiteral("修改物品"), QStringLiteral("删除物品"),
                    QStringLiteral("入库"),     QStringLiteral("出库"),     QStringLiteral("销售"),
                    QStringLiteral("冲销"),     QStringLiteral("退库"),     QStringLiteral("退货"),
                    QStringLiteral("开始盘点"), QStringLiteral("盘点过账"), QStringLiteral("月末结账"),
                    QStringLiteral("取消结账"), QStringLiteral("备份数据"), QStringLiteral("备份失败"),
                    QStringLiteral("恢复数据"), QStringLiteral("恢复失败"), QStringLiteral("数据检查")};
    return all + booking::RequestActions();
  }();
  return actions;
}

}  // namespace

ActivityLogWindow::ActivityLogWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("操作日志"));
  setFixedSize(781, 520);
  高级表格日志 = Place<ui::Grid>(this, QStringLiteral("高级表格日志"), 8, 8, 765, 380);
  高级表格日志->SetLayout({QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("窗口"),
                           QStringLiteral("动作"), QStringLiteral("对象"), QStringLiteral("内容")},
                          {130, 70, 90, 62, 100, 290});
  选择框时间 = Place<QCheckBox>(this, QStringLiteral("选择框时间"), 12, 400, 70, 24, QStringLiteral("日期"));
  日期框始 = Place<ui::DateBox>(this, QStringLiteral("日期框始"), 84, 400, 150, 24);
  标签至 = Place<QLabel>(this, QStringLiteral("标签至"), 240, 402, 15, 20, QStringLiteral("至"));
  日期框终 = Place<ui::DateBox>(this, QStringLiteral("日期框终"), 258, 400, 150, 24);
  // When dates are checked, the range starts 30 days back unless changed.
  日期框始->setDate(QDate::currentDate().addDays(-30));
  选择框用户 = Place<QCheckBox>(this, QStringLiteral("选择框用户"), 12, 436, 70, 24, QStringLiteral("用户"));
  组合框用户 = Place<QComboBox>(this, QStringLiteral("组合框用户"), 84, 438, 150, 22);
  // Both pickers are editable, so a user or an action missing from the list can still be typed.
  组合框用户->setEditable(true);
  组合框用户->addItems(store::UserNames(session_.Book()));
  选择框动作 = Place<QCheckBox>(this, QStringLiteral("选择框动作"), 258, 436, 70, 24, QStringLiteral("动作"));
  组合框动作 = Place<QComboBox>(this, QStringLiteral("组合框动作"), 330, 438, 120, 22);
  组合框动作->setEditable(true);
  组合框动作->addItems(Actions());
  标签条数 = Place<QLabel>(this, QStringLiteral("标签条数"), 12, 476, 400, 24);
  按钮查询 = Place<QPushButton>(this, QStringLiteral("按钮查询"), 600, 430, 70, 28, QStringLiteral("查询"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 690, 430, 70, 28, QStringLiteral("退出"));
  connect(按钮查询, &QPushButton::clicked, this, &ActivityLogWindow::RunQuery);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  ui::Listing listing;
  listing.caption = windowTitle();
  ui::InstallGridMenu(高级表格日志, listing);
  RunQuery();
}

void ActivityLogWindow::RunQuery() {
  store::LogFilter filter;
  if (选择框时间->isChecked()) {
    filter.from = QDateTime(日期框始->date(), QTime(0, 0));
    // The range covers whole days, from 00:00:00 of the first to 23:59:59 of the last, so 1 to 3
    // March takes in all three days.
    filter.to = QDateTime(日期框终->date(), QTime(23, 59, 59));
  }
  // Trimmed, so stray spaces typed around a name do not change the match.
  if (选择框用户->isChecked()) filter.user = 组合框用户->currentText().trimmed();
  if (选择框动作->isChecked()) filter.action = 组合框动作->currentText().trimmed();
  // Cutting the grid to one row drops the previous query's rows. Grid rows count data from 1, so
  // only row 0 remains.
  高级表格日志->SetRowCount(1);
  int count = 0;
  bool read = false;
  {
    // The Bulk ends with this block, before the failure check and the count.
    ui::Grid::Bulk bulk(高级表格日志);
    // Straight from the result set into the grid: no text made per cell.
    read = store::ReadLogRows(session_.Book(), filter, [this, &count](const store::Record& r) {
      const int row = 高级表格日志->AppendRow();
      // Six columns, taken by position from the record, matching the layout set in the
      // constructor.
      for (int c = 0; c < 6; ++c) 高级表格日志->SetTextUtf8(row, c, r.Utf8(c));
      ++count;
    });
  }
  if (!read) {
    // A read that fails part-way may already have appended rows; they are cleared so that no
    // partial log is shown.
    高级表格日志->SetRowCount(1);
    ui::ShowMessage(QStringLiteral("操作日志读取失败，请稍后再试。"), QStringLiteral("温馨提示"));
    return;
  }
  标签条数->setText(QStringLiteral("共 %1 条").arg(count));
}

void ActivityLogWindow::OpenFor(QWidget* parent, const Session& session) {
  if (!session.User().IsAdministrator()) {
    ui::ShowMessage(QStringLiteral("对不起，只有超级管理员才能查看操作日志。"), QStringLiteral("温馨提示"));
    return;
  }
  // The window lives on the stack until RunModal returns after it has closed.
  ActivityLogWindow window(session, parent);
  ui::RunModal(window);
}
