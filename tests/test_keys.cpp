// Enter and Esc in the windows: Enter presses no button anywhere (the
// picker's search box searches), and Esc or the close box of a registration
// window asks before rows not yet saved are dropped.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "booking/Session.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "shell/AboutWindow.h"
#include "shell/CombinedViewWindow.h"
#include "tests/registration_helpers.h"
#include "ui/Look.h"
#include "users/LoginWindow.h"
#include "users/UserAdminWindow.h"

using testing_support::TestSession;

using namespace registration_tests;
using testing_support::Click;
using testing_support::Messages;
using testing_support::Type;

namespace {

// The exact question each registration window must ask when it is closed with unsaved rows;
// unsavedRowsAskBeforeClosing expects it once for each attempt to close, so two attempts give two
// copies.
const QString kLeave = QStringLiteral("本次登记还有未保存的记录，确定要退出吗？");

// Builds a window from its class name and hands ownership to the caller. The name must be a key of
// the table: for an unknown name, value() returns an empty std::function, and calling that throws
// std::bad_function_call.
std::unique_ptr<QDialog> Make(const QString& window) {
  // The table is built once, on first use. Each lambda still makes a new window, bound to the
  // shared TestSession() where the constructor takes one.
  static const QMap<QString, std::function<QDialog*()>> makers = {
      {"StockInWindow", [] { return new StockInWindow(TestSession()); }},
      {"StockOutWindow", [] { return new StockOutWindow(TestSession()); }},
      {"SalesWindow", [] { return new SalesWindow(TestSession()); }},
      {"StockInQueryWindow", [] { return new StockInQueryWindow(TestSession()); }},
      {"StockOutQueryWindow", [] { return new StockOutQueryWindow(TestSession()); }},
      {"SalesQueryWindow", [] { return new SalesQueryWindow(TestSession()); }},
      {"CurrentStockWindow", [] { return new CurrentStockWindow(TestSession()); }},
      {"UserAdminWindow", [] { return new UserAdminWindow(TestSession()); }},
      {"BasicInfoWindow", [] { return new BasicInfoWindow(TestSession()); }},
      {"ItemCatalogueWindow", [] { return new ItemCatalogueWindow(TestSession()); }},
      {"ItemPickerWindow", [] { return new ItemPickerWindow(TestSession()); }},
      {"AboutWindow", [] { return new AboutWindow; }},
      {"LoginWindow", [] { return new LoginWindow(TestSession()); }},
      {"CombinedViewWindow", [] { return new CombinedViewWindow; }},
  };
  return std::unique_ptr<QDialog>(makers.value(window)());
}

// The batch grid of a registration window and the boxes a row needs.
struct Registration {
  // Object name of the batch grid that AddBatchRow looks up after the row is added.
  QString grid;
  // Pairs of box object name and text, typed in this order before 按钮添加 is clicked.
  QList<std::pair<QString, QString>> typed;
};

// Any name other than the stock-in or stock-out window falls through to the sales entry, so only
// the three registration windows should be passed.
Registration RegistrationOf(const QString& window) {
  if (window == "StockInWindow") return {"高级表格购进流水", {{"编辑框价格", "2.5"}, {"编辑框数量", "2"}}};
  if (window == "StockOutWindow") return {"高级表格领用流水", {{"编辑框数量", "1"}}};
  return {"高级表格销售流水", {{"编辑框数量", "1"}, {"编辑框金额", "3"}}};
}

// Picks item 0102, fills the boxes the window needs, and adds one row to the batch. It returns the
// grid by name, or null if none is found. Callers expect RowCount() to be 2 after this single add,
// so row 0 is not the added row.
ui::Grid* AddBatchRow(QDialog& window, const QString& name) {
  const Registration parts = RegistrationOf(name);
  Pick(&window, QStringLiteral("0102"));
  for (const auto& [box, text] : parts.typed) Type(&window, box, text);
  Click(&window, QStringLiteral("按钮添加"));
  return window.findChild<ui::Grid*>(parts.grid);
}

// The two ways are tested separately because a QDialog handles Esc through reject(), not through
// the close event that close() sends. "Esc" sends the key; any other value calls close().
void Shut(QDialog& window, const QString& way) {
  if (way == "Esc")
    QTest::keyClick(&window, Qt::Key_Escape);
  else
    window.close();
}

}  // namespace

