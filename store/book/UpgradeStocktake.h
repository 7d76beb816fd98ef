#pragma once
// The step that adds the stocktake tables.
#include <QStringList>

namespace store {

class Engine;

QStringList ToVersion5(const Engine& engine);

}  // namespace store
