#pragma once
// A compact table of texts: every cell is a span of UTF-8 in one shared
// arena, so hundreds of thousands of rows cost a few bytes per cell and a
// fill from the database needs no conversion until a cell is shown.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace ui {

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

  void SetRows(int rows);  // truncates or pads with empty rows
  int AppendRow();
  void RemoveRow(int row);
  QString Text(int row, int column) const;
  QByteArrayView TextUtf8(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  void SetTextUtf8(int row, int column, QByteArrayView text);

  // While filling, rows are added without telling the view row by row.
  void BeginBulk();
  void EndBulk();

 private:
  struct Span {
    quint32 offset = 0;
    quint32 length = 0;
  };
  void Compact();

  int columns_ = 0;
  int rows_ = 0;
  int bulk_ = 0;
  QStringList header_;
  std::vector<Span> cells_;
  std::vector<char> arena_;
  size_t garbage_ = 0;
};

}  // namespace ui
