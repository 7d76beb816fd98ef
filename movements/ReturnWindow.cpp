/*
 * Runs both return windows from one Kind value. The constructor builds the search boxes, the grid
 * of original rows and the entry row, then queries once. Query fills rows_ so that grid row r
 * holds rows_[r-1], and Choose describes that row. Save checks the entry, books it through
 * kind_.book, keeps a slip for Print, then queries again so the counts shown match the book.
 */
#include "movements/ReturnWindow.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include "movements/Registration.h"
#include "reference/ItemPickerWindow.h"
#include "reference/Listings.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "store/statements/Reversals.h"
#include "ui/Combo.h"
#include "ui/GridMenu.h"
#include "ui/Message.h"

namespace {

// Index 0 of both combo boxes; Query treats index 0 as no filter on that field.
const QString kAll = QStringLiteral("全部");

// A unit cost to 4 decimals, as the reversal window shows it; a purchase
// price as it was typed.
QString UnitText(const std::optional<double>& unit, store::Movement original) {
  // Shown when no unit value was kept, for example a null unit cost on an issue.
  if (!unit) return QStringLiteral("（未记录）");
  // Purchases show the price in RealText form. Issue costs are rounded by store::RoundTo to 4
  // places and printed with four decimals, so 1.5 becomes "1.5000".
  return original == store::Movement::StockIn ? store::RealText(*unit)
                                              : QString::number(store::RoundTo(*unit, 4), 'f', 4);
}

QString Money(double value) {
  // Amounts go to two decimals, so 12.345 prints as rounded by store::RoundTo, with two digits
  // after the point.
  return QString::number(store::RoundTo(value, 2), 'f', 2);
}

QString Day(const QDateTime& when) {
  // An invalid date gives an empty string, so the label and slip just leave the day blank.
  return when.isValid() ? when.date().toString(QStringLiteral("yyyy年M月d日")) : QString();
}

QComboBox* ComboIn(QWidget* parent, const QString& name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumWidth(110);
  return box;
}

template <class T>
T* Named(T* widget, const QString& name) {
  // Names the widget and returns it, so each member is created and named in one expression.
  widget->setObjectName(name);
  return widget;
}

}  // namespace

