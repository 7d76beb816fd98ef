/*
 * Groups stock-out rows into slips and paints them onto a printer through a print job shown in the
 * preview. Group gathers rows that share a day, department, person and 申请号 into one Slip. Each
 * Slip keeps its first row's requester and approver and the smallest positive 编号. PaintSlips lays
 * each slip over as many pages as its items need, with the heading on every page and the total and
 * signatures only on the last. The slips are grouped once, when the job is made.
 */
#include "ui/IssueSlip.h"

#include <QPainter>
#include <QPrinter>

#include "ui/CellText.h"

namespace {

// Positions of the fields in a caller's row; kColumns is their count, and short rows are padded to
// it.
enum Column {
  kDate,
  kCode,
  kCategory,
  kName,
  kModel,
  kUnit,
  kQuantity,
  kDepartment,
  kPerson,
  kNumber,
  kRequest,
  kRequester,
  kApprover,
  kColumns
};

struct Slip {
  QString day, department, person;
  QString request, requester, approver;  // the requisition the items answer; empty without one
  QList<QStringList> items;
  qint64 number = 0;  // the smallest 编号 among the items; 0 when none is known
};

// The day a row's date text names, whatever its time.
QString DayOf(const QString& text) {
  ui::DateParts when;
  // Text that is not a date stays as given, so such rows still group by their exact text.
  if (!ui::ParseDateText(text.toUtf8(), when)) return text;
  return QStringLiteral("%1年%2月%3日").arg(when.year).arg(when.month).arg(when.day);
}

// A quantity that does not parse counts as 0, and a fraction is cut off, so 2.5 adds 2.
qint64 QuantityOf(const QString& text) {
  double value = 0;
  return ui::ParseNumberText(text.toUtf8(), value) ? qint64(value) : 0;
}

// Slips keep the order of their first rows; a later row joining a slip leaves its requester and
// approver unchanged.
QList<Slip> Group(const QList<QStringList>& rows) {
  QList<Slip> slips;
  for (QStringList row : rows) {
    while (row.size() < kColumns) row << QString();
    const QString day = DayOf(row[kDate]);
    auto same = [&](const Slip& s) {
      return s.day == day && s.department == row[kDepartment] && s.person == row[kPerson] &&
             s.request == row[kRequest];
    };
    auto found = std::find_if(slips.begin(), slips.end(), same);
    if (found == slips.end())
      found = slips.insert(
          slips.end(),
          {day, row[kDepartment], row[kPerson], row[kRequest], row[kRequester], row[kApprover], {}});
    found->items << row;
    // An empty or non-numeric 编号 reads 0 and is passed over; rows numbered 17, 0 and 12 give the
    // slip 12.
    const qint64 number = row[kNumber].toLongLong();
    if (number > 0 && (found->number == 0 || number < found->number)) found->number = number;
  }
  return slips;
}

// Quantities of different units make no sum, so the total stays empty then.
QString QuantityTotal(const QList<QStringList>& items) {
  qint64 total = 0;
  for (const QStringList& item : items) {
    // Every slip holds at least one item, so the first is always there; units are compared with
    // spaces trimmed.
    if (item[kUnit].trimmed() != items.first()[kUnit].trimmed()) return {};
    total += QuantityOf(item[kQuantity]);
  }
  return QString::number(total);
}

bool PaintSlips(QPrinter& printer, const QList<Slip>& slips, const QString& organisation) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  // Device pixels per point, so lengths given in points follow the printer's resolution.
  const double pt = printer.resolution() / 72.0;
  const ui::PrintFace body(10, false, &printer), bold(10, true, &printer), signature(11, false, &printer),
      title(18, true, &printer), owner(14, true, &printer);
  const double rowH = body.Height() * 1.8;
  const double ownerH = organisation.isEmpty() ? 0 : owner.Height() * 1.5;
  const QStringList headers = {QStringLiteral("序号"),     QStringLiteral("物品编码"),
                               QStringLiteral("物品名称"), QStringLiteral("规格型号"),
                               QStringLiteral("计量单位"), QStringLiteral("领用数量")};
  // Shares of the page width that add to 1, so the six cells fill the line; in fields, -1 stands
  // for the running 序号.
  const QList<double> shares = {0.08, 0.14, 0.32, 0.20, 0.12, 0.14};
  const int fields[] = {-1, kCode, kName, kModel, kUnit, kQuantity};
  painter.setPen(QPen(Qt::black, std::max(1.0, 0.6 * pt)));

