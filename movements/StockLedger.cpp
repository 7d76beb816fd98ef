/*
 * Holds the stock grid and the stock test that the registration windows share, and runs their
 * batch save. SaveBatch walks the batch grid's data rows, gives each one a lasting key, and books
 * it through the window's function. Stored rows are collected and removed at the end, refused rows
 * get their message from TellRefused and stay, and an unusable or lost book stops the walk with a
 * single message. After each stored row, the stock grid shows that item's ledger rows.
 */
#include "movements/StockLedger.h"

#include <QList>

#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Movements.h"
#include "ui/Grid.h"
#include "ui/Message.h"

void SetupStockGrid(ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
                   QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                   QStringLiteral("结余数量"), QStringLiteral("结余金额")},
                  {70, 70, 70, 70, 70, 70, 70, 70});
  // Row 0 is the header, so a count of one means the grid holds no data yet.
  grid->SetRowCount(1);
}

void ShowItemStock(store::Connection& db, ui::Grid* grid, const QString& code) {
  // Resetting to one row drops the previous item's rows and keeps the header. Appended rows are
  // numbered from 1 in column 0.
  grid->SetRowCount(1);
  int n = 0;
  for (const store::ItemStock& row : store::ItemStockOf(db, store::RemoveSpaces(code)))
    grid->AppendRow({store::IntegerText(++n), row.code, row.category, row.name, row.model, row.unit,
                     store::IntegerText(row.quantity), store::RealText(row.value)});
}

bool StockCovers(store::Connection& db, const QString& code, const QString& quantityText) {
  std::optional<store::LedgerRow> row;
  store::ReadLedgerRow(db, store::RemoveSpaces(code), &row);
  // A code with no ledger row counts as zero stock. A quantity of "5" then fails the test, and "0"
  // passes.
  return (row ? row->quantity : 0) >= store::IntegerValue(quantityText);
}

namespace {

const QString kTitle = QStringLiteral("温馨提示");
const QString kInsertFailed = QStringLiteral("对不起，保存失败了，请检查");
const QString kLedgerFailed = QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。");

// A refused row, said once its transaction has ended.
void TellRefused(const booking::Outcome& outcome, const QString& code) {
  // Only these three results produce a message; any other result passes silently.
  switch (outcome.result) {
    case booking::Result::MovementRefused:
      ui::ShowMessage(kInsertFailed, kTitle);
      break;
    case booking::Result::StockShort:
      ui::ShowMessage(QStringLiteral("编号为") + code +
                      QStringLiteral("的物品，库存数量不足，将不再继续保存，"));
      break;
    case booking::Result::LedgerFailed:
      ui::ShowMessage(kLedgerFailed);
      break;
    default:
      break;
  }
}

QString UnsureMessage(const QString& location) {
  return QStringLiteral(
             "与账本所在服务器的连接在保存这一行时中断：%1\n无法确认这一行是否已经保存。"
             "这一行和后面的记录仍留在表格中；连接恢复后再保存即可，已经保存过的行不会重复记账。")
      .arg(store::LocationForPeople(location));
}

}  // namespace

bool SaveBatch(store::Connection& db, const BatchSave& save) {
  if (!ui::Ask(save.question)) return false;
  // Row 0 is the header, so data rows run from 1 to RowCount()-1. For example, a RowCount of 4
  // gives rows 1, 2 and 3.
  const int rows = save.batch->RowCount() - 1;
  QList<int> stored;
  QString stopped;
  for (int i = 1; i <= rows; ++i) {
    const QString code = save.batch->Text(i, 1);
    // The key goes with the row for good: a row sent again is known.
    if (save.batch->RowKey(i) == 0) save.batch->SetRowKey(i, booking::NewRowKey());
    const booking::Outcome outcome = save.book(i, save.batch->RowKey(i));
    if (outcome.result == booking::Result::Unavailable) {
      stopped = store::SaveStoppedMessage(outcome.fault, db.Path());
      break;
    }
    if (outcome.result == booking::Result::Unsure) {
      stopped = UnsureMessage(db.Path());
      break;
    }
    // A row the book already held still counts as stored and leaves the grid, but afterCommit and
    // rowStored are skipped for it.
    if (outcome.result == booking::Result::AlreadyStored)
      ui::ShowMessage(QStringLiteral("编号为%1的物品这一行已经保存过，这次没有重复保存。").arg(code), kTitle);
    if (outcome.result != booking::Result::Stored && outcome.result != booking::Result::AlreadyStored) {
      TellRefused(outcome, code);
      continue;
    }
    stored << i;
    ShowItemStock(db, save.stock, code);
    if (outcome.result == booking::Result::AlreadyStored) continue;
    if (save.afterCommit) save.afterCommit(i);
    if (save.rowStored) {
      QStringList texts;
      for (int c = 0; c < save.batch->ColumnCount(); ++c) texts << save.batch->Text(i, c);
      save.rowStored(texts);
    }
  }
  if (!stored.isEmpty()) {
    // Rows are removed from the highest index down so the lower indexes stay valid. With rows 1
    // and 3 stored, removing row 1 first would shift row 3 to 2.
    for (auto it = stored.crbegin(); it != stored.crend(); ++it) save.batch->RemoveRow(*it);
    if (save.rememberedRow) *save.rememberedRow = 0;
  }
  if (!stopped.isEmpty()) {
    // One message for the whole batch: every further row would meet the same wall.
    ui::ShowMessage(stopped);
    // A stopped save still returns true, because the user did confirm, but it skips the purge of
    // empty ledger rows.
    return true;
  }
  if (save.purgeAfter) store::DeleteEmptyLedgerRows(db);
  return true;
}
