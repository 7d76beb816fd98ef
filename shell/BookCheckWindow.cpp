/*
 * Runs the book check on demand and reports on three levels. A label gives file integrity, a
 * summary gives counts, and a grid holds one row per item whose stock disagrees with its
 * movements. RunCheck clears the grid, runs CheckBook under a wait cursor, and stops with a
 * message if the check itself failed. Otherwise it fills the labels and logs the summary. Then it
 * lists each drift. The grid menu's listing tells its export which columns are integers and which
 * are money.
 */
#include "shell/BookCheckWindow.h"

#include <QApplication>
#include <cmath>

#include "booking/Booking.h"
#include "shell/ActionLog.h"
#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "ui/Message.h"

BookCheckWindow::BookCheckWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("数据检查"));
  setFixedSize(860, 500);
  标签说明 = Place<QLabel>(
      this, QStringLiteral("标签说明"), 12, 8, 836, 40,
      QStringLiteral("检查账本文件是否完好，并逐个物品核对库存：库存数量应等于入库数量减出库数量"
                     "减销售数量。\n检查只列出问题，不修改任何数据。"));
  标签完整性 = Place<QLabel>(this, QStringLiteral("标签完整性"), 12, 52, 836, 40);
  标签完整性->setWordWrap(true);
  标签结果 = Place<QLabel>(this, QStringLiteral("标签结果"), 12, 94, 836, 24);
  表格差异 = Place<ui::Grid>(this, QStringLiteral("表格差异"), 12, 122, 836, 326);
  表格差异->SetLayout({QStringLiteral("物品编码"), QStringLiteral("物品名称"), QStringLiteral("入库数量"),
                       QStringLiteral("出库数量"), QStringLiteral("销售数量"), QStringLiteral("应有数量"),
                       QStringLiteral("库存数量"), QStringLiteral("库存金额"), QStringLiteral("问题")},
                      {70, 80, 64, 64, 64, 64, 64, 80, 268});
  按钮检查 =
      Place<QPushButton>(this, QStringLiteral("按钮检查"), 672, 458, 84, 32, QStringLiteral("开始检查"));
  按钮退出 = Place<QPushButton>(this, QStringLiteral("按钮退出"), 764, 458, 84, 32, QStringLiteral("退出"));

  ui::Listing listing;
  listing.caption = windowTitle();
  // The five count columns export as integers, and 库存金额 exports as a real number with two
  // decimals.
  for (const char* count : {"入库数量", "出库数量", "销售数量", "应有数量", "库存数量"})
    listing.types.insert(QString::fromUtf8(count), ui::IntegerColumn());
  listing.types.insert(QStringLiteral("库存金额"), ui::RealColumn(2));
  ui::InstallGridMenu(表格差异, listing);

  connect(按钮检查, &QPushButton::clicked, this, &BookCheckWindow::RunCheck);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::reject);
}

void BookCheckWindow::RunCheck() {
  表格差异->SetRowCount(1);
  // The wait cursor covers only CheckBook and is restored before any message box can appear.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const store::BookCheck check = store::CheckBook(session_.Book());
  QApplication::restoreOverrideCursor();
  // A non-empty problem means the check did not finish, so nothing from it is shown or logged.
  if (!check.problem.isEmpty()) {
    标签完整性->setText(QStringLiteral("检查没有完成。"));
    标签结果->clear();
    // The engine's words are in the log; the user reads what to do.
    const store::Fault fault = session_.Book().LastFault();
    // Environmental faults get the wording from booking::Unwritable; any other fault gets a
    // generic one that points to the log file.
    ui::ShowMessage(QStringLiteral("检查没有完成：%1")
                        .arg(store::IsEnvironmental(fault)
                                 ? booking::Unwritable(fault, QStringLiteral("开始检查"))
                                 : QStringLiteral("账本有一部分读不出来。详细原因已记入日志文件，"
                                                  "请交给维护人员查看。")),
                    QStringLiteral("温馨提示"));
    return;
  }
  // The file counts as whole only when the integrity list is exactly the one entry "ok"; any other
  // list is shown as a problem.
  const bool whole = check.integrity == QStringList{QStringLiteral("ok")};
  // FileChecked is false for a server book, whose integrity is not examined here.
  if (!check.FileChecked())
    标签完整性->setText(QStringLiteral("文件完整性：账本在服务器上，其文件由服务器自己保管，这里不检查。"));
  else
    标签完整性->setText(whole ? QStringLiteral("文件完整性：正常。")
                              : QStringLiteral("文件完整性：发现问题，请从备份恢复。") +
                                    check.integrity.join(QStringLiteral("；")));
  // For example, with 120 items and 3 drifts the text reads "共核对 120 种物品，3 种物品有问题，列在下面（右键可导出）。".
  QString result = check.drifts.isEmpty()
                       ? QStringLiteral("共核对 %1 种物品，库存与出入库记录全部相符。").arg(check.items)
                       : QStringLiteral("共核对 %1 种物品，%2 种物品有问题，列在下面（右键可导出）。")
                             .arg(check.items)
                             .arg(check.drifts.size());
  // Old-style passwords are only counted here; a count of zero adds nothing.
  if (check.oldPasswords)
    result += QStringLiteral("另有 %1 个用户仍用旧式密码，下次登录时自动更新。").arg(check.oldPasswords);
  标签结果->setText(result);
  // The log text is a prefix for the file state followed by the same summary the user sees.
  if (!shell::LogAction(session_, windowTitle(), QStringLiteral("数据检查"), session_.Book().Path(),
                        (!check.FileChecked() ? QStringLiteral("服务器账本；")
                         : whole              ? QStringLiteral("文件完整；")
                                              : QStringLiteral("文件有问题；")) +
                            标签结果->text()))
    标签结果->setText(标签结果->text() + shell::UnloggedNote());
  ui::Grid::Bulk bulk(表格差异);
  // An item without a ledger row shows 无记录 for quantity and leaves the amount empty.
  for (const store::LedgerDrift& d : check.drifts) {
    // A non-finite amount is shown through its stored text instead of being formatted.
    const QString value = std::isfinite(d.value) ? store::RealText(d.value) : d.valueText;
    // Returns netted: what went back to suppliers from 入库, what came back from 出库.
    表格差异->AppendRow({d.code, d.name, store::IntegerText(d.in - d.sentBack),
                         store::IntegerText(d.out - d.back), store::IntegerText(d.sold),
                         store::IntegerText(d.expected),
                         d.hasLedger ? store::IntegerText(d.quantity) : QStringLiteral("无记录"),
                         d.hasLedger ? value : QString(), d.problems.join(QStringLiteral("；"))});
  }
}
