/*
 * Runs one stock count at a time. The constructor lists the counts and shows the open one, or else
 * the first one listed. ShowCount loads a count's lines into the grid, and only a draft lets the
 * 实盘数量 column be edited. Typed quantities live only in the grid until KeepDraft stores them;
 * dirty_ marks unsaved typing and is checked before switching counts or closing. Posting first
 * stores the draft, asks how to treat items that moved since the count began, then reloads the
 * list so the new state shows.
 */
#include "movements/StocktakeWindow.h"

#include <algorithm>

#include "booking/CountBooking.h"
#include "booking/CountFigures.h"
#include "booking/Session.h"
#include "movements/CountSheet.h"
#include "movements/Registration.h"
#include "movements/StocktakeDifferenceWindow.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/EditableColumn.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

const QString kTitle = QStringLiteral("库存盘点");
const QString kAllCategories = QStringLiteral("全部类别");

// The combo-box entry for a count; an empty category reads as 全部类别, the same as the index-0 entry
// of the category box.
QString CountName(const store::Count& c) {
  return QStringLiteral("第 %1 号  %2  %3  %4")
      .arg(c.number)
      .arg(store::DbDateTime(c.started), c.category.isEmpty() ? kAllCategories : c.category, c.state);
}

// The heading used for both the printed sheet and the difference window; it has the same fields as
// CountName, with labels.
QString Heading(const store::Count& c) {
  return QStringLiteral("盘点编号：%1    开始时间：%2    物品类别：%3    状态：%4")
      .arg(c.number)
      .arg(store::DbDateTime(c.started), c.category.isEmpty() ? kAllCategories : c.category, c.state);
}

}  // namespace

