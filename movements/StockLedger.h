#pragma once
// The stock ledger (库存记录): the stock grid of the registration windows,
// the ledger reads, the two ledger statements and the row-by-row save the
// three registration windows share.
#include <QString>
#include <QStringList>
#include <functional>

#include "store/Database.h"

namespace ui {
class Grid;
}

// 8 columns of 70 pixels, header row only.
void SetupStockGrid(ui::Grid* grid);
// The ledger row(s) of the code (spaces removed) joined with the catalogue.
void ShowItemStock(ui::Grid* grid, const QString& code);
// Quantity on hand of the code as given; 0 without a ledger row.
qint64 GetStockQuantity(const QString& code);
bool StockRowExists(const QString& code);
// Deletes the ledger rows that reached quantity 0; the outcome is not looked at.
void PurgeEmptyStock();

// One saved purchase: raises the item's ledger row or creates it. False when
// the statement is refused or the value would stop being a finite number.
bool ApplyStockIncrement(const QString& code, const QString& priceText, const QString& quantityText);
// One saved issue or sale: lowers quantity and value at the unit book value
// the row had before the statement. No ledger row: nothing changes, success.
bool ApplyStockDecrement(const QString& code, const QString& quantityText);
// The stock test: the stock of the code (spaces removed) covers the quantity.
bool StockCovers(const QString& code, const QString& quantityText);
// 金额 ÷ 数量 of the item, 0 when it has no ledger row or none on hand.
double UnitBookValue(const QString& code);

// One batch row's transaction: begun on construction, rolled back on
// destruction unless committed, so a row that fails anywhere leaves no trace.
class RowTransaction {
 public:
  RowTransaction();
  ~RowTransaction();
  RowTransaction(const RowTransaction&) = delete;
  RowTransaction& operator=(const RowTransaction&) = delete;

  // False when the transaction could not begin (the book is busy, say).
  bool Begun() const { return begun_; }
  // True only when the row is in the book for good; a refused commit is
  // rolled back and Failure() says why.
  bool Commit();
  void Rollback();

  struct CommitFailure {
    store::Fault fault = store::Fault::None;
    QString engineText;
  };
  const CommitFailure& Failure() const { return failure_; }

 private:
  bool open_;
  bool begun_;
  CommitFailure failure_;
};

// What one registration window adds to the row-by-row save.
struct BatchSave {
  ui::Grid* batch = nullptr;
  ui::Grid* stock = nullptr;
  int* rememberedRow = nullptr;  // forgotten when rows leave the grid
  QString question;
  int quantityColumn = 0;        // the code is column 1 in every batch grid
  bool testStock = false;        // stock-out and sales, inside the transaction
  std::function<bool(int row)> insertMovement;
  std::function<bool(int row)> changeLedger;
  std::function<void(int row)> afterCommit;  // may be empty
  // May be empty: each stored row's texts, before the row leaves the grid.
  std::function<void(const QStringList& texts)> rowStored;
  bool purgeAfter = false;
};

// Asks the question, then stores row by row, each in its own transaction.
// Stored rows leave the batch grid; failed and refused rows stay in it. A
// row that meets a busy, read-only or full book stops the save there with
// one message; it and the rows after it stay in the grid.
// Returns false when the user did not confirm.
bool SaveBatch(const BatchSave& save);