ReturnWindow::ReturnWindow(Session& session, Kind kind, QWidget* parent)
    : QDialog(parent), kind_(std::move(kind)), session_(session) {
  setWindowTitle(kind_.title);
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);

  分组框查找 = Named(new QGroupBox(QStringLiteral("查找原记录"), this), QStringLiteral("分组框查找"));
  auto* rows = new QVBoxLayout(分组框查找);
  auto* find = new QHBoxLayout;
  auto* period = new QHBoxLayout;
  rows->addLayout(find);
  rows->addLayout(period);
  标签单位 = Named(new QLabel(kind_.partnerCaption, 分组框查找), QStringLiteral("标签单位"));
  组合框单位 = ComboIn(分组框查找, QStringLiteral("组合框单位"));
  标签人员 = Named(new QLabel(kind_.personCaption, 分组框查找), QStringLiteral("标签人员"));
  组合框人员 = ComboIn(分组框查找, QStringLiteral("组合框人员"));
  标签编码 = Named(new QLabel(QStringLiteral("物品编码"), 分组框查找), QStringLiteral("标签编码"));
  编辑框编码 = Named(new ui::EditBox(分组框查找), QStringLiteral("编辑框编码"));
  编辑框编码->setMinimumWidth(90);
  编辑框编码->setMaximumWidth(160);
  按钮选择 = Named(new QPushButton(QStringLiteral("选择…"), 分组框查找), QStringLiteral("按钮选择"));
  选择框时间 = Named(new QCheckBox(QStringLiteral("日期"), 分组框查找), QStringLiteral("选择框时间"));
  日期框始 = Named(new ui::DateBox(分组框查找), QStringLiteral("日期框始"));
  // The search period starts on 1 January of the current year; it only filters once 选择框时间 is
  // ticked.
  日期框始->setDate(QDate(QDate::currentDate().year(), 1, 1));
  日期框终 = Named(new ui::DateBox(分组框查找), QStringLiteral("日期框终"));
  按钮查询 = Named(new QPushButton(QStringLiteral("查询"), 分组框查找), QStringLiteral("按钮查询"));
  for (ui::DateBox* box : {日期框始, 日期框终}) box->setMinimumWidth(120);
  for (QWidget* w : std::initializer_list<QWidget*>{标签单位, 组合框单位, 标签人员, 组合框人员, 标签编码,
                                                    编辑框编码, 按钮选择})
    find->addWidget(w);
  find->addStretch();
  period->addWidget(选择框时间);
  period->addWidget(日期框始);
  period->addWidget(new QLabel(QStringLiteral("至"), 分组框查找));
  period->addWidget(日期框终);
  period->addStretch();
  period->addWidget(按钮查询);
  layout->addWidget(分组框查找);

  高级表格原记录 = Named(new ui::Grid(this), QStringLiteral("高级表格原记录"));
  // 编号 comes first, then the Kind's eleven headers. That makes 12 columns, and mid trims the 12
  // widths to the header count.
  QStringList headers{QStringLiteral("编号")};
  headers << kind_.headers;
  QList<int> widths{50, 100, 66, 90, 80, 56, 66, 66, 66, 72, 90, 70};
  高级表格原记录->SetLayout(headers, widths.mid(0, headers.size()));
  layout->addWidget(高级表格原记录, 1);

  分组框退回 = Named(new QGroupBox(kind_.verb, this), QStringLiteral("分组框退回"));
  auto* entry = new QVBoxLayout(分组框退回);
  标签所选 = Named(new QLabel(分组框退回), QStringLiteral("标签所选"));
  标签所选->setWordWrap(true);
  entry->addWidget(标签所选);
  auto* typed = new QHBoxLayout;
  typed->addWidget(new QLabel(kind_.verb + QStringLiteral("日期"), 分组框退回));
  日期框退回 = Named(new ui::DateBox(分组框退回), QStringLiteral("日期框退回"));
  日期框退回->setMinimumWidth(120);
  typed->addWidget(日期框退回);
  typed->addWidget(new QLabel(kind_.verb + QStringLiteral("数量"), 分组框退回));
  编辑框数量 = Named(new ui::EditBox(分组框退回), QStringLiteral("编辑框数量"));
  编辑框数量->setMaximumWidth(90);
  typed->addWidget(编辑框数量);
  typed->addWidget(new QLabel(kind_.verb + QStringLiteral("原因"), 分组框退回));
  编辑框原因 = Named(new ui::EditBox(分组框退回), QStringLiteral("编辑框原因"));
  typed->addWidget(编辑框原因, 1);
  按钮保存 = Named(new QPushButton(kind_.verb, 分组框退回), QStringLiteral("按钮保存"));
  按钮打印 = Named(new QPushButton(QStringLiteral("打印%1单").arg(kind_.verb), 分组框退回),
                   QStringLiteral("按钮打印"));
  // Stays disabled until a successful Save has filled lastSlip_.
  按钮打印->setEnabled(false);
  按钮退出 = Named(new QPushButton(QStringLiteral("退出"), 分组框退回), QStringLiteral("按钮退出"));
  for (QPushButton* button : {按钮保存, 按钮打印, 按钮退出}) {
    // Without this, Enter in an edit box would also press the button; the returnPressed chain
    // below relies on Enter doing only that.
    button->setAutoDefault(false);
    typed->addWidget(button);
  }
  按钮查询->setAutoDefault(false);
  按钮选择->setAutoDefault(false);
  entry->addLayout(typed);
  layout->addWidget(分组框退回);
  标签结果 = Named(new QLabel(this), QStringLiteral("标签结果"));
  标签结果->setWordWrap(true);
  layout->addWidget(标签结果);

  组合框单位->addItem(kAll);
  ui::AppendItems(组合框单位, store::ListEntries(session_.Book(), kind_.partnerTable));
  // 全部 is at index 0. firstPartner is clamped to the last index, so with no partners, firstPartner
  // 1 gives min(1, 0) = 0 and 全部 is chosen.
  组合框单位->setCurrentIndex(std::min(kind_.firstPartner, 组合框单位->count() - 1));
  组合框人员->addItem(kAll);
  ui::AppendItems(组合框人员, store::PersonnelNames(session_.Book()));
  组合框人员->setCurrentIndex(0);

  ui::InstallGridMenu(高级表格原记录, listings::Describe(windowTitle()));
  connect(按钮查询, &QPushButton::clicked, this, &ReturnWindow::Query);
  // A scanner types the code and Enter: the item's rows are listed at once.
  connect(编辑框编码, &QLineEdit::returnPressed, this, &ReturnWindow::Query);
  connect(按钮选择, &QPushButton::clicked, this, &ReturnWindow::PickItem);
  // Moving the cursor with keys or the mouse keeps the 标签所选 text in step with the row.
  connect(高级表格原记录->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ReturnWindow::Choose);
  connect(高级表格原记录, &ui::Grid::DoubleClicked, this, [this] {
    Choose();
    编辑框数量->setFocus();
  });
  // Enter moves from quantity to reason, and Enter in reason saves, so the entry can be done from
  // the keyboard.
  connect(编辑框数量, &QLineEdit::returnPressed, this, [this] { 编辑框原因->setFocus(); });
  connect(编辑框原因, &QLineEdit::returnPressed, this, &ReturnWindow::Save);
  connect(按钮保存, &QPushButton::clicked, this, &ReturnWindow::Save);
  connect(按钮打印, &QPushButton::clicked, this, &ReturnWindow::Print);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  // Lists rows once at opening, with the initial partner, person 全部 and no period.
  Query();
}

