/*
 * Runs the purchase registration dialog, where received goods collect in a batch grid and are
 * booked as store::StockIn rows. The item fields are read-only and are filled only by the picker,
 * the scanner box or a double-clicked row. Price and quantity are typed and checked in
 * EntryPasses, and AmountText gives each row's amount as quantity times price. The batch total
 * under the grid is recomputed on every grid change. StoreBatch hands PurchaseOf and the row keys
 * to SaveBatch, which books row by row and removes the rows it stored.
 */
#include "movements/StockInWindow.h"

#include "movements/Registration.h"
#include "movements/RegistrationKeys.h"
#include "movements/RegistrationMenus.h"
#include "movements/StockLedger.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"

namespace {
// Handed to the shared change and delete checks, for when the code in the box does not match the
// remembered row.
const QString kOtherCode = QStringLiteral("编号不同，请双击购进登记流水表格中要修改的数据，再进行修改..");
}

// The dialog has a fixed size, and every widget sits at absolute coordinates inside its parent
// group box, so moving one field means adjusting its neighbours by hand.
StockInWindow::StockInWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  using Mode = ui::EditBox::Mode;
  setWindowTitle(QStringLiteral("物品入库登记"));
  setFixedSize(766, 633);
  move(50, 50);

  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 808, 64);
  分组框3 = Place<QGroupBox>(this, QStringLiteral("分组框3"), 6, 64, 746, 104);
  标签8 = Place<QLabel>(分组框3, QStringLiteral("标签8"), 8, 16, 56, 24, QStringLiteral("入库日期"));
  日期框入库 = Place<ui::DateBox>(分组框3, QStringLiteral("日期框入库"), 69, 16, 112, 24);
  标签9 = Place<QLabel>(分组框3, QStringLiteral("标签9"), 255, 15, 48, 24, QStringLiteral("购进单位"));
  组合框供货单位 = Place<QComboBox>(分组框3, QStringLiteral("组合框供货单位"), 321, 17, 100, 20);
  标签7 = Place<QLabel>(分组框3, QStringLiteral("标签7"), 8, 42, 56, 24, QStringLiteral("物品编码"));
  编辑框编码_入库 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框编码_入库"), 69, 42, 139, 24);
  按钮查询 = Place<QPushButton>(分组框3, QStringLiteral("按钮查询"), 207, 40, 32, 24, QStringLiteral("查询"));
  标签1 = Place<QLabel>(分组框3, QStringLiteral("标签1"), 256, 44, 56, 24, QStringLiteral("物品名称"));
  编辑框名称 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框名称"), 321, 42, 97, 24);
  标签10 = Place<QLabel>(分组框3, QStringLiteral("标签10"), 424, 48, 56, 16, QStringLiteral("物品类别"));
  编辑框类别 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框类别"), 485, 43, 82, 24);
  标签2 = Place<QLabel>(分组框3, QStringLiteral("标签2"), 8, 74, 56, 24, QStringLiteral("规格型号"));
  编辑框型号 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框型号"), 72, 74, 82, 24);
  标签3 = Place<QLabel>(分组框3, QStringLiteral("标签3"), 173, 72, 56, 24, QStringLiteral("计量单位"));
  编辑框单位 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框单位"), 234, 72, 59, 24);
  标签4 = Place<QLabel>(分组框3, QStringLiteral("标签4"), 297, 72, 52, 24, QStringLiteral("购进价格"));
  编辑框价格 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框价格"), 350, 72, 68, 24);
  标签5 = Place<QLabel>(分组框3, QStringLiteral("标签5"), 424, 72, 53, 24, QStringLiteral("购进数量"));
  编辑框数量 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框数量"), 486, 72, 64, 24);
  标签6 = Place<QLabel>(分组框3, QStringLiteral("标签6"), 560, 72, 56, 24, QStringLiteral("验收人员"));
  组合框验收人员 = Place<QComboBox>(分组框3, QStringLiteral("组合框验收人员"), 632, 76, 100, 20);

  // The scanner's way in, in the free end of the code's row: the code box itself stays read-only.
  标签扫码 = Place<QLabel>(分组框3, QStringLiteral("标签扫码"), 576, 46, 30, 20, QStringLiteral("扫码"));
  // The constructor connects this box's returnPressed to TakeScannedCode, so a scanner that ends
  // its code with Enter fills the item at once.
  编辑框扫码 = Place<ui::EditBox>(分组框3, QStringLiteral("编辑框扫码"), 608, 43, 124, 24);

  分组框4 = Place<QGroupBox>(this, QStringLiteral("分组框4"), 6, 172, 746, 64);
  按钮添加 = Place<QPushButton>(分组框4, QStringLiteral("按钮添加"), 20, 16, 80, 32, QStringLiteral("新增"));
  按钮修改 = Place<QPushButton>(分组框4, QStringLiteral("按钮修改"), 148, 16, 80, 32, QStringLiteral("修改"));
  按钮删除 = Place<QPushButton>(分组框4, QStringLiteral("按钮删除"), 252, 16, 80, 32, QStringLiteral("删除"));
  按钮保存 =
      Place<QPushButton>(分组框4, QStringLiteral("按钮保存"), 448, 16, 80, 32, QStringLiteral("批量保存"));
  按钮退出 = Place<QPushButton>(分组框4, QStringLiteral("按钮退出"), 620, 16, 80, 32, QStringLiteral("退出"));

  分组框2 =
      Place<QGroupBox>(this, QStringLiteral("分组框2"), 6, 242, 746, 240, QStringLiteral("本次登记流水"));
  高级表格购进流水 = Place<ui::Grid>(分组框2, QStringLiteral("高级表格购进流水"), 9, 20, 729, 212);
  分组框1 = Place<QGroupBox>(this, QStringLiteral("分组框1"), 6, 488, 746, 109, QStringLiteral("产品库存"));
  高级表格库存 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格库存"), 8, 20, 730, 81);
  // In the free strip at the foot of the window.
  标签保存结果 = registration::PlaceReportLine(this, 8, 600, 540, 30);
  // ShowTotal writes the batch total here, right-aligned beside the save report.
  标签合计金额 = Place<QLabel>(this, QStringLiteral("标签合计金额"), 556, 600, 196, 30);
  标签合计金额->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The item fields come only from the picker or from a batch row.
  编辑框编码_入库->SetMode(Mode::ReadOnly);
  // These four boxes are also greyed. The code box is read-only but keeps its normal background.
  for (ui::EditBox* box : {编辑框名称, 编辑框类别, 编辑框型号, 编辑框单位}) {
    box->SetMode(Mode::ReadOnly);
    box->SetBackground(ui::kLockedGrey);
  }

  ui::FrameTitles(this);
  ui::LoadBanner(this, store::BannerPath());
  SetupStockGrid(高级表格库存);
  // Eleven columns, indexed 0 to 10. AddRow writes them in this order, and RowDoubleClicked,
  // ChangeRow and PurchaseOf read them by index, as does ShowTotal for column 8. Column 1 must
  // stay the item code, because SaveBatch reads it from there.
  registration::SetupBatchGrid(
      高级表格购进流水,
      {QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("购进价格"), QStringLiteral("购进数量"), QStringLiteral("购进金额"),
       QStringLiteral("验收人员"), QStringLiteral("进货单位")},
      {60, 80, 60, 80, 60, 60, 60, 60, 60, 60, 60});
  ui::AppendItems(组合框供货单位, store::ListEntries(session_.Book(), QStringLiteral("供货单位")));
  ui::SelectFirstItem(组合框供货单位);
  // Suppliers come from the book's 供货单位 entries and receivers from its personnel names. The first
  // of each is selected, so a new row carries both whenever the lists are not empty.
  ui::AppendItems(组合框验收人员, store::PersonnelNames(session_.Book()));
  ui::SelectFirstItem(组合框验收人员);

  connect(按钮查询, &QPushButton::clicked, this, &StockInWindow::PickItem);
  connect(按钮添加, &QPushButton::clicked, this, &StockInWindow::AddRow);
  connect(高级表格购进流水, &ui::Grid::DoubleClicked, this, &StockInWindow::RowDoubleClicked);
  connect(按钮修改, &QPushButton::clicked, this, &StockInWindow::ChangeRow);
  connect(按钮删除, &QPushButton::clicked, this, &StockInWindow::DeleteRow);
  connect(按钮保存, &QPushButton::clicked, this, &StockInWindow::StoreBatch);
  // "退出" drops the batch without asking, as it always did.
  connect(按钮退出, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  registration::AddGridMenus(this, 高级表格购进流水, 高级表格库存);
  // Keeps the total label in step with the grid. The direct call fills the label before any change
  // happens.
  registration::OnGridChange(this, 高级表格购进流水, [this] { ShowTotal(); });
  ShowTotal();
  connect(编辑框扫码, &QLineEdit::returnPressed, this, &StockInWindow::TakeScannedCode);
  registration::AddKeys(
      {this, 按钮查询, 按钮添加, 按钮保存, 高级表格购进流水, {编辑框扫码, 编辑框价格, 编辑框数量}});
}

