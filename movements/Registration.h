#pragma once
// What the three registration windows share besides the ledger: the item
// boxes filled from the picker, the batch grid's remembered row with its
// "修改"/"删除" guards, the canonical number forms and the messages.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "booking/Booking.h"
#include "booking/Session.h"
#include "store/statements/Movements.h"
#include "store/statements/Reference.h"

class QLabel;
class QObject;
class QWidget;

namespace ui {
class DateBox;
class EditBox;
class Grid;
}  // namespace ui

namespace registration {

inline const QString kTitle = QStringLiteral("温馨提示");
inline const QString kNoCode = QStringLiteral("请输入物品编码，并导入编码信息");
inline const QString kNoQuantity = QStringLiteral("物品数量，不能为空，请填写后继续...");
inline const QString kBadQuantity = QStringLiteral("对不起，数量格式存在错误，请检查后继续...");
inline const QString kShortStock = QStringLiteral("对不起，库存数量不足，请重新录入数量");
inline const QString kNothingToChange =
    QStringLiteral("对不起，你没有选择需要修改的数据，请双击选择后，再进行修改");
inline const QString kNothingToDelete =
    QStringLiteral("对不起，你没有选择需要删除的数据，请双击选择后，再选择删除");
inline const QString kUnknownCode = QStringLiteral("没有这个物品编码");
inline const QString kSaveQuestion =
    QStringLiteral("即将添加记录，批量导入，需要一些时间，请检查后确认保存后继续...？");

// The code box and the four catalogue boxes of a registration window.
struct ItemBoxes {
  ui::EditBox* code;
  ui::EditBox* category;
  ui::EditBox* name;
  ui::EditBox* model;
  ui::EditBox* unit;
};

// Header row only, with the given headers and widths.
void SetupBatchGrid(ui::Grid* grid, const QStringList& headers, const QList<int>& widths);

// "查询": the picker, then its code, the item's stock and catalogue fields.
void PickItem(QWidget* window, Session& session, const ItemBoxes& boxes, ui::Grid* stock);

// A typed or scanned code handed over as a pick would; false, with nothing
// touched, when no item has it.
bool TakeCode(store::Connection& db, const ItemBoxes& boxes, ui::Grid* stock, const QString& code);

// From now on the catalogue boxes and the stock grid describe whatever code
// the code box holds, however it got there; they are emptied when the code
// names no item, so a row never pairs one item's code with another's name.
void FollowCode(store::Connection& db, QObject* window, const ItemBoxes& boxes, ui::Grid* stock);

// Esc and the close box: a batch with rows not yet saved closes only when
// the user confirms.
bool MayLeave(const ui::Grid* batch);

// The text is exactly the integer text of its own integer value.
bool IsIntegerForm(const QString& text);
// The text is exactly the real text of its own number value.
bool IsRealForm(const QString& text);
// A whole number of stock: not negative, plain digits.
bool IsQuantityForm(const QString& text);

// The tests of "新增" for an issue (no amount) or a sale, in their order,
// with the message of the first that fails: code, quantity, its form, the
// amount's form, the stock.
bool OutgoingEntryPasses(store::Connection& db, const QString& code, const QString& quantity,
                         const std::optional<QString>& amount = std::nullopt);

// The remembered row still names a data row of the grid.
bool IsDataRow(const ui::Grid* grid, int row);
// The guards of "修改": a remembered data row and a cursor row of the code
// in the code box. Shows the message of the first that fails.
bool ReadyToChange(const ui::Grid* batch, int remembered, const QString& code,
                   const QString& otherCodeMessage);
// "删除": the same guards, then the question; removing forgets the row.
void DeleteRememberedRow(ui::Grid* batch, int& remembered, const QString& code,
                         const QString& otherCodeMessage);

// Who saves from this window: the signed-in user and the window's title.
store::Entry EntryFrom(const QWidget* window, const Session& session);

// What one batch save did, said in one line that stays under the grid after
// the row-by-row messages are gone: how many rows were stored and, for each
// row that was not, its place in the batch as saved, its code and why.
class SaveReport {
 public:
  using Booker = std::function<booking::Outcome(int row, qint64 key)>;
  // Taken before the save, while every row is still in the grid.
  explicit SaveReport(const ui::Grid* batch);
  // The window's booking, noting each row's outcome; the report must outlive the save.
  Booker Watch(Booker book);
  QString Text() const;

 private:
  struct Noted {
    int row;
    QString code;
    booking::Outcome outcome;
  };
  const ui::Grid* batch_;
  int rows_;
  QList<Noted> noted_;
};

// The line a save's report is shown in, under the window's lists.
QLabel* PlaceReportLine(QWidget* window, int x, int y, int width, int height);
void ShowReport(QLabel* line, const QString& text);

// The names of the people, those of the department first, each part in the
// order the people were entered.
QStringList PeopleDepartmentFirst(const QList<store::Person>& people, const QString& department);

// The sum of a column's numbers over the data rows.
double ColumnSum(const ui::Grid* grid, int column);
// Calls changed whenever the grid's rows or texts change, however.
void OnGridChange(QObject* context, ui::Grid* grid, const std::function<void()>& changed);

}  // namespace registration