// Each test builds its own book fixture and window, so no state carries from one data row to the
// next except the session, which init() resets.
class KeysTest : public QObject {
  Q_OBJECT
 private slots:
  // The look is applied once for the whole run, before any window is built.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Clears the shared session and signs in again before every test function and data row, so the
  // windows see a fresh signed-in user.
  void init() {
    testing_support::ClearSession();
    TestSession().SignIn({QStringLiteral("admin"), QStringLiteral("超级管理员"), {}});
  }
  // The modal hooks capture locals of the test that just ran; removing the hook keeps a later
  // dialog from calling into a finished stack frame.
  void cleanup() { ui::SetModalHook(nullptr); }

  // Every window in Make's table except LoginWindow; each row is named after its class.
  void enterPressesNoButton_data() {
    QTest::addColumn<QString>("window");
    for (const char* window :
         {"StockInWindow", "StockOutWindow", "SalesWindow", "StockInQueryWindow", "StockOutQueryWindow",
          "SalesQueryWindow", "CurrentStockWindow", "UserAdminWindow", "BasicInfoWindow",
          "ItemCatalogueWindow", "ItemPickerWindow", "AboutWindow", "CombinedViewWindow"})
      QTest::newRow(window) << QString::fromLatin1(window);
  }
  // Fails on any line edit where Enter opens a dialog, shows a message, closes the window or
  // changes the text.
  void enterPressesNoButton() {
    QFETCH(QString, window);
    testing_support::Book book;
    FillBook(book);
    // Gives item 0102 stock in the fixture before the window opens.
    Stock(book, QStringLiteral("0102"), 5, 10);
    std::unique_ptr<QDialog> w = Make(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A QDialog presses its default button on Enter, and an autoDefault button becomes the default
    // while it has focus, so neither flag may be set on any button.
    for (const QPushButton* button : w->findChildren<QPushButton*>()) {
      QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
      QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
    }
    QStringList opened;
    // Records the class of any dialog opened modally and rejects it at once, so a dialog raised by
    // Enter neither blocks the test nor goes unnoticed.
    ui::SetModalHook([&opened](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      dialog.done(QDialog::Rejected);
    });
    Messages messages;
    int boxes = 0;
    for (QLineEdit* edit : w->findChildren<QLineEdit*>()) {
      // Hidden boxes and boxes that cannot take focus are skipped, since no key reaches them.
      if (!edit->isVisibleTo(w.get()) || edit->focusPolicy() == Qt::NoFocus) continue;
      // The scanner's box is there to act on Enter (test_keyboard).
      if (edit->objectName() == QStringLiteral("编辑框扫码")) continue;
      ++boxes;
      edit->setFocus();
      // An empty box gets a code typed in, so Enter has something to act on; the text is then
      // captured for comparison.
      if (edit->text().isEmpty()) QTest::keyClicks(edit, QStringLiteral("0103"));
      const QString before = edit->text();
      QTest::keyClick(edit, Qt::Key_Return);
      // Return and keypad Enter are different keys, and a window could handle only one of them, so
      // both are sent.
      QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
      QVERIFY2(opened.isEmpty(),
               qPrintable(edit->objectName() + QStringLiteral(" opened ") + opened.join(',')));
      QVERIFY2(messages.All().isEmpty(),
               qPrintable(edit->objectName() + QStringLiteral(": ") + messages.Texts().join(',')));
      QVERIFY2(w->isVisible(), qPrintable(edit->objectName()));
      QCOMPARE(edit->text(), before);
    }
    // The two windows exempted here may have no qualifying box. Every other window must have at
    // least one, or the loop would pass without testing anything.
    if (window != "AboutWindow" && window != "CombinedViewWindow") QVERIFY(boxes > 0);
  }

  // The reported case: a typed code and Enter went to the picker, and
  // leaving it put the last pick in place of the typed code.
  void enterKeepsTheTypedCode_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("codeBox");
    QTest::newRow("stock-out") << "StockOutWindow"
                               << "编辑框编码_出库";
    QTest::newRow("sales") << "SalesWindow"
                           << "编辑框编码_销售";
  }
  void enterKeepsTheTypedCode() {
    QFETCH(QString, window);
    QFETCH(QString, codeBox);
    testing_support::Book book;
    FillBook(book);
    // A remembered pick of 0201 makes a wrong path visible: if Enter opened the picker and Esc
    // then left it, 0201 would replace the typed 0103.
    TestSession().remembered.pickedItemCode = QStringLiteral("0201");
    std::unique_ptr<QDialog> w = Make(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    bool pickerOpened = false;
    // If the picker opens anyway, pressing Esc in it reproduces leaving it without a choice.
    ui::SetModalHook([&pickerOpened](QDialog& dialog) {
      pickerOpened = true;
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    auto* code = w->findChild<QLineEdit*>(codeBox);
    QVERIFY(code);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("0103"));
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(!pickerOpened);
    QCOMPARE(code->text(), QStringLiteral("0103"));
    // The name box must show the name FillBook's catalogue gives item 0103, so Enter looked up the
    // typed code.
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("编辑框名称"))->text(), QStringLiteral("签字笔"));
  }