void StockInWindow::reject() {
  if (registration::MayLeave(高级表格购进流水)) QDialog::reject();
}

void StockInWindow::PickItem() {
  // Focus moves to price, the first field typed after picking.
  registration::PickItem(this, session_, {编辑框编码_入库, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位},
                         高级表格库存);
  编辑框价格->setFocus();
}

void StockInWindow::TakeScannedCode() {
  const QString code = 编辑框扫码->text();
  // The box is cleared before any test, so a blank or unknown scan still leaves it empty for the
  // next one.
  编辑框扫码->clear();
  // A code of only spaces is dropped without a message.
  if (store::RemoveSpaces(code).isEmpty()) return;
  // TakeCode is given the same five boxes in the same order as PickItem, plus the stock grid. When
  // it returns false, the unknown-code message is shown and focus does not move to price.
  if (!registration::TakeCode(session_.Book(),
                              {编辑框编码_入库, 编辑框类别, 编辑框名称, 编辑框型号, 编辑框单位}, 高级表格库存,
                              code)) {
    ui::ShowMessage(registration::kUnknownCode);
    return;
  }
  编辑框价格->setFocus();
}

// The tests of "新增", also made by "修改" before it writes.
bool StockInWindow::EntryPasses() {
  // There are three tests, each with its own message, and the first failure ends the check.
  const QString price = 编辑框价格->text();
  const QString quantity = 编辑框数量->text();
  if (store::RemoveSpaces(编辑框编码_入库->text()).isEmpty()) {
    ui::ShowMessage(registration::kNoCode);
    return false;
  }
  if (store::RemoveSpaces(price).isEmpty() || store::RemoveSpaces(quantity).isEmpty()) {
    ui::ShowMessage(QStringLiteral("物品价格或数量，不能为空，请填写后继续..."));
    return false;
  }
  // A negative amount is rejected, with a small tolerance for rounding. Price "-2" with quantity
  // "3" gives -6 and fails, while price "0" with quantity "5" gives 0 and passes. The quantity
  // must also pass the integer-form test and the price the real-form test.
  if (store::NumberValue(price) * store::NumberValue(quantity) < -0.0000001 ||
      !registration::IsIntegerForm(quantity) || !registration::IsRealForm(price)) {
    ui::ShowMessage(QStringLiteral("对不起，输入格式存在错误，请检查后继续..."));
    return false;
  }
  return true;
}

