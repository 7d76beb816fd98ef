// A book made by the first version, upgraded on opening, then used through
// every window's main path: the old rows stay readable and bookable, new
// rows get their trail, the log fills, and an old issue is reversed at the
// current unit value.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "booking/Session.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/ReversalWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/BasicInfoWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "store/book/Database.h"
#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/book/Upgrade.h"
#include "store/engine/Passwords.h"
#include "store/engine/SqliteEngine.h"
#include "store/engine/TextForms.h"
#include "tests/registration_helpers.h"
#include "tests/support/Fixture.h"
#include "ui/GridMenu.h"
#include "ui/Look.h"
#include "users/ActivityLogWindow.h"
#include "users/LoginWindow.h"
#include "users/PasswordWindow.h"
#include "users/UserAdminWindow.h"

using namespace testing_support;

namespace {

// The first version's book with rows in every table and no trail anywhere.
QString MakeFirstVersionBook(const QString& folder) {
  // mkpath makes the data subfolder, and any missing parents, before CreateFile puts the book
  // inside it.
  const QString path = folder + QStringLiteral("/data/wupinku.mdb");
  QDir(folder).mkpath(QStringLiteral("data"));
  std::unique_ptr<store::SqliteEngine> engine;
  // CreateFile reports trouble as a non-empty message. The empty path returned here is what the
  // test's isEmpty check treats as a failed build.
  if (!store::SqliteEngine::CreateFile(path, &engine).isEmpty()) return {};
  // The rows are given by position, with no column lists. The stock row starts at 4 units worth 8,
  // which is 2 each, and the later stock arithmetic rests on that.
  QStringList statements = store::SchemaStatements();
  statements << QStringLiteral("insert into 用户表 values ('admin','办公室','%1','超级管理员')")
                    .arg(store::PasswordDigest(QStringLiteral("old")))
             << QStringLiteral("insert into 物品编码 values ('0102','文具','铅笔','HB','支')")
             << QStringLiteral("insert into 所属单位 values ('办公室')")
             << QStringLiteral("insert into 供货单位 values ('文汇商行')")
             << QStringLiteral("insert into 常用人员 values ('张三','办公室')")
             << QStringLiteral(
                    "insert into 入库记录 values ('2015-01-02 00:00:00','文汇商行','0102',2,10,'张三')")
             << QStringLiteral("insert into 出库记录 values ('2015-01-04 00:00:00','0102',4,'办公室','张三')")
             << QStringLiteral("insert into 销售记录 values ('2015-01-05 00:00:00','0102',2,2,5,'办公室')")
             << QStringLiteral("insert into 库存记录 values ('0102',4,8)");
  // The first statement that fails abandons the build with an empty path. The unique_ptr still
  // destroys the engine in that case.
  for (const QString& statement : statements)
    if (!engine->Run(statement, {}, nullptr)) return {};
  // The engine is closed before returning so the file is released by the time the test opens it
  // again through Db().
  engine->Close();
  return path;
}

// Returns the first column of the last row read. It returns "null" for an SQL null, "failed" when
// the query itself fails, and an empty string when no row comes back, so a QCOMPARE shows each
// case as readable text.
QString One(const QString& sql) {
  QString value;
  if (!store::ReadRows(Db(), sql, {}, [&](const store::Record& r) {
        value = r.IsNull(0) ? QStringLiteral("null") : r.Text(0);
      }))
    return QStringLiteral("failed");
  return value;
}

// Drives one registration window through its main path: pick item 0102, type the quantity, let
// fill set the window's own fields, add the line, then save. The yes answer is queued before Save
// so that the confirmation Save asks is answered.
template <class Window>
void Register(const QString& quantityText, const std::function<void(Window&)>& fill, Messages& messages) {
  // The window is a local, so each registration uses a fresh window that is destroyed when the
  // helper returns.
  Window w(TestSession());
  registration_tests::Pick(&w, QStringLiteral("0102"));
  Type(&w, QStringLiteral("编辑框数量"), quantityText);
  fill(w);
  Click(&w, QStringLiteral("按钮添加"));
  messages.Answer(true);
  Click(&w, QStringLiteral("按钮保存"));
}

}  // namespace

