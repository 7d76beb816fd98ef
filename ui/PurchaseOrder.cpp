/*
 * Turns purchase lines into printable 采购单. Group sorts the lines with a positive quantity into one
 * order per supplier, with the named suppliers in name order and the lines without a supplier
 * last, and sums each order's amounts. PurchaseOrderJob builds the orders once and copies them
 * into the job's paint function. PaintOrders spreads each order over as many pages as its lines
 * need and repeats the heading on every page. It puts the total and the signature lines only on an
 * order's last page, and the grand total after the final order.
 */
#include "ui/PurchaseOrder.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <map>

namespace ui {

namespace {

const QString kNoSupplier = QStringLiteral("（无购进记录）");

struct Order {
  QString supplier;
  QList<PurchaseLine> lines;
  double total = 0;
};

// Values within half a cent of zero become zero, so -0.001 prints as 0.00 rather than -0.00.
QString Money(double value) {
  if (value > -0.005 && value < 0.005) value = 0;
  return QString::number(value, 'f', 2);
}

QList<Order> Group(const QList<PurchaseLine>& lines) {
  std::map<QString, Order> named;
  Order unnamed{kNoSupplier, {}, 0};
  for (const PurchaseLine& line : lines) {
    // Lines with a zero or negative quantity join no order. An order exists only once a line
    // reaches it, so no empty order is printed.
    if (line.quantity <= 0) continue;
    // A blank or spaces-only supplier joins the single unnamed order. The others are keyed by the
    // untrimmed name, so the map yields them in name order.
    Order& order = line.supplier.trimmed().isEmpty() ? unnamed : named[line.supplier];
    order.supplier = line.supplier.trimmed().isEmpty() ? kNoSupplier : line.supplier;
    order.lines << line;
    // An unknown amount adds nothing, so a total covers only the priced lines.
    order.total += line.amount.value_or(0);
  }
  QList<Order> orders;
  for (auto& [supplier, order] : named) orders << order;
  if (!unnamed.lines.isEmpty()) orders << unnamed;
  return orders;
}

bool PaintOrders(QPrinter& printer, const QList<Order>& orders, const QString& organisation,
                 const QDate& day) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const double pt = printer.resolution() / 72.0;
  const PrintFace body(10, false, &printer), bold(10, true, &printer), title(18, true, &printer),
      owner(14, true, &printer);
  const double rowH = body.Height() * 1.8;
  const double ownerH = organisation.isEmpty() ? 0 : owner.Height() * 1.5;
  const QStringList headers = {QStringLiteral("序号"),     QStringLiteral("物品编码"),
                               QStringLiteral("物品名称"), QStringLiteral("规格型号"),
                               QStringLiteral("计量单位"), QStringLiteral("数量"),
                               QStringLiteral("单价"),     QStringLiteral("金额")};
  // The eight shares, one per header, add up to 1 of the page width.
  const QList<double> shares = {0.07, 0.11, 0.21, 0.16, 0.11, 0.10, 0.11, 0.13};
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));

  auto row = [&](double y, const QStringList& texts, const PrintFace& face) {
    double x = 0;
    for (int c = 0; c < texts.size(); ++c) {
      const QRectF cell(x, y, area.width() * shares[c], rowH);
      painter.drawRect(cell);
      face.Draw(painter, cell.adjusted(4 * pt, 0, -4 * pt, 0),
                (c >= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[c]);
      x += cell.width();
    }
  };

  double grand = 0;
  for (const Order& order : orders) grand += order.total;
  const QString dayText = QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
  bool first = true;
  for (int o = 0; o < orders.size(); ++o) {
    const Order& order = orders[o];
    const bool last = o + 1 == orders.size();
    // Room for the heading above and the totals and signatures below.
    const int perPage = std::max(1, int((area.height() - ownerH - 9 * rowH) / rowH) - 1);
    const int pages = std::max(1, int((order.lines.size() + perPage - 1) / perPage));
    int line = 0;
    for (int page = 1; page <= pages; ++page) {
      // Every page except the very first starts a new sheet, so each order begins on a page of its
      // own. A failed newPage ends the print with false.
      if (!first && !printer.newPage()) return false;
      first = false;
      if (!organisation.isEmpty())
        owner.Draw(painter, QRectF(0, 0, area.width(), ownerH), Qt::AlignCenter, organisation);
      double y = ownerH;
      title.Draw(painter, QRectF(0, y, area.width(), rowH * 2), Qt::AlignCenter, QStringLiteral("采购单"));
      y += rowH * 2;
      const QString pageText =
          pages > 1 ? QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages) : QString();
      body.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("供货单位：%1    日期：%2").arg(order.supplier, dayText));
      if (!pageText.isEmpty())
        body.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter, pageText);
      y += rowH * 1.2;
      row(y, headers, bold);
      y += rowH;
      // line carries on across pages, so the serial numbers continue: the second page of the
      // example above starts at 41.
      for (int n = 0; n < perPage && line < order.lines.size(); ++n, ++line, y += rowH) {
        const PurchaseLine& item = order.lines[line];
        row(y,
            {QString::number(line + 1), item.code, item.name, item.model, item.unit,
             QString::number(item.quantity), item.price, item.amount ? Money(*item.amount) : QString()},
            body);
      }
      // Only an order's last page gets the total and the signature lines.
      if (page < pages) continue;
      row(y, {QStringLiteral("合计"), {}, {}, {}, {}, {}, {}, Money(order.total)}, bold);
      y += rowH;
      // The grand total is printed once, under the last order, and only when there are two or more
      // orders.
      if (last && orders.size() > 1) {
        bold.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral("总计：%1（共 %2 张采购单）").arg(Money(grand)).arg(orders.size()));
        y += rowH;
      }
      y += rowH * 1.5;
      const double third = area.width() / 3;
      for (int i = 0; i < 3; ++i)
        body.Draw(painter, QRectF(third * i, y, third, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringList{QStringLiteral("采购人：__________"), QStringLiteral("审核人：__________"),
                              QStringLiteral("日期：__________")}[i]);
    }
  }
  return painter.end();
}

}  // namespace

PrintJob PurchaseOrderJob(const QList<PurchaseLine>& lines, const QString& organisation, const QDate& day) {
  PrintJob job;
  job.title = QStringLiteral("采购单");
  const QList<Order> orders = Group(lines);
  // With nothing to order, the job keeps only its title and has no paint function.
  if (orders.isEmpty()) return job;
  job.paint = [orders, organisation = organisation.trimmed(), day](QPrinter& printer, const Progress&) {
    return PaintOrders(printer, orders, organisation, day);
  };
  return job;
}

}  // namespace ui
