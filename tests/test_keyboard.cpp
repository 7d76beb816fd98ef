// Work done from the keyboard alone: the main window's access letters and
// shortcuts, the picker driven by arrows and Enter, the registration and
// query windows' keys, and a scanner's code followed by Enter.
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

#include "booking/Session.h"
#include "movements/Registration.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/ItemPickerWindow.h"
#include "shell/MainWindow.h"
#include "shell/Navigation.h"
#include "shell/Startup.h"
#include "tests/registration_helpers.h"
#include "ui/Look.h"
#include "users/LoginWindow.h"

using testing_support::TestSession;

using namespace registration_tests;
using testing_support::Messages;

namespace {

// The window takes the keys only once it is the active one.
bool Activate(QWidget* window) {
  window->show();
  window->activateWindow();
  // qWaitForWindowActive gives up after its timeout and returns false, so callers wrap Activate in
  // QVERIFY and stop before sending keys to a window that would not get them.
  if (!QTest::qWaitForWindowActive(window)) return false;
  // Offscreen, a window opened from a key's handler may be active without the
  // application knowing it yet.
  if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
  // The result reports whether the forced activation took, not just whether the wait succeeded.
  return QApplication::activeWindow() == window;
}

// Keys go where a user's would: to whatever has the focus.
QWidget* Focused() {
  // Returns null when no widget of the application holds the focus, which Press and TypeText check
  // before sending anything.
  return QApplication::focusWidget();
}
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = Focused();
  // A failed QVERIFY2 inside this void helper records the failure and returns from the helper
  // only, so the calling test carries on after it.
  QVERIFY2(target, "no control has the focus");
  // The key arrives as an int so data columns typed int can be passed straight in; it is cast back
  // to Qt::Key here.
  QTest::keyClick(target, Qt::Key(key), modifiers);
}
void TypeText(const QString& text) {
  QWidget* target = Focused();
  QVERIFY2(target, "no control has the focus");
  // As a keyboard or an input method types it, one character at a time.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString NameOf(const QWidget* widget) {
  // A null widget becomes "(none)", so a QCOMPARE on lost focus prints a readable value instead of
  // dereferencing null.
  return widget ? widget->objectName() : QStringLiteral("(none)");
}

// Signs in while the main window is made, then hands every later modal
// window to `next`.
struct Modals {
  // Called for each modal window the hook receives after the sign-in, while that window is up;
  // left empty, the window is only recorded and then rejected.
  std::function<void(QDialog&)> next;
  // Class names of the windows handed on, in the order they appeared; the sign-in window and any
  // window AnswerFirstPassword takes are not recorded.
  QStringList opened;
  Modals() {
    // The hook captures this, so a Modals must outlive every window opened while it is installed.
    ui::SetModalHook([this](QDialog& dialog) {
      if (auto* login = qobject_cast<LoginWindow*>(&dialog)) {
        // The sign-in window is filled and submitted from inside the hook, then returned from
        // without being recorded or passed to next.
        login->编辑框密码->setText(QStringLiteral("admin"));
        login->findChild<QAbstractButton*>(QStringLiteral("超级按钮登录"))->click();
        return;
      }
      if (testing_support::AnswerFirstPassword(dialog)) return;
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (next) next(dialog);
      // Whatever next leaves open is rejected, so no dialog stays open after the hook returns.
      if (dialog.isVisible()) dialog.done(QDialog::Rejected);
    });
  }
  // Clearing the hook keeps later code from calling a lambda whose captured this is gone.
  ~Modals() { ui::SetModalHook(nullptr); }
};

QString BatchOf(const QString& window) {
  // Maps a registration window's class name to the object name of its batch grid; any name other
  // than the first two falls to the sales grid.
  if (window == "StockInWindow") return QStringLiteral("高级表格购进流水");
  if (window == "StockOutWindow") return QStringLiteral("高级表格领用流水");
  return QStringLiteral("高级表格销售流水");
}

QString Stripped(QString text) {
  // Removes a trailing parenthesised access letter: a text ending in "(&K)" loses those four
  // characters, and a text without one is returned unchanged.
  return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
}

