/*
 * Shows the outcome of converting an old-format book. A grid lists each figure old beside new, one
 * row per figure. A label names tables that were not converted, and another gives the new book's
 * check result. Everything comes from the Conversion passed in; the dialog reads it once in the
 * constructor and only accepts on 确定.
 */
#include "shell/ConversionSummaryWindow.h"

#include "ui/Look.h"

ConversionSummaryWindow::ConversionSummaryWindow(const store::Conversion& conversion, QWidget* parent)
    : QDialog(parent) {
  using ui::Place;
  setWindowTitle(QStringLiteral("账本转换结果"));
  setFixedSize(560, 566);
  标签说明 = Place<QLabel>(this, QStringLiteral("标签说明"), 12, 8, 536, 40,
                           QStringLiteral("旧格式的账本已转换为新格式，原文件保留为 wupinku.mdb.jet。\n"
                                          "两边的行数和合计如下："));
  表格结果 = Place<ui::Grid>(this, QStringLiteral("表格结果"), 12, 52, 536, 396);
  表格结果->SetLayout(
      {QStringLiteral("数据表"), QStringLiteral("项目"), QStringLiteral("旧账本"), QStringLiteral("新账本")},
      {80, 100, 165, 165});
  {
    // Bulk is held only for the appends, and the inner block ends it before the labels are placed.
    ui::Grid::Bulk bulk(表格结果);
    for (const store::ConversionFigure& figure : conversion.figures)
      表格结果->AppendRow(
          {figure.table,
           figure.column.isEmpty() ? QStringLiteral("行数") : figure.column + QStringLiteral("合计"),
           figure.before, figure.after});
  }
  // Tables no book has are named, so nothing is left behind unseen.
  标签未转换 = Place<QLabel>(this, QStringLiteral("标签未转换"), 12, 482, 536, 36);
  标签未转换->setWordWrap(true);
  // With no left-out tables, this label keeps no text.
  if (!conversion.leftOut.isEmpty())
    标签未转换->setText(
        QStringLiteral("不属于账本、未转换的数据表：%1").arg(conversion.leftOut.join(QStringLiteral("、"))));
  // The book check of the new book, as 数据检查 would give it.
  标签检查 = Place<QLabel>(this, QStringLiteral("标签检查"), 12, 452, 536, 28);
  标签检查->setWordWrap(true);
  // Only the first three findings go in the label; with five findings it reads "发现 5 处问题："
  // followed by three of them.
  标签检查->setText(conversion.findings.isEmpty()
                        ? QStringLiteral("新账本检查通过：库存与进出记录一致。")
                        : QStringLiteral("新账本检查发现 %1 处问题：%2")
                              .arg(conversion.findings.size())
                              .arg(conversion.findings.mid(0, 3).join(QStringLiteral("；"))));
  // The tooltip carries every finding, one per line.
  if (!conversion.findings.isEmpty()) 标签检查->setToolTip(conversion.findings.join(QLatin1Char('\n')));
  按钮确定 = Place<QPushButton>(this, QStringLiteral("按钮确定"), 468, 524, 80, 32, QStringLiteral("确定"));
  按钮确定->setDefault(true);
  connect(按钮确定, &QPushButton::clicked, this, &QDialog::accept);
}
