#pragma once
// The item list grid and the category tree, shared by the catalogue, the
// item picker and the current-stock window.
#include <QString>
#include <QVariantList>

class QTreeWidget;
class QWidget;

namespace ui {
class Grid;
}

inline const QString kAllCategories = QStringLiteral("全部分类");

// 6 columns: 序号, 物品编码, 物品名称, 规格型号, 计量单位 and the hidden 类别.
void SetupItemListGrid(QWidget* window, ui::Grid* grid);
// Header row only, then one row per 物品编码 record of the query, numbered from 1.
// A failed query leaves the header row only, without a message.
void FillItemListGrid(ui::Grid* grid, const QString& query, const QVariantList& params = {});
// "全部分类" (bold) followed by every category, as a flat list. Does not clear first.
void FillCategoryTree(QWidget* window, QTreeWidget* tree);
// The catalogue query of a name search: every item whose name holds the text.
QString NameSearchQuery();
