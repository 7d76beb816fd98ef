#pragma once
// At start-up, a book still in the older Jet format is offered for conversion.
#include <QString>

class QWidget;

enum class JetStartup { GoOn, Declined, Failed };

// Does nothing and says GoOn unless the file at bookPath is a Jet file.
// Then asks; on Yes converts it (the old file kept as wupinku.mdb.jet), shows
// what was carried over and says GoOn. On No, or when the conversion failed
// (after saying why), every file is as it was and the program cannot go on.
JetStartup OfferJetConversion(QWidget* parent, const QString& bookPath);
