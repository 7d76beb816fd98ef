#include "movements/StockLedger.h"

#include <QList>
#include <QStringList>
#include <cmath>

#include "store/Database.h"
#include "store/TextForms.h"
#include "ui/Grid.h"
#include "ui/Message.h"

using store::数据库连接1;
using store::记录集1;

void SetupStockGrid(ui::Grid* grid) {
  grid->SetFixedRows(1);
  grid->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
                   QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                   QStringLiteral("结余数量"), QStringLiteral("结余金额")},
                  {70, 70, 70, 70, 70, 70, 70, 70});
  grid->SetRowCount(1);
}

void ShowItemStock(ui::Grid* grid, const QString& code) {
  grid->SetRowCount(1);
  记录集1.Open(QStringLiteral("select a.编码,a.类别,a.名称,a.规格型号,a.计量单位,b.数量,b.金额 "
                              "from 物品编码 a,库存记录 b where b.物品编码=? and a.编码=b.物品编码"),
               {store::RemoveSpaces(code)});
  int n = 0;
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext()) {
    ++n;
    grid->AppendRow({store::IntegerText(n), 记录集1.Text(QStringLiteral("编码")),
                     记录集1.Text(QStringLiteral("类别")), 记录集1.Text(QStringLiteral("名称")),
                     记录集1.Text(QStringLiteral("规格型号")), 记录集1.Text(QStringLiteral("计量单位")),
                     store::IntegerText(记录集1.Integer(QStringLiteral("数量"))),
                     store::RealText(记录集1.Real(QStringLiteral("金额")))});
  }
  记录集1.Close();
}

qint64 GetStockQuantity(const QString& code) {
  qint64 quantity = 0;
  记录集1.Open(QStringLiteral("select 数量 from 库存记录 where 物品编码=?"), {code});
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext())
    quantity = 记录集1.Integer(QStringLiteral("数量"));
  记录集1.Close();
  return quantity;
}

bool StockRowExists(const QString& code) {
  记录集1.Open(QStringLiteral("select * from 库存记录 where 物品编码=?"), {code});
  return 记录集1.RecordCount() > 0;
}

void PurgeEmptyStock() { 数据库连接1.Execute(QStringLiteral("delete from 库存记录 where 数量=0")); }

namespace {

// Read back inside the row's transaction: an overflow to infinity must not
// reach the book.
bool LedgerValueFinite(const QString& code) {
  bool finite = true;
  记录集1.Open(QStringLiteral("select 金额 from 库存记录 where 物品编码=?"), {code});
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext())
    finite = finite && !记录集1.IsNull(0) && std::isfinite(记录集1.Real(0));
  记录集1.Close();
  return finite;
}

}  // namespace

bool ApplyStockIncrement(const QString& code, const QString& priceText, const QString& quantityText) {
  const QString bare = store::RemoveSpaces(code);
  const double product = store::NumberValue(store::RemoveSpaces(quantityText)) *
                         store::NumberValue(store::RemoveSpaces(priceText));
  if (!std::isfinite(product)) return false;
  const QString amount = store::RealText(product);
  if (!StockRowExists(bare))
    return 数据库连接1.Execute(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values (?,?,?)"),
                               {code, store::RemoveSpaces(quantityText), store::NumberValue(amount)});
  return 数据库连接1.Execute(QStringLiteral("update 库存记录 set 数量=数量+?,金额=金额+? where 物品编码=?"),
                             {quantityText, store::NumberValue(amount), bare}) &&
         LedgerValueFinite(bare);
}

bool ApplyStockDecrement(const QString& code, const QString& quantityText) {
  // Both right-hand sides see the row as it was before the update; with
  // nothing on hand the value part is 0 rather than a division by zero.
  return 数据库连接1.Execute(
      QStringLiteral("update 库存记录 set 数量=数量-?,"
                     "金额=金额-(case when 数量=0 then 0 else 金额*1.0/数量 end)*? where 物品编码=?"),
      {quantityText, store::IntegerValue(quantityText), store::RemoveSpaces(code)});
}

bool StockCovers(const QString& code, const QString& quantityText) {
  return GetStockQuantity(store::RemoveSpaces(code)) >= store::IntegerValue(quantityText);
}

