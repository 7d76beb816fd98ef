#pragma once
// The step that adds the requisitions: a department's request, its rows with
// what was asked, approved and issued, and the request each issue answers.
#include <QStringList>

namespace store {

class Engine;

QStringList ToVersion12(const Engine& engine);

}  // namespace store