StocktakeWindow::StocktakeWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(kTitle);
  setFixedSize(800, 600);

  分组框盘点 = Place<QGroupBox>(this, QStringLiteral("分组框盘点"), 8, 6, 784, 64, QStringLiteral("盘点单"));
  标签盘点单 =
      Place<QLabel>(分组框盘点, QStringLiteral("标签盘点单"), 10, 26, 44, 24, QStringLiteral("盘点单"));
  组合框盘点单 = Place<QComboBox>(分组框盘点, QStringLiteral("组合框盘点单"), 56, 26, 300, 24);
  标签类别 =
      Place<QLabel>(分组框盘点, QStringLiteral("标签类别"), 370, 26, 56, 24, QStringLiteral("物品类别"));
  组合框类别 = Place<QComboBox>(分组框盘点, QStringLiteral("组合框类别"), 428, 26, 120, 24);
  按钮开始盘点 = Place<QPushButton>(分组框盘点, QStringLiteral("按钮开始盘点"), 560, 22, 88, 32,
                                    QStringLiteral("开始盘点"));
  标签状态 = Place<QLabel>(分组框盘点, QStringLiteral("标签状态"), 656, 26, 122, 24);

  分组框明细 =
      Place<QGroupBox>(this, QStringLiteral("分组框明细"), 8, 76, 784, 440, QStringLiteral("盘点明细"));
  高级表格盘点 = Place<ui::Grid>(分组框明细, QStringLiteral("高级表格盘点"), 8, 20, 768, 412);

  分组框操作 = Place<QGroupBox>(this, QStringLiteral("分组框操作"), 8, 522, 784, 70);
  按钮保存草稿 = Place<QPushButton>(分组框操作, QStringLiteral("按钮保存草稿"), 12, 22, 84, 32,
                                    QStringLiteral("保存草稿"));
  按钮打印盘点表 = Place<QPushButton>(分组框操作, QStringLiteral("按钮打印盘点表"), 106, 22, 96, 32,
                                      QStringLiteral("打印盘点表"));
  复选框账面数量 = Place<QCheckBox>(分组框操作, QStringLiteral("复选框账面数量"), 208, 28, 110, 20,
                                    QStringLiteral("打印账面数量"));
  按钮盘点差异 = Place<QPushButton>(分组框操作, QStringLiteral("按钮盘点差异"), 330, 22, 84, 32,
                                    QStringLiteral("盘点差异"));
  按钮确认过账 = Place<QPushButton>(分组框操作, QStringLiteral("按钮确认过账"), 424, 22, 84, 32,
                                    QStringLiteral("确认过账"));
  按钮退出 =
      Place<QPushButton>(分组框操作, QStringLiteral("按钮退出"), 688, 22, 84, 32, QStringLiteral("退出"));

  ui::FrameTitles(this);
  // A cell may be left empty, meaning not yet counted, or hold a quantity form. An accepted edit
  // marks the window dirty, except while ShowCount fills the grid itself with filling_ set.
  counted_ = new ui::EditableColumn(
      高级表格盘点, kCounted,
      [](const QString& text) { return text.isEmpty() || registration::IsQuantityForm(text); },
      [this](int) {
        if (!filling_) dirty_ = true;
      });
  // The proxy comes first: the header forgets widths set before it.
  高级表格盘点->SetLayout({QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
                           QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                           QStringLiteral("账面数量"), QStringLiteral("账面金额"), QStringLiteral("实盘数量"),
                           QStringLiteral("说明")},
                          {40, 80, 70, 96, 74, 56, 70, 80, 70, 130});
  高级表格盘点->setSelectionBehavior(QAbstractItemView::SelectItems);

  // Index 0 is always 全部类别. Start reads index 0, or no selection, as an empty category, so real
  // categories begin at index 1.
  组合框类别->addItem(kAllCategories);
  ui::AppendItems(组合框类别, store::ListEntries(session_.Book(), QStringLiteral("物品类别")));
  ui::SelectFirstItem(组合框类别);

  // Picking the count already shown does nothing. If a draft has unsaved typing and the user wants
  // it saved but the save fails, the combo is rebuilt on the current count, which is shown again
  // from the store, and no switch happens. Declining, or a successful save, goes on to the chosen
  // count.
  connect(组合框盘点单, &QComboBox::activated, this, [this](int index) {
    const qint64 number = 组合框盘点单->itemData(index).toLongLong();
    if (count_ && number == count_->number) return;
    if (dirty_ && IsDraft() && ui::Ask(QStringLiteral("实盘数量尚未保存，是否保存草稿？"), kTitle) &&
        !KeepDraft()) {
      FillCounts(count_->number);
      return;
    }
    ShowCount(number);
  });
  connect(按钮开始盘点, &QPushButton::clicked, this, &StocktakeWindow::Start);
  connect(按钮保存草稿, &QPushButton::clicked, this, &StocktakeWindow::SaveDraft);
  connect(按钮打印盘点表, &QPushButton::clicked, this, &StocktakeWindow::Print);
  connect(按钮盘点差异, &QPushButton::clicked, this, &StocktakeWindow::ShowDifferences);
  connect(按钮确认过账, &QPushButton::clicked, this, &StocktakeWindow::Post);
  connect(按钮退出, &QPushButton::clicked, this, &StocktakeWindow::reject);

  // Shows the unposted count if there is one, else the first count ReadCounts returned, else
  // number 0, which ShowCount treats as no count. A failed read is reported, but the window still
  // opens.
  std::optional<store::Count> open;
  QList<store::Count> counts;
  if (!store::ReadOpenCount(session_.Book(), &open) || !store::ReadCounts(session_.Book(), &counts))
    ui::ShowMessage(QStringLiteral("无法读取盘点记录。"), kTitle);
  FillCounts(open ? open->number : (counts.isEmpty() ? 0 : counts.first().number));
}

// A yes answer followed by a failed save keeps the window open. A no answer drops the typing and
// closes.
void StocktakeWindow::reject() {
  if (dirty_ && IsDraft()) {
    if (ui::Ask(QStringLiteral("实盘数量尚未保存，是否保存草稿？"), kTitle) && !KeepDraft()) return;
  }
  QDialog::reject();
}

