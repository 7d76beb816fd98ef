/*
 * Helpers shared by the registration windows. They fill an item's catalogue boxes and stock grid
 * from a code, check typed quantities and amounts by round-tripping them through the book's number
 * forms, guard the batch grid's remembered row before a change or delete, and summarise a batch
 * save. A window sets up its grid with SetupBatchGrid, connects FollowCode so the boxes track the
 * code box, and wraps its per-row booking with SaveReport::Watch before saving. Row 0 of a batch
 * grid is its header; data rows start at 1.
 */
#include "movements/Registration.h"

#include <QLabel>

#include "booking/Session.h"
#include "movements/StockLedger.h"
#include "reference/ItemPickerWindow.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/DateBox.h"
#include "ui/EditBox.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace registration {

store::Entry EntryFrom(const QWidget* window, const Session& session) {
  // The third field is left empty here for the caller to fill.
  return {session.User().name, window->windowTitle(), {}};
}

void SetupBatchGrid(ui::Grid* grid, const QStringList& headers, const QList<int>& widths) {
  // One fixed row, the header, and no data rows yet.
  grid->SetFixedRows(1);
  grid->SetLayout(headers, widths);
  grid->SetRowCount(1);
}

namespace {

// The catalogue fields of the code; none when no item has it.
std::optional<store::Item> ReadItem(store::Connection& db, const QString& code) {
  return store::FindItem(db, store::RemoveSpaces(code));
}

// The catalogue fields of the code box's code; false when no item has it.
bool LoadItem(store::Connection& db, const ItemBoxes& boxes) {
  const std::optional<store::Item> item = ReadItem(db, boxes.code->text());
  if (!item) return false;
  boxes.name->setText(item->name);
  boxes.model->setText(item->model);
  boxes.unit->setText(item->unit);
  boxes.category->setText(item->category);
  return true;
}

}  // namespace

void PickItem(QWidget* window, Session& session, const ItemBoxes& boxes, ui::Grid* stock) {
  store::Connection& db = session.Book();
  // Stock and catalogue are loaded right here rather than left to a textChanged handler.
  boxes.code->setText(PickItemCode(window, session));
  ShowItemStock(db, stock, boxes.code->text());
  LoadItem(db, boxes);
}

bool TakeCode(store::Connection& db, const ItemBoxes& boxes, ui::Grid* stock, const QString& code) {
  const QString plain = store::RemoveSpaces(code);
  // The item is looked up before any box is touched, so an unknown or blank code leaves the window
  // as it was.
  if (plain.isEmpty() || !ReadItem(db, plain)) return false;
  boxes.code->setText(plain);
  ShowItemStock(db, stock, boxes.code->text());
  LoadItem(db, boxes);
  return true;
}

void FollowCode(store::Connection& db, QObject* window, const ItemBoxes& boxes, ui::Grid* stock) {
  // db is captured by reference and must outlive the window; boxes and stock are captured as
  // pointers.
  QObject::connect(boxes.code, &QLineEdit::textChanged, window, [&db, boxes, stock] {
    ShowItemStock(db, stock, boxes.code->text());
    if (LoadItem(db, boxes)) return;
    // An unknown code empties all four catalogue boxes, so no earlier item's fields remain.
    for (ui::EditBox* box : {boxes.category, boxes.name, boxes.model, boxes.unit}) box->clear();
  });
}

bool MayLeave(const ui::Grid* batch) {
  // A row count of one or less means only the header, so the window closes without asking.
  return batch->RowCount() <= 1 || ui::Ask(QStringLiteral("本次登记还有未保存的记录，确定要退出吗？"));
}

bool IsIntegerForm(const QString& text) {
  // Passes only when converting to a value and back gives exactly the typed text; any other
  // spelling of the same number fails.
  return text == store::IntegerText(store::IntegerValue(text));
}

bool IsRealForm(const QString& text) {
  return text == store::RealText(store::NumberValue(text));
}

bool IsQuantityForm(const QString& text) {
  // Any value below the tiny negative tolerance fails, so negatives are refused and zero passes.
  return !(store::NumberValue(text) < -0.0000001) && IsIntegerForm(text);
}

bool OutgoingEntryPasses(store::Connection& db, const QString& code, const QString& quantity,
                         const std::optional<QString>& amount) {
  QString problem;
  // The checks run in order and the stock test comes last, so the book is read only for
  // well-formed input.
  if (store::RemoveSpaces(code).isEmpty())
    problem = kNoCode;
  else if (store::RemoveSpaces(quantity).isEmpty())
    problem = kNoQuantity;
  else if (!IsQuantityForm(quantity))
    problem = kBadQuantity;
  else if (amount && !IsIntegerForm(*amount))
    problem = QStringLiteral("对不起，金额格式存在错误，请检查后继续...");
  else if (!StockCovers(db, code, quantity))
    problem = kShortStock;
  if (problem.isEmpty()) return true;
  ui::ShowMessage(problem);
  return false;
}

