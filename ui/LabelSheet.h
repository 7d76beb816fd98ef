#pragma once
// Item labels for the shelves: the item's code as a Code 128 barcode with
// the code, name, model and unit beside it, and a QR code of the same code
// when wanted; on A4 sheets of adhesive labels, or one label a page for a
// label printer.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>

#include "ui/GridPrint.h"

class QPainter;

namespace ui {

struct LabelItem {
  QString code, name, model, unit;
  int copies = 1;
};

// Where the labels sit on a page, in millimetres: rows × columns of equal
// labels between the margins, with the gaps between them.
struct LabelLayout {
  QSizeF page{210, 297};
  int rows = 1, columns = 1;
  double top = 0, bottom = 0, left = 0, right = 0, rowGap = 0, columnGap = 0;

  int PerPage() const { return std::max(rows, 0) * std::max(columns, 0); }
  // One label's size; empty when the margins and gaps leave no room.
  QSizeF Label() const;
  // The label at a place on the page, counted along the rows from the top left.
  QRectF Place(int index) const;
};

// One label a page, the page the label's size.
LabelLayout SingleLabelLayout(const QSizeF& label);

struct LabelOptions {
  bool qrCode = false;
  // Each label's edge in light grey, for a trial on plain paper.
  bool outlines = false;
};

int LabelCount(const QList<LabelItem>& items);
int LabelPages(const QList<LabelItem>& items, const LabelLayout& layout);

// Every copy of every item in order, each page filled before the next.
PrintJob LabelPrintJob(const QList<LabelItem>& items, const LabelLayout& layout, const LabelOptions& options);

}  // namespace ui
