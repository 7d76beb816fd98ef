#pragma once
// Small habits of the windows' combo boxes and the banner picture, shared
// by every window area; the items come from the caller.
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace ui {

// Appends the items in the order given; neither empties the box nor
// changes its selection.
void AppendItems(QComboBox* combo, const QStringList& items);
// Selects item 0, as windows do after filling a box; an empty box stays empty.
void SelectFirstItem(QComboBox* combo);
// Selects the last item equal to text; with none equal the selection stays.
void SelectComboItemByText(QComboBox* combo, const QString& text);
// Shows the picture at path in the window's picture box 图片框1; a missing
// or unreadable file leaves the box empty, silently.
void LoadBanner(QWidget* window, const QString& path);

}  // namespace ui
