#include "queries/CurrentStockWindow.h"

#include <QEvent>

#include "booking/Requisitions.h"
#include "queries/QueryMenus.h"
#include "queries/QueryParts.h"
#include "reference/ItemList.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/LowStock.h"
#include "store/statements/Queries.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"
#include "ui/RowMark.h"

namespace {

// Beside the stock: what approved requests were promised of it and what is
// left available; the amount after them.
constexpr int kQuantity = 7, kPromised = 8, kAvailable = 9, kAmount = 10;

const queries::GridLayout& StockLayout() {
  static const queries::GridLayout layout{
      {QStringLiteral("序号"), QStringLiteral("物品编码"), QStringLiteral("物品类别"),
       QStringLiteral("物品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
       QStringLiteral("平均单价"), QStringLiteral("结余数量"), QStringLiteral("已批未发"),
       QStringLiteral("可用数量"), QStringLiteral("结余金额")},
      {70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70},
      {.quantity = 7, .amounts = {kAmount}, .average = 6}};
  return layout;
}

const QStringList& StockFields() {
  static const QStringList fields{
      QStringLiteral("编码"),     QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("规格型号"),
      QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("金额")};
  return fields;
}

// Fields: 编码, 类别, 名称, 规格型号, 计量单位, 数量, 金额.
void StockRow(queries::RowTexts& row, const store::Record& record, const QList<int>& field, int number,
              const QHash<QString, qint64>& promised) {
  const qint64 quantity = record.Integer(field[5]);
  const double amount = record.Real(field[6]);
  queries::WriteInteger(row, 0, number);
  for (int column = 1; column <= 5; ++column) queries::CopyText(row, column, record, field[column - 1]);
  row.SetText(6, queries::AverageText(amount, double(quantity)));
  queries::WriteInteger(row, kQuantity, quantity);
  const qint64 held = promised.value(record.Text(field[0]));
  queries::WriteInteger(row, kPromised, held);
  queries::WriteInteger(row, kAvailable, quantity - held);
  queries::WriteReal(row, kAmount, amount);
}

}  // namespace

CurrentStockWindow::CurrentStockWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("当前库存情况"));
  setFixedSize(810, 535);
  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 8, 8, 932, 56);
  分组框4 = Place<QGroupBox>(this, QStringLiteral("分组框4"), 6, 66, 136, 430, QStringLiteral("物品类别"));
  树型框库存类别 = Place<QTreeWidget>(分组框4, QStringLiteral("树型框库存类别"), 7, 16, 121, 398);
  分组框1 =
      Place<QGroupBox>(this, QStringLiteral("分组框1"), 150, 67, 642, 389, QStringLiteral("物品库存信息"));
  高级表格物品清单 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格物品清单"), 8, 20, 626, 338);
  高级表格合计 = Place<ui::Grid>(分组框1, QStringLiteral("高级表格合计"), 8, 357, 626, 24);
  标签1 = Place<QLabel>(this, QStringLiteral("标签1"), 176, 472, 80, 16, QStringLiteral("查找物品编码"));
  编辑框1 = Place<ui::EditBox>(this, QStringLiteral("编辑框1"), 256, 472, 128, 24);
  按钮2 = Place<QPushButton>(this, QStringLiteral("按钮2"), 384, 472, 32, 24, QStringLiteral("..."));
  按钮3 = Place<QPushButton>(this, QStringLiteral("按钮3"), 424, 464, 80, 32, QStringLiteral("查询"));
  按钮1 = Place<QPushButton>(this, QStringLiteral("按钮1"), 664, 464, 80, 32, QStringLiteral("退出"));
  选择框低库存 = Place<QCheckBox>(this, QStringLiteral("选择框低库存"), 516, 468, 140, 24,
                                  QStringLiteral("只显示低于最低库存"));

  ui::FrameTitles(this);
  ui::LoadBanner(this, store::BannerPath());
  queries::FollowColumns(高级表格物品清单, 高级表格合计);
  queries::ShowLayout(高级表格物品清单, 高级表格合计, StockLayout());
  FillCategoryTree(session_.Book(), this, 树型框库存类别);

  // The user's choice, not the current item: focus alone makes the first
  // item current, and the grid stays empty until the user asks. A click on
  // the item already chosen lists it again.
  树型框库存类别->viewport()->installEventFilter(this);
  connect(树型框库存类别, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> selected = 树型框库存类别->selectedItems();
    if (selected.isEmpty()) return;
    CategorySelected(selected.first());
    listedOnPress_ = true;
  });
  connect(树型框库存类别, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (listedOnPress_) {
      listedOnPress_ = false;
      return;
    }
    CategorySelected(item);
  });
  connect(按钮2, &QPushButton::clicked, this, [this] { queries::PickItemCodeInto(this, session_, 编辑框1); });
  connect(按钮3, &QPushButton::clicked, this, &CurrentStockWindow::FindCode);
  connect(按钮1, &QPushButton::clicked, this, &QDialog::close);
  queries::AddQueryKeys(this, 按钮3, 按钮2);
  queries::AddGridMenu(this);
  ReadMinimums();
  ui::MarkRows(
      高级表格物品清单, [this](int row) { return RowIsLow(row); }, Qt::red);
  connect(选择框低库存, &QCheckBox::toggled, this, [this](bool only) {
    if (only)
      ListLowStock();
    else if (last_)
      FillStockList(last_->first, last_->second);
    else
      List(nullptr);
  });
}

