#pragma once
// The grid menus of the query windows: each listing with the words of the
// filters of its last query and its totals row.
class CurrentStockWindow;
class SalesQueryWindow;
class StockInQueryWindow;
class StockOutQueryWindow;
class Session;

namespace queries {

// The detail listings offer "冲销此记录…", as the session's user.
void AddGridMenu(StockInQueryWindow* window, const Session& session);
// With "打印领用单…" for the selected rows of the detail layout.
void AddGridMenu(StockOutQueryWindow* window, const Session& session);
void AddGridMenu(SalesQueryWindow* window, const Session& session);
// With "打印标签…" for the selected rows.
void AddGridMenu(CurrentStockWindow* window);

}  // namespace queries