QString StockInWindow::AmountText() const {
  // Spaces are stripped before converting. For example, quantity "3" and price "2.5" give
  // RealText(7.5).
  return store::RealText(store::NumberValue(store::RemoveSpaces(编辑框数量->text())) *
                         store::NumberValue(store::RemoveSpaces(编辑框价格->text())));
}

void StockInWindow::AddRow() {
  if (!EntryPasses()) return;
  // Column 8 is the computed AmountText, never typed text; the receiver goes to column 9 and the
  // supplier to column 10.
  高级表格购进流水->AppendRow({store::DateToText(日期框入库->dateTime()), 编辑框编码_入库->text(),
                               编辑框类别->text(), 编辑框名称->text(), 编辑框型号->text(), 编辑框单位->text(),
                               编辑框价格->text(), 编辑框数量->text(), AmountText(),
                               组合框验收人员->currentText(), 组合框供货单位->currentText()});
  // Code, quantity and price are cleared. Date, receiver, supplier and the catalogue boxes stay
  // for the next row.
  编辑框编码_入库->clear();
  编辑框数量->clear();
  编辑框价格->clear();
}

void StockInWindow::RowDoubleClicked() {
  ui::Grid* grid = 高级表格购进流水;
  const int row = grid->CursorRow();
  // A negative cursor row means nothing is under the cursor, so no box is loaded and selectedRow
  // keeps its value.
  if (row < 0) return;
  selectedRow = row;
  const QDateTime when = store::DateFromText(grid->Text(row, 0));
  if (when.isValid()) 日期框入库->setDateTime(when);
  编辑框编码_入库->setText(grid->Text(row, 1));
  编辑框类别->setText(grid->Text(row, 2));
  编辑框名称->setText(grid->Text(row, 3));
  编辑框型号->setText(grid->Text(row, 4));
  编辑框单位->setText(grid->Text(row, 5));
  编辑框价格->setText(grid->Text(row, 6));
  编辑框数量->setText(grid->Text(row, 7));
  // Column 8, the amount, is not loaded into any box; ChangeRow recomputes it from price and
  // quantity.
  ui::SelectComboItemByText(组合框验收人员, grid->Text(row, 9));
  ui::SelectComboItemByText(组合框供货单位, grid->Text(row, 10));
}