class UpgradedUseTest : public QObject {
  Q_OBJECT
 private slots:
  // The look is applied once before any test, so the reversal snapshot is taken with it.
  void initTestCase() { ui::ApplyLook(*qApp); }
  // Clearing the hook, signing out with an empty user and closing the book leave no dialog
  // answerer, user or open file behind for another test.
  void cleanup() {
    ui::SetModalHook(nullptr);
    TestSession().SignIn({});
    Db().Close();
  }

  void everyWindowWorksOnAnUpgradedBook() {
    QTemporaryDir dir;
    const QString path = MakeFirstVersionBook(dir.path());
    QVERIFY(!path.isEmpty());
    store::SetProgramDirectory(dir.path());
    // An empty message means the open succeeded. The upgrade happens during this open, which is
    // why the version is read only afterwards.
    QCOMPARE(Db().Open(path), QString());
    // The highest row in the version table must equal the current book version, showing that the
    // upgrade ran to the end.
    QCOMPARE(One("select max(版本) from 数据版本").toInt(), store::kBookVersion);
    Messages messages;

    {  // sign-in, logged
      // Signs in with "old", the password whose digest the first version stored, so a successful
      // sign-in proves old digests still verify.
      LoginWindow login(TestSession());
      login.组合框登录名->setCurrentText(QStringLiteral("admin"));
      Type(&login, QStringLiteral("编辑框密码"), QStringLiteral("old"));
      Click(&login, QStringLiteral("超级按钮登录"));
      QCOMPARE(TestSession().User().name, QStringLiteral("admin"));
    }
    // The three registrations, each with its trail and log entry.
    Register<StockInWindow>(
        QStringLiteral("2"),
        [](StockInWindow& w) { Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("5")); }, messages);
    // Issuing needs nothing beyond the quantity, so fill does nothing here.
    Register<StockOutWindow>(
        QStringLiteral("1"), [](StockOutWindow&) {}, messages);
    Register<SalesWindow>(
        QStringLiteral("1"),
        [](SalesWindow& w) { Type(&w, QStringLiteral("编辑框金额"), QStringLiteral("4")); }, messages);
    // Only the new receipt names who entered it. The first version's receipt has no entry person,
    // so the count is 1, not 2.
    QCOMPARE(One("select count(*) from 入库记录 where 录入人员='admin'"), QStringLiteral("1"));
    // Only the new issue gets a unit cost; the old issue's stays null.
    QCOMPARE(One("select count(*) from 出库记录 where 单位成本 is not null"), QStringLiteral("1"));
    // One sale from the first version plus the one just made.
    QCOMPARE(One("select count(*) from 销售记录"), QStringLiteral("2"));
    // 4 at 2 + 2 at 5 = 18 over 6 = 3; one out and one sold at 3: 4 worth 12.
    QCOMPARE(One("select 数量||'/'||金额 from 库存记录"), QStringLiteral("4/12.0"));

