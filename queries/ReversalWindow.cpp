/*
 * A confirmation dialog that reverses one posted stock-in, stock-out or sale. OpenFor reads the
 * row and asks booking::CheckReversible about it for the current user, then shows the dialog only
 * when there is no refusal. The dialog shows Describe and Consequence text built from that row.
 * Confirm passes the trimmed reason to booking::Reverse. A missing reason keeps the dialog open,
 * any other refusal rejects it, and success accepts it, which is what OpenFor returns.
 */
#include "queries/ReversalWindow.h"

#include "booking/Reversal.h"
#include "booking/Session.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

const QString kTitle = QStringLiteral("温馨提示");

// The same reverser value is built for the check in OpenFor and for the reversal in Confirm: the
// user's name, the 冲销 label and whether the user is an administrator.
booking::Reverser Me(const Session& session) {
  const SignedInUser& user = session.User();
  return {{user.name, QStringLiteral("冲销"), {}}, user.IsAdministrator()};
}

// A unit cost to 4 decimals: enough to check against an invoice, without
// the thirteen digits of the division.
QString UnitCostText(double unit) {
  // For example, 12.3456789 becomes "12.3457".
  return QString::number(store::RoundTo(unit, 4), 'f', 4);
}

// The item's own 计量单位; "件" when the catalogue has none for it.
QString UnitOf(store::Connection& db, const QString& code) {
  // Spaces are removed from the code before the lookup, and a unit made only of spaces counts as
  // none.
  const std::optional<store::Item> item = store::FindItem(db, store::RemoveSpaces(code));
  return item && !store::RemoveSpaces(item->unit).isEmpty() ? item->unit : QStringLiteral("件");
}

// A header with the table name, number, date and item code, followed by figures that depend on the
// movement kind. A stock-out without a stored unit cost shows 未记录 in place of the cost.
QString Describe(const store::Booked& row) {
  const QString head = QStringLiteral("%1 第 %2 号\n日期：%3    物品编码：%4\n")
                           .arg(store::TableName(row.kind))
                           .arg(row.number)
                           .arg(store::DateOnlyText(row.date), row.code);
  QString figures;
  switch (row.kind) {
    case store::Movement::StockIn:
      figures = QStringLiteral("数量：%1    价格：%2\n购进单位：%3    验收人员：%4")
                    .arg(row.quantity)
                    .arg(store::RealText(row.price), row.partner, row.person);
      break;
    case store::Movement::StockOut:
      figures = QStringLiteral("数量：%1    单位成本：%2\n领用部门：%3    领用人员：%4")
                    .arg(row.quantity)
                    .arg(row.unitValue ? UnitCostText(*row.unitValue) : QStringLiteral("（未记录）"),
                         row.partner, row.person);
      break;
    case store::Movement::Sale:
      figures = QStringLiteral("数量：%1    物品价格：%2    销售金额：%3\n销售部门：%4")
                    .arg(row.quantity)
                    .arg(store::RealText(row.price), store::RealText(row.amount), row.partner);
      break;
  }
  const QString by = row.entry.by.isEmpty() ? QStringLiteral("（未记录）") : row.entry.by;
  return head + figures + QStringLiteral("\n录入人员：%1").arg(by);
}

// Quantities are shown negated because the opposite booking is described: a stock-in of 5 at price
// 3 reads 数量 -5.
QString Consequence(store::Connection& db, const store::Booked& row) {
  switch (row.kind) {
    case store::Movement::StockIn:
      return QStringLiteral("确定后将记入一笔数量 %1、价格 %2 的入库，库存按此减少。")
          .arg(-row.quantity)
          .arg(store::RealText(row.price));
    case store::Movement::StockOut:
      // With no stored unit cost, the text quotes booking::ReturnUnitValue, the cost the return
      // will use.
      if (!row.unitValue)
        return QStringLiteral("这笔出库录入于账本升级之前，没有记下单位成本，将按当前单位成本 %1 退回库存。")
            .arg(UnitCostText(booking::ReturnUnitValue(db, row)));
      return QStringLiteral("确定后将按单位成本 %1 退回 %2 %3到库存，金额 %4。")
          .arg(UnitCostText(*row.unitValue))
          .arg(row.quantity)
          .arg(UnitOf(db, row.code),
               QString::number(store::RoundTo(booking::ReturnValue(db, row), 2), 'f', 2));
    case store::Movement::Sale:
      // A sale leaves the switch and is described by the final return, with both quantity and
      // amount negated.
      break;
  }
  return QStringLiteral("确定后将记入一笔数量 %1、金额 %2 的销售，物品按价格 %3 退回库存。")
      .arg(-row.quantity)
      .arg(store::RealText(-row.amount), store::RealText(row.price));
}

}  // namespace

