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
  grid->SetRowCount(1);
}

void ShowItemStock(store::Connection& db, ui::Grid* grid, const QString& code) {
  grid->SetRowCount(1);
  int n = 0;
  for (const store::ItemStock& row : store::ItemStockOf(db, store::RemoveSpaces(code)))
    grid->AppendRow({store::IntegerText(++n), row.code, row.category, row.name, row.model, row.unit,
                     store::IntegerText(row.quantity), store::RealText(row.value)});
}

bool StockCovers(store::Connection& db, const QString& code, const QString& quantityText) {
  std::optional<store::LedgerRow> row;
  store::ReadLedgerRow(db, store::RemoveSpaces(code), &row);
  return (row ? row->quantity : 0) >= store::IntegerValue(quantityText);
}

namespace {

const QString kInsertFailed = QStringLiteral("对不起，保存失败了，请检查");
const QString kLedgerFailed = QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。");

// Shown while the row's transaction is still open: the insert and the
// stock test say so before the roll-back.
void BeforeRollback(const booking::Outcome& outcome, const QString& code) {
  if (outcome.result == booking::Result::MovementRefused)
    ui::ShowMessage(kInsertFailed, QStringLiteral("温馨提示"));
  else if (outcome.result == booking::Result::StockShort)
    ui::ShowMessage(QStringLiteral("编号为") + code +
                    QStringLiteral("的物品，库存数量不足，将不再继续保存，"));
}

}  // namespace

bool SaveBatch(store::Connection& db, const BatchSave& save) {
  if (!ui::Ask(save.question)) return false;
  const int rows = save.batch->RowCount() - 1;
  QList<int> stored;
  store::Fault stoppedBy = store::Fault::None;
  for (int i = 1; i <= rows; ++i) {
    const QString code = save.batch->Text(i, 1);
    const booking::Outcome outcome =
        save.book(i, [&code](const booking::Outcome& refused) { BeforeRollback(refused, code); });
    if (outcome.result == booking::Result::Unavailable) {
      stoppedBy = outcome.fault;
      break;
    }
    if (outcome.result == booking::Result::LedgerFailed) ui::ShowMessage(kLedgerFailed);
    if (outcome.result != booking::Result::Stored) continue;
    stored << i;
    ShowItemStock(db, save.stock, code);
    if (save.afterCommit) save.afterCommit(i);
    if (save.rowStored) {
      QStringList texts;
      for (int c = 0; c < save.batch->ColumnCount(); ++c) texts << save.batch->Text(i, c);
      save.rowStored(texts);
    }
  }
  if (!stored.isEmpty()) {
    for (auto it = stored.crbegin(); it != stored.crend(); ++it) save.batch->RemoveRow(*it);
    if (save.rememberedRow) *save.rememberedRow = 0;
  }
  if (stoppedBy != store::Fault::None) {
    // One message for the whole batch: every further row would meet the same wall.
    ui::ShowMessage(store::SaveStoppedMessage(stoppedBy, db.Path()));
    return true;
  }
  if (save.purgeAfter) store::DeleteEmptyLedgerRows(db);
  return true;
}
