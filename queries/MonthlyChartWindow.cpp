/*
 * Builds the monthly chart dialog. Query turns the date range into month labels, fills values_
 * with one list per series and one entry per month from store::MonthlyValues, refills the table
 * and rebuilds the chart. Changing the chart kind rebuilds from the stored values without reading
 * again. Picture stacks grabs of the chart and the table, and both PNG export and printing use it.
 */
#include "queries/MonthlyChartWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "queries/ReportParts.h"
#include "store/statements/Reports.h"
#include "ui/Message.h"
#include "ui/Program.h"

// This order is also the order of record fields 1 to 3 in Query and of the table columns after 月份.
QStringList MonthlyChartWindow::SeriesNames() {
  return {QStringLiteral("购进金额"), QStringLiteral("领用金额"), QStringLiteral("销售金额")};
}

MonthlyChartWindow::MonthlyChartWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("月度进出图表"));
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  reports::AddDateRange(this, top, &日期框始, &日期框终);
  组合框图形 = new QComboBox(this);
  组合框图形->setObjectName(QStringLiteral("组合框图形"));
  组合框图形->addItems({QStringLiteral("柱形图"), QStringLiteral("折线图")});
  top->addWidget(组合框图形);
  top->addStretch();
  按钮查询 = new QPushButton(QStringLiteral("查询"), this);
  按钮查询->setObjectName(QStringLiteral("按钮查询"));
  top->addWidget(按钮查询);
  layout->addLayout(top);
  图表 = new QChartView(this);
  图表->setObjectName(QStringLiteral("图表"));
  图表->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(图表, 3);
  高级表格月份 = new ui::Grid(this);
  高级表格月份->setObjectName(QStringLiteral("高级表格月份"));
  QStringList headers{QStringLiteral("月份")};
  headers << SeriesNames();
  高级表格月份->SetLayout(headers, {100, 120, 120, 120});
  layout->addWidget(高级表格月份, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  按钮导出图片 = new QPushButton(QStringLiteral("导出图片"), this);
  按钮导出图片->setObjectName(QStringLiteral("按钮导出图片"));
  按钮打印 = new QPushButton(QStringLiteral("打印"), this);
  按钮打印->setObjectName(QStringLiteral("按钮打印"));
  按钮退出 = new QPushButton(QStringLiteral("退出"), this);
  按钮退出->setObjectName(QStringLiteral("按钮退出"));
  for (QPushButton* b : {按钮导出图片, 按钮打印, 按钮退出}) bottom->addWidget(b);
  layout->addLayout(bottom);

  connect(按钮查询, &QPushButton::clicked, this, &MonthlyChartWindow::Query);
  connect(组合框图形, &QComboBox::currentIndexChanged, this, &MonthlyChartWindow::BuildChart);
  connect(按钮导出图片, &QPushButton::clicked, this, &MonthlyChartWindow::ExportPicture);
  connect(按钮打印, &QPushButton::clicked, this, &MonthlyChartWindow::PrintReport);
  connect(按钮退出, &QPushButton::clicked, this, &QDialog::close);
  reports::AddReportMenu(高级表格月份, windowTitle(),
                         [this] { return reports::RangeWords(日期框始, 日期框终); });
  // At construction months_ and values_ are empty, so the chart has no series and its Y axis spans
  // 0 to 1.
  BuildChart();
}

