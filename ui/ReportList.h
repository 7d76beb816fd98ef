#pragma once
// A report-style list: columns with headers, one line per row, whole-row
// selection; figures right-aligned as in the grids.
#include <QStringList>
#include <QTreeWidget>

namespace ui {

class ReportList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ReportList(QWidget* parent = nullptr);

  void SetLayout(const QStringList& headers, const QList<int>& widths);
  void AppendRow(const QStringList& texts);
  void ClearRows();
  int RowCount() const { return topLevelItemCount(); }
  QString Text(int row, int column) const;
  // The selected row, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);

 signals:
  // A row became the selected one.
  void RowSelected(int row);

 private:
  QList<int> figures_;  // columns whose header names a figure
};

}  // namespace ui
