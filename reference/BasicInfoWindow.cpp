/*
 * Maintains two kinds of reference data on two tabs: the personnel list with each person's
 * department, and four lookup lists chosen from a combo box. Selecting a row copies its values
 * into the edit fields and into session_.remembered. The change and delete handlers use those
 * remembered values as the key of the row to change. Each add, change or delete runs through
 * store::WithLog with an entry built by reference::ChangeEntry, shows success or failure, and
 * reloads the affected list only on success.
 */
#include "reference/BasicInfoWindow.h"

#include <QTabBar>

#include "reference/ChangeLog.h"
#include "store/book/Paths.h"
#include "store/engine/TextForms.h"
#include "store/statements/Reference.h"
#include "ui/Combo.h"
#include "ui/Look.h"
#include "ui/Message.h"

using store::RemoveSpaces;

namespace {

const QString kTip = QStringLiteral("温馨提示");
// The window name written into every change entry.
const QString kWindow = QStringLiteral("基础信息");

// Formats a person as the name followed by the department in full-width brackets, as name A in
// department B gives A（B）.
QString PersonText(const QString& name, const QString& department) {
  return QStringLiteral("%1（%2）").arg(name, department);
}

// The four lookup tables in the order of 组合框项目列表. Statements name the
// table from this list only, never from anything typed.
const QStringList& LookupTables() {
  // The order must match the combo's indexes, because LookupTable maps the current index straight
  // into this list.
  static const QStringList tables = {QStringLiteral("供货单位"), QStringLiteral("物品类别"),
                                     QStringLiteral("所属单位"), QStringLiteral("计量单位")};
  return tables;
}

}  // namespace

