#include "ui/IssueSlip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "ui/CellText.h"

namespace {

enum Column { kDate, kCode, kCategory, kName, kModel, kUnit, kQuantity, kDepartment, kPerson, kColumns };

struct Slip {
  QString day, department, person;
  QList<QStringList> items;
};

// The day a row's date text names, whatever its time.
QString DayOf(const QString& text) {
  ui::DateParts when;
  if (!ui::ParseDateText(text.toUtf8(), when)) return text;
  return QStringLiteral("%1年%2月%3日").arg(when.year).arg(when.month).arg(when.day);
}

qint64 QuantityOf(const QString& text) {
  double value = 0;
  return ui::ParseNumberText(text.toUtf8(), value) ? qint64(value) : 0;
}

QList<Slip> Group(const QList<QStringList>& rows) {
  QList<Slip> slips;
  for (QStringList row : rows) {
    while (row.size() < kColumns) row << QString();
    const QString day = DayOf(row[kDate]);
    auto same = [&](const Slip& s) {
      return s.day == day && s.department == row[kDepartment] && s.person == row[kPerson];
    };
    auto found = std::find_if(slips.begin(), slips.end(), same);
    if (found == slips.end()) found = slips.insert(slips.end(), {day, row[kDepartment], row[kPerson], {}});
    found->items << row;
  }
  return slips;
}

QFont Font(double points, bool bold = false) {
  QFont font;
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

bool PaintSlips(QPrinter& printer, const QList<Slip>& slips) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const double pt = printer.resolution() / 72.0;
  const double rowH = QFontMetricsF(Font(10), &printer).height() * 1.8;
  const QStringList headers = {QStringLiteral("序号"),     QStringLiteral("物品编码"),
                               QStringLiteral("物品名称"), QStringLiteral("规格型号"),
                               QStringLiteral("计量单位"), QStringLiteral("领用数量")};
  const QList<double> shares = {0.08, 0.14, 0.32, 0.20, 0.12, 0.14};
  const int fields[] = {-1, kCode, kName, kModel, kUnit, kQuantity};
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));

  auto row = [&](double y, const QStringList& texts, bool bold) {
    painter.setFont(Font(10, bold));
    double x = 0;
    for (int c = 0; c < texts.size(); ++c) {
      const QRectF cell(x, y, area.width() * shares[c], rowH);
      painter.drawRect(cell);
      const QRectF inner = cell.adjusted(4 * pt, 0, -4 * pt, 0);
      painter.drawText(inner, int((c == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                       painter.fontMetrics().elidedText(texts[c], Qt::ElideRight, int(inner.width())));
      x += cell.width();
    }
  };

  bool first = true;
  for (const Slip& slip : slips) {
    // Room for the title block above and the signatures below the items.
    const int perPage = std::max(1, int((area.height() - 9 * rowH) / rowH) - 1);
    const int pages = std::max(1, int((slip.items.size() + 1 + perPage - 1) / perPage));
    int item = 0;
    qint64 quantity = 0;
    for (int page = 1; page <= pages; ++page) {
      if (!first && !printer.newPage()) return false;
      first = false;
      painter.setFont(Font(18, true));
      painter.drawText(QRectF(0, 0, area.width(), rowH * 2), Qt::AlignCenter, QStringLiteral("物品领用单"));
      painter.setFont(Font(10));
      const QString heading = QStringLiteral("领用日期：") + slip.day + QStringLiteral("    领用部门：") +
                              slip.department + QStringLiteral("    领用人员：") + slip.person;
      painter.drawText(QRectF(0, rowH * 2, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter, heading);
      if (pages > 1)
        painter.drawText(QRectF(0, rowH * 2, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
      double y = rowH * 3.2;
      row(y, headers, true);
      y += rowH;
      for (int n = 0; n < perPage && item < slip.items.size(); ++n, ++item, y += rowH) {
        const QStringList& source = slip.items[item];
        QStringList texts;
        for (int field : fields) texts << (field < 0 ? QString::number(item + 1) : source[field]);
        quantity += QuantityOf(source[kQuantity]);
        row(y, texts, false);
      }
      if (page < pages) continue;
      row(y, {QStringLiteral("合计"), {}, {}, {}, {}, QString::number(quantity)}, true);
      y += rowH * 2.5;
      painter.setFont(Font(11));
      painter.drawText(QRectF(0, y, area.width() / 2, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("发放人（签字）：________________"));
      painter.drawText(QRectF(area.width() / 2, y, area.width() / 2, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("领用人（签字）：________________"));
      y += rowH * 1.5;
      painter.drawText(QRectF(0, y, area.width() / 2, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("日期：________________"));
      painter.drawText(QRectF(area.width() / 2, y, area.width() / 2, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("日期：________________"));
    }
  }
  return painter.end();
}

}  // namespace

ui::PrintJob IssueSlipJob(const QList<QStringList>& rows) {
  ui::PrintJob job;
  job.title = QStringLiteral("物品领用单");
  job.paint = [slips = Group(rows)](QPrinter& printer, const ui::Progress&) {
    return PaintSlips(printer, slips);
  };
  return job;
}

void PrintIssueSlip(QWidget* parent, const QList<QStringList>& rows) {
  if (rows.isEmpty()) return;
  ui::RunPrintJob(parent, IssueSlipJob(rows), ui::PrintMode::Preview);
}
