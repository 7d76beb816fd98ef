#pragma once
// At start-up, a book still in the older Jet format is offered for conversion.
#include <QString>

class QWidget;

// Does nothing and returns true unless the file at bookPath is a Jet file.
// Then asks; on Yes converts it (the old file kept as wupinku.mdb.jet), shows
// what was carried over and returns true. Returns false, with every file as
// it was, on No or when the conversion failed (after saying why): the
// program cannot go on.
bool OfferJetConversion(QWidget* parent, const QString& bookPath);