int ReturnWindow::ChosenRow() const {
  // Data rows start at grid row 1. A cursor on row 0, or past rows_, counts as no choice.
  const int row = 高级表格原记录->CursorRow();
  return row >= 1 && row - 1 < rows_.size() ? row : 0;
}

void ReturnWindow::Query() {
  store::ReturnableFilter filter;
  // Each filter field is set only when the box holds something other than 全部, empty text or an
  // unticked period.
  if (组合框单位->currentIndex() > 0) filter.partner = 组合框单位->currentText();
  if (组合框人员->currentIndex() > 0) filter.person = 组合框人员->currentText();
  const QString code = store::RemoveSpaces(编辑框编码->text());
  if (!code.isEmpty()) filter.code = code;
  if (选择框时间->isChecked()) filter.days = std::make_pair(日期框始->date(), 日期框终->date());
  // The chosen original's number is saved before rows_ is replaced, so the same original can be
  // chosen again after the reload.
  const qint64 chosen = ChosenRow() ? rows_[ChosenRow() - 1].number : 0;
  QList<Original> rows;
  // On a failed read, the message is shown and both rows_ and the grid stay as they were.
  if (!kind_.list(session_.Book(), filter, [&](const store::Record& r) { rows << kind_.read(r); })) {
    ui::ShowMessage(QStringLiteral("读取%1失败，请稍后再试。").arg(store::TableName(kind_.original)),
                    windowTitle());
    return;
  }
  rows_ = rows;
  // Clears the data rows and keeps row 0, so appended rows start at 1 to match rows_.
  高级表格原记录->SetRowCount(1);
  int again = 0, open = 0, onlyOpen = 0;
  {
    // The braces end the bulk update before the cursor is set and Choose reads the grid.
    ui::Grid::Bulk bulk(高级表格原记录);
    for (const Original& o : std::as_const(rows_)) {
      // left can drop to 0 or below. Such rows are marked but still listed; whether a return is
      // refused is left to kind_.book.
      const qint64 left = o.quantity - o.returned;
      const int row = 高级表格原记录->AppendRow({QString::number(o.number), store::DateOnlyText(o.date),
                                                 o.code, o.name, o.model, o.unit, QString::number(o.quantity),
                                                 QString::number(o.returned), QString::number(left),
                                                 UnitText(o.unitValue, kind_.original), o.partner, o.person});
      高级表格原记录->SetRowKey(row, o.number);
      if (left <= 0) 高级表格原记录->MarkRow(row, QStringLiteral("已全部%1").arg(kind_.verb));
      if (o.number == chosen) again = row;
      if (left > 0) ++open, onlyOpen = row;
    }
  }
  // The row chosen before, or the one row of a scanned item that can still come back.
  if (again == 0 && open == 1) again = onlyOpen;
  // For example, a scanned code with three rows, two of them fully returned, gives open 1, so the
  // third row gets the cursor. With no match the cursor goes to -1, and Choose shows the prompt.
  高级表格原记录->SetCursorRow(again > 0 ? again : -1);
  Choose();
  // Focus jumps to the quantity only when a code was typed and a row got chosen, so a scan is
  // followed straight by typing the quantity.
  if (again > 0 && !code.isEmpty()) 编辑框数量->setFocus();
}

void ReturnWindow::Choose() {
  const int row = ChosenRow();
  if (row == 0) {
    标签所选->setText(QStringLiteral("请在上面的列表中选择要%1的原记录（双击或用方向键）。").arg(kind_.verb));
    return;
  }
  const Original& o = rows_[row - 1];
  标签所选->setText(QStringLiteral("%1第 %2 号，%3：%4 %5 %6，数量 %7，已%8 %9，还可%8 %10。")
                        .arg(store::TableName(kind_.original))
                        .arg(o.number)
                        .arg(Day(o.date), o.code, o.name, o.model)
                        .arg(o.quantity)
                        .arg(kind_.verb)
                        .arg(o.returned)
                        .arg(std::max<qint64>(0, o.quantity - o.returned)));
}

