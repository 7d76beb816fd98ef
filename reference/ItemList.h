#pragma once
// The item list grid and the category tree, shared by the catalogue, the
// item picker and the current-stock window.
#include <QString>
#include <QVariantList>

#include "store/statements/Reference.h"

class QTreeWidget;
class QWidget;

namespace ui {
class Grid;
}

inline const QString kAllCategories = QStringLiteral("全部分类");

// 6 columns: 序号, 物品编码, 物品名称, 规格型号, 计量单位 and the hidden 类别.
void SetupItemListGrid(QWidget* window, ui::Grid* grid);
// Header row only, then one row per catalogue item chosen, numbered from 1.
// A failed read leaves the header row only, without a message.
void FillItemListGrid(store::Connection& db, ui::Grid* grid, store::ItemsWhere where,
                      const QString& value = {});
// "全部分类" (bold) followed by every category, as a flat list. Does not clear first.
void FillCategoryTree(store::Connection& db, QWidget* window, QTreeWidget* tree);
