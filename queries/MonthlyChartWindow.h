#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPushButton>
#include <QtCharts/QChartView>

#include "booking/Session.h"
#include "ui/Grid.h"

class QPainter;

// Purchases, issues and sales value month by month as a bar or line chart,
// with the figures in a table under it; saved as a picture or printed.
class MonthlyChartWindow : public QDialog {
  Q_OBJECT
 public:
  explicit MonthlyChartWindow(const Session& session, QWidget* parent = nullptr);

  QDateEdit* 日期框始;
  QDateEdit* 日期框终;
  QComboBox* 组合框图形;
  QPushButton* 按钮查询;
  QChartView* 图表;
  ui::Grid* 高级表格月份;
  QPushButton* 按钮导出图片;
  QPushButton* 按钮打印;
  QPushButton* 按钮退出;

  // The series names, and each series' value per month of the range.
  static QStringList SeriesNames();
  QList<QList<double>> Values() const { return values_; }

  void Query();
  // The chart and its table as a PNG; false when the file was not written.
  bool SavePicture(const QString& path);
  void ExportPicture();
  void PrintReport();

 private:
  void BuildChart();
  QImage Picture();

  QStringList months_;
  QList<QList<double>> values_;
  const Session& session_;
};