BasicInfoWindow::BasicInfoWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  using ui::Place;
  setWindowTitle(QStringLiteral("基础信息"));
  setFixedSize(467, 456);

  图片框1 = Place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 456, 72);
  图片框1->setScaledContents(true);
  高级选择夹1 = Place<QTabWidget>(this, QStringLiteral("高级选择夹1"), 0, 76, 456, 344);
  auto* page0 = new QWidget;
  auto* page1 = new QWidget;
  高级选择夹1->addTab(page0, QStringLiteral("常用人员信息"));
  高级选择夹1->addTab(page1, QStringLiteral("部门计量单位类别等信息"));
  // The designed positions count from the top of the tab control; a Qt page
  // starts below the tab bar.
  const int top = 高级选择夹1->tabBar()->sizeHint().height() + 2;

  分组框1 = Place<QGroupBox>(page0, QStringLiteral("分组框1"), 8, 32 - top, 440, 304);
  超级列表框人员 = Place<ui::ReportList>(分组框1, QStringLiteral("超级列表框人员"), 15, 18, 240, 277);
  标签2 = Place<QLabel>(分组框1, QStringLiteral("标签2"), 280, 16, 50, 18, QStringLiteral("姓名"));
  编辑框姓名 = Place<ui::EditBox>(分组框1, QStringLiteral("编辑框姓名"), 293, 42, 122, 24);
  标签1 = Place<QLabel>(分组框1, QStringLiteral("标签1"), 279, 70, 50, 18, QStringLiteral("所属部门"));
  组合框部门 = Place<QComboBox>(分组框1, QStringLiteral("组合框部门"), 296, 97, 120, 20);
  按钮人增 =
      Place<QPushButton>(分组框1, QStringLiteral("按钮人增"), 318, 149, 80, 32, QStringLiteral("增加"));
  按钮人改 =
      Place<QPushButton>(分组框1, QStringLiteral("按钮人改"), 318, 185, 80, 32, QStringLiteral("修改"));
  按钮人删 =
      Place<QPushButton>(分组框1, QStringLiteral("按钮人删"), 318, 221, 80, 32, QStringLiteral("删除"));
  按钮人返 =
      Place<QPushButton>(分组框1, QStringLiteral("按钮人返"), 318, 257, 80, 32, QStringLiteral("返回"));

  分组框6 = Place<QGroupBox>(page1, QStringLiteral("分组框6"), 8, 31 - top, 440, 309);
  分组框7 = Place<QGroupBox>(分组框6, QStringLiteral("分组框7"), 16, 18, 240, 283);
  标签6 = Place<QLabel>(分组框7, QStringLiteral("标签6"), 9, 17, 79, 18, QStringLiteral("选择基础项目"));
  组合框项目列表 = Place<QComboBox>(分组框7, QStringLiteral("组合框项目列表"), 96, 16, 120, 20);
  组合框项目列表->addItems(LookupTables());
  组合框项目列表->setCurrentIndex(0);
  超级列表框其他 = Place<ui::ReportList>(分组框7, QStringLiteral("超级列表框其他"), 8, 40, 224, 235);
  标签7 = Place<QLabel>(分组框6, QStringLiteral("标签7"), 263, 36, 80, 24, QStringLiteral("项目内容"));
  编辑框项目 = Place<ui::EditBox>(分组框6, QStringLiteral("编辑框项目"), 287, 69, 122, 24);
  // Which list the typed entry goes into, right under the box it is typed in.
  标签项目列表 = Place<QLabel>(分组框6, QStringLiteral("标签项目列表"), 263, 94, 170, 20);
  按钮他增 =
      Place<QPushButton>(分组框6, QStringLiteral("按钮他增"), 305, 118, 80, 32, QStringLiteral("增加"));
  按钮他改 =
      Place<QPushButton>(分组框6, QStringLiteral("按钮他改"), 305, 154, 80, 32, QStringLiteral("修改"));
  按钮他删 =
      Place<QPushButton>(分组框6, QStringLiteral("按钮他删"), 305, 190, 80, 32, QStringLiteral("删除"));
  按钮他返 =
      Place<QPushButton>(分组框6, QStringLiteral("按钮他返"), 305, 261, 80, 32, QStringLiteral("返回"));

  超级列表框人员->SetLayout({QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("所属部门")},
                            {50, 75, 90});
  超级列表框其他->SetLayout({QStringLiteral("序号"), QStringLiteral("项目")}, {50, 138});

  // Enter in a text box must not add, change or delete anything.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  ui::LoadBanner(this, store::BannerPath());
  // The personnel list is loaded before the department combo and the lookup list, all from the
  // book.
  RefreshPersonnelList();
  ui::AppendItems(组合框部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框部门);
  RefreshLookupList();

  connect(超级列表框人员, &ui::ReportList::RowSelected, this, &BasicInfoWindow::PersonSelected);
  connect(按钮人增, &QPushButton::clicked, this, &BasicInfoWindow::AddPerson);
  connect(按钮人改, &QPushButton::clicked, this, &BasicInfoWindow::ChangePerson);
  connect(按钮人删, &QPushButton::clicked, this, &BasicInfoWindow::DeletePerson);
  connect(按钮人返, &QPushButton::clicked, this, &QDialog::accept);
  // Switching the combo reloads the list and the label for the newly chosen table.
  connect(组合框项目列表, &QComboBox::currentIndexChanged, this, &BasicInfoWindow::RefreshLookupList);
  connect(超级列表框其他, &ui::ReportList::RowSelected, this, &BasicInfoWindow::EntrySelected);
  connect(按钮他增, &QPushButton::clicked, this, &BasicInfoWindow::AddEntry);
  connect(按钮他改, &QPushButton::clicked, this, &BasicInfoWindow::ChangeEntry);
  connect(按钮他删, &QPushButton::clicked, this, &BasicInfoWindow::DeleteEntry);
  connect(按钮他返, &QPushButton::clicked, this, &QDialog::accept);
}

// An index outside the list, such as -1 with nothing selected, yields an empty name. Every caller
// returns early on that.
QString BasicInfoWindow::LookupTable() const {
  const int index = 组合框项目列表->currentIndex();
  return index >= 0 && index < LookupTables().size() ? LookupTables()[index] : QString();
}

void BasicInfoWindow::RefreshPersonnelList() {
  超级列表框人员->ClearRows();
  // Rows in the order they were entered.
  int n = 0;
  for (const store::Person& person : store::Personnel(session_.Book()))
    超级列表框人员->AppendRow({QString::number(++n), person.name, person.department});
}

void BasicInfoWindow::RefreshLookupList() {
  超级列表框其他->ClearRows();
  const QString table = LookupTable();
  // The label is cleared when no table is chosen, so it never names a stale list.
  标签项目列表->setText(table.isEmpty() ? QString() : QStringLiteral("列表：") + table);
  if (table.isEmpty()) return;
  int n = 0;
  for (const QString& entry : store::ListEntries(session_.Book(), table))
    超级列表框其他->AppendRow({QString::number(++n), entry});
}

