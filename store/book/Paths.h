#pragma once
// Where the program finds its book, its settings and its own files.
//
// Portable: the program's folder holds a writable data/ folder, as a build
// tree or a copied program folder does; the book, its log, its daily copies
// and tessaryn.ini stay beside the program then. Otherwise (an installed
// program, whose folder no user may write) they live in the user's own
// folders: the book under ~/.local/share/Tessaryn, the settings under
// ~/.config/Tessaryn.
#include <QString>

namespace store {

// The executable's folder, unless a test or tool has set another.
QString ProgramDirectory();
void SetProgramDirectory(const QString& directory);

bool Portable();
// The folder of the book, its log and its daily copies.
QString DataDirectory();
// DataDirectory()/wupinku.mdb.
QString BookPath();
// The banner and the guide: beside the program when it carries them (a
// build tree, a copied folder), else where the package installed them.
QString BannerPath();
QString GuidePath();

}  // namespace store