  auto row = [&](double y, const QStringList& texts, const ui::PrintFace& face) {
    double x = 0;
    for (int c = 0; c < texts.size(); ++c) {
      const QRectF cell(x, y, area.width() * shares[c], rowH);
      painter.drawRect(cell);
      face.Draw(painter, cell.adjusted(4 * pt, 0, -4 * pt, 0),
                (c == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[c]);
      x += cell.width();
    }
  };
  auto line = [&](double y, double x, double width, const QString& text) {
    signature.Draw(painter, QRectF(x, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter, text);
  };

  bool first = true;
  for (const Slip& slip : slips) {
    // Room for the title block above and the signatures below the items.
    const double requestH = slip.request.isEmpty() ? 0 : rowH;
    // Nine rows are kept for the heading, column header, total and signatures, and one more is
    // taken off; a page 40 rows high with no organisation or requisition takes 30 items.
    const int perPage = std::max(1, int((area.height() - ownerH - requestH - 9 * rowH) / rowH) - 1);
    // The +1 counts the 合计 row: 30 items at 30 a page make two pages, the second holding only the
    // total and signatures.
    const int pages = std::max(1, int((slip.items.size() + 1 + perPage - 1) / perPage));
    int item = 0;
    for (int page = 1; page <= pages; ++page) {
      // Every page except the job's first starts a new sheet; a failed new page ends the job with
      // false.
      if (!first && !printer.newPage()) return false;
      first = false;
      if (!organisation.isEmpty())
        owner.Draw(painter, QRectF(0, 0, area.width(), ownerH), Qt::AlignCenter, organisation);
      double y = ownerH;
      title.Draw(painter, QRectF(0, y, area.width(), rowH * 2), Qt::AlignCenter,
                 QStringLiteral("物品领用单"));
      if (slip.number > 0)
        body.Draw(painter, QRectF(0, y, area.width(), rowH * 2), Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral("No. %1").arg(slip.number, 6, 10, QLatin1Char('0')));
      y += rowH * 2;
      const QString pageText =
          pages > 1 ? QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages) : QString();
      const double pageW = pageText.isEmpty() ? 0 : body.Width(pageText) + 8 * pt;
      // A long department gives way, so the person stays on the line.
      const QString before = QStringLiteral("领用日期：") + slip.day + QStringLiteral("    领用部门：");
      const QString after = QStringLiteral("    领用人员：") + slip.person;
      // The department gets what the fixed texts and the page count leave; at least an ellipsis's
      // width is kept even when nothing is left.
      const double room = area.width() - pageW - body.Width(before) - body.Width(after);
      body.Draw(
          painter, QRectF(0, y, area.width() - pageW, rowH), Qt::AlignLeft | Qt::AlignVCenter,
          before + body.Elided(slip.department, std::max(room, body.Width(QStringLiteral("…")))) + after);
      if (!pageText.isEmpty())
        body.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter, pageText);
      if (!slip.request.isEmpty()) {
        y += rowH;
        body.Draw(painter, QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("申请号：%1    申请人：%2    审批人：%3")
                      .arg(slip.request, slip.requester, slip.approver));
      }
      y += rowH * 1.2;
      row(y, headers, bold);
      y += rowH;
      // item runs across pages, so 序号 goes on counting from where the last page stopped.
      for (int n = 0; n < perPage && item < slip.items.size(); ++n, ++item, y += rowH) {
        const QStringList& source = slip.items[item];
        QStringList texts;
        for (int field : fields) texts << (field < 0 ? QString::number(item + 1) : source[field]);
        row(y, texts, body);
      }
      if (page < pages) continue;
      row(y, {QStringLiteral("合计"), {}, {}, {}, {}, QuantityTotal(slip.items)}, bold);
      y += rowH * 2.5;
      const double half = area.width() / 2;
      line(y, 0, half, QStringLiteral("发放人（签字）：________________"));
      line(y, half, half, QStringLiteral("领用人（签字）：________________"));
      y += rowH * 1.5;
      line(y, 0, half, QStringLiteral("日期：________________"));
      line(y, half, half, QStringLiteral("日期：________________"));
    }
  }
  return painter.end();
}

}  // namespace

ui::PrintJob IssueSlipJob(const QList<QStringList>& rows, const QString& organisation) {
  ui::PrintJob job;
  job.title = QStringLiteral("物品领用单");
  // The name is trimmed, so one made only of spaces prints no heading and takes no height.
  job.paint = [slips = Group(rows), organisation = organisation.trimmed()](QPrinter& printer,
                                                                           const ui::Progress&) {
    return PaintSlips(printer, slips, organisation);
  };
  return job;
}

void PrintIssueSlip(QWidget* parent, const QList<QStringList>& rows, const QString& organisation) {
  // Without rows no preview opens.
  if (rows.isEmpty()) return;
  ui::RunPrintJob(parent, IssueSlipJob(rows, organisation), ui::PrintMode::Preview);
}