void ReturnWindow::PickItem() {
  const QString code = PickItemCode(this, session_);
  // An empty code, as when the picker is closed without a choice, leaves the code box and the list
  // as they were.
  if (code.isEmpty()) return;
  编辑框编码->setText(code);
  Query();
}

void ReturnWindow::Save() {
  // The checks run in order: chosen row, then quantity, then reason. Each failure shows a message,
  // focuses the box to fix and stops before anything is booked.
  const int row = ChosenRow();
  if (row == 0) {
    ui::ShowMessage(QStringLiteral("请先在列表中选择要%1的原记录。").arg(kind_.verb), windowTitle());
    return;
  }
  const QString quantityText = 编辑框数量->text().trimmed();
  // The text must pass IsQuantityForm and be above zero, so "0" is refused while "3" books 3.
  if (!registration::IsQuantityForm(quantityText) || store::IntegerValue(quantityText) <= 0) {
    ui::ShowMessage(QStringLiteral("%1数量必须是大于 0 的整数。").arg(kind_.verb), windowTitle());
    编辑框数量->setFocus();
    return;
  }
  const QString reason = 编辑框原因->text().trimmed();
  if (reason.isEmpty()) {
    ui::ShowMessage(QStringLiteral("请填写%1原因。").arg(kind_.verb), windowTitle());
    编辑框原因->setFocus();
    return;
  }
  const Original original = rows_[row - 1];
  const qint64 quantity = store::IntegerValue(quantityText);
  booking::ReturnRequest request{.of = original.number,
                                 .date = 日期框退回->dateTime(),
                                 .quantity = quantity,
                                 .reason = reason,
                                 .entry = registration::EntryFrom(this, session_)};
  const booking::ReturnOutcome done = kind_.book(session_.Book(), request);
  // On a refusal, the reason goes to both the label and a message box. The list is read again so
  // the quantities reflect the book, and any earlier slip stays printable.
  if (done.refusal != booking::ReturnRefusal::None) {
    const QString why = booking::ReturnRefusalText(done, kind_.original);
    标签结果->setText(why);
    ui::ShowMessage(why, windowTitle());
    Query();
    return;
  }
  QString said = QStringLiteral("已%1：%2记录第 %3 号，%4 %5 数量 %6，金额 %7。")
                     .arg(kind_.verb, kind_.verb)
                     .arg(done.number)
                     .arg(original.code, original.name)
                     .arg(quantity)
                     .arg(Money(done.value));
  // A nonzero leftover means stock had reached 0 and the remaining amount was cleared; the message
  // adds this.
  if (done.leftover != 0)
    said += QStringLiteral("库存数量已为 0，余下的金额 %1 已清零并记入操作日志。")
                .arg(store::RealText(done.leftover));
  标签结果->setText(said);
  // The slip takes the number, unit value and amount from the booking outcome, not from the listed
  // row.
  lastSlip_ = SlipOf(original, done, request.date, quantity, reason);
  按钮打印->setEnabled(true);
  // The quantity and reason are cleared but the return date is kept for the next entry. Query then
  // rereads, and the same original stays chosen through its number.
  编辑框数量->clear();
  编辑框原因->clear();
  Query();
}

ReturnSlip ReturnWindow::SlipOf(const Original& original, const booking::ReturnOutcome& done,
                                const QDateTime& date, qint64 quantity, const QString& reason) const {
  ReturnSlip slip;
  slip.title = kind_.verb + QStringLiteral("单");
  slip.number = done.number;
  // The heads give the return date, the original's table, number and day, then the partner and
  // person under this Kind's captions.
  slip.heads = {{kind_.verb + QStringLiteral("日期"), Day(date)},
                {QStringLiteral("原%1").arg(store::TableName(kind_.original)),
                 QStringLiteral("第 %1 号（%2）").arg(original.number).arg(Day(original.date))},
                {kind_.partnerCaption, original.partner},
                {kind_.personCaption, original.person}};
  slip.headers = {QStringLiteral("物品编码"), QStringLiteral("物品名称"),          QStringLiteral("规格型号"),
                  QStringLiteral("计量单位"), kind_.verb + QStringLiteral("数量"), kind_.unitCaption,
                  QStringLiteral("金额")};
  slip.row = {original.code,
              original.name,
              original.model,
              original.unit,
              QString::number(quantity),
              UnitText(done.unitValue, kind_.original),
              Money(done.value)};
  slip.reason = reason;
  slip.leftSigner = kind_.leftSigner;
  slip.rightSigner = kind_.rightSigner;
  return slip;
}

void ReturnWindow::Print() {
  // Does nothing until a save has produced a slip; the button is disabled until then as well.
  if (lastSlip_) PrintReturnSlip(this, *lastSlip_, store::OrganisationName());
}