// Reloads the department choices after an entry is added, so a new 所属单位 entry can be picked at
// once.
void BasicInfoWindow::RefillDepartments() {
  组合框部门->clear();
  ui::AppendItems(组合框部门, store::ListEntries(session_.Book(), QStringLiteral("所属单位")));
  ui::SelectFirstItem(组合框部门);
}

void BasicInfoWindow::PersonSelected(int row) {
  编辑框姓名->setText(超级列表框人员->Text(row, 1));
  ui::SelectComboItemByText(组合框部门, 超级列表框人员->Text(row, 2));
  // The remembered name and department are the key and the before-values for a later change or
  // delete. The department is taken from the combo after selection, not from the row.
  session_.remembered.personName = 编辑框姓名->text();
  session_.remembered.personDept = 组合框部门->currentText();
}

void BasicInfoWindow::AddPerson() {
  // Emptiness and the duplicate check use the name without spaces. The stored person gets the text
  // exactly as typed.
  const QString name = RemoveSpaces(编辑框姓名->text());
  if (name.isEmpty()) {
    ui::ShowMessage(QStringLiteral("请输入新增人员姓名！"), kTip);
    return;
  }
  if (store::PersonExists(session_.Book(), name)) {
    ui::ShowMessage(QStringLiteral("人名已经存在，请重新输入！"), kTip);
    return;
  }
  const store::Person person{编辑框姓名->text(), 组合框部门->currentText()};
  // The insert runs through WithLog with the change entry built first. Success is reported, and
  // the list reloaded, only when WithLog returns true.
  if (store::WithLog(session_.Book(),
                     reference::ChangeEntry(session_, kWindow, QStringLiteral("增加人员"),
                                            QStringLiteral("人员 %1").arg(name),
                                            PersonText(person.name, person.department)),
                     [this, &person] { return store::InsertPerson(session_.Book(), person); })) {
    ui::ShowMessage(QStringLiteral("成功增加！"), kTip);
    RefreshPersonnelList();
  } else {
    ui::ShowMessage(QStringLiteral("增加失败，请检查！"), kTip);
  }
}

void BasicInfoWindow::ChangePerson() {
  // A row must be selected, since the remembered values come from the last selection.
  if (超级列表框人员->SelectedRow() < 0) {
    ui::ShowMessage(QStringLiteral("请选择要修改的项目："), kTip);
    return;
  }
  // Both sides without spaces, so a stored name with spaces left as it was
  // also counts as unchanged.
  if (RemoveSpaces(编辑框姓名->text()) == RemoveSpaces(session_.remembered.personName) &&
      RemoveSpaces(组合框部门->currentText()) == RemoveSpaces(session_.remembered.personDept)) {
    ui::ShowMessage(QStringLiteral("内容没有改变，修改什么？"), kTip);
    return;
  }
  const store::Person person{编辑框姓名->text(), 组合框部门->currentText()};
  const QString text =
      reference::BeforeAfter(PersonText(session_.remembered.personName, session_.remembered.personDept),
                             PersonText(person.name, person.department));
  if (store::WithLog(
          session_.Book(),
          reference::ChangeEntry(session_, kWindow, QStringLiteral("修改人员"),
                                 QStringLiteral("人员 %1").arg(session_.remembered.personName), text),
          [&] { return store::UpdatePerson(session_.Book(), session_.remembered.personName, person); })) {
    ui::ShowMessage(QStringLiteral("成功更新！"), kTip);
    RefreshPersonnelList();
  } else {
    ui::ShowMessage(QStringLiteral("更新失败，请检查！"), kTip);
  }
}

void BasicInfoWindow::DeletePerson() {
  if (超级列表框人员->SelectedRow() < 0) {
    ui::ShowMessage(QStringLiteral("请选择要删除的项目："), kTip);
    return;
  }
  // Nothing is deleted unless the question is answered yes.
  if (!ui::Ask(QStringLiteral("你真的要删除吗，请确认！"), kTip)) return;
  if (store::WithLog(
          session_.Book(),
          reference::ChangeEntry(session_, kWindow, QStringLiteral("删除人员"),
                                 QStringLiteral("人员 %1").arg(session_.remembered.personName),
                                 PersonText(session_.remembered.personName, session_.remembered.personDept)),
          [this] { return store::DeletePerson(session_.Book(), session_.remembered.personName); })) {
    RefreshPersonnelList();
    ui::ShowMessage(QStringLiteral("成功删除！"), kTip);
  } else {
    ui::ShowMessage(QStringLiteral("删除失败，请检查！"), kTip);
  }
}