    // The listings show old and new rows; the old issue is reversed at today's unit value.
    {
      StockInQueryWindow in(TestSession());
      Click(&in, QStringLiteral("按钮查询"));
      // Each listing has one row more than its records. That is why row 1, not row 0, holds the
      // first version's issue below.
      QCOMPARE(in.高级表格入库->RowCount(), 3);
      SalesQueryWindow sales(TestSession());
      Click(&sales, QStringLiteral("按钮查询"));
      QCOMPARE(sales.高级表格销售->RowCount(), 3);
      CurrentStockWindow stock(TestSession());
      Type(&stock, QStringLiteral("编辑框1"), QStringLiteral("0102"));
      Click(&stock, QStringLiteral("按钮3"));
      QCOMPARE(stock.高级表格物品清单->RowCount(), 2);
      StockOutQueryWindow out(TestSession());
      Click(&out, QStringLiteral("按钮查询"));
      QCOMPARE(out.高级表格出库->RowCount(), 3);
      out.高级表格出库->SetCursorRow(1);  // the first version's issue
      QString said;
      // The hook stands in for the user at the reversal dialog. It keeps the explanation text,
      // takes a snapshot, gives a reason and confirms.
      ui::SetModalHook([&](QDialog& dialog) {
        said = dialog.findChild<QLabel*>(QStringLiteral("标签说明"))->text();
        Snapshot(&dialog, QStringLiteral("reversal_old_issue"));
        Type(&dialog, QStringLiteral("编辑框冲销原因"), QStringLiteral("旧账更正"));
        Click(&dialog, QStringLiteral("按钮确定"));
      });
      // The reversal is reached only through the grid's context menu, matched by the entry's exact
      // text.
      for (QAction* a : ui::MenuOf(out.高级表格出库)->Entries())
        if (a->text() == QStringLiteral("冲销此记录…")) a->trigger();
      // The hook is removed at once so that no later dialog in this test is answered
      // automatically.
      ui::SetModalHook(nullptr);
      // The current unit cost is 12 over 4, which is 3. The old issue is priced at that, not at
      // the 2 it left at.
      QVERIFY2(said.contains(QStringLiteral("当前单位成本 3")), qPrintable(said));
      // Bringing back 4 units at 3 adds 12, so the stock goes from 4/12.0 to 8/24.0.
      QCOMPARE(One("select 数量||'/'||金额 from 库存记录"), QStringLiteral("8/24.0"));
      // The reversal adds its own row to the listing instead of changing the old one.
      QCOMPARE(out.高级表格出库->RowCount(), 4);
      QVERIFY(!out.高级表格出库->RowNote(1).isEmpty());
    }
    {  // reference windows
      UserAdminWindow users(TestSession());
      Type(&users, QStringLiteral("编辑框姓名"), QStringLiteral("小王"));
      Type(&users, QStringLiteral("编辑框密码"), QStringLiteral("pw"));
      Click(&users, QStringLiteral("按钮添加"));
      BasicInfoWindow basic(TestSession());
      Type(&basic, QStringLiteral("编辑框姓名"), QStringLiteral("李四"));
      Click(&basic, QStringLiteral("按钮人增"));
      // Add is pressed both before the code and name are typed and after them.
      ItemCatalogueWindow items(TestSession());
      Click(&items, QStringLiteral("按钮添加"));
      Type(&items, QStringLiteral("编辑框编码"), QStringLiteral("0103"));
      Type(&items, QStringLiteral("编辑框名称"), QStringLiteral("橡皮"));
      Click(&items, QStringLiteral("按钮添加"));
      // Changes admin's password from "old" to "new". The result is checked through the stored
      // string below.
      PasswordWindow password(TestSession());
      Type(&password, QStringLiteral("编辑框旧密码"), QStringLiteral("old"));
      Type(&password, QStringLiteral("编辑框新密码"), QStringLiteral("new"));
      Type(&password, QStringLiteral("编辑框确认密码"), QStringLiteral("new"));
      Click(&password, QStringLiteral("按钮确定"));
    }
    QCOMPARE(One("select count(*) from 用户表"), QStringLiteral("2"));
    QCOMPARE(One("select count(*) from 常用人员"), QStringLiteral("2"));
    QCOMPARE(One("select count(*) from 物品编码"), QStringLiteral("2"));
    const QString stored = One("select 密码 from 用户表 where 姓名='admin'");
    // A user-admin password starts with "!$argon2id$". After this change the string starts with
    // "$argon2id$" itself, with no leading mark.
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    QVERIFY(store::PasswordMatches(stored, QStringLiteral("new")));
    QVERIFY(!store::PasswordMatches(stored, QStringLiteral("old")));
    ActivityLogWindow log(TestSession());
    QStringList actions;
    // Rows are read from the bottom up, stopping before row 0. The expected list is in the order
    // the steps were done, so the log shows the newest entry at the top.
    for (int row = log.高级表格日志->RowCount() - 1; row >= 1; --row)
      actions << log.高级表格日志->Text(row, 3);
    // One action for each step above, in order: sign-in, three registrations, the reversal, and
    // the four reference changes.
    QCOMPARE(actions, QStringList({"登录", "入库", "出库", "销售", "冲销", "添加用户", "增加人员", "增加物品",
                                   "修改密码"}));
  }
};

QTEST_MAIN(UpgradedUseTest)
#include "test_upgraded_use.moc"
