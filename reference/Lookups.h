#pragma once
// Small lookups many windows share: filling combo boxes from the lists,
// choosing an item by its text, and the banner picture.
#include <QString>

class QComboBox;
class QWidget;

namespace reference {

// Appends every 内容 of one of the four list tables, in the order the rows
// come; neither empties the box nor changes its selection. Any other table
// name is refused (nothing appended).
void FillComboFromList(QComboBox* combo, const QString& table);
// Appends every 常用人员.姓名, in the order the rows come.
void FillComboWithPersonnel(QComboBox* combo);
// Selects item 0, as windows do after filling a box; an empty box stays empty.
void SelectFirstItem(QComboBox* combo);
// Selects the last item equal to text; with none equal the selection stays.
void SelectComboItemByText(QComboBox* combo, const QString& text);
// Shows images/gybt.jpg in the window's picture box 图片框1; a missing or
// unreadable file leaves the box empty, silently.
void LoadBanner(QWidget* window);

}  // namespace reference