void BasicInfoWindow::EntrySelected(int row) {
  编辑框项目->setText(超级列表框其他->Text(row, 1));
  // The remembered entry is the key for a later change or delete in the chosen table.
  session_.remembered.listEntry = 编辑框项目->text();
}

void BasicInfoWindow::AddEntry() {
  // Emptiness and the duplicate check use the entry without spaces, while the insert and the log
  // use the text as typed.
  const QString entry = RemoveSpaces(编辑框项目->text());
  if (entry.isEmpty()) {
    ui::ShowMessage(QStringLiteral("没有新增项目，无法增加！"), kTip);
    return;
  }
  const QString table = LookupTable();
  if (table.isEmpty()) return;
  if (store::ListEntryExists(session_.Book(), table, entry)) {
    ui::ShowMessage(QStringLiteral("数据已经存在，请重新输入！"), kTip);
    return;
  }
  const QString typed = 编辑框项目->text();
  if (store::WithLog(session_.Book(),
                     reference::ChangeEntry(session_, kWindow, QStringLiteral("增加项目"), table, typed),
                     [&] { return store::InsertListEntry(session_.Book(), table, typed); })) {
    ui::ShowMessage(QStringLiteral("成功增加！"), kTip);
    RefreshLookupList();
    // The department combo is refilled after any successful add, whichever table received the
    // entry.
    RefillDepartments();
  } else {
    ui::ShowMessage(QStringLiteral("增加失败，请检查！"), kTip);
  }
}

void BasicInfoWindow::ChangeEntry() {
  if (超级列表框其他->SelectedRow() < 0) {
    ui::ShowMessage(QStringLiteral("请选择要修改的项目："), kTip);
    return;
  }
  // As with people, both sides are compared without spaces, so spacing alone does not count as a
  // change.
  if (RemoveSpaces(编辑框项目->text()) == RemoveSpaces(session_.remembered.listEntry)) {
    ui::ShowMessage(QStringLiteral("内容没有改变，修改什么？"), kTip);
    return;
  }
  const QString table = LookupTable();
  if (table.isEmpty()) return;
  const QString typed = 编辑框项目->text();
  if (store::WithLog(session_.Book(),
                     reference::ChangeEntry(session_, kWindow, QStringLiteral("修改项目"), table,
                                            reference::BeforeAfter(session_.remembered.listEntry, typed)),
                     [&] {
                       // The old value is the remembered entry, so the row changed is the one last
                       // selected, even if the table combo has since moved.
                       return store::UpdateListEntry(session_.Book(), table, session_.remembered.listEntry,
                                                     typed);
                     })) {
    ui::ShowMessage(QStringLiteral("成功更新！"), kTip);
    RefreshLookupList();
  } else {
    ui::ShowMessage(QStringLiteral("更新失败，请检查！"), kTip);
  }
}

void BasicInfoWindow::DeleteEntry() {
  if (超级列表框其他->SelectedRow() < 0) {
    ui::ShowMessage(QStringLiteral("请选择要删除的项目："), kTip);
    return;
  }
  if (!ui::Ask(QStringLiteral("你真的要删除吗，请确认！"), kTip)) return;
  const QString table = LookupTable();
  if (table.isEmpty()) return;
  // The delete is keyed by the table now chosen and the remembered entry. Success is reported, and
  // the list reloaded, only when WithLog returns true.
  if (store::WithLog(
          session_.Book(),
          reference::ChangeEntry(session_, kWindow, QStringLiteral("删除项目"), table,
                                 session_.remembered.listEntry),
          [&] { return store::DeleteListEntry(session_.Book(), table, session_.remembered.listEntry); })) {
    ui::ShowMessage(QStringLiteral("成功删除！"), kTip);
    RefreshLookupList();
  } else {
    ui::ShowMessage(QStringLiteral("删除失败，请检查！"), kTip);
  }
}
