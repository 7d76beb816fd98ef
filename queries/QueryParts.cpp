#include "queries/QueryParts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <utility>

#include "reference/ItemPickerWindow.h"
#include "store/engine/Record.h"
#include "store/engine/TextForms.h"
#include "store/statements/Queries.h"
#include "ui/Grid.h"
#include "ui/Keys.h"
#include "ui/Program.h"
#include "ui/StreamFill.h"

namespace queries {

void ApplyLayout(ui::Grid* grid, const GridLayout& layout) {
  grid->SetLayout(layout.headers, layout.widths);
}

namespace {

// Set on a grid whose last fill the user stopped before its last row.
constexpr char kStoppedEarly[] = "stoppedEarly";

// The totals take the listing's columns: as many, as wide and as aligned.
void MatchColumns(const ui::Grid* listing, ui::Grid* totals) {
  if (totals->ColumnCount() != listing->ColumnCount()) totals->SetColumnCount(listing->ColumnCount());
  totals->SetRowCount(1);
  for (int column = 0; column < listing->ColumnCount(); ++column) {
    totals->SetColumnWidthPx(column, listing->ColumnWidthPx(column));
    totals->SetColumnAlignment(column, listing->ColumnAlignment(column));
  }
}

}  // namespace

void FollowColumns(ui::Grid* listing, ui::Grid* totals) {
  totals->SetFixedRows(0);
  totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  totals->setFocusPolicy(Qt::NoFocus);
  totals->setSelectionMode(QAbstractItemView::NoSelection);
  QObject::connect(listing->horizontalHeader(), &QHeaderView::sectionResized, totals,
                   [totals](int column, int, int width) { totals->SetColumnWidthPx(column, width); });
  QObject::connect(listing->horizontalScrollBar(), &QScrollBar::valueChanged, totals->horizontalScrollBar(),
                   &QScrollBar::setValue);
  MatchColumns(listing, totals);
}

void ShowLayout(ui::Grid* listing, ui::Grid* totals, const GridLayout& layout) {
  const QString label = totals->RowCount() > 0 ? totals->Text(0, 0) : QString();
  ApplyLayout(listing, layout);
  // The old row, figures and all, goes with the old columns.
  totals->SetColumnCount(listing->ColumnCount());
  MatchColumns(listing, totals);
  totals->SetText(0, 0, label);
}

void ClearTotals(ui::Grid* totals) {
  for (int column = 1; column < totals->ColumnCount(); ++column) totals->SetText(0, column, {});
}

void WriteTotals(const ui::Grid* listing, ui::Grid* totals, const QString& label,
                 const TotalColumns& columns) {
  ClearTotals(totals);
  if (listing->property(kStoppedEarly).toBool()) {
    totals->SetText(0, 0, QStringLiteral("已停止"));
    return;
  }
  totals->SetText(0, 0, label);
  const int first = listing->FixedRows();
  bool oneUnit = true;
  for (int row = first + 1; row < listing->RowCount() && oneUnit; ++row)
    oneUnit = listing->TextUtf8(row, columns.unit) == listing->TextUtf8(first, columns.unit);
  for (int column : columns.amounts) WriteReal(totals, 0, column, ColumnTotal(listing, column));
  if (!oneUnit || columns.quantity < 0) return;
  const double quantity = ColumnTotal(listing, columns.quantity);
  WriteReal(totals, 0, columns.quantity, quantity);
  if (columns.average >= 0 && !columns.amounts.isEmpty())
    totals->SetText(0, columns.average, AverageText(ColumnTotal(listing, columns.amounts.first()), quantity));
}

RowTexts::RowTexts(ui::Grid* grid)
    : grid_(grid),
      cells_(size_t(std::max(0, grid->ColumnCount()))),
      buffers_(cells_.size()),
      kept_(cells_.size()) {}

void RowTexts::Begin(int index) {
  index_ = index;
  std::fill(cells_.begin(), cells_.end(), QByteArrayView());
}

void RowTexts::SetText(int column, const QString& text) {
  if (column < 0 || size_t(column) >= cells_.size()) return;
  kept_[size_t(column)] = text.toUtf8();
  cells_[size_t(column)] = kept_[size_t(column)];
}

char* RowTexts::Buffer(int column) {
  static char spare[32];
  return column >= 0 && size_t(column) < buffers_.size() ? buffers_[size_t(column)].data() : spare;
}

void FillRows(ui::Grid* grid, const Listing& listing, const QStringList& fieldNames,
              const RowWriter& writeRow) {
  QList<int> field;
  ui::Grid::Bulk bulk(grid);
  ui::StreamFill shown(grid);
  RowTexts texts(grid);
  int number = 0;
  const int before = grid->RowCount();
  const bool read = listing([&](const store::Record& record) {
    if (number == 0)
      for (const QString& name : fieldNames) field << record.FieldIndex(name);
    texts.Begin(grid->RowCount());
    writeRow(texts, record, field, ++number);
    grid->AppendRowUtf8(texts.Cells());
    if (!shown.Row()) record.StopReading();
  });
  // A listing that failed half-way appends nothing, as one that failed at once.
  if (!read) grid->SetRowCount(before);
  // A stopped one keeps what it read, without totals that would look whole.
  grid->setProperty(kStoppedEarly, read && shown.Stopped());
}

void WriteReal(RowTexts& row, int column, double value) {
  row.Set(column, store::RealChars(value, row.Buffer(column)));
}

void WriteInteger(RowTexts& row, int column, qint64 value) {
  row.Set(column, store::IntegerChars(value, row.Buffer(column)));
}

void WriteReal(ui::Grid* grid, int row, int column, double value) {
  char buffer[32];
  grid->SetTextUtf8(row, column, store::RealChars(value, buffer));
}

void WriteDateOnly(RowTexts& row, int column, const store::Record& record, int field) {
  // Listings come oldest first, so most rows share their day with the row
  // before: convert once per day. The key is the day part of the stored form,
  // or the whole text when it is in some other form. The day part alone makes
  // a date without going through local time, which costs a file check per call.
  static QByteArray lastKey;
  static QByteArray lastText;
  const QByteArrayView stored = record.Utf8(field);
  const QByteArrayView key = stored.size() == 19 && stored[10] == ' ' ? stored.first(10) : stored;
  if (key.isEmpty() || key != QByteArrayView(lastKey)) {
    lastKey = key.toByteArray();
    const QDate day = key.size() == 10 ? store::DayOfDb(key) : QDate();
    lastText = (day.isValid() ? store::DayText(day) : store::DateOnlyText(record.DateTime(field))).toUtf8();
  }
  row.Set(column, lastText);
}

const QStringList& TrailFields() {
  static const QStringList names{QStringLiteral("行编号"),   QStringLiteral("录入人员"),
                                 QStringLiteral("录入时间"), QStringLiteral("退回种类"),
                                 QStringLiteral("退回编号"), QStringLiteral("原编号"),
                                 QStringLiteral("退回原因")};
  return names;
}

void WriteTrail(RowTexts& row, const store::Record& record, const QList<int>& field, int first) {
  const auto at = [&](int i) { return field[first + i]; };
  if (!record.IsNull(at(0))) {
    row.Grid()->SetRowKey(row.Index(), record.Integer(at(0)));
    return;
  }
  // A return's own row, named by its kind: 退库 against an issue, 退货 against a purchase.
  const QString kind = record.Text(at(3));
  const QString original = kind == QStringLiteral("退货") ? QStringLiteral("入库") : QStringLiteral("出库");
  const QString who =
      QStringLiteral("%1 %2").arg(record.IsNull(at(1)) ? QStringLiteral("（未记录）") : record.Text(at(1)),
                                  record.IsNull(at(2)) ? QString() : record.Text(at(2)));
  row.Grid()->MarkRow(
      row.Index(), QStringLiteral("%1记录第 %2 号，退回第 %3 号%4记录\n%5\n原因：%6")
                       .arg(kind, record.Text(at(4)), record.Text(at(5)), original, who, record.Text(at(6))));
}

void MarkReversals(ui::Grid* grid, store::Connection& db, store::Movement movement) {
  struct Reversal {
    qint64 number = 0;
    qint64 undoes = 0;
    QString who, reason;
  };
  QList<Reversal> reversals;
  QList<std::pair<qint64, QString>> returns;
  // Without the marks the rows are still right; only their grey is missing.
  const bool read =
      store::ReversalRows(db, movement,
                          [&](const store::Record& r) {
                            reversals.append({r.Integer(0), r.Integer(1),
                                              QStringLiteral("%1 %2").arg(
                                                  r.IsNull(2) ? QStringLiteral("（未记录）") : r.Text(2),
                                                  r.IsNull(3) ? QString() : r.Text(3)),
                                              r.Text(4)});
                          }) &&
      store::ReturnedQuantities(db, movement, [&](const store::Record& r) {
        if (r.Integer(1) > 0) returns.append({r.Integer(0), r.Text(1)});
      });
  if (!read || (reversals.isEmpty() && returns.isEmpty())) return;
  const QString kind = movement == store::Movement::StockIn ? QStringLiteral("退货") : QStringLiteral("退库");
  // One note per row number, so a big listing costs one lookup a row; the
  // stronger mark is written last: a reversal's own row, over a reversed
  // row, over a row with returns against it.
  QHash<qint64, QString> notes;
  for (const auto& [number, back] : returns) notes.insert(number, QStringLiteral("已%1 %2").arg(kind, back));
  for (const Reversal& r : reversals)
    notes.insert(r.undoes, QStringLiteral("已冲销（冲销记录第 %1 号）\n%2\n原因：%3")
                               .arg(QString::number(r.number), r.who, r.reason));
  for (const Reversal& r : reversals)
    notes.insert(r.number, QStringLiteral("冲销记录，冲销第 %1 号记录\n%2\n原因：%3")
                               .arg(QString::number(r.undoes), r.who, r.reason));
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
    const qint64 key = grid->RowKey(row);
    if (key == 0) continue;  // a return's own row, marked as it came
    if (const auto it = notes.constFind(key); it != notes.cend()) grid->MarkRow(row, *it);
  }
}

void WriteSummaryHead(RowTexts& row, const store::Record& record, int number) {
  WriteInteger(row, 0, number);
  for (int position = 0; position < 5; ++position) CopyText(row, position + 1, record, position);
}

QString AverageText(double total, double quantity) {
  if (quantity == 0) return {};
  const double average = store::RoundTo(total / quantity, 2);
  return std::isfinite(average) ? store::RealText(average) : QString();
}

double ColumnTotal(const ui::Grid* grid, int column) {
  double total = 0;
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
    total += store::NumberValue(grid->TextUtf8(row, column));
  return total;
}

void PickItemCodeInto(QWidget* parent, Session& session, QLineEdit* box) {
  box->setText(PickItemCode(parent, session));
}

void AddQueryKeys(QWidget* window, QAbstractButton* query, QAbstractButton* pick) {
  ui::PressOnKeys(window, query, ui::CtrlEnter());
  ui::PressOnKeys(window, pick, {QKeySequence(Qt::Key_F9)});
}

}  // namespace queries
