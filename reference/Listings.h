#pragma once
// What the windows tell the grid menus about their listings: the column
// types every listing of the program shares by header text, and the words
// for the filters that produced a listing.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "ui/GridListing.h"

class QAbstractButton;
class QDateTimeEdit;

namespace listings {

// Dates as dates, counts as whole numbers, money with two decimals, prices
// as they were typed.
const QHash<QString, ui::ColumnType>& ColumnTypes();

ui::Listing Describe(const QString& caption, std::function<QString()> filters = {},
                     const ui::Grid* totals = nullptr);

// One optional condition of a query window: "<box text> <value>" while the
// box is ticked; a radio button with no value gives its text alone.
struct Condition {
  const QAbstractButton* box;
  std::function<QString()> value;
};
QString Words(const QList<Condition>& conditions);
// "<from> 至 <to>" as the grids write days.
QString DayRange(const QDateTimeEdit* from, const QDateTimeEdit* to);

// The words as they were when one of the buttons was last pressed, so the
// export names the filters of the rows shown, not of boxes changed since.
class Remembered {
 public:
  void Set(const QString& words) { *words_ = words; }
  std::function<QString()> Reader() const {
    return [words = words_] { return *words; };
  }
  void SetOn(const QAbstractButton* button, std::function<QString()> describe);

 private:
  std::shared_ptr<QString> words_ = std::make_shared<QString>();
};

}  // namespace listings
