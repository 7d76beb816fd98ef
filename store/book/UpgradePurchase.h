#pragma once
// Book version 11: each item's order multiple, which the purchase list
// rounds a suggested quantity up to; in its own table, as the minimum, so
// the catalogue keeps its five columns.
#include <QStringList>

namespace store {

class Engine;

QStringList ToVersion11(const Engine& engine);

}  // namespace store
