#pragma once
#include <QString>

namespace store {

// The executable's folder, unless a test or tool has set another.
QString ProgramDirectory();
void SetProgramDirectory(const QString& directory);

// data/wupinku.mdb, images/gybt.jpg and readme.txt under the program directory.
QString BookPath();
QString BannerPath();
QString GuidePath();

}  // namespace store