void MonthlyChartWindow::Query() {
  const QList<QDate> months = store::MonthsOf(日期框始->date(), 日期框终->date());
  months_.clear();
  // Every cell starts at 0, so a month without a record shows 0; a January to March range gives
  // three series of three zeros.
  values_ = QList<QList<double>>(SeriesNames().size(), QList<double>(months.size(), 0.0));
  for (const QDate& m : months) months_ << m.toString(QStringLiteral("yyyy-MM"));
  const bool ok = store::MonthlyValues(session_.Book(), 日期框始->date(), 日期框终->date(),
                                       [this](const store::Record& r) {
                                         // Field 0 is the month's index within the range; an index
                                         // outside it is ignored so it cannot write past values_.
                                         const int month = int(r.Integer(0));
                                         if (month < 0 || month >= months_.size()) return;
                                         for (int s = 0; s < values_.size(); ++s)
                                           values_[s][month] = r.Real(1 + s);
                                       });
  // On failure both lists are cleared, so the table and chart show nothing rather than a partial
  // read.
  if (!ok) {
    months_.clear();
    values_.clear();
    ui::ShowMessage(QStringLiteral("读取进出记录失败"), windowTitle());
  }
  高级表格月份->SetRowCount(1);
  for (int m = 0; m < months_.size(); ++m) {
    QStringList texts{months_[m]};
    for (const QList<double>& series : values_) texts << reports::Money(series[m]);
    高级表格月份->AppendRow(texts);
  }
  BuildChart();
}

void MonthlyChartWindow::BuildChart() {
  // A fresh chart with fresh axes is built each time from months_ and values_.
  auto* chart = new QChart;
  chart->setTitle(windowTitle());
  auto* axisX = new QBarCategoryAxis;
  axisX->append(months_);
  auto* axisY = new QValueAxis;
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // top tracks the largest value for a Y range with a tenth of headroom: a largest value of 2000
  // gives 0 to 2200, and all zeros give 0 to 1 so the axis still has a span.
  double top = 0;
  if (组合框图形->currentIndex() == 0) {
    auto* bars = new QBarSeries;
    for (int s = 0; s < values_.size(); ++s) {
      auto* set = new QBarSet(SeriesNames()[s]);
      // The comma operator both appends the value and updates top.
      for (double v : values_[s]) *set << v, top = std::max(top, v);
      bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(axisX);
    bars->attachAxis(axisY);
  } else {
    for (int s = 0; s < values_.size(); ++s) {
      auto* line = new QLineSeries;
      line->setName(SeriesNames()[s]);
      for (int m = 0; m < values_[s].size(); ++m)
        line->append(m, values_[s][m]), top = std::max(top, values_[s][m]);
      chart->addSeries(line);
      line->attachAxis(axisX);
      line->attachAxis(axisY);
    }
  }
  axisY->setRange(0, top > 0 ? top * 1.1 : 1);
  QChart* old = 图表->chart();
  图表->setChart(chart);
  // The old chart is deleted only after the view has been given the new one.
  delete old;
}

QImage MonthlyChartWindow::Picture() {
  // The chart above its figures, as the window shows them.
  const QPixmap chart = 图表->grab();
  const QPixmap table = 高级表格月份->grab();
  QImage image(std::max(chart.width(), table.width()), chart.height() + table.height(),
               QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, chart);
  painter.drawPixmap(0, chart.height(), table);
  return image;
}

bool MonthlyChartWindow::SavePicture(const QString& path) {
  return Picture().save(path, "PNG");
}

void MonthlyChartWindow::ExportPicture() {
  QFileDialog dialog(this, QStringLiteral("导出图片"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("PNG 图片 (*.png)"));
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.selectFile(windowTitle() + QStringLiteral(".png"));
  ui::RunModal(dialog);
  // A cancelled dialog or one with no file chosen does nothing.
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  if (!SavePicture(path)) ui::ShowMessage(QStringLiteral("导出失败，请检查文件是否被其他程序打开：") + path);
}

void MonthlyChartWindow::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  ui::RunModal(dialog);
  if (dialog.result() != QDialog::Accepted) return;
  const QImage image = Picture();
  QPainter painter;
  if (!painter.begin(&printer)) {
    ui::ShowMessage(QStringLiteral("打印失败"), windowTitle());
    return;
  }
  const QRect page = painter.viewport();
  // The image is scaled to fit the page keeping its proportions and placed at the top left: a 900
  // by 1000 image on a 3000 by 2000 page becomes 1800 by 2000.
  const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(page.topLeft(), fitted), image);
  painter.end();
}