void CurrentStockWindow::ReadMinimums() {
  if (!store::ReadMinimumStocks(session_.Book(), &minimums_))
    ui::ShowMessage(QStringLiteral("读取最低库存失败"), windowTitle());
}

bool CurrentStockWindow::RowIsLow(int row) const {
  const auto found = minimums_.constFind(高级表格物品清单->Text(row, 1));
  return found != minimums_.constEnd() &&
         store::NumberValue(高级表格物品清单->Text(row, 7)) <= double(*found);
}

void CurrentStockWindow::ListLowStock() {
  ReadMinimums();
  // The low items of the category listed; of all items when none is.
  const bool category = last_ && last_->first == store::StockWhere::Category;
  const store::StockWhere where = category ? store::StockWhere::Category : store::StockWhere::All;
  const QString value = category ? last_->second : QString();
  List([this, where, &value](const store::RecordVisitor& visit) {
    return store::LowStock(session_.Book(), where, value, visit);
  });
}

void CurrentStockWindow::List(const queries::Listing& listing) {
  高级表格物品清单->SetRowCount(1);
  queries::ClearTotals(高级表格合计);
  if (!listing) return;
  // Read once per listing: what approved requests still wait for.
  if (!booking::ReadPromisedQuantities(session_.Book(), &promised_)) promised_.clear();
  queries::FillRows(高级表格物品清单, listing, StockFields(),
                    [this](queries::RowTexts& row, const store::Record& record, const QList<int>& field,
                           int number) { StockRow(row, record, field, number, promised_); });
  queries::WriteTotals(高级表格物品清单, 高级表格合计, QStringLiteral("合计"), StockLayout().totals);
  // The promised and available quantities add up where the stock's do.
  if (!高级表格合计->Text(0, kQuantity).isEmpty())
    for (int column : {kPromised, kAvailable})
      queries::WriteReal(高级表格合计, 0, column, queries::ColumnTotal(高级表格物品清单, column));
}

bool CurrentStockWindow::eventFilter(QObject* watched, QEvent* event) {
  // A press that changes the selection has listed already; its click is skipped.
  if (watched == 树型框库存类别->viewport() && event->type() == QEvent::MouseButtonPress)
    listedOnPress_ = false;
  return QDialog::eventFilter(watched, event);
}

void CurrentStockWindow::CategorySelected(QTreeWidgetItem* item) {
  if (!item) return;
  const QString category = item->text(0);
  // Items in the order they were entered in the catalogue.
  if (category == kAllCategories)
    last_ = std::make_pair(store::StockWhere::All, QString());
  else
    last_ = std::make_pair(store::StockWhere::Category, category);
  // A ticked box keeps holding: the category's items at or below their minimum.
  if (选择框低库存->isChecked())
    ListLowStock();
  else
    FillStockList(last_->first, last_->second);
}

void CurrentStockWindow::FindCode() {
  // A code asked for is listed whatever its stock; the box then no longer holds.
  if (选择框低库存->isChecked()) {
    const QSignalBlocker quiet(选择框低库存);
    选择框低库存->setChecked(false);
  }
  FillStockList(store::StockWhere::Code, store::RemoveSpaces(编辑框1->text()));
}

void CurrentStockWindow::FillStockList(store::StockWhere where, const QString& value) {
  last_ = std::make_pair(where, value);
  List([this, where, &value](const store::RecordVisitor& visit) {
    return store::CurrentStock(session_.Book(), where, value, visit);
  });
}
