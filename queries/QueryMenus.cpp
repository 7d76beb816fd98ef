/*
 * Installs the context menus of the query windows' listing grids. Each window's query button feeds
 * the current filter conditions into a listings::Remembered through SetOn. Describe combines them
 * with the window title and the totals grid to describe the listing. The detail layouts of
 * stock-in, stock-out and sales get a reversal entry, stock-out can also print issue slips, and
 * current stock gets label printing. A grid counts as the detail layout when its top-left header
 * reads "日期".
 */
#include "queries/QueryMenus.h"

#include "queries/CurrentStockWindow.h"
#include "queries/ReversalWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/Listings.h"
#include "reference/ReferenceMenus.h"
#include "store/book/Settings.h"
#include "ui/GridMenu.h"
#include "ui/IssueSlip.h"

using listings::Condition;

namespace queries {

namespace {

// The words of a query window's ticked boxes and its layout.
template <class Window>
QList<Condition> CodeAndTime(Window* w) {
  // The code box's text and the start-to-end day range are the values bound to their check boxes.
  return {{w->选择框编码, [w] { return w->编辑框编码->text(); }},
          {w->选择框时间, [w] { return listings::DayRange(w->日期框始, w->日期框终); }}};
}

template <class Window>
QList<Condition> Layout(Window* w) {
  // The two layout radio buttons are listed without a value, after the window's own filter
  // conditions.
  return {{w->单选框明细, {}}, {w->单选框汇总, {}}};
}

// "冲销此记录…" on the row under the cursor of the detail layout; the listing
// is read again once a reversal is stored, so both rows show their marks.
void AddReversal(ui::GridMenu* menu, ui::Grid* grid, QDialog* window, QAbstractButton* query,
                 const Session& session, store::Movement kind) {
  // The summary layout has another first header, so the entry stays hidden there.
  auto detail = [grid] { return grid->Text(0, 0) == QStringLiteral("日期"); };
  menu->AddEntry(
      QStringLiteral("冲销此记录…"),
      [grid, window, query, &session, kind] {
        // The row key of the cursor row is the record number that WriteTrail stored. The query is
        // re-run only when OpenFor reports that a reversal was stored.
        if (ReversalWindow::OpenFor(window, session, kind, grid->RowKey(grid->CursorRow()))) query->click();
      },
      detail, [grid] { return grid->RowKey(grid->CursorRow()) > 0; });
}

}  // namespace

void AddGridMenu(StockInQueryWindow* w, const Session& session) {
  listings::Remembered words;
  words.SetOn(w->按钮查询, [w] {
    // The conditions are the code and time first, then the window's own filters, then the layout,
    // which fixes the order of the words.
    return listings::Words(CodeAndTime(w) +
                           QList<Condition>{{w->选择框单位, [w] { return w->组合框单位->currentText(); }},
                                            {w->选择框人员, [w] { return w->组合框人员->currentText(); }},
                                            {w->选择框不含盘点, {}},
                                            {w->选择框含退货, {}}} +
                           Layout(w));
  });
  ui::GridMenu* menu = ui::InstallGridMenu(
      w->高级表格入库, listings::Describe(w->windowTitle(), words.Reader(), w->高级表格合计));
  AddReversal(menu, w->高级表格入库, w, w->按钮查询, session, store::Movement::StockIn);
}

void AddGridMenu(StockOutQueryWindow* w, const Session& session) {
  listings::Remembered words;
  words.SetOn(w->按钮查询, [w] {
    return listings::Words(CodeAndTime(w) +
                           QList<Condition>{{w->选择框单位, [w] { return w->组合框单位->currentText(); }},
                                            {w->选择框人员, [w] { return w->组合框人员->currentText(); }},
                                            {w->选择框不含盘点, {}},
                                            {w->选择框含退库, {}}} +
                           Layout(w));
  });
  ui::GridMenu* menu = ui::InstallGridMenu(
      w->高级表格出库, listings::Describe(w->windowTitle(), words.Reader(), w->高级表格合计));
  // The detail rows carry everything a slip needs, in the batch grid's order.
  auto detail = [w] { return w->高级表格出库->Text(0, 0) == QStringLiteral("日期"); };
  // Shown only in the detail layout, and enabled only while some rows are selected.
  menu->AddEntry(
      QStringLiteral("打印领用单…"),
      [w, menu] {
        QList<QStringList> rows;
        for (int row : menu->SelectedRows()) {
          QStringList texts;
          for (int c = 0; c < w->高级表格出库->ColumnCount(); ++c) texts << w->高级表格出库->Text(row, c);
          // Each slip row holds every cell of the grid row in column order, with the row's record
          // number added as one last text. With 10 columns, that gives 11 texts.
          rows << texts + QStringList{QString::number(w->高级表格出库->RowKey(row))};
        }
        PrintIssueSlip(w, rows, store::OrganisationName());
      },
      detail, [menu] { return !menu->SelectedRows().isEmpty(); });
  AddReversal(menu, w->高级表格出库, w, w->按钮查询, session, store::Movement::StockOut);
}

void AddGridMenu(SalesQueryWindow* w, const Session& session) {
  listings::Remembered words;
  words.SetOn(w->按钮查询, [w] {
    return listings::Words(CodeAndTime(w) +
                           QList<Condition>{{w->选择框单位, [w] { return w->组合框单位->currentText(); }}} +
                           Layout(w));
  });
  ui::GridMenu* menu = ui::InstallGridMenu(
      w->高级表格销售, listings::Describe(w->windowTitle(), words.Reader(), w->高级表格1));
  AddReversal(menu, w->高级表格销售, w, w->按钮查询, session, store::Movement::Sale);
}

void AddGridMenu(CurrentStockWindow* w) {
  listings::Remembered words;
  QObject::connect(w->树型框库存类别, &QTreeWidget::currentItemChanged, w,
                   [words](QTreeWidgetItem* item) mutable {
                     // A null item is ignored, so the last category's words stay.
                     if (item) words.Set(QStringLiteral("物品类别 ") + item->text(0));
                   });
  words.SetOn(w->按钮3, [w] { return QStringLiteral("物品编码 ") + w->编辑框1->text(); });
  // Joins the remembered words with the low-stock box's text when it is ticked. removeAll drops an
  // empty remembered part so no stray "，" appears. For example, "物品编码 A1" with the box unticked
  // gives just "物品编码 A1".
  auto filters = [w, chosen = words.Reader()] {
    QStringList parts{chosen()};
    if (w->选择框低库存->isChecked()) parts << w->选择框低库存->text();
    parts.removeAll(QString());
    return parts.join(QStringLiteral("，"));
  };
  ui::GridMenu* menu = ui::InstallGridMenu(w->高级表格物品清单,
                                           listings::Describe(w->windowTitle(), filters, w->高级表格合计));
  // Label printing reads columns 1, 3, 4 and 5 of the selected rows.
  listings::AddLabelEntry(menu, w->高级表格物品清单, {1, 3, 4, 5});
}

}  // namespace queries