QStringList GuideLines() {
  // The guide is read from readme.txt in the directory named by TESSARYN_ASSETS; if it cannot be
  // opened the list is empty, and the later contains checks fail rather than crash.
  QFile guide(qEnvironmentVariable("TESSARYN_ASSETS") + QStringLiteral("/readme.txt"));
  if (!guide.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(guide.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  // Applied once to the whole application, before any window of any test is made.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Runs before each test, so values a test stores in the session, such as the remembered picked
  // code, do not leak into the next test.
  void init() { testing_support::ClearSession(); }
  // Tests that install their own hook rather than a Modals depend on this to leave no hook behind.
  void cleanup() { ui::SetModalHook(nullptr); }

  // QKeySequence::mnemonic returns the Alt sequence of a text's & letter, or an empty sequence
  // when there is none, so letters are compared as strings such as "Alt+R".
  void menusHaveAccessLettersAndHiddenOnesNone() {
    testing_support::Book book;
    // Made before shell::Startup, because the sign-in happens while the main window is built and
    // only this hook answers it.
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    QSet<QString> barLetters;
    for (QAction* bar : window.menuBar()->actions()) {
      // Hidden menu-bar entries are skipped and need no letter.
      if (!bar->isVisible()) continue;
      const QString letter = QKeySequence::mnemonic(bar->text()).toString();
      QVERIFY2(!letter.isEmpty(), qPrintable(bar->text()));
      QVERIFY2(!barLetters.contains(letter), qPrintable(bar->text()));
      barLetters << letter;
    }
    for (QMenu* menu :
         {window.菜单基础信息, window.菜单物品登记, window.菜单物品查询, window.菜单帮助, window.菜单查询}) {
      QSet<QString> letters;
      for (QAction* entry : menu->actions()) {
        // Separators have no text and so no letter to check.
        if (entry->isSeparator()) continue;
        const QString letter = QKeySequence::mnemonic(entry->text()).toString();
        if (!entry->isVisible()) {
          // A hidden entry must carry neither an access letter nor a shortcut, so it cannot be
          // reached from the keyboard.
          QVERIFY2(letter.isEmpty() && entry->shortcut().isEmpty(), qPrintable(entry->text()));
          continue;
        }
        QVERIFY2(!letter.isEmpty(), qPrintable(entry->text()));
        // Letters need only be unique within one menu; the same letter may appear in two different
        // menus.
        QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + entry->text()));
        letters << letter;
      }
    }
    // The help entry's text, once its access letter is stripped, must be exactly 快捷键, and it must
    // sit in the help menu.
    QCOMPARE(Stripped(window.菜单项快捷键->text()), QStringLiteral("快捷键"));
    QVERIFY(window.菜单帮助->actions().contains(window.菜单项快捷键));
  }

  void menuLettersOpenTheEntry() {
    testing_support::Book book;
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    QVERIFY(Activate(&window));
    // Alt+R must open 菜单物品登记; QTRY waits because the popup opens after the key is handled.
    QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(window.菜单物品登记->isVisible());
    testing_support::Snapshot(window.菜单物品登记, QStringLiteral("keyboard-menu-letters"));
    // O is sent to the open menu, not to the window; QTRY again since the entry's window opens
    // after the menu closes.
    QTest::keyClick(window.菜单物品登记, Qt::Key_O);
    QTRY_COMPARE(modals.opened, QStringList({"StockOutWindow"}));
  }

  void shortcutsOpenTheirWindows_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    // Each row pairs a function key with the class name Modals should record when the main window
    // gets it.
    QTest::newRow("F2") << int(Qt::Key_F2) << "StockInWindow";
    QTest::newRow("F3") << int(Qt::Key_F3) << "StockOutWindow";
    QTest::newRow("F4") << int(Qt::Key_F4) << "SalesWindow";
    QTest::newRow("F5") << int(Qt::Key_F5) << "StockInQueryWindow";
    QTest::newRow("F6") << int(Qt::Key_F6) << "StockOutQueryWindow";
    QTest::newRow("F7") << int(Qt::Key_F7) << "SalesQueryWindow";
    QTest::newRow("F8") << int(Qt::Key_F8) << "CurrentStockWindow";
  }
  void shortcutsOpenTheirWindows() {
    QFETCH(int, key);
    QFETCH(QString, opened);
    testing_support::Book book;
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    QVERIFY(Activate(&window));
    QTest::keyClick(&window, Qt::Key(key));
    // Compared at once, without QTRY: the shortcut must open its window, and the hook must reject
    // it, before keyClick returns, and exactly one window may open.
    QCOMPARE(modals.opened, QStringList({opened}));
  }

  void ctrlQEnds() {
    testing_support::Book book;
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    QVERIFY(Activate(&window));
    // Made after the window is active and before Ctrl+Q, so only the end this key causes is
    // counted; it must happen once, with code 0.
    testing_support::EndCatcher ends;
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(ends.Count(), 1);
    QCOMPARE(ends.LastCode(), 0);
  }

  // Each key the program knows is in the help entry's list and in the guide.
  void shortcutListShownAndInTheGuide() {
    testing_support::Book book;
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    // Made before the entry is triggered so the list it shows is caught; exactly one message is
    // expected, titled 快捷键.
    Messages messages;
    window.菜单项快捷键->trigger();
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(messages.LastTitle(), QStringLiteral("快捷键"));
    const QString guide = GuideLines().join(QLatin1Char('\n'));
    // The guide must hold this section heading, and each phrase below must appear both in the
    // shown list and somewhere in the guide.
    QVERIFY(guide.contains(QStringLiteral("十四、快捷键")));
    for (const char* key :
         {"F2 物品入库", "F3 物品出库", "F4 物品销售", "F5 入库查询", "F6 出库查询", "F7 销售查询",
          "F8 当前库存", "Ctrl+Q 退出", "Ctrl+F 或 F9", "Ctrl+Enter 新增", "Ctrl+S 批量保存",
          "Ctrl+Enter 查询", "Enter 选定并返回", "Esc 退出窗口", "扫码", "F1"}) {
      // The raw phrase doubles as the failure message, naming the key that is missing.
      QVERIFY2(messages.LastText().contains(QString::fromUtf8(key)), key);
      QVERIFY2(guide.contains(QString::fromUtf8(key)), key);
    }
  }

  // The whole stock-out of three rows, from F3 to the answer Yes.
  void stockOutWithTheKeyboardAlone() {
    testing_support::Book book;
    // Each expected pair drops the first figure by the quantity taken and the second in the same
    // proportion: 0102 goes from 10 and 20 to 7/14 after 3, 0103 from 10 and 5 to 9/4.5 after 1,
    // 0201 from 10 and 30 to 6/18 after 4.
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 10, 20);
    Stock(book, QStringLiteral("0103"), 10, 5);
    Stock(book, QStringLiteral("0201"), 10, 30);
    Modals modals;
    shell::Startup start;
    MainWindow& window = start.Window();
    QVERIFY(Activate(&window));
    Messages messages;
    // The save question asked on Ctrl+S is answered yes, so the rows are written to the book.
    messages.Answer(true);
    QStringList focusAfterAdd;
    int rowsBeforeSave = -1;
    // Runs inside the hook while the stock-out window is up, so the whole entry happens during the
    // F3 keyClick; the window is activated first so the keys reach its focused control.
    modals.next = [&](QDialog& dialog) {
      if (!Activate(&dialog)) return;
      auto* out = qobject_cast<StockOutWindow*>(&dialog);
      if (!out) return;
      const QList<std::pair<const char*, const char*>> rows = {{"0102", "3"}, {"0103", "1"}, {"0201", "4"}};
      for (const auto& [code, quantity] : rows) {
        TypeText(QString::fromLatin1(code));
        Press(Qt::Key_Tab);
        TypeText(QString::fromLatin1(quantity));
        Press(Qt::Key_Return, Qt::ControlModifier);
        // Focus is recorded after each add, to show it returns to the code box ready for the next
        // row.
        focusAfterAdd << NameOf(Focused());
      }
      // A new batch grid already counts one row, and each Ctrl+Enter adds one, so three adds give
      // 1 + 3 = 4.
      rowsBeforeSave = out->高级表格领用流水->RowCount();
      Press(Qt::Key_S, Qt::ControlModifier);
    };
    QTest::keyClick(&window, Qt::Key_F3);
    // Checked right after keyClick without QTRY, which holds only because the window's whole run,
    // save included, happens inside the hook.
    QCOMPARE(modals.opened, QStringList({"StockOutWindow"}));
    QCOMPARE(focusAfterAdd, QStringList({"编辑框编码_出库", "编辑框编码_出库", "编辑框编码_出库"}));
    QCOMPARE(rowsBeforeSave, 4);
    // The save question is the only message: none of the three adds may raise one.
    QCOMPARE(messages.Texts(), QStringList({registration::kSaveQuestion}));
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 3);
    QCOMPARE(Ledger(book, QStringLiteral("0102")), QStringLiteral("7/14"));
    QCOMPARE(Ledger(book, QStringLiteral("0103")), QStringLiteral("9/4.5"));
    QCOMPARE(Ledger(book, QStringLiteral("0201")), QStringLiteral("6/18"));
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 出库记录 where 物品编码='0103'")),
             QStringLiteral("1"));
  }

  // Keypad Enter with Ctrl adds as well; Enter alone, anywhere in a row, adds nothing.
  void onlyCtrlEnterAdds_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start");
    // The start column names the control that must have the focus when the window opens; stock-in
    // opens on its scan box, the others on their code box.
    QTest::newRow("stock-in") << "StockInWindow"
                              << "编辑框扫码";
    QTest::newRow("stock-out") << "StockOutWindow"
                               << "编辑框编码_出库";
    QTest::newRow("sales") << "SalesWindow"
                           << "编辑框编码_销售";
  }
  void onlyCtrlEnterAdds() {
    QFETCH(QString, window);
    QFETCH(QString, start);
    testing_support::Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    // Made directly, with no main window or Modals, so no sign-in is needed.
    std::unique_ptr<QDialog> w(
        window == "StockInWindow"    ? static_cast<QDialog*>(new StockInWindow(TestSession()))
        : window == "StockOutWindow" ? static_cast<QDialog*>(new StockOutWindow(TestSession()))
                                     : static_cast<QDialog*>(new SalesWindow(TestSession())));
    QVERIFY(Activate(w.get()));
    QCOMPARE(NameOf(Focused()), start);  // the window opens on the start of a row
    Messages messages;
    // A row by the keys: the code (typed or scanned, ended with Enter), then Tab through the numbers.
    TypeText(QStringLiteral("0102"));
    Press(Qt::Key_Return);
    // In stock-in, Enter in the scan box moves the focus on by itself; the other windows need Tab
    // to leave the code box.
    if (window != "StockInWindow") Press(Qt::Key_Tab);
    QVERIFY(qobject_cast<QLineEdit*>(Focused()));
    // The stock-out row has one number to fill, the other two windows have two.
    const QStringList numbers = window == "StockOutWindow" ? QStringList{"2"} : QStringList{"2", "3"};
    for (int i = 0; i < numbers.size(); ++i) {
      if (i > 0) Press(Qt::Key_Tab);
      TypeText(numbers[i]);
      // Plain Return and keypad Enter after each number must add nothing: the batch grid still
      // counts only its first row afterwards.
      Press(Qt::Key_Return);
      Press(Qt::Key_Enter, Qt::KeypadModifier);
    }
    auto* batch = w->findChild<ui::Grid*>(BatchOf(window));
    QVERIFY(batch);
    QCOMPARE(batch->RowCount(), 1);
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(',')));
    // Ctrl with keypad Enter adds the row: 1 row becomes 2, with the new row at index 1 holding
    // the code in column 1 and the looked-up name in column 3.
    Press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(',')));
    QCOMPARE(batch->RowCount(), 2);
    QCOMPARE(batch->Text(1, 1), QStringLiteral("0102"));
    QCOMPARE(batch->Text(1, 3), QStringLiteral("复印纸"));
    // After the add the focus goes back to the start of a row, and the window stays open.
    QCOMPARE(NameOf(Focused()), start);
    QVERIFY(w->isVisible());
  }

  // A refused row keeps the rows as they were and does not move the focus.
  void ctrlEnterShowsWhatARowLacks() {
    testing_support::Book book;
    FillBook(book);
    StockOutWindow w(TestSession());
    QVERIFY(Activate(&w));
    // The focus sits on the quantity box with no code entered, so the add must be refused for lack
    // of a code.
    w.编辑框数量->setFocus();
    Messages messages;
    Press(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(messages.Texts(), QStringList({registration::kNoCode}));
    // The grid keeps only the row it had on opening, and the focus does not leave the quantity
    // box.
    QCOMPARE(w.高级表格领用流水->RowCount(), 1);
    QCOMPARE(NameOf(Focused()), QStringLiteral("编辑框数量"));
  }

  void pickerKeysInRegistrationWindows_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("codeBox");
    for (const char* window : {"StockInWindow", "StockOutWindow", "SalesWindow"}) {
      const QString box = window == QLatin1String("StockInWindow")    ? "编辑框编码_入库"
                          : window == QLatin1String("StockOutWindow") ? "编辑框编码_出库"
                                                                      : "编辑框编码_销售";
      // Two rows per window, Ctrl+F and F9, each naming the code box the pick must fill; modifiers
      // travel as int because the column is typed int.
      QTest::addRow("%s Ctrl+F", window)
          << QString::fromLatin1(window) << int(Qt::Key_F) << int(Qt::ControlModifier) << box;
      QTest::addRow("%s F9", window) << QString::fromLatin1(window) << int(Qt::Key_F9) << int(Qt::NoModifier)
                                     << box;
    }
  }
  void pickerKeysInRegistrationWindows() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, codeBox);
    testing_support::Book book;
    FillBook(book);
    std::unique_ptr<QDialog> w(
        window == "StockInWindow"    ? static_cast<QDialog*>(new StockInWindow(TestSession()))
        : window == "StockOutWindow" ? static_cast<QDialog*>(new StockOutWindow(TestSession()))
                                     : static_cast<QDialog*>(new SalesWindow(TestSession())));
    QVERIFY(Activate(w.get()));
    QStringList opened;
    // Replaces any hook with one that records each window and, for the picker, enters 0201 and
    // presses its 确定 button.
    ui::SetModalHook([&opened](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* picker = qobject_cast<ItemPickerWindow*>(&dialog)) {
        picker->编辑框选定编码->setText(QStringLiteral("0201"));
        picker->按钮确定->click();
      }
    });
    Press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(opened, QStringList({"ItemPickerWindow"}));
    // The pick fills the window's code box and 编辑框名称 with the name belonging to 0201.
    QCOMPARE(w->findChild<QLineEdit*>(codeBox)->text(), QStringLiteral("0201"));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("编辑框名称"))->text(), QStringLiteral("洗手液"));
  }

  // A scanner types the code and presses Enter in the stock-in 扫码 box.
  void scannerIntoStockIn() {
    testing_support::Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0103"), 7, 14);
    StockInWindow w(TestSession());
    QVERIFY(Activate(&w));
    Messages messages;
    QCOMPARE(NameOf(Focused()), QStringLiteral("编辑框扫码"));
    TypeText(QStringLiteral("0103"));
    Press(Qt::Key_Return);
    // A known code ends with no message at all; its item fields fill in and the 高级表格库存 grid gains
    // a row for it.
    QVERIFY2(messages.All().isEmpty(), qPrintable(messages.Texts().join(',')));
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0103"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("签字笔"));
    QCOMPARE(w.编辑框类别->text(), QStringLiteral("文具"));
    QCOMPARE(w.编辑框型号->text(), QStringLiteral("0.5mm"));
    QCOMPARE(w.编辑框单位->text(), QStringLiteral("支"));
    QCOMPARE(w.高级表格库存->RowCount(), 2);
    QCOMPARE(w.高级表格库存->Text(1, 1), QStringLiteral("0103"));
    // The scan box is emptied and the focus moves to the price box, ready for the next entry.
    QCOMPARE(w.编辑框扫码->text(), QString());
    QCOMPARE(NameOf(Focused()), QStringLiteral("编辑框价格"));  // as after a pick

    // An unknown code: said without a title, the box clears, the item stays.
    w.编辑框扫码->setFocus();
    TypeText(QStringLiteral("9999"));
    Press(Qt::Key_Return);
    // The unknown code brings one message with an empty title, empties the scan box, and leaves
    // the item from the first scan in place, its code box still read-only.
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("没有这个物品编码")}));
    QCOMPARE(messages.LastTitle(), QString());
    QCOMPARE(w.编辑框扫码->text(), QString());
    QCOMPARE(w.编辑框编码_入库->text(), QStringLiteral("0103"));
    QCOMPARE(w.编辑框名称->text(), QStringLiteral("签字笔"));
    QVERIFY(w.编辑框编码_入库->isReadOnly());
  }

  // The 扫码 box sits clear of every control the window had.
  void scanBoxCoversNothing() {
    testing_support::Book book;
    StockInWindow w(TestSession());
    QVERIFY(Activate(&w));
    // The box and its label are united into one rectangle; both geometries are in the group box's
    // coordinates, which is also what rect() uses.
    const QRect scan =
        w.编辑框扫码->geometry().united(w.findChild<QLabel*>(QStringLiteral("标签扫码"))->geometry());
    QVERIFY(w.分组框3->rect().contains(scan));
    // Only direct children of 分组框3 are compared, so widgets nested inside another child are not
    // checked.
    for (QWidget* other : w.分组框3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w.编辑框扫码 || other->objectName() == QStringLiteral("标签扫码")) continue;
      QVERIFY2(!other->geometry().intersects(scan), qPrintable(other->objectName()));
    }
    testing_support::Snapshot(&w, QStringLiteral("keyboard-stockin-scan"));
  }

  void pickerWithArrowsAndEnter() {
    testing_support::Book book;
    FillBook(book);
    ItemPickerWindow picker(TestSession());
    QVERIFY(Activate(&picker));
    QCOMPARE(NameOf(Focused()), QStringLiteral("编辑框物品查名"));
    // With no match the list counts just its first row; Backspace empties the filter and QTRY
    // waits for the pause before it fills to 4.
    TypeText(QStringLiteral("文"));  // no item name holds it
    QTRY_COMPARE(picker.高级表格查询编码列表->RowCount(), 1);
    Press(Qt::Key_Backspace);
    // The list follows the typing after a pause, without "查询".
    QTRY_COMPARE(picker.高级表格查询编码列表->RowCount(), 4);
    // The first Down moves the focus from the search box into the list at row 1; Down, Down, Up
    // then goes 1 to 2 to 3 and back to 2.
    Press(Qt::Key_Down);
    QCOMPARE(NameOf(Focused()), QStringLiteral("高级表格查询编码列表"));
    QCOMPARE(picker.高级表格查询编码列表->CursorRow(), 1);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Up);
    QCOMPARE(picker.高级表格查询编码列表->CursorRow(), 2);
    // Read before Return, so the code at row 2, column 1 can be compared with what the pick stores
    // in the session and in 编辑框选定编码.
    const QString expected = picker.高级表格查询编码列表->Text(2, 1);
    testing_support::Snapshot(&picker, QStringLiteral("keyboard-picker"));
    Press(Qt::Key_Return);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(!picker.isVisible());
    QCOMPARE(TestSession().remembered.pickedItemCode, expected);
    QCOMPARE(picker.编辑框选定编码->text(), expected);
  }

  void pickerNarrowsWhileTypingAndLeavesOnEsc() {
    testing_support::Book book;
    FillBook(book);
    // Set beforehand so that leaving with Esc can be shown to keep the earlier pick.
    TestSession().remembered.pickedItemCode = QStringLiteral("0201");
    ItemPickerWindow picker(TestSession());
    QVERIFY(Activate(&picker));
    TypeText(QStringLiteral("笔"));
    // Checked straight after typing, before the pause has passed, so the list still counts only
    // its first row.
    QCOMPARE(picker.高级表格查询编码列表->RowCount(), 1);  // not yet: the pause comes first
    // Down does not wait for the pause.
    Press(Qt::Key_Down);
    // Down applies the filter at once: 笔 leaves one item, 0103, at row 1 after the first row.
    QCOMPARE(picker.高级表格查询编码列表->RowCount(), 2);
    QCOMPARE(picker.高级表格查询编码列表->Text(1, 1), QStringLiteral("0103"));
    // Up from the list's first item returns the focus to the search box, where Esc rejects the
    // picker.
    Press(Qt::Key_Up);
    QCOMPARE(NameOf(Focused()), QStringLiteral("编辑框物品查名"));
    Press(Qt::Key_Escape);
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QVERIFY(!picker.isVisible());
    QCOMPARE(TestSession().remembered.pickedItemCode, QStringLiteral("0201"));  // the last pick is kept
  }

  void queryWindowKeys_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("pick");
    // Each row names the query button and the pick button by object name; the current-stock window
    // uses 按钮3 and 按钮2.
    QTest::newRow("stock-in query") << "StockInQueryWindow"
                                    << "按钮查询"
                                    << "按钮1";
    QTest::newRow("stock-out query") << "StockOutQueryWindow"
                                     << "按钮查询"
                                     << "按钮1";
    QTest::newRow("sales query") << "SalesQueryWindow"
                                 << "按钮查询"
                                 << "按钮1";
    QTest::newRow("current stock") << "CurrentStockWindow"
                                   << "按钮3"
                                   << "按钮2";
  }
  void queryWindowKeys() {
    QFETCH(QString, window);
    QFETCH(QString, query);
    QFETCH(QString, pick);
    testing_support::Book book;
    FillBook(book);
    std::unique_ptr<QDialog> w(
        window == "StockInQueryWindow"    ? static_cast<QDialog*>(new StockInQueryWindow(TestSession()))
        : window == "StockOutQueryWindow" ? static_cast<QDialog*>(new StockOutQueryWindow(TestSession()))
        : window == "SalesQueryWindow"    ? static_cast<QDialog*>(new SalesQueryWindow(TestSession()))
                                          : static_cast<QDialog*>(new CurrentStockWindow(TestSession())));
    QVERIFY(Activate(w.get()));
    auto* queryButton = w->findChild<QPushButton*>(query);
    QVERIFY(queryButton);
    auto* pickButton = w->findChild<QPushButton*>(pick);
    QVERIFY(pickButton);
    int queries = 0;
    int picks = 0;
    // Clicks are counted through the buttons' clicked signal, so a key counts only if it goes
    // through that button.
    connect(queryButton, &QPushButton::clicked, this, [&queries] { ++queries; });
    connect(pickButton, &QPushButton::clicked, this, [&picks] { ++picks; });
    QStringList opened;
    // The picker F9 opens is recorded and rejected straight away.
    ui::SetModalHook([&opened](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      dialog.done(QDialog::Rejected);
    });
    Messages messages;
    QWidget* start = Focused();
    QVERIFY(start);
    // Plain Return in the starting control must not run the query; Ctrl+Return runs it once and
    // opens no window.
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(queries, 0);
    QTest::keyClick(start, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(queries, 1);
    QVERIFY(opened.isEmpty());
    // The focus is looked up again because it may have moved after the query; F9 must open the
    // picker through the pick button, clicking it once.
    QTest::keyClick(Focused(), Qt::Key_F9);
    QCOMPARE(opened, QStringList({"ItemPickerWindow"}));
    QCOMPARE(picks, 1);
  }
};

// QTEST_MAIN builds the QApplication and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
