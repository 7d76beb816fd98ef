// The main window: start-up order, the menus with their hidden entries, the
// toolbar and its drop-down, the windows each entry opens, the ways out,
// the credit labels and the start picture's layout after resizes.
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "booking/Session.h"
#include "shell/CombinedViewWindow.h"
#include "shell/GuideWindow.h"
#include "shell/MainWindow.h"
#include "shell/ShellControls.h"
#include "shell/Startup.h"
#include "store/book/Database.h"
#include "store/book/Settings.h"
#include "store/engine/Passwords.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

using namespace testing_support;

namespace {
// Runs the login that the main window opens while it is being created.
struct SignIn {
  explicit SignIn(const QString& password = QStringLiteral("admin")) {
    ui::SetModalHook([this, password](QDialog& dialog) {
      // When AnswerFirstPassword returns true, the dialog counts as handled and is not counted as
      // a login.
      if (AnswerFirstPassword(dialog)) return;
      // This counts every other modal dialog, not only login windows, so a stray dialog during
      // start-up would raise the count.
      ++logins;
      auto* login = qobject_cast<LoginWindow*>(&dialog);
      if (!login) {
        // Any dialog that is not a login is rejected, so its exec returns and start-up goes on.
        dialog.done(QDialog::Rejected);
        return;
      }
      login->编辑框密码->setText(password);
      Click(login, QStringLiteral("超级按钮登录"));
      // If the window is still shown after the click, the sign-in did not go through; rejecting it
      // keeps start-up from waiting forever.
      if (login->isVisible()) login->done(QDialog::Rejected);
    });
  }
  ~SignIn() { ui::SetModalHook(nullptr); }
  int logins = 0;
};

// Records the class of every window opened modally and closes it at once.
struct WindowRecorder {
  WindowRecorder() {
    ui::SetModalHook([this](QDialog& dialog) {
      // metaObject gives the C++ class name, such as "StockInWindow", which is the name the tests
      // compare against.
      opened << QString::fromLatin1(dialog.metaObject()->className());
      // The dialog is rejected at once, so the action that opened it returns and the test goes on.
      dialog.done(QDialog::Rejected);
    });
  }
  ~WindowRecorder() { ui::SetModalHook(nullptr); }
  QStringList opened;
};

// A text as shown, less its access letter ("物品入库(&I)" is "物品入库").
QString Caption(QString text) {
  // Only a trailing "(&X)" with a single character is removed. An ampersand anywhere else stays in
  // the text.
  return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
}

QStringList VisibleEntries(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : Caption(action->text()));
  return texts;
}

void ResetSession() {
  ClearSession();
}