void StockInWindow::ChangeRow() {
  ui::Grid* grid = 高级表格购进流水;
  if (!registration::ReadyToChange(grid, selectedRow, 编辑框编码_入库->text(), kOtherCode)) return;
  if (!EntryPasses()) return;
  const int row = selectedRow;
  // Date, price, quantity, amount and receiver are rewritten. The code, the catalogue columns and
  // the supplier in column 10 keep the row's earlier values.
  grid->SetText(row, 0, store::DateToText(日期框入库->dateTime()));
  grid->SetText(row, 6, 编辑框价格->text());
  grid->SetText(row, 7, 编辑框数量->text());
  // The amount is recomputed from the boxes just validated, so column 8 always matches the row's
  // new price and quantity.
  grid->SetText(row, 8, AmountText());
  grid->SetText(row, 9, 组合框验收人员->currentText());
  编辑框编码_入库->clear();
  编辑框数量->clear();
  编辑框价格->clear();
}

void StockInWindow::DeleteRow() {
  registration::DeleteRememberedRow(高级表格购进流水, selectedRow, 编辑框编码_入库->text(), kOtherCode);
}

store::StockIn StockInWindow::PurchaseOf(int row) const {
  const ui::Grid* grid = 高级表格购进流水;
  // Price is read from column 6 and the integer quantity from column 7; the amount in column 8 is
  // not passed on. StoreBatch sets the entry key afterwards.
  return {.date = store::DateFromText(grid->Text(row, 0)),
          .supplier = grid->Text(row, 10),
          .code = grid->Text(row, 1),
          .price = store::NumberValue(grid->Text(row, 6)),
          .quantity = store::IntegerValue(grid->Text(row, 7)),
          .receiver = grid->Text(row, 9),
          .entry = registration::EntryFrom(this, session_)};
}

void StockInWindow::ShowTotal() {
  // Each row's amount is the 13-digit text the grid shows; the total reads to the cent.
  const double total = store::RoundTo(registration::ColumnSum(高级表格购进流水, 8), 2);
  标签合计金额->setText(
      QStringLiteral("本批合计金额：%1").arg(QString::number(total == 0 ? 0 : total, 'f', 2)));
}

void StockInWindow::StoreBatch() {
  BatchSave save;
  save.batch = 高级表格购进流水;
  save.stock = 高级表格库存;
  save.rememberedRow = &selectedRow;
  // This window sets no afterCommit and no purgeAfter, so a purchase save shows no per-row success
  // message and deletes no empty ledger rows.
  save.question = registration::kSaveQuestion;
  // SaveBatch calls this once per grid row, passing the row's lasting key, which replaces the
  // entry key from PurchaseOf before booking.
  save.book = [this](int row, qint64 key) {
    auto typed = PurchaseOf(row);
    typed.entry.key = key;
    return booking::Book(session_.Book(), typed);
  };
  registration::SaveReport report(高级表格购进流水);
  // The report wraps the book function to see each row's outcome, so it must be assigned after
  // save.book is set.
  save.book = report.Watch(save.book);
  // SaveBatch returns false only when the question was declined, so the report line changes only
  // after a confirmed save.
  if (SaveBatch(session_.Book(), save)) registration::ShowReport(标签保存结果, report.Text());
}
