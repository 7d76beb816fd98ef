// The About window: its texts and layout, the credit line that opens the
// maker's address once per click, "谢谢使用" that does nothing and "确定".
#include <QTest>

#include "shell/AboutWindow.h"
#include "shell/ShellControls.h"
#include "tests/support/Fixture.h"

using namespace testing_support;

// Each test makes a Book before the window. The last test removes the banner from that book's
// images folder and then finds the picture empty, so the window reads its picture from the current
// book when it is constructed.
class AboutTest : public QObject {
  Q_OBJECT
 private slots:
  void laidOutAsDesigned() {
    Book book;
    AboutWindow about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件"));
    QCOMPARE(about.size(), QSize(506, 334));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!about.图片框1->pixmap().isNull());
    QCOMPARE(about.图片框1->geometry(), QRect(8, 0, 488, 64));
    QCOMPARE(about.透明标签1->text(), QStringLiteral("Tessaryn"));
    QCOMPARE(about.透明标签1->font().pixelSize(), 24);
    QCOMPARE(about.标签1->text(), QStringLiteral("Ver 1.0.0.0"));
    QVERIFY(about.标签3->text().contains(QStringLiteral(TESSARYN_MAKER_URL)));
    QVERIFY(!about.标签4->text().isEmpty());
    QCOMPARE(about.外形框2->geometry(), QRect(10, 244, 480, 1));
    QCOMPARE(about.按钮欢迎->text(), QStringLiteral("谢谢使用"));
    QCOMPARE(about.按钮1->text(), QStringLiteral("确定"));
    // The credit line sits between the version and the thanks without touching either.
    QVERIFY(about.标签3->geometry().top() >= about.标签1->geometry().bottom());
    QVERIFY(about.标签3->geometry().bottom() < about.标签4->geometry().top());
    about.show();
    Snapshot(&about, QStringLiteral("about"));
  }

  void creditLineOpensTheAddressOncePerClick() {
    Book book;
    // OpenRecorder collects every address the window asks to open, so clicks are counted through
    // Targets().
    OpenRecorder opens;
    AboutWindow about;
    about.show();
    QTest::mouseClick(about.标签3, Qt::LeftButton);
    QCOMPARE(opens.Targets(), QStringList({QStringLiteral(TESSARYN_MAKER_URL)}));
    QTest::mouseClick(about.标签3, Qt::LeftButton);
    QCOMPARE(opens.Targets().size(), 2);
    // Neither a right click on the credit line nor a left click on the version label may add a
    // third target.
    QTest::mouseClick(about.标签3, Qt::RightButton);
    QTest::mouseClick(about.标签1, Qt::LeftButton);
    QCOMPARE(opens.Targets().size(), 2);
  }

  void thanksStaysOkCloses() {
    Book book;
    Messages messages;
    OpenRecorder opens;
    AboutWindow about;
    about.show();
    // The thanks button must leave the window shown and produce no message and no opened address.
    Click(&about, QStringLiteral("按钮欢迎"));
    QVERIFY(about.isVisible());
    QVERIFY(messages.All().isEmpty());
    QVERIFY(opens.Targets().isEmpty());
    Click(&about, QStringLiteral("按钮1"));
    QVERIFY(!about.isVisible());
  }

  void missingBannerLeavesAnEmptyBox() {
    Book book;
    // The banner file is deleted before the window is built; the window then shows an empty
    // picture box instead of failing.
    QVERIFY(QFile::remove(book.Directory() + QStringLiteral("/images/gybt.jpg")));
    AboutWindow about;
    QVERIFY(about.图片框1->pixmap().isNull());
  }
};

QTEST_MAIN(AboutTest)
#include "test_about.moc"
