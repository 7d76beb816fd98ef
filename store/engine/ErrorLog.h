#pragma once
// Failed engine calls, for whoever looks after the book: one line each in
// tessaryn.log beside the book, never on the user's screen. A line holds
// the time, the function that sent the statement, the statement and the
// engine's words; never the values bound to the statement, as one of them
// may be a password.
#include <QString>
#include <QVariantList>

#include "store/engine/Engine.h"

namespace store {

// What a fault means to the user, in a few of the program's own words.
QString FaultText(Fault fault);
// The engine's last failure: its own words logged beside bookPath under
// function, its kind returned in the program's words for the screen.
QString LoggedFault(const Engine& engine, const QString& bookPath, const QString& function);

// Past this size the log is moved aside before the next line.
inline constexpr qint64 kLogRotateBytes = qint64(4) << 20;

// tessaryn.log in the folder of the book at bookPath; empty for no book.
QString LogPathFor(const QString& bookPath);

// Appends one line to the log of the book at bookPath. A log that would
// grow past limit first becomes tessaryn.log.1, the older one
// tessaryn.log.2, and the oldest is dropped. Any text of values found in
// engineText is blanked out, for an engine that quotes the row it refused.
// False when the line could not be written; the work that failed goes on
// exactly as it would without a log.
bool LogFailure(const QString& bookPath, const QString& function, const QString& statement,
                const QString& engineText, const QVariantList& values = {}, qint64 limit = kLogRotateBytes);

}  // namespace store