void CheckLayout(MainWindow& window) {
  const QRect toolbar = window.工具条1->geometry();
  const QRect status = window.状态条1->geometry();
  const QRect picture = window.图片框1->geometry();
  QCOMPARE(picture.left(), 0);
  QCOMPARE(picture.top(), toolbar.top() + toolbar.height());
  QCOMPARE(picture.width(), window.width());
  QCOMPARE(picture.top() + picture.height(), status.top());
  QVERIFY(picture.height() > 0);
  const QPoint title = window.透明标签1->mapTo(&window, QPoint(0, 0));
  const QPoint credit = window.透明标签2->mapTo(&window, QPoint(0, 0));
  // Title and credit sit at one third and two thirds of the picture's height, truncated. For
  // example, with the picture at top 40 and height 700, the title is at 40 + 233 = 273 and the
  // credit at 40 + int(466.67) = 506.
  QCOMPARE(title, QPoint(0, picture.top() + int(picture.height() / 3.0)));
  QCOMPARE(credit, QPoint(0, picture.top() + int(picture.height() / 3.0 * 2)));
  // Both labels span the full window width, at a fixed height of 64 for the title and 56 for the
  // credit.
  QCOMPARE(window.透明标签1->size(), QSize(window.width(), 64));
  QCOMPARE(window.透明标签2->size(), QSize(window.width(), 56));
  QVERIFY(window.透明标签1->alignment() & Qt::AlignHCenter);
  QVERIFY(window.透明标签2->alignment() & Qt::AlignHCenter);
}
}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test slot, so no sign-in from an earlier test carries over.
  void init() { ResetSession(); }

  void createdMaximizedAfterSignIn() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    // Exactly one modal dialog other than the first-password window opened during start-up.
    QCOMPARE(signIn.logins, 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaryn"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(start.Book().IsOpen());
    QCOMPARE(start.Book().Path(), book.Path());
    QCOMPARE(start.Context().User().name, QStringLiteral("admin"));
    QCOMPARE(window.StatusPanel(1), QStringLiteral("办公室"));
    QCOMPARE(window.StatusPanel(3), QStringLiteral("admin"));
    QVERIFY(window.状态条面板.size() >= 4);
    QVERIFY(!window.图片框1->pixmap().isNull());
    // The start picture is expected at these exact pixel dimensions.
    QCOMPARE(window.图片框1->pixmap().size(), QSize(1129, 753));
  }

  // After a registration window closes, the function keys work at once:
  // F2 again, then F3, each opens its window without a click in between.
  void keysWorkAfterAWindowCloses() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    // The window must be active, or the key would not reach it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    WindowRecorder recorder;
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(recorder.opened, QStringList({"StockInWindow"}));
    // QTRY_COMPARE waits for activation to return after the modal window closes.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QVERIFY(window.focusWidget());
    // F3 goes to whichever widget holds focus, not to the window itself, so the keys have to work
    // from wherever focus lands.
    QTest::keyClick(window.focusWidget(), Qt::Key_F3);
    QCOMPARE(recorder.opened, QStringList({"StockInWindow", "StockOutWindow"}));
  }

  // On the build's first password the user chooses another before the main
  // window is usable; leaving the password window ends the program.
  void firstPasswordIsReplacedBeforeGoingOn_data() {
    QTest::addColumn<bool>("chooses");
    QTest::newRow("new password") << true;
    QTest::newRow("leaves") << false;
  }
  void firstPasswordIsReplacedBeforeGoingOn() {
    QFETCH(bool, chooses);
    Book book;
    Messages messages;
    EndCatcher ends;
    QStringList opened;
    // The login is answered with admin. The next dialog either gets s3cret through
    // AnswerFirstPassword or is cancelled.
    ui::SetModalHook([&](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* login = qobject_cast<LoginWindow*>(&dialog)) {
        login->编辑框密码->setText(QStringLiteral("admin"));
        Click(login, QStringLiteral("超级按钮登录"));
      } else if (chooses) {
        QVERIFY(AnswerFirstPassword(dialog, QStringLiteral("s3cret")));
      } else {
        Click(&dialog, QStringLiteral("按钮取消"));
      }
    });
    shell::Startup start;
    MainWindow& window = start.Window();
    ui::SetModalHook(nullptr);
    QCOMPARE(opened, QStringList({"LoginWindow", "PasswordWindow"}));
    // Cancelling the password window ends the program exactly once, and no user is shown in the
    // status bar.
    QCOMPARE(ends.Count(), chooses ? 0 : 1);
    QCOMPARE(window.StatusPanel(3), chooses ? QStringLiteral("admin") : QString());
    const QString stored = book.Value(QStringLiteral("select 密码 from 用户表 where 姓名='admin'"));
    // The stored password matches exactly one of the two: the new one when chosen, the old one
    // when left.
    QVERIFY(store::PasswordMatches(stored, chooses ? QStringLiteral("s3cret") : QStringLiteral("admin")));
    QVERIFY(!store::PasswordMatches(stored, chooses ? QStringLiteral("admin") : QStringLiteral("s3cret")));
    // Only the chosen password leaves the mark to change it behind.
    QCOMPARE(store::MustChangePassword(stored), !chooses);
    QVERIFY(messages.All().isEmpty());
  }

  // A book named on the command line that is not there is reported, as a
  // book that is no book is; only the program's own place gets a new book.
  void unusableBookIsReportedAndEnds_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing where named") << "remove";
    QTest::newRow("not a database") << "text";
  }
  void unusableBookIsReportedAndEnds() {
    QFETCH(QString, damage);
    Book book;
    Db().Close();
    QVERIFY(QFile::remove(book.Path()));
    if (damage == QLatin1String("remove")) store::SetBookFromCommandLine(book.Path());
    // Clears the command-line book name when the test ends, even if a check returns early.
    const auto named = qScopeGuard([] { store::SetBookFromCommandLine({}); });
    // The text case names nothing on the command line, so the program's own place holds a file
    // that is no database.
    if (damage == QLatin1String("text")) {
      QFile file(book.Path());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("这不是数据库。\n");
    }
    Messages messages;
    EndCatcher ends;
    WindowRecorder windows;
    shell::Startup start;
    QCOMPARE(messages.All().size(), 1);
    QVERIFY2(messages.LastText().contains(book.Path()), qPrintable(messages.LastText()));
    QCOMPARE(ends.Count(), 1);
    QCOMPARE(ends.LastCode(), 1);       // a failure to open is not a normal end
    QVERIFY(windows.opened.isEmpty());  // no login over a missing book
    // A missing named book is not made anew, and the text file is left where it is.
    QCOMPARE(QFile::exists(book.Path()), damage == QLatin1String("text"));
  }

  // The first start at the program's own place: a new book with the first
  // user, who must choose a password, then the sign-in.
  void aMissingBookAtItsPlaceIsMadeAnew() {
    Book book;
    Db().Close();
    QVERIFY(QFile::remove(book.Path()));
    Messages messages;
    EndCatcher ends;
    WindowRecorder windows;
    shell::Startup start;
    // With nothing named on the command line and the file gone, start-up makes the book at its
    // usual path before any window opens.
    QVERIFY(QFile::exists(book.Path()));
    QVERIFY(!windows.opened.isEmpty());
    QCOMPARE(windows.opened.first(), QStringLiteral("LoginWindow"));
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(start.Book().Path(), book.Path());
  }

  void menuBarShowsItsMenus() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
      if (action->isVisible()) titles << Caption(action->text());
    QCOMPARE(titles, QStringList({"基础信息", "物品登记", "领用申请", "物品查询", "统计报表", "服务", "帮助"}));
    QCOMPARE(VisibleEntries(window.菜单基础信息),
             QStringList({"用户信息设置", "修改密码", "操作日志", "基础信息设置", "-", "物品信息设置",
                          "导入数据…", "-", "备份数据", "恢复数据", "数据检查", "月末结账", "-", "退出"}));
    QCOMPARE(VisibleEntries(window.菜单物品登记),
             QStringList({"物品入库", "物品出库", "物品退库", "物品退货", "-", "物品销售", "-", "库存盘点"}));
    QCOMPARE(VisibleEntries(window.菜单领用申请),
             QStringList({"填写申请", "领用审批", "领用发放", "-", "领用申请查询", "已批未发汇总"}));
    QCOMPARE(VisibleEntries(window.菜单物品查询),
             QStringList({"入库查询", "出库查询", "当前库存", "销售查询", "-"}));
    QCOMPARE(VisibleEntries(window.菜单统计报表),
             QStringList({"库存金额汇总", "领用统计", "进出存汇总", "月度图表", "月结报表", "采购建议"}));
    QCOMPARE(VisibleEntries(window.菜单服务), QStringList({"网页领用"}));
    QCOMPARE(VisibleEntries(window.菜单帮助), QStringList({"使用说明", "快捷键", "关于本软件"}));
    // The hidden entries exist with their actions but never show.
    QCOMPARE(window.菜单项综合查询->text(), QStringLiteral("综合查询"));
    QVERIFY(!window.菜单项综合查询->isVisible());
    QVERIFY(window.菜单物品查询->actions().contains(window.菜单项综合查询));
    QCOMPARE(window.菜单项综合->text(), QStringLiteral("综合"));
    QVERIFY(!window.菜单项综合->isVisible());
    // 菜单查询 is kept off the menu bar; the toolbar drop-down shows it instead.
    QVERIFY(!window.menuBar()->actions().contains(window.菜单查询->menuAction()));
    // Shown on screen, the query menu still lists only the four visible entries.
    window.show();
    window.菜单物品查询->popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(window.菜单物品查询));
    int entriesOnScreen = 0;
    // Counts actions that get real space on screen. The hidden 综合查询 has none and separators are
    // skipped, so the 4 visible entries are all that is left.
    for (QAction* action : window.菜单物品查询->actions())
      if (!action->isSeparator() && window.菜单物品查询->actionGeometry(action).isValid() &&
          !window.菜单物品查询->actionGeometry(action).isEmpty())
        ++entriesOnScreen;
    QCOMPARE(entriesOnScreen, 4);
    window.菜单物品查询->close();
  }

  void toolbarHasSevenButtons() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    const QList<QAction*> actions = window.工具条1->actions();
    QCOMPARE(actions.size(), 7);
    QCOMPARE(window.工具条1->iconSize(), QSize(32, 32));
    // Index 2 is a separator, not a button, and only index 5 (查询) uses MenuButtonPopup.
    const QStringList captions = {"基础信息设置", "物品编码信息", "", "入库登记", "出库登记", "查询", "退出"};
    for (int i = 0; i < actions.size(); ++i) {
      if (i == 2) {
        QVERIFY(actions[i]->isSeparator());
        continue;
      }
      auto* button = qobject_cast<QToolButton*>(window.工具条1->widgetForAction(actions[i]));
      QVERIFY2(button, qPrintable(captions[i]));
      QCOMPARE(button->text(), captions[i]);
      QVERIFY(!button->icon().isNull());
      QCOMPARE(button->iconSize(), QSize(32, 32));
      QCOMPARE(button->popupMode() == QToolButton::MenuButtonPopup, i == 5);
    }
    // The 查询 slot holds 工具按钮查询 itself, a widget of its own whose drop-down is 菜单查询.
    QCOMPARE(window.工具条1->widgetForAction(actions[5]), static_cast<QWidget*>(window.工具按钮查询));
    QCOMPARE(window.工具按钮查询->menu(), window.菜单查询);
    QCOMPARE(window.工具按钮基础信息设置->toolTip(), QStringLiteral("基础信息设置"));
    QVERIFY(!window.工具条1->isMovable());
    Snapshot(window.工具条1, QStringLiteral("mainwindow_toolbar"));
  }

  void dropDownArrowPopsUpQueriesAtMouse() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.showNormal();
    // A normal window at a fixed size gives stable button coordinates.
    window.resize(1024, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowRecorder windows;
    const QRect arrow = window.工具按钮查询->ArrowRect();
    QVERIFY(arrow.isValid());
    const QPoint at = arrow.center();
    QTest::mousePress(window.工具按钮查询, Qt::LeftButton, {}, at);
    QVERIFY(window.菜单查询->isVisible());
    // The menu opens at the press point, mapped to global coordinates, not under the button.
    QCOMPARE(window.菜单查询->pos(), window.工具按钮查询->mapToGlobal(at));
    QCOMPARE(VisibleEntries(window.菜单查询), QStringList({"入库", "出库", "销售"}));
    window.菜单查询->close();
    QVERIFY(windows.opened.isEmpty());
  }

  void dropDownBodyOpensNothing() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowRecorder windows;
    OpenRecorder opens;
    EndCatcher ends;
    QRect body = window.工具按钮查询->rect();
    // The body is the button rectangle up to one pixel left of the arrow. Clicking there must show
    // no menu, open no window or desktop target, and not end the program.
    body.setRight(window.工具按钮查询->ArrowRect().left() - 1);
    QTest::mouseClick(window.工具按钮查询, Qt::LeftButton, {}, body.center());
    QVERIFY(!window.菜单查询->isVisible());
    QVERIFY(windows.opened.isEmpty());
    QVERIFY(opens.Targets().isEmpty());
    QCOMPARE(ends.Count(), 0);
  }

  void entriesOpenTheirWindows_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("用户信息设置") << "菜单项用户信息设置"
                                  << "UserAdminWindow";
    QTest::newRow("修改密码") << "菜单项修改密码"
                              << "PasswordWindow";
    QTest::newRow("操作日志") << "菜单项操作日志"
                              << "ActivityLogWindow";
    QTest::newRow("物品信息设置") << "菜单项物品信息设置"
                                  << "ItemCatalogueWindow";
    QTest::newRow("导入数据") << "菜单项导入数据"
                              << "ImportWindow";
    QTest::newRow("toolbar 物品编码信息") << "工具按钮物品编码信息"
                                          << "ItemCatalogueWindow";
    QTest::newRow("关于本软件") << "菜单项关于本软件"
                                << "AboutWindow";
    QTest::newRow("hidden 综合查询") << "菜单项综合查询"
                                     << "CombinedViewWindow";
    QTest::newRow("hidden 综合") << "菜单项综合"
                                 << "CombinedViewWindow";
    QTest::newRow("基础信息设置") << "菜单项基础信息设置"
                                  << "BasicInfoWindow";
    QTest::newRow("toolbar 基础信息设置") << "工具按钮基础信息设置"
                                          << "BasicInfoWindow";
    QTest::newRow("物品入库") << "菜单项物品入库"
                              << "StockInWindow";
    QTest::newRow("toolbar 入库登记") << "工具按钮入库登记"
                                      << "StockInWindow";
    QTest::newRow("物品出库") << "菜单项物品出库"
                              << "StockOutWindow";
    QTest::newRow("toolbar 出库登记") << "工具按钮出库登记"
                                      << "StockOutWindow";
    QTest::newRow("物品退库") << "菜单项物品退库"
                              << "ReturnFromDeptWindow";
    QTest::newRow("物品退货") << "菜单项物品退货"
                              << "ReturnToSupplierWindow";
    QTest::newRow("物品销售") << "菜单项物品销售"
                              << "SalesWindow";
    QTest::newRow("库存盘点") << "菜单项库存盘点"
                              << "StocktakeWindow";
    QTest::newRow("入库查询") << "菜单项入库查询"
                              << "StockInQueryWindow";
    QTest::newRow("出库查询") << "菜单项出库查询"
                              << "StockOutQueryWindow";
    QTest::newRow("当前库存") << "菜单项当前库存"
                              << "CurrentStockWindow";
    QTest::newRow("销售查询") << "菜单项销售查询"
                              << "SalesQueryWindow";
    QTest::newRow("pop-up 入库") << "菜单项入库"
                                 << "StockInQueryWindow";
    QTest::newRow("pop-up 出库") << "菜单项出库"
                                 << "StockOutQueryWindow";
    QTest::newRow("pop-up 销售") << "菜单项销售"
                                 << "SalesQueryWindow";
    QTest::newRow("采购建议") << "菜单项采购建议"
                              << "PurchaseListWindow";
  }
  void entriesOpenTheirWindows() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    Book book;
    Messages messages;
    std::unique_ptr<shell::Startup> start;
    {
      // SignIn is scoped so its hook is removed before WindowRecorder installs its own. The
      // unique_ptr keeps start-up alive past the braces.
      SignIn signIn;
      start = std::make_unique<shell::Startup>();
    }
    MainWindow* main = &start->Window();
    QAction* action = nullptr;
    const QHash<QString, QAction*> entries = {{"菜单项用户信息设置", main->菜单项用户信息设置},
                                              {"菜单项物品信息设置", main->菜单项物品信息设置},
                                              {"菜单项导入数据", main->菜单项导入数据},
                                              {"工具按钮物品编码信息", main->工具按钮物品编码信息},
                                              {"菜单项关于本软件", main->菜单项关于本软件},
                                              {"菜单项综合查询", main->菜单项综合查询},
                                              {"菜单项综合", main->菜单项综合},
                                              {"菜单项基础信息设置", main->菜单项基础信息设置},
                                              {"工具按钮基础信息设置", main->工具按钮基础信息设置},
                                              {"菜单项物品入库", main->菜单项物品入库},
                                              {"工具按钮入库登记", main->工具按钮入库登记},
                                              {"菜单项物品出库", main->菜单项物品出库},
                                              {"工具按钮出库登记", main->工具按钮出库登记},
                                              {"菜单项物品退库", main->菜单项物品退库},
                                              {"菜单项物品退货", main->菜单项物品退货},
                                              {"菜单项物品销售", main->菜单项物品销售},
                                              {"菜单项库存盘点", main->菜单项库存盘点},
                                              {"菜单项入库查询", main->菜单项入库查询},
                                              {"菜单项出库查询", main->菜单项出库查询},
                                              {"菜单项当前库存", main->菜单项当前库存},
                                              {"菜单项销售查询", main->菜单项销售查询},
                                              {"菜单项入库", main->菜单项入库},
                                              {"菜单项出库", main->菜单项出库},
                                              {"菜单项销售", main->菜单项销售},
                                              {"菜单项修改密码", main->菜单项修改密码},
                                              {"菜单项操作日志", main->菜单项操作日志},
                                              {"菜单项采购建议", main->菜单项采购建议}};
    // Maps the data row's entry name to the window's own action pointer.
    action = entries.value(entry);
    QVERIFY(action);
    WindowRecorder windows;
    action->trigger();
    // Exactly one window opens, of the expected class, and no message is shown.
    QCOMPARE(windows.opened, QStringList({window}));
    QVERIFY(messages.All().isEmpty());
  }

  // The guide beside the program goes to the desktop, wherever the program
  // was started from; when the desktop cannot open it, the program shows it.
  void helpOpensTheGuideBesideTheProgram_data() {
    QTest::addColumn<bool>("desktopOpens");
    QTest::newRow("desktop opens it") << true;
    QTest::newRow("desktop cannot") << false;
  }
  void helpOpensTheGuideBesideTheProgram() {
    QFETCH(bool, desktopOpens);
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    // The guide is written beside the book.
    const QString guide = book.Directory() + QStringLiteral("/readme.txt");
    const QString text = QStringLiteral("Tessaryn 使用说明\n一、简介\n");
    QFile file(guide);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QTemporaryDir elsewhere;
    const QString startedIn = QDir::currentPath();
    // Switching the working directory shows the guide path does not depend on where the program
    // was started.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    Messages messages;
    OpenRecorder opens(desktopOpens);
    QStringList opened;
    QString shown;
    bool readOnly = false;
    ui::SetModalHook([&](QDialog& dialog) {
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("编辑框说明"))) {
        shown = text->toPlainText();
        readOnly = text->isReadOnly();
      }
      dialog.done(QDialog::Rejected);
    });
    window.菜单项使用说明->trigger();
    ui::SetModalHook(nullptr);
    QDir::setCurrent(startedIn);
    // In both cases the desktop is offered the absolute path of the guide.
    QCOMPARE(opens.Targets(), QStringList({guide}));
    QVERIFY(messages.All().isEmpty());
    if (desktopOpens) {
      QVERIFY(opened.isEmpty());
    } else {
      QCOMPARE(opened, QStringList({"GuideWindow"}));
      QCOMPARE(shown, text);
      QVERIFY(readOnly);
      // Separately checks that the shipped guide, found through TESSARYN_ASSETS, loads in
      // GuideWindow.
      GuideWindow delivered(nullptr, qEnvironmentVariable("TESSARYN_ASSETS") + QStringLiteral("/readme.txt"));
      delivered.show();
      QVERIFY(delivered.编辑框说明->toPlainText().startsWith(QStringLiteral("Tessaryn 使用说明")));
      Snapshot(&delivered, QStringLiteral("guide"));
    }
  }

  void helpWithoutAGuideGoesOn() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    Messages messages;
    OpenRecorder opens(false);
    WindowRecorder windows;
    window.菜单项使用说明->trigger();
    // With no guide beside the book, nothing is offered to the desktop, no window opens and no
    // message is shown.
    QVERIFY(opens.Targets().isEmpty());
    QVERIFY(windows.opened.isEmpty());
    QVERIFY(messages.All().isEmpty());
  }

  void everyWayOutEndsTheProgram() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    EndCatcher ends;
    // The menu entry, the toolbar button and closing the window each end the program once, so the
    // count rises by one per way out.
    window.菜单项退出->trigger();
    QCOMPARE(ends.Count(), 1);
    QTest::mouseClick(window.工具条1->widgetForAction(window.工具按钮退出), Qt::LeftButton);
    QCOMPARE(ends.Count(), 2);
    window.close();
    QCOMPARE(ends.Count(), 3);
  }

  void creditLabelsOpenTheAddressOncePerClick_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("title") << "透明标签1";
    QTest::newRow("credit line") << "透明标签2";
  }
  void creditLabelsOpenTheAddressOncePerClick() {
    QFETCH(QString, label);
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    OpenRecorder opens;
    QWidget* target = Find<QWidget>(&window, label);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // A left click opens the address once. The right click that follows must not add a second
    // open.
    QCOMPARE(opens.Targets(), QStringList({QStringLiteral(TESSARYN_MAKER_URL)}));
    QTest::mouseClick(target, Qt::RightButton);
    QCOMPARE(opens.Targets().size(), 1);
    QVERIFY(window.透明标签2->text().contains(QStringLiteral(TESSARYN_MAKER_URL)));
  }

  void titleFonts() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    QCOMPARE(window.透明标签1->text(), QStringLiteral("Tessaryn"));
    QCOMPARE(window.透明标签1->font().pixelSize(), 48);
    QVERIFY(window.透明标签1->font().bold());
    QCOMPARE(window.透明标签2->font().pixelSize(), 29);
    QVERIFY(window.透明标签2->font().bold());
    QVERIFY(!window.透明标签1->autoFillBackground());
    QVERIFY(!window.透明标签2->autoFillBackground());
  }

  void layoutFollowsEveryResize() {
    Book book;
    SignIn signIn;
    shell::Startup start;
    MainWindow& window = start.Window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CheckLayout(window);
    Snapshot(&window, QStringLiteral("mainwindow_maximized"));
    window.showNormal();
    for (const QSize size : {QSize(809, 494), QSize(1280, 800), QSize(640, 401), QSize(1003, 757)}) {
      window.resize(size);
      // Lets the resize be handled before the layout is checked; the size must come out exactly as
      // asked.
      QCoreApplication::processEvents();
      QCOMPARE(window.size(), size);
      CheckLayout(window);
      if (size == QSize(1280, 800)) Snapshot(&window, QStringLiteral("mainwindow_1280x800"));
    }
    // Going back to maximized must keep the same layout rules.
    window.showMaximized();
    QCoreApplication::processEvents();
    CheckLayout(window);
  }

  void combinedViewOnlyExitActs() {
    Book book;
    Messages messages;
    CombinedViewWindow view;
    QCOMPARE(view.windowTitle(), QString());
    QCOMPARE(view.size(), QSize(932, 666));
    // The window has a fixed size, since its minimum and maximum are equal.
    QCOMPARE(view.minimumSize(), view.maximumSize());
    QCOMPARE(view.标签1->text(), QStringLiteral("购进入库"));
    QCOMPARE(view.标签2->text(), QStringLiteral("部门领用"));
    QCOMPARE(view.标签3->text(), QStringLiteral("库存情况"));
    QCOMPARE(view.分组框2->title(), QStringLiteral("查询"));
    QCOMPARE(view.单选框编号->text(), QStringLiteral("物品编号"));
    QCOMPARE(view.单选框名称->text(), QStringLiteral("物品名称"));
    QCOMPARE(view.选择框时间->text(), QStringLiteral("查询时间"));
    QCOMPARE(view.编辑框编码->parentWidget(), static_cast<QWidget*>(view.分组框1));
    QCOMPARE(view.按钮退出->parentWidget(), static_cast<QWidget*>(view.分组框2));
    QCOMPARE(view.按钮退出->geometry(), QRect(120, 15, 70, 26));
    view.show();
    Snapshot(&view, QStringLiteral("combinedview"));
    Click(&view, QStringLiteral("按钮查询"));
    QVERIFY(view.isVisible());
    QVERIFY(messages.All().isEmpty());
    // 按钮查询 fills nothing, shows no message and leaves the window open. Only 按钮退出 closes it.
    QCOMPARE(view.高级表格入库->RowCount(), 1);  // the header row alone
    Click(&view, QStringLiteral("按钮退出"));
    QVERIFY(!view.isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
