// The item picker: search by part of the name, and the code handed back.
#include <QApplication>
#include <QTest>

#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "tests/support/Fixture.h"
#include "ui/Look.h"
#include "ui/Program.h"

using testing_support::TestSession;

using testing_support::Book;
using testing_support::Click;
using testing_support::DoubleClickRow;
using testing_support::Messages;
using testing_support::RowTexts;
using testing_support::Type;

namespace {

void Seed(Book& book) {
  book.Exec(QStringLiteral("insert into 物品类别(内容) values ('文具'), ('清洁用品')"));
  book.Exec(
      QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values "
                     "('0101','文具','铅笔','HB','支'), ('0103','文具','圆珠笔','0.5mm','支'), "
                     "('0201','清洁用品','洗衣粉','1kg','包'), ('0202','清洁用品','O''Kay 抹布','大','个')"));
}

QStringList Codes(const ui::Grid* grid) {
  QStringList codes;
  for (int r = 1; r < grid->RowCount(); ++r) codes << grid->Text(r, 1);
  return codes;
}

void Show(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Resets the modal hook however a test ends.
struct HookGuard {
  ~HookGuard() { ui::SetModalHook(nullptr); }
};

}  // namespace

class PickerTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ui::ApplyLook(*static_cast<QApplication*>(QCoreApplication::instance())); }
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  void opensEmpty() {
    Book book;
    Seed(book);
    TestSession().remembered.pickedItemCode = QStringLiteral("0201");
    ItemPickerWindow w(TestSession());
    QCOMPARE(w.windowTitle(), QStringLiteral("物品编码列表"));
    QCOMPARE(w.size(), QSize(500, 362));
    QVERIFY(!w.findChild<QLabel*>(QStringLiteral("图片框1")));
    QCOMPARE(w.高级表格查询编码列表->RowCount(), 1);
    QCOMPARE(RowTexts(w.高级表格查询编码列表, 0),
             QStringList({"序号", "物品编码", "物品名称", "规格型号", "计量单位", "类别"}));
    QCOMPARE(w.高级表格查询编码列表->ColumnWidthPx(5), 0);
    QCOMPARE(w.编辑框选定编码->text(), QString());
    QVERIFY(w.编辑框选定编码->isReadOnly());
    QCOMPARE(w.编辑框物品查名->text(), QString());
    QCOMPARE(w.按钮确定->text(), QStringLiteral("确定并返回"));
    QCOMPARE(w.按钮退出->text(), QStringLiteral("退出窗口"));
    QCOMPARE(TestSession().remembered.pickedItemCode, QStringLiteral("0201"));
  }

  void search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    const QStringList all = {"0101", "0103", "0201", "0202"};
    QTest::newRow("part of names") << QStringLiteral("笔") << QStringList({"0101", "0103"});
    QTest::newRow("spaces removed") << QStringLiteral("\u3000洗 衣") << QStringList{"0201"};
    QTest::newRow("empty") << QString() << all;
    QTest::newRow("spaces only") << QStringLiteral("  \u3000") << all;
    QTest::newRow("apostrophe") << QStringLiteral("O'Kay") << QStringList{"0202"};
    QTest::newRow("no match") << QStringLiteral("无此物") << QStringList();
  }
  void search() {
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Book book;
    Seed(book);
    ItemPickerWindow w(TestSession());
    Show(w);
    Type(&w, QStringLiteral("编辑框物品查名"), text);
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(Codes(w.高级表格查询编码列表), codes);
    if (codes.contains(QStringLiteral("0202")))
      QCOMPARE(RowTexts(w.高级表格查询编码列表, int(codes.indexOf(QStringLiteral("0202"))) + 1).mid(1),
               QStringList({"0202", "O'Kay 抹布", "大", "个", "清洁用品"}));
    for (int r = 1; r < w.高级表格查询编码列表->RowCount(); ++r)
      QCOMPARE(w.高级表格查询编码列表->Text(r, 0), QString::number(r));
  }

  void enterInTheSearchBoxSearches() {
    Book book;
    Seed(book);
    ItemPickerWindow w(TestSession());
    Show(w);
    w.编辑框物品查名->setFocus();
    w.编辑框物品查名->setText(QStringLiteral("粉"));
    QTest::keyClick(w.编辑框物品查名, Qt::Key_Return);
    QCOMPARE(Codes(w.高级表格查询编码列表), QStringList{"0201"});
    QVERIFY(w.isVisible());
  }

  void doubleClickChoosesTheCode() {
    Book book;
    Seed(book);
    ItemPickerWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮查询"));
    DoubleClickRow(w.高级表格查询编码列表, 3);
    QCOMPARE(w.编辑框选定编码->text(), QStringLiteral("0201"));
    DoubleClickRow(w.高级表格查询编码列表, 2);
    QCOMPARE(w.编辑框选定编码->text(), QStringLiteral("0103"));
    // Below the last row: nothing changes.
    const QPoint below(40, w.高级表格查询编码列表->viewport()->height() - 5);
    QTest::mouseDClick(w.高级表格查询编码列表->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(w.编辑框选定编码->text(), QStringLiteral("0103"));
  }

  // The opener's side: open modally, read the choice and the run's last pick when it returns.
  void handOver_data() {
    QTest::addColumn<QString>("before");  // the last pick made anywhere
    QTest::addColumn<int>("row");         // row double-clicked, 0 for none
    QTest::addColumn<QString>("leave");   // button, or empty for the close box
    QTest::addColumn<QString>("after");
    QTest::newRow("confirm a double-clicked row") << QStringLiteral("0101") << 4 << "按钮确定"
                                                  << "0202";
    QTest::newRow("confirm without a double-click") << QStringLiteral("0101") << 0 << "按钮确定"
                                                    << "";
    QTest::newRow("退出窗口 after a double-click") << QStringLiteral("0101") << 3 << "按钮退出"
                                                   << "0101";
    QTest::newRow("退出窗口 before any pick") << QString() << 3 << "按钮退出"
                                              << "";
    QTest::newRow("close box") << QStringLiteral("0103") << 2 << ""
                               << "0103";
  }
  void handOver() {
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, leave);
    QFETCH(QString, after);
    Book book;
    Seed(book);
    HookGuard guard;
    TestSession().remembered.pickedItemCode = before;
    bool driven = false;
    ui::SetModalHook([&](QDialog& dialog) {
      auto* w = qobject_cast<ItemPickerWindow*>(&dialog);
      QVERIFY(w);
      driven = true;
      Click(w, QStringLiteral("按钮查询"));
      if (row > 0) DoubleClickRow(w->高级表格查询编码列表, row);
      if (leave.isEmpty())
        w->close();
      else
        Click(w, leave);
      if (w->isVisible()) w->reject();  // a failed test must not hang
    });
    ItemPickerWindow picker(TestSession());
    ui::RunModal(picker);
    QVERIFY(driven);
    QVERIFY(!picker.isVisible());
    QCOMPARE(TestSession().remembered.pickedItemCode, after);
    QCOMPARE(picker.result(),
             leave == QStringLiteral("按钮确定") ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The picker's own answer: the choice handed back, none when left without one.
    QCOMPARE(picker.Chosen().has_value(), leave == QStringLiteral("按钮确定"));
    if (picker.Chosen()) QCOMPARE(*picker.Chosen(), after);
  }

  void addOpensTheCatalogueAbove() {
    Book book;
    Seed(book);
    HookGuard guard;
    Messages messages;
    ItemPickerWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(w.高级表格查询编码列表->RowCount(), 5);
    QString opened;
    ui::SetModalHook([&](QDialog& dialog) {
      auto* catalogue = qobject_cast<ItemCatalogueWindow*>(&dialog);
      QVERIFY(catalogue);
      QVERIFY(catalogue->isModal());
      QCOMPARE(catalogue->parentWidget(), &w);
      opened = catalogue->windowTitle();
      Click(catalogue, QStringLiteral("按钮添加"));
      Type(catalogue, QStringLiteral("编辑框编码"), QStringLiteral("0301"));
      Type(catalogue, QStringLiteral("编辑框名称"), QStringLiteral("水笔"));
      Click(catalogue, QStringLiteral("按钮添加"));
      Click(catalogue, QStringLiteral("按钮退出"));
      if (catalogue->isVisible()) catalogue->reject();
    });
    Click(&w, QStringLiteral("按钮新增"));
    QCOMPARE(opened, QStringLiteral("物品编码信息管理"));
    QCOMPARE(messages.Texts(), QStringList{"保存成功！"});
    QVERIFY(w.isVisible());
    // Listed only after the next search.
    QCOMPARE(w.高级表格查询编码列表->RowCount(), 5);
    Type(&w, QStringLiteral("编辑框物品查名"), QStringLiteral("笔"));
    Click(&w, QStringLiteral("按钮查询"));
    QCOMPARE(Codes(w.高级表格查询编码列表), QStringList({"0101", "0103", "0301"}));
  }

  void looks() {
    Book book;
    Seed(book);
    ItemPickerWindow w(TestSession());
    Show(w);
    Click(&w, QStringLiteral("按钮查询"));
    DoubleClickRow(w.高级表格查询编码列表, 2);
    testing_support::Snapshot(&w, QStringLiteral("ItemPickerWindow"));
    for (QLabel* label : w.findChildren<QLabel*>())
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->objectName()));
  }
};

QTEST_MAIN(PickerTest)
#include "test_picker.moc"
