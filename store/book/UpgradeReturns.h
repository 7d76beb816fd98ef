#pragma once
// Version 10: returns. Goods a department brings back against one of its
// issues, and goods sent back to a supplier against one of its purchases,
// each in a table of its own that names the original row.
#include <QStringList>

namespace store {

class Engine;

QStringList ToVersion10(const Engine& engine);

}  // namespace store
