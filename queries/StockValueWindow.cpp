#include "queries/StockValueWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "queries/ReportParts.h"
#include "store/Reports.h"
#include "ui/Message.h"

namespace {

struct Item {
  QString category, code, name, model, unit;
  qint64 quantity = 0;
  double amount = 0;
};

QString Average(double amount, qint64 quantity) {
  return quantity == 0 ? QString() : reports::Money(amount / double(quantity));
}

}  // namespace

StockValueWindow::StockValueWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("库存金额汇总"));
  resize(820, 540);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  选择框明细 = new QCheckBox(QStringLiteral("显示物品明细"), this);
  选择框明细->setObjectName(QStringLiteral("选择框明细"));
  选择框明细->setChecked(true);
  top->addWidget(选择框明细);
  top->addStretch();
  按钮刷新 = new QPushButton(QStringLiteral("刷新"), this);
  按钮刷新->setObjectName(QStringLiteral("按钮刷新"));
  top->addWidget(按钮刷新);
  layout->addLayout(top);
  高级表格汇总 = new ui::Grid(this);
  高级表格汇总->setObjectName(QStringLiteral("高级表格汇总"));
  高级表格汇总->SetLayout({QStringLiteral("物品类别"), QStringLiteral("物品编码"), QStringLiteral("物品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("数量"),
                           QStringLiteral("金额"), QStringLiteral("平均单价")},
                          {90, 80, 120, 100, 60, 80, 100, 80});
  layout->addWidget(高级表格汇总, 1);
  auto* bottom = new QHBoxLayout;
  标签合计 = new QLabel(this);
  标签合计->setObjectName(QStringLiteral("标签合计"));
  bottom->addWidget(标签合计, 1);
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  bottom->addWidget(按钮退出);
  layout->addLayout(bottom);

  connect(选择框明细, &QCheckBox::toggled, this, &StockValueWindow::Fill);
  connect(按钮刷新, &QPushButton::clicked, this, &StockValueWindow::Fill);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  reports::AddReportMenu(高级表格汇总, windowTitle(), [this] {
    return 选择框明细->isChecked() ? 选择框明细->text() : QString();
  });
  Fill();
}

void StockValueWindow::Fill() {
  std::vector<Item> items;
  const bool ok = store::StockValueByCategory([&items](const store::Record& r) {
    items.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Integer(5), r.Real(6)});
  });
  高级表格汇总->SetRowCount(1);
  if (!ok) {
    标签合计->clear();
    ui::ShowMessage(QStringLiteral("读取库存记录失败"), windowTitle());
    return;
  }
  const bool detail = 选择框明细->isChecked();
  qint64 allQuantity = 0;
  double allAmount = 0;
  ui::Grid::Bulk bulk(高级表格汇总);
  // The rows come by category, so a category's subtotal follows its last item.
  for (size_t first = 0; first < items.size();) {
    size_t end = first;
    qint64 quantity = 0;
    double amount = 0;
    for (; end < items.size() && items[end].category == items[first].category; ++end) {
      quantity += items[end].quantity;
      amount += items[end].amount;
    }
    if (detail) {
      for (size_t i = first; i < end; ++i) {
        const Item& it = items[i];
        高级表格汇总->AppendRow({it.category, it.code, it.name, it.model, it.unit, reports::Quantity(it.quantity),
                                 reports::Money(it.amount), Average(it.amount, it.quantity)});
      }
    }
    高级表格汇总->AppendRow({items[first].category, QStringLiteral("小计"), {}, {}, {}, reports::Quantity(quantity),
                             reports::Money(amount), Average(amount, quantity)});
    allQuantity += quantity;
    allAmount += amount;
    first = end;
  }
  高级表格汇总->AppendRow({QStringLiteral("合计"), {}, {}, {}, {}, reports::Quantity(allQuantity),
                           reports::Money(allAmount), Average(allAmount, allQuantity)});
  标签合计->setText(QStringLiteral("库存数量合计 %1，库存金额合计 %2").arg(reports::Quantity(allQuantity),
                                                                          reports::Money(allAmount)));
}