bool StocktakeWindow::IsDraft() const {
  return count_ && count_->state == store::kCountDraft;
}

// If select is not listed, findData gives -1: the combo shows no choice and ShowCount(0) clears
// the grid. FillCounts(0) on an empty list takes this path.
void StocktakeWindow::FillCounts(qint64 select) {
  QList<store::Count> counts;
  if (!store::ReadCounts(session_.Book(), &counts))
    ui::ShowMessage(QStringLiteral("无法读取盘点记录。"), kTitle);
  组合框盘点单->clear();
  for (const store::Count& c : counts) 组合框盘点单->addItem(CountName(c), c.number);
  const int at = 组合框盘点单->findData(select);
  组合框盘点单->setCurrentIndex(at);
  ShowCount(at < 0 ? 0 : select);
}

// count_ and lines_ are cleared first, so a failed read leaves no count shown rather than a stale
// one. Number 0 skips the reads. A read that succeeds but yields no count also counts as a
// failure.
void StocktakeWindow::ShowCount(qint64 number) {
  count_.reset();
  lines_.clear();
  if (number > 0 && (!store::ReadCount(session_.Book(), number, &count_) || !count_ ||
                     !store::ReadCountLines(session_.Book(), number, &lines_))) {
    count_.reset();
    ui::ShowMessage(QStringLiteral("无法读取第 %1 号盘点。").arg(number), kTitle);
  }
  // For a draft the note is worked out live: a line whose code, with its spaces removed, moved in
  // or out since the count began gets kMovedNote. A posted count shows the note stored with its
  // line.
  QSet<QString> moved;
  if (IsDraft() && !store::ReadMovedCodes(session_.Book(), count_->number, &moved))
    ui::ShowMessage(QStringLiteral("无法读取盘点开始后的出入库。"), kTitle);
  ui::Grid* grid = 高级表格盘点;
  // filling_ keeps AppendRow's own writes from setting dirty_. SetRowCount(1) keeps one leading
  // row, so lines_[i] sits in grid row i + 1.
  filling_ = true;
  grid->SetRowCount(1);
  {
    ui::Grid::Bulk bulk(grid);
    for (const store::CountLine& l : lines_) {
      const QString note =
          IsDraft() ? (moved.contains(store::RemoveSpaces(l.code)) ? booking::kMovedNote : QString())
                    : l.note;
      grid->AppendRow({QString::number(l.line), l.code, l.category, l.name, l.model, l.unit,
                       store::IntegerText(l.bookQuantity), store::RealText(store::RoundTo(l.bookValue, 2)),
                       l.counted ? store::IntegerText(*l.counted) : QString(), note});
    }
  }
  filling_ = false;
  dirty_ = false;
  标签状态->setText(count_ ? count_->state : QStringLiteral("没有盘点"));
  UpdateButtons();
}

// Editing, saving and posting are for a draft only. Printing and the difference window work for
// any shown count, posted ones included.
void StocktakeWindow::UpdateButtons() {
  const bool draft = IsDraft();
  counted_->SetEditable(draft);
  按钮保存草稿->setEnabled(draft);
  按钮确认过账->setEnabled(draft);
  按钮打印盘点表->setEnabled(count_.has_value());
  按钮盘点差异->setEnabled(count_.has_value());
}

// Copies lines_ and takes each counted quantity from grid row i + 1. A blank cell becomes nullopt,
// meaning not counted; anything else is read by IntegerValue, which the column's check has limited
// to the quantity form.
QList<store::CountLine> StocktakeWindow::LinesAsTyped() const {
  QList<store::CountLine> lines = lines_;
  for (int i = 0; i < lines.size(); ++i) {
    const QString text = 高级表格盘点->Text(i + 1, kCounted);
    lines[i].counted = text.isEmpty() ? std::nullopt : std::optional<qint64>(store::IntegerValue(text));
  }
  return lines;
}