double UnitBookValue(const QString& code) {
  qint64 quantity = 0;
  double value = 0;
  记录集1.Open(QStringLiteral("select 数量,金额 from 库存记录 where 物品编码=?"), {store::RemoveSpaces(code)});
  for (记录集1.MoveFirst(); !记录集1.Eof(); 记录集1.MoveNext()) {
    quantity = 记录集1.Integer(QStringLiteral("数量"));
    value = 记录集1.Real(QStringLiteral("金额"));
  }
  记录集1.Close();
  if (quantity == 0) return 0;
  const double unit = value / double(quantity);
  return std::isfinite(unit) ? unit : 0;
}

RowTransaction::RowTransaction() : open_(数据库连接1.BeginTrans()), begun_(open_) {}

RowTransaction::~RowTransaction() { Rollback(); }

bool RowTransaction::Commit() {
  if (!open_) return false;
  if (数据库连接1.CommitTrans()) {
    open_ = false;
    return true;
  }
  // A refused commit is a failed row, however the engine left the
  // transaction; the fault of the commit is kept for the caller.
  const store::Fault fault = 数据库连接1.LastFault();
  const QString why = 数据库连接1.LastError();
  Rollback();
  failure_ = {fault, why};
  return false;
}

void RowTransaction::Rollback() {
  if (!open_) return;
  数据库连接1.RollbackTrans();
  open_ = false;
}

namespace {

enum class RowEnd { Stored, Failed, Stop };

// One batch row in its own transaction, with the messages in their places
// against the roll-back. Stop: the book cannot be written just now.
RowEnd SaveRow(const BatchSave& save, int i, store::Fault& fault) {
  const QString code = save.batch->Text(i, 1);
  const auto environmental = [&fault] {
    fault = 数据库连接1.LastFault();
    return store::IsEnvironmental(fault);
  };
  RowTransaction row;
  if (!row.Begun()) {
    fault = 数据库连接1.LastFault();
    return RowEnd::Stop;
  }
  if (!save.insertMovement(i)) {
    if (environmental()) return RowEnd::Stop;
    ui::ShowMessage(QStringLiteral("对不起，保存失败了，请检查"), QStringLiteral("温馨提示"));
    return RowEnd::Failed;  // rolled back as the row's transaction ends
  }
  if (save.testStock && !StockCovers(code, save.batch->Text(i, save.quantityColumn))) {
    if (environmental()) return RowEnd::Stop;
    ui::ShowMessage(QStringLiteral("编号为") + code + QStringLiteral("的物品，库存数量不足，将不再继续保存，"));
    return RowEnd::Failed;
  }
  if (!save.changeLedger(i)) {
    const bool stop = environmental();
    row.Rollback();
    if (stop) return RowEnd::Stop;
    ui::ShowMessage(QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"));
    return RowEnd::Failed;
  }
  if (!row.Commit()) {
    fault = row.Failure().fault;
    if (store::IsEnvironmental(fault)) return RowEnd::Stop;
    ui::ShowMessage(QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"));
    return RowEnd::Failed;
  }
  ShowItemStock(save.stock, code);
  if (save.afterCommit) save.afterCommit(i);
  if (save.rowStored) {
    QStringList texts;
    for (int c = 0; c < save.batch->ColumnCount(); ++c) texts << save.batch->Text(i, c);
    save.rowStored(texts);
  }
  return RowEnd::Stored;
}

}  // namespace

bool SaveBatch(const BatchSave& save) {
  if (!ui::Ask(save.question)) return false;
  const int rows = save.batch->RowCount() - 1;
  QList<int> stored;
  store::Fault stoppedBy = store::Fault::None;
  for (int i = 1; i <= rows; ++i) {
    const RowEnd end = SaveRow(save, i, stoppedBy);
    if (end == RowEnd::Stop) break;
    if (end == RowEnd::Stored) stored << i;
    stoppedBy = store::Fault::None;
  }
  if (!stored.isEmpty()) {
    for (auto it = stored.crbegin(); it != stored.crend(); ++it) save.batch->RemoveRow(*it);
    if (save.rememberedRow) *save.rememberedRow = 0;
  }
  if (stoppedBy != store::Fault::None) {
    // One message for the whole batch: every further row would meet the same wall.
    ui::ShowMessage(store::SaveStoppedMessage(stoppedBy));
    return true;
  }
  if (save.purgeAfter) PurgeEmptyStock();
  return true;
}
