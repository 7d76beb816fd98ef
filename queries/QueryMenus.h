#pragma once
// The grid menus of the query windows: each listing with the words of the
// filters of its last query.
class CurrentStockWindow;
class SalesQueryWindow;
class StockInQueryWindow;
class StockOutQueryWindow;

namespace queries {

void AddGridMenu(StockInQueryWindow* window);
// With "打印领用单…" for the selected rows of the detail layout.
void AddGridMenu(StockOutQueryWindow* window);
// The totals grid goes with the listing.
void AddGridMenu(SalesQueryWindow* window);
void AddGridMenu(CurrentStockWindow* window);

}  // namespace queries
