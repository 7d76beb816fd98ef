#pragma once
// The grid's table of texts. The cells live in a CellStore, filled once as
// the rows come, so a fill from the database needs no conversion until a
// cell is shown and a big listing is never held twice.
#include <QAbstractTableModel>
#include <QStringList>
#include <span>

#include "ui/CellStore.h"

namespace ui {

// Whether a column header names a figure (a quantity, price, amount, cost or
// count, or a row number), whose cells read right-aligned.
bool NamesFigure(const QString& header);

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Rows and columns here are model rows; the grid maps its header row.
  void SetColumnCount(int columns);  // drops every row
  void SetHeaderText(int column, const QString& text);
  QString HeaderText(int column) const;
  // A header sets its column's alignment (right for a figure, else left); a
  // window may set it otherwise afterwards.
  void SetAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment Alignment(int column) const;

  void SetRows(int rows);  // truncates or pads with empty rows
  int AppendRow();
  int AppendRowUtf8(std::span<const QByteArrayView> texts);
  void RemoveRow(int row);
  QString Text(int row, int column) const;
  QByteArrayView TextUtf8(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  void SetTextUtf8(int row, int column, QByteArrayView text);

  // While filling, rows are added without telling the view row by row.
  void BeginBulk();
  void EndBulk();
  // During a fill, lets the view see the rows added so far, once: a long
  // listing shows its first screen long before its last row is in, and the
  // rest when the fill ends.
  void ShowSoFar();
  int Rows() const { return cells_.Rows(); }

 private:
  int bulk_ = 0;
  bool shownEarly_ = false;  // the fill's reset has ended; the view sees shown_ rows
  int shown_ = 0;
  QStringList header_;
  QList<Qt::Alignment> alignments_;
  CellStore cells_;
};

}  // namespace ui
