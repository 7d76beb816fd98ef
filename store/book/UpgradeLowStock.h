#pragma once
// Book version 4: each item's minimum quantity, in its own table so the
// catalogue keeps its columns.
#include <QStringList>

namespace store {

class Engine;

QStringList ToVersion4(const Engine& engine);

}  // namespace store