bool IsDataRow(const ui::Grid* grid, int row) {
  // Row 0 is the header, so 0 or a row past the end is no data row.
  return row >= 1 && row < grid->RowCount();
}

namespace {

// Shared by "修改" and "删除"; the remembered row is what they act on, the
// cursor row only has to be of the same item.
bool Guard(const ui::Grid* batch, int remembered, const QString& code, const QString& nothingMessage,
           const QString& otherCodeMessage) {
  const int cursor = batch->CursorRow();
  // A missing cursor or a remembered row no longer in the grid both count as nothing selected.
  if (cursor < 0 || !IsDataRow(batch, remembered)) {
    ui::ShowMessage(nothingMessage, kTitle);
    return false;
  }
  // Column 1 holds each row's code; the cursor row must carry the code in the code box.
  if (batch->Text(cursor, 1) != code) {
    ui::ShowMessage(otherCodeMessage);
    return false;
  }
  return true;
}

}  // namespace

bool ReadyToChange(const ui::Grid* batch, int remembered, const QString& code,
                   const QString& otherCodeMessage) {
  return Guard(batch, remembered, code, kNothingToChange, otherCodeMessage);
}

void DeleteRememberedRow(ui::Grid* batch, int& remembered, const QString& code,
                         const QString& otherCodeMessage) {
  if (!Guard(batch, remembered, code, kNothingToDelete, otherCodeMessage)) return;
  if (!ui::Ask(QStringLiteral("确定要删除么？"))) return;
  // The remembered row is removed, not the cursor row.
  batch->RemoveRow(remembered);
  // Zero fails IsDataRow, so a second delete without a new choice shows the nothing-to-delete
  // message.
  remembered = 0;
}

// The data-row count, excluding the header row.
SaveReport::SaveReport(const ui::Grid* batch) : batch_(batch), rows_(batch->RowCount() - 1) {}

SaveReport::Booker SaveReport::Watch(Booker book) {
  // The returned booker captures this, so the report must still exist when each row is booked.
  return [this, book = std::move(book)](int row, qint64 key) {
    const booking::Outcome outcome = book(row, key);
    // The code is read from the grid after booking, so the row must still be in the grid then.
    noted_.append({row, batch_->Text(row, 1), outcome});
    return outcome;
  };
}

QString SaveReport::Text() const {
  int stored = 0;
  QStringList rest;
  for (const Noted& n : noted_) {
    const QString place = QStringLiteral("第 %1 行").arg(n.row);
    switch (n.outcome.result) {
      case booking::Result::Stored:
        ++stored;
        break;
      case booking::Result::AlreadyStored:
        rest << place + QStringLiteral("此前已保存，这次没有重复保存");
        break;
      case booking::Result::Unavailable:
      case booking::Result::Unsure: {
        // The save stopped at this row: it and every row after it stay unsaved.
        const QString rows = n.row < rows_ ? QStringLiteral("第 %1 至 %2 行").arg(n.row).arg(rows_) : place;
        rest << rows + QStringLiteral("未保存：") + booking::Reason(n.outcome) +
                    QStringLiteral("，保存已停止");
        break;
      }
      default:
        rest << place + QStringLiteral("未保存：") + n.code + QLatin1Char(' ') + booking::Reason(n.outcome);
        break;
    }
  }
  const QString head = QStringLiteral("已保存 %1 行").arg(stored);
  if (rest.isEmpty()) return head + QStringLiteral("。");
  return head + QStringLiteral("；") + rest.join(QStringLiteral("；"));
}

QLabel* PlaceReportLine(QWidget* window, int x, int y, int width, int height) {
  auto* line = ui::Place<QLabel>(window, QStringLiteral("标签保存结果"), x, y, width, height);
  // Many refused rows make a long line: it wraps, and the tool tip holds it whole.
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return line;
}

void ShowReport(QLabel* line, const QString& text) {
  line->setText(text);
  // The tool tip repeats the text so a line cut short by the label can still be read whole.
  line->setToolTip(text);
}

QStringList PeopleDepartmentFirst(const QList<store::Person>& people, const QString& department) {
  QStringList theirs, others;
  for (const store::Person& person : people)
    (person.department == department ? theirs : others) << person.name;
  return theirs + others;
}

double ColumnSum(const ui::Grid* grid, int column) {
  double sum = 0;
  // Counting starts after the fixed rows, so header text is never summed.
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
    sum += store::NumberValue(grid->Text(row, column));
  return sum;
}

void OnGridChange(QObject* context, ui::Grid* grid, const std::function<void()>& changed) {
  QAbstractItemModel* model = grid->model();
  QObject::connect(model, &QAbstractItemModel::rowsInserted, context, changed);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, changed);
  // dataChanged covers edits to cell texts, and modelReset covers the grid being reloaded as a
  // whole.
  QObject::connect(model, &QAbstractItemModel::dataChanged, context, changed);
  QObject::connect(model, &QAbstractItemModel::modelReset, context, changed);
}

}  // namespace registration
