#pragma once
// The service's own style sheet and script, served from the program: a
// page fetches nothing from anywhere else.
#include <QString>

namespace web {

struct Reply;

// Fills reply and returns true when path names one of them.
bool StaticFile(const QString& path, Reply* reply);

}  // namespace web