// Only one unposted count may exist, so an open one is shown instead of starting another. On
// success the new count's number is selected and shown.
void StocktakeWindow::Start() {
  std::optional<store::Count> open;
  if (!store::ReadOpenCount(session_.Book(), &open)) {
    ui::ShowMessage(QStringLiteral("无法读取盘点记录。"), kTitle);
    return;
  }
  if (open) {
    ui::ShowMessage(
        QStringLiteral("第 %1 号盘点尚未过账，同一时间只能有一个盘点，请先完成它。").arg(open->number),
        kTitle);
    FillCounts(open->number);
    return;
  }
  const QString category = 组合框类别->currentIndex() <= 0 ? QString() : 组合框类别->currentText();
  qint64 number = 0;
  if (!booking::StartCount(session_.Book(), category, registration::EntryFrom(this, session_), &number)) {
    ui::ShowMessage(QStringLiteral("盘点没有开始，数据库拒绝了它。"), kTitle);
    return;
  }
  FillCounts(number);
}

// Returns false both when no draft is shown and when the store refuses; callers read false as
// "stay where you are". Every line is sent, uncounted ones with an empty quantity, and dirty_ is
// cleared only on success.
bool StocktakeWindow::KeepDraft() {
  if (!IsDraft()) return false;
  QList<booking::Counted> counted;
  for (const store::CountLine& l : LinesAsTyped()) counted << booking::Counted{l.line, l.counted};
  if (!booking::KeepCounted(session_.Book(), count_->number, counted)) {
    ui::ShowMessage(QStringLiteral("盘点草稿没有保存，数据库拒绝了它。"), kTitle);
    return false;
  }
  dirty_ = false;
  return true;
}

void StocktakeWindow::SaveDraft() {
  if (KeepDraft()) ui::ShowMessage(QStringLiteral("盘点草稿已保存。"), kTitle);
}

// The first five shares add up to 0.74. The book column adds 0.13 and 实盘数量 another 0.13, or 实盘数量
// alone takes 0.26, so the total is 1.0 either way. 实盘数量 is right-aligned at index 6 with the book
// column and at index 5 without it.
void StocktakeWindow::Print() {
  if (!count_) return;
  const bool draft = IsDraft();
  const bool book = 复选框账面数量->isChecked();
  CountSheet sheet;
  sheet.heading = Heading(*count_);
  sheet.headers = {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                   QStringLiteral("规格型号"), QStringLiteral("计量单位")};
  sheet.shares = {0.07, 0.15, 0.25, 0.17, 0.1};
  if (book) {
    sheet.headers << QStringLiteral("账面数量");
    sheet.shares << 0.13;
    sheet.rightAligned << 5;
  }
  sheet.headers << QStringLiteral("实盘数量");
  sheet.rightAligned << int(sheet.headers.size() - 1);
  sheet.shares << (book ? 0.13 : 0.26);
  // A posted count is printed as counted, with its differences closing it.
  for (const store::CountLine& l : lines_) {
    QStringList row = {QString::number(l.line), l.code, l.name, l.model, l.unit};
    if (book) row << store::IntegerText(l.bookQuantity);
    // A draft prints this column blank for counting by hand, whatever has been typed into the
    // grid.
    row << (!draft && l.counted ? store::IntegerText(*l.counted) : QString());
    sheet.rows << row;
  }
  // The totals come from the stored lines, which for a posted count hold the counted quantities.
  if (!draft) {
    const CountTotals t = TotalsOf(Differences(lines_));
    sheet.closing =
        QStringLiteral("盘盈数量 %1，金额 %2；盘亏数量 %3，金额 %4")
            .arg(store::IntegerText(t.surplusQuantity), store::RealText(store::RoundTo(t.surplusValue, 2)),
                 store::IntegerText(t.shortageQuantity), store::RealText(store::RoundTo(t.shortageValue, 2)));
  }
  ui::RunPrintJob(this, CountSheetJob(sheet), ui::PrintMode::Preview);
}

