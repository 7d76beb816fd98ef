// The guide held against the program: every menu entry is in it, and F1 in
// a window opens it at that window's section.
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "movements/RequisitionIssueWindow.h"
#include "movements/ReturnFromDeptWindow.h"
#include "movements/ReturnToSupplierWindow.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/StockFlowWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "shell/GuideWindow.h"
#include "shell/HelpKey.h"
#include "shell/MainWindow.h"
#include "tests/support/Fixture.h"
#include "ui/Program.h"
#include "users/UserAdminWindow.h"

using testing_support::Book;
using testing_support::TestSession;

namespace {

// Reads readme.txt from the folder named by TESSARYN_ASSETS. It returns an empty string when the
// file cannot be opened, so the heading check that follows fails.
QString Guide() {
  QFile file(qEnvironmentVariable("TESSARYN_ASSETS") + QStringLiteral("/readme.txt"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A menu's text as the user reads it: without the "(&X)" of its key.
QString Plain(QString text) {
  // Strips a trailing "(&F)"-style key marker, then any remaining ampersand, then spaces, so
  // "文件(&F)" becomes "文件".
  static const QRegularExpression key(QStringLiteral("\\(&.\\)$"));
  return text.remove(key).remove(QLatin1Char('&')).trimmed();
}

// Walks submenus depth-first so nested entries are collected too. Separators and text-less actions
// are skipped.
void CollectEntries(QMenu* menu, QStringList* entries) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    entries->append(Plain(action->text()));
    if (action->menu()) CollectEntries(action->menu(), entries);
  }
}

using Make = std::function<QWidget*()>;

}  // namespace

class GuideTest : public QObject {
  Q_OBJECT
 private slots:
  // All top-level menu titles and their entries are collected, and each must appear verbatim
  // somewhere in the guide.
  void everyMenuEntryIsInTheGuide() {
    Book book;
    MainWindow window(TestSession());
    QStringList entries;
    for (QAction* top : window.menuBar()->actions()) {
      entries << Plain(top->text());
      if (top->menu()) CollectEntries(top->menu(), &entries);
    }
    // The lower bound of 20 keeps an empty or unbuilt menu bar from passing trivially.
    QVERIFY(entries.size() > 20);
    const QString guide = Guide();
    QVERIFY(guide.startsWith(QStringLiteral("Tessaryn 使用说明")));
    QStringList missing;
    for (const QString& entry : std::as_const(entries))
      if (!guide.contains(entry)) missing << entry;
    // The failure message lists every entry missing from the guide, not only the first.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("、"))));
  }

  // Every window's section is a heading of the guide.
  void everyWindowHasItsSection() {
    // A heading is a line that begins with Chinese numerals followed by "、".
    QStringList headings;
    for (const QString& line : Guide().split(QLatin1Char('\n')))
      if (QRegularExpression(QStringLiteral("^[一二三四五六七八九十]+、")).match(line).hasMatch())
        headings << line;
    QVERIFY(headings.size() >= 20);
    // GuideSections maps each window to a heading text. Each value must be contained in some
    // heading, and a failure names both the key and the value.
    for (auto it = shell::GuideSections().cbegin(); it != shell::GuideSections().cend(); ++it) {
      const bool found = std::any_of(headings.cbegin(), headings.cend(),
                                     [&](const QString& heading) { return heading.contains(it.value()); });
      QVERIFY2(found, qPrintable(it.key() + QStringLiteral(": ") + it.value()));
    }
  }

  void f1OpensTheWindowsSection_data() {
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("words");
    // Each row pairs a window factory with words the opened section's heading must contain.
    QTest::newRow("stock-in") << Make([] { return new StockInWindow(TestSession()); })
                              << QStringLiteral("物品入库");
    QTest::newRow("stock-out") << Make([] { return new StockOutWindow(TestSession()); })
                               << QStringLiteral("物品出库");
    QTest::newRow("return from department")
        << Make([] { return new ReturnFromDeptWindow(TestSession()); }) << QStringLiteral("退库");
    QTest::newRow("return to supplier")
        << Make([] { return new ReturnToSupplierWindow(TestSession()); }) << QStringLiteral("退货");
    QTest::newRow("requisition issue")
        << Make([] { return new RequisitionIssueWindow(TestSession()); }) << QStringLiteral("领用申请");
    QTest::newRow("sales") << Make([] { return new SalesWindow(TestSession()); })
                           << QStringLiteral("物品销售");
    QTest::newRow("catalogue") << Make([] { return new ItemCatalogueWindow(TestSession()); })
                               << QStringLiteral("物品编码");
    QTest::newRow("basic info") << Make([] { return new BasicInfoWindow(TestSession()); })
                                << QStringLiteral("基础信息");
    QTest::newRow("current stock") << Make([] { return new CurrentStockWindow(TestSession()); })
                                   << QStringLiteral("查询");
    QTest::newRow("stock flow") << Make([] { return new StockFlowWindow(TestSession()); })
                                << QStringLiteral("报表");
    QTest::newRow("users") << Make([] { return new UserAdminWindow(TestSession()); })
                           << QStringLiteral("用户");
    QTest::newRow("main window") << Make([] { return new MainWindow(TestSession()); })
                                 << QStringLiteral("主窗口");
  }
  void f1OpensTheWindowsSection() {
    QFETCH(Make, make);
    QFETCH(QString, words);
    Book book;
    // The guide is copied into the test book's directory before any window is opened.
    QVERIFY(QFile::copy(qEnvironmentVariable("TESSARYN_ASSETS") + QStringLiteral("/readme.txt"),
                        book.Directory() + QStringLiteral("/readme.txt")));
    // The admin sign-in with the super-administrator role lets every window in the table open.
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    shell::HelpKey help;
    // HelpKey is installed as an application-wide event filter, so it sees F1 pressed in any
    // widget. It is removed again before the checks.
    qApp->installEventFilter(&help);
    std::unique_ptr<QWidget> window(make());
    window->show();
    QString heading, opener;
    // The hook records which heading the guide opened at and the class of the window that opened
    // it. Only for the stock-in row does it also show the guide and save a snapshot. It then
    // rejects the dialog so the key press returns.
    ui::SetModalHook([&](QDialog& dialog) {
      if (auto* guide = qobject_cast<GuideWindow*>(&dialog)) {
        heading = guide->CurrentHeading();
        if (QTest::currentDataTag() == QByteArrayLiteral("stock-in")) {
          guide->show();
          testing_support::Snapshot(guide, QStringLiteral("guide-at-stock-in"));
        }
        opener = dialog.parentWidget() ? QString::fromLatin1(dialog.parentWidget()->metaObject()->className())
                                       : QString();
      }
      dialog.done(QDialog::Rejected);
    });
    // F1 goes to the widget that has focus, or to the window itself when nothing has focus.
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window.get();
    QTest::keyClick(focus, Qt::Key_F1);
    // The hook is cleared here because GuideTest has no cleanup slot to do it.
    ui::SetModalHook(nullptr);
    qApp->removeEventFilter(&help);
    QVERIFY2(heading.contains(words), qPrintable(heading + QStringLiteral(" ≠ ") + words));
    QVERIFY(QRegularExpression(QStringLiteral("^[一二三四五六七八九十]+、")).match(heading).hasMatch());
    // The guide must be parented to the window in which F1 was pressed.
    QCOMPARE(opener, QString::fromLatin1(window->metaObject()->className()));
  }
};

QTEST_MAIN(GuideTest)
#include "test_guide.moc"