ReversalWindow::ReversalWindow(const store::Booked& row, const Session& session, QWidget* parent)
    : QDialog(parent), row_(row), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("冲销此记录"));
  setFixedSize(440, 262);
  标签记录 = Place<QLabel>(this, QStringLiteral("标签记录"), 16, 10, 408, 104, Describe(row));
  标签记录->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签说明 =
      Place<QLabel>(this, QStringLiteral("标签说明"), 16, 118, 408, 44, Consequence(session_.Book(), row));
  标签说明->setWordWrap(true);
  标签说明->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签原因 = Place<QLabel>(this, QStringLiteral("标签原因"), 16, 172, 64, 24, QStringLiteral("冲销原因"));
  编辑框冲销原因 = Place<ui::EditBox>(this, QStringLiteral("编辑框冲销原因"), 84, 172, 340, 24);
  按钮确定 = Place<QPushButton>(this, QStringLiteral("按钮确定"), 268, 218, 70, 28, QStringLiteral("确定"));
  按钮取消 = Place<QPushButton>(this, QStringLiteral("按钮取消"), 354, 218, 70, 28, QStringLiteral("取消"));
  connect(按钮确定, &QPushButton::clicked, this, &ReversalWindow::Confirm);
  connect(按钮取消, &QPushButton::clicked, this, &QDialog::reject);
}

void ReversalWindow::Confirm() {
  // Trimming turns a reason of only spaces into an empty one; booking::Reverse itself reports a
  // missing reason as NoReason.
  const QString reason = 编辑框冲销原因->text().trimmed();
  const booking::ReversalOutcome done =
      booking::Reverse(session_.Book(), row_.kind, row_.number, reason, Me(session_));
  // The only refusal that keeps the dialog open, so the user can type a reason and confirm again.
  if (done.refusal == booking::Refusal::NoReason) {
    ui::ShowMessage(booking::RefusalText(done.refusal), kTitle);
    编辑框冲销原因->setFocus();
    return;
  }
  // Any other refusal closes the dialog with reject, so OpenFor returns false.
  if (done.refusal != booking::Refusal::None) {
    ui::ShowMessage(booking::RefusalText(done.refusal), kTitle);
    reject();
    return;
  }
  QString text = QStringLiteral("冲销成功，冲销记录为第 %1 号。").arg(done.number);
  // A nonzero leftover is added to the success text.
  if (done.leftover != 0)
    text += QStringLiteral("库存数量已为 0，余下的金额 %1 已清零并记入操作日志。")
                .arg(store::RealText(done.leftover));
  ui::ShowMessage(text, kTitle);
  accept();
}

bool ReversalWindow::OpenFor(QWidget* parent, const Session& session, store::Movement kind, qint64 number) {
  std::optional<store::Booked> row;
  // A false return is a read failure. A true return with no row means the record is not there,
  // which becomes the Gone refusal below.
  if (!store::ReadBooked(session.Book(), kind, number, &row)) {
    ui::ShowMessage(booking::RefusalText(booking::Refusal::Failed), kTitle);
    return false;
  }
  const booking::Refusal refusal = row ? booking::CheckReversible(*row, Me(session)) : booking::Refusal::Gone;
  if (refusal != booking::Refusal::None) {
    ui::ShowMessage(booking::RefusalText(refusal), kTitle);
    return false;
  }
  // The dialog lives on the stack and runs modally; its result decides OpenFor's return value.
  ReversalWindow window(*row, session, parent);
  ui::RunModal(window);
  return window.result() == QDialog::Accepted;
}
