#pragma once
// The stock ledger as the registration windows see it: the stock grid, the
// stock test of a typed row, and the row-by-row save that turns batch rows
// into bookings and their outcomes into the windows' messages.
#include <QString>
#include <QStringList>
#include <functional>

#include "booking/Booking.h"
#include "store/book/Database.h"

namespace ui {
class Grid;
}

// 8 columns of 70 pixels, header row only.
void SetupStockGrid(ui::Grid* grid);
// The ledger row(s) of the code (spaces removed) joined with the catalogue.
void ShowItemStock(store::Connection& db, ui::Grid* grid, const QString& code);
// The stock test: the stock of the code (spaces removed) covers the quantity.
bool StockCovers(store::Connection& db, const QString& code, const QString& quantityText);

// A batch row's transaction, as the row-by-row save has it.
using RowTransaction = store::Transaction;

// What one registration window adds to the row-by-row save.
struct BatchSave {
  ui::Grid* batch = nullptr;
  ui::Grid* stock = nullptr;
  int* rememberedRow = nullptr;  // forgotten when rows leave the grid
  QString question;
  // Turns grid row `row` into its booking with the row's key and books it;
  // the code is column 1 in every batch grid.
  std::function<booking::Outcome(int row, qint64 key)> book;
  std::function<void(int row)> afterCommit;  // may be empty
  // May be empty: each stored row's texts, before the row leaves the grid.
  std::function<void(const QStringList& texts)> rowStored;
  bool purgeAfter = false;
};

// Asks the question, then books row by row, each in its own transaction;
// a row's message comes after its transaction has ended. Stored rows leave
// the batch grid; failed and refused rows stay in it. A row that meets a
// busy, read-only or full book, or a lost server, stops the save there with
// one message; it and the rows after it stay in the grid. Each row keeps
// the key it was first sent with, so saving a row again that the book has
// already stored stores nothing twice. Returns false when the user did not
// confirm.
bool SaveBatch(store::Connection& db, const BatchSave& save);
