// The program-wide seams the windows share: the hook of a modal window, the
// message boxes with and without a title, the recorder of messages the tests
// answer through, and the desktop's "open".
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/support/Fixture.h"
#include "ui/Message.h"
#include "ui/Program.h"

namespace {

// The message box on screen, if any.
QMessageBox* ShownBox() {
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return box;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  return nullptr;
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { ui::SetModalHook(nullptr); }

  // A hook whose check fails returns before closing its window; the window
  // is closed for it, so the test fails at once instead of waiting.
  void failedHookClosesItsWindow() {
    QDialog dialog;
    bool hookRan = false;
    ui::SetModalHook([&hookRan](QDialog&) {
      hookRan = true;
      QEXPECT_FAIL("", "the hook's check fails on purpose", Abort);
      QVERIFY(false);
    });
    bool rescued = false;
    QTimer::singleShot(5000, &dialog, [&] {
      if (!dialog.isVisible()) return;
      rescued = true;
      dialog.done(QDialog::Rejected);
    });
    ui::RunModal(dialog);
    QVERIFY(hookRan);
    QVERIFY(!rescued);
    QVERIFY(!dialog.isVisible());
  }

  void hookThatClosesKeepsTheResult() {
    QDialog dialog;
    ui::SetModalHook([](QDialog& d) { d.accept(); });
    ui::RunModal(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  // A question with no answer queued fails the running test and is
  // answered No, so an unexpected question cannot go by unseen.
  void unexpectedQuestionFailsTheTest() {
    testing_support::Messages messages;
    messages.Answer(true);
    QVERIFY(ui::Ask(QStringLiteral("有准备的问题？")));
    QVERIFY(messages.Unexpected().isEmpty());
    QEXPECT_FAIL("", "a question nobody answered ahead fails the test", Continue);
    const bool yes = ui::Ask(QStringLiteral("没人预料的问题？"));
    QVERIFY(!yes);
    QCOMPARE(messages.Unexpected(), QStringList({"没人预料的问题？"}));
    QCOMPARE(messages.Texts(), QStringList({"有准备的问题？", "没人预料的问题？"}));
  }

  // An empty title would have the window system show the program's name:
  // a box without a title gets a blank one.
  void messageBoxTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("question");
    QTest::newRow("message without title") << QString() << false;
    QTest::newRow("question without title") << QString() << true;
    QTest::newRow("message with title") << QStringLiteral("温馨提示") << false;
    QTest::newRow("question with title") << QStringLiteral("请确认！") << true;
  }
  void messageBoxTitles() {
    QFETCH(QString, title);
    QFETCH(bool, question);
    QApplication::setApplicationName(QStringLiteral("tessaryn"));
    QString shownTitle;
    QStringList buttons;
    bool found = false;
    QTimer::singleShot(0, qApp, [&] {
      QMessageBox* box = ShownBox();
      if (!box) return;
      found = true;
      shownTitle = box->windowTitle();
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->done(0);
    });
    if (question)
      ui::Ask(QStringLiteral("文字"), title);
    else
      ui::ShowMessage(QStringLiteral("文字"), title);
    QVERIFY(found);
    if (title.isEmpty()) {
      QVERIFY(!shownTitle.isEmpty());
      QCOMPARE(shownTitle.trimmed(), QString());
    } else {
      QCOMPARE(shownTitle, title);
    }
    buttons.sort();
    QCOMPARE(buttons, question ? QStringList({"否(&N)", "是(&Y)"}) : QStringList({"确定"}));
  }

  // What the desktop's opener answers decides: a file no program takes is
  // not opened, though the opener itself started. A stand-in opener on the
  // path plays the desktop.
  void openerAnswerDecides_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("opened");
    QTest::newRow("opened") << "exit 0" << true;
    QTest::newRow("no program takes it") << "exit 3" << false;
    QTest::newRow("the program failed") << "exit 4" << false;
    QTest::newRow("viewer still running") << "sleep 3" << true;
  }
  void openerAnswerDecides() {
    QFETCH(QString, body);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    const QString handed = bin.filePath(QStringLiteral("handed"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n").arg(handed, body).toUtf8());
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    QElapsedTimer clock;
    clock.start();
    const bool result = ui::ShellOpen(QStringLiteral("readme.txt"));
    const qint64 waited = clock.elapsed();
    qputenv("PATH", path);
    QCOMPARE(result, opened);
    QVERIFY2(waited < 2900, qPrintable(QString::number(waited)));  // never waits for the viewer to close
    QFile received(handed);
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(received.readAll()),
             QDir::current().absoluteFilePath(QStringLiteral("readme.txt")));
  }

  // Without a desktop opener on the machine nothing can be opened, and the
  // caller is told so.
  void noOpenerMeansNotOpened() {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    const bool opened = ui::ShellOpen(QStringLiteral("readme.txt"));
    qputenv("PATH", path);
    QVERIFY(!opened);
  }
};

QTEST_MAIN(ProgramTest)
#include "test_program.moc"