void StocktakeWindow::ShowDifferences() {
  if (!count_) return;
  // A draft's differences use the quantities typed so far, saved or not. A posted count uses its
  // stored lines.
  StocktakeDifferenceWindow window(Heading(*count_), Differences(IsDraft() ? LinesAsTyped() : lines_), this);
  ui::RunModal(window);
}

// The checks run in order: a draft is shown, the user is an administrator, every line has a
// quantity, and the user confirms. Then the typed quantities are stored before posting, and
// posting stops if that fails.
void StocktakeWindow::Post() {
  if (!IsDraft()) return;
  if (!session_.User().IsAdministrator()) {
    ui::ShowMessage(QStringLiteral("只有超级管理员才能确认过账。"), kTitle);
    return;
  }
  const QList<store::CountLine> lines = LinesAsTyped();
  const auto uncounted =
      std::count_if(lines.begin(), lines.end(), [](const store::CountLine& l) { return !l.counted; });
  if (uncounted > 0) {
    ui::ShowMessage(QStringLiteral("还有 %1 种物品没有填写实盘数量，请填写后再过账。").arg(uncounted),
                    kTitle);
    return;
  }
  if (!ui::Ask(QStringLiteral("确认按实盘数量过账吗？过账后这个盘点不能再修改。"), kTitle)) return;
  if (!KeepDraft()) return;
  QSet<QString> moved;
  if (!store::ReadMovedCodes(session_.Book(), count_->number, &moved)) {
    ui::ShowMessage(QStringLiteral("无法读取盘点开始后的出入库。"), kTitle);
    return;
  }
  QStringList movedItems;
  for (const store::CountLine& l : lines)
    if (moved.contains(store::RemoveSpaces(l.code))) movedItems << l.code + QLatin1Char(' ') + l.name;
  // TakeCount is the default, also when nothing moved. Only a no answer to the list of moved items
  // selects Leave.
  booking::MovedItems choice = booking::MovedItems::TakeCount;
  if (!movedItems.isEmpty() &&
      !ui::Ask(QStringLiteral(
                   "以下物品在盘点开始后有出入库：\n%1\n\n选“是”：以实盘数量作为这些物品现在的数量过账；"
                   "选“否”：这些物品不过账。")
                   .arg(movedItems.join(QLatin1Char('\n'))),
               kTitle))
    choice = booking::MovedItems::Leave;
  const qint64 number = count_->number;
  const booking::CountPosting posting =
      booking::PostCount(session_.Book(), number, registration::EntryFrom(this, session_), choice);
  // Booked lines with a positive difference are surplus and all the rest count as shortage: 5
  // booked lines with 2 positive give 2 surplus and 3 shortage.
  int surplus = 0;
  for (const booking::BookedLine& b : posting.booked) surplus += b.difference > 0;
  const int shortage = int(posting.booked.size()) - surplus;
  if (posting.posted) {
    ui::ShowMessage(QStringLiteral("盘点已过账：盘盈 %1 项，盘亏 %2 项。").arg(surplus).arg(shortage),
                    kTitle);
  } else {
    // A partial posting reports the item where it stopped, or （结束） when stoppedAt is empty,
    // together with what was booked so far.
    ui::ShowMessage(
        QStringLiteral("过账在物品 %1 处停止，数据库拒绝了它。\n本次已过账 %2 项（盘盈 %3 项，盘亏 %4 项），"
                       "这些保留不变；盘点仍未过账，可以再次确认过账，从停止处继续。")
            .arg(posting.stoppedAt.isEmpty() ? QStringLiteral("（结束）") : posting.stoppedAt)
            .arg(posting.booked.size())
            .arg(surplus)
            .arg(shortage),
        kTitle);
  }
  // The list is reloaded in both cases, so the state label and the buttons follow the stored
  // state.
  FillCounts(number);
}
