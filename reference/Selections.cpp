/*
 * Defines the four run-long selection strings, each starting empty.
 */
#include "reference/Selections.h"

QString SelectedPersonName;
QString SelectedPersonDept;
QString SelectedListEntry;
QString SelectedItemCode;
