#pragma once
// Selections the reference windows remember for the whole run, so that
// "修改" and "删除" still address the row last chosen after a window is
// closed and opened again.
#include <QString>

// 常用人员 row last selected on the personnel page, and its department as
// the department box showed it then.
extern QString SelectedPersonName;
extern QString SelectedPersonDept;
// 内容 of the lookup-list row last selected.
extern QString SelectedListEntry;
// 编码 of the catalogue row last double-clicked.
extern QString SelectedItemCode;