  void pickerSearchBoxSearchesOnEnter() {
    testing_support::Book book;
    FillBook(book);
    ItemPickerWindow picker(TestSession());
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.编辑框物品查名->setFocus();
    picker.编辑框物品查名->setText(QStringLiteral("笔"));
    QTest::keyClick(picker.编辑框物品查名, Qt::Key_Return);
    // The search text matches one item in FillBook's catalogue. The grid then has RowCount 2, with
    // code 0103 in row 1, column 1.
    QCOMPARE(picker.高级表格查询编码列表->RowCount(), 2);
    QCOMPARE(picker.高级表格查询编码列表->Text(1, 1), QStringLiteral("0103"));
    QVERIFY(picker.isVisible());
  }

  // Three windows times two ways gives six rows, named "window, way".
  void unsavedRowsAskBeforeClosing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("way");
    for (const char* window : {"StockInWindow", "StockOutWindow", "SalesWindow"})
      for (const char* way : {"Esc", "close box"})
        QTest::addRow("%s, %s", window, way) << QString::fromLatin1(window) << QString::fromLatin1(way);
  }
  // Declining the question must keep both the window and its row. Accepting it closes the window;
  // the same text is asked both times.
  void unsavedRowsAskBeforeClosing() {
    QFETCH(QString, window);
    QFETCH(QString, way);
    testing_support::Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    std::unique_ptr<QDialog> w = Make(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    ui::Grid* batch = AddBatchRow(*w, window);
    QVERIFY(batch);
    QCOMPARE(batch->RowCount(), 2);
    Messages messages;
    // The answer is queued before Shut, because the question is asked from inside the close.
    messages.Answer(false);
    Shut(*w, way);
    QCOMPARE(messages.Texts(), QStringList({kLeave}));
    // The question is shown with an empty title.
    QCOMPARE(messages.LastTitle(), QString());
    QVERIFY(messages.All().last().question);
    QVERIFY(w->isVisible());
    // The added row is still there, so declining dropped nothing.
    QCOMPARE(batch->RowCount(), 2);
    messages.Answer(true);
    Shut(*w, way);
    QCOMPARE(messages.Texts(), QStringList({kLeave, kLeave}));
    QVERIFY(!w->isVisible());
  }

  // Reuses the same six window and way rows.
  void emptyBatchClosesWithoutAsking_data() { unsavedRowsAskBeforeClosing_data(); }
  // No Stock and no added row here, so the batch is empty and closing must show no message at all.
  void emptyBatchClosesWithoutAsking() {
    QFETCH(QString, window);
    QFETCH(QString, way);
    testing_support::Book book;
    FillBook(book);
    std::unique_ptr<QDialog> w = Make(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Messages messages;
    Shut(*w, way);
    QVERIFY(messages.All().isEmpty());
    QVERIFY(!w->isVisible());
  }

  // "退出" closes at once, the batch with it, as it always did.
  void exitDropsTheBatchWithoutAsking_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"StockInWindow", "StockOutWindow", "SalesWindow"})
      QTest::newRow(window) << QString::fromLatin1(window);
  }
  void exitDropsTheBatchWithoutAsking() {
    QFETCH(QString, window);
    testing_support::Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 5, 10);
    std::unique_ptr<QDialog> w = Make(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A row is in the batch before Exit is clicked, yet no question is expected.
    QCOMPARE(AddBatchRow(*w, window)->RowCount(), 2);
    Messages messages;
    Click(w.get(), QStringLiteral("按钮退出"));
    QVERIFY(messages.All().isEmpty());
    QVERIFY(!w->isVisible());
  }
};

// Builds a QApplication and runs each private slot, once for each data row.
QTEST_MAIN(KeysTest)
#include "test_keys.moc"
