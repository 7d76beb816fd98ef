#pragma once
// What each user's windows looked like when last closed: sizes and column
// widths, kept in layouts.ini beside tessaryn.ini so the settings a person
// edits stay short.
#include <QString>
#include <QVariant>

namespace store {

QString LayoutsPath();
// The value kept for the user under key; invalid when none.
QVariant ReadLayout(const QString& user, const QString& key);
void WriteLayout(const QString& user, const QString& key, const QVariant& value);

}  // namespace store
