// Safe copies: the online copy beside an open write transaction, the check
// that refuses a damaged copy, the restore that keeps the replaced book, the
// daily copy with its limit, the ledger check, and the three windows.
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include "booking/Session.h"
#include "shell/BackupWindow.h"
#include "shell/BookCheckWindow.h"
#include "shell/DailyBackup.h"
#include "shell/MainWindow.h"
#include "shell/RestoreWindow.h"
#include "shell/Startup.h"
#include "store/book/BookCheck.h"
#include "store/book/Paths.h"
#include "store/book/Settings.h"
#include "store/engine/TextForms.h"
#include "store/statements/ActivityLog.h"
#include "store/statements/Reference.h"
#include "store/transfer/Backup.h"
#include "tests/support/Fixture.h"
#include "ui/GridMenu.h"
#include "ui/Program.h"
#include "users/LoginWindow.h"

using namespace testing_support;

namespace {

store::Engine& Open() {
  return *Db().EngineForTools();
}

// Rows enough that the file has many pages, so a damaged middle hits data.
void Fill(Book& book, int rows, const QString& who) {
  // The whole fill commits once, so thousands of rows land in a single transaction. A failed
  // QVERIFY here marks the test failed but returns only from Fill, so the caller goes on.
  QVERIFY(Db().BeginTrans());
  // Item codes cycle through i % 50, zero-padded to four digits: i=7 and i=57 both give "0007".
  // Each row gets its own supplier name, "供货单位7" or "供货单位57".
  for (int i = 0; i < rows; ++i)
    book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                             "('2026-01-02 08:00:00', ?, ?, 2.5, 3, ?)"),
              {QStringLiteral("供货单位%1").arg(i), QStringLiteral("%1").arg(i % 50, 4, 10, QLatin1Char('0')),
               who});
  QVERIFY(Db().CommitTrans());
}

// Rows of one table in a file, read on a raw connection of the test's own.
int RowsIn(const QString& path, const QString& table, const QString& where = QStringLiteral("1")) {
  // A raw read-only connection reads the file independently of the program's engine, so the count
  // shows what is really on disk.
  sqlite3* db = nullptr;
  // The count stays -1 when the file will not open, the SQL fails to prepare or the step yields no
  // row, and -1 never matches an expected count.
  int count = -1;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    // Table and filter are pasted into the SQL text as given. The default filter "1" counts every
    // row.
    const QByteArray sql = QStringLiteral("select count(*) from %1 where %2").arg(table, where).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    // This finalize runs on every open path, including when prepare failed and left the statement
    // null.
    sqlite3_finalize(statement);
  }
  // This close runs even when the open failed, because sqlite3_open_v2 can hand back a handle on
  // error that still needs closing.
  sqlite3_close(db);
  return count;
}

QStringList Copies(const QString& folder) {
  // Names carry yyyyMMdd-hhmmss, so name order is time order. The daily-copy test relies on this
  // to read the oldest and newest copies.
  return QDir(folder).entryList({QStringLiteral("wupinku-*")}, QDir::Files, QDir::Name);
}

// Answers the modal windows opened inside a window under test: a file
// dialog picks `pick`, the sign-in signs in as admin, a new book's first
// sign-in takes a new password; anything else fails.
struct Dialogs {
  // A single global hook answers each modal dialog. Creating a Dialogs replaces any hook set
  // before it, and setting a hook directly replaces this one.
  Dialogs() {
    ui::SetModalHook([this](QDialog& dialog) {
      // The class name is recorded before answering, so tests can assert which dialogs opened and
      // in what order.
      opened << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        // In directory mode the folder itself is picked, so setDirectory and selectFile both point
        // at `pick`.
        if (files->fileMode() == QFileDialog::Directory) files->setDirectory(pick);
        files->selectFile(pick);
        // The call goes through QDialog::accept, the plain close-with-accept, not any override the
        // file dialog adds.
        static_cast<QDialog*>(files)->accept();
      } else if (auto* login = qobject_cast<LoginWindow*>(&dialog)) {
        // Only the password is filled, so sign-in uses whatever user name the window already
        // shows.
        login->编辑框密码->setText(QStringLiteral("admin"));
        Click(login, QStringLiteral("超级按钮登录"));
      } else if (AnswerFirstPassword(dialog, QStringLiteral("admin-2"))) {
        // a new book's first sign-in chooses a password of its own
      } else {
        // QFAIL inside the lambda records the failure and returns from the lambda only. The dialog
        // is left unanswered.
        QFAIL(qPrintable(QStringLiteral("unexpected window ") + dialog.windowTitle()));
      }
    });
  }
  // Clearing the hook on scope exit means a later test does not inherit these answers.
  ~Dialogs() { ui::SetModalHook(nullptr); }
  // `pick` is read when a dialog opens, so it may be set after construction, as long as that
  // happens before the click.
  QString pick;
  QStringList opened;
};

// Damage has three modes. "middle" overwrites 8192 bytes with 0x5a from the half-way offset: a
// 200000-byte file is hit from byte 100000 to 108191. "truncated" halves the file. "text" replaces
// the whole file with one line of text. Any other word leaves the file untouched.
void Damage(const QString& path, const QString& how) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  const qint64 size = file.size();
  if (how == QLatin1String("middle")) {
    // The file must exceed 65536 bytes, so the overwritten middle falls on table data rather than
    // near the file header.
    QVERIFY(size > 16 * 4096);
    file.seek(size / 2);
    file.write(QByteArray(8192, '\x5a'));
  } else if (how == QLatin1String("truncated")) {
    file.resize(size / 2);
  } else if (how == QLatin1String("text")) {
    file.resize(0);
    file.write("不是账本\n");
  }
}

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT
 private slots:
  // This runs before every test function. Tests that need another role or user sign in again
  // themselves.
  void init() { TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, {}}); }

  void copyBesideAnOpenWriteTransactionHoldsCommittedRowsOnly() {
    Book book;
    Fill(book, 500, QStringLiteral("已提交"));
    // A second raw connection shares the book file with the program, standing for another writer.
    sqlite3* other = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(book.Path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // "begin immediate" takes the write lock, and both inserts stay uncommitted while the copy
    // runs.
    QCOMPARE(
        sqlite3_exec(other,
                     "begin immediate; insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) "
                     "values ('2026-02-01 08:00:00','x','0001',1,1,'未提交');"
                     "insert into 供货单位 values ('未提交')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const QString folder = book.Directory() + QStringLiteral("/copies");
    // A fixed time makes the copy's name predictable: 2026-03-04 10:11:12 becomes
    // wupinku-20260304-101112.mdb.
    const store::BackupResult copy = store::BackupBook(Open(), folder, QDateTime({2026, 3, 4}, {10, 11, 12}));
    QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
    QCOMPARE(copy.path, folder + QStringLiteral("/wupinku-20260304-101112.mdb"));
    QCOMPARE(Copies(folder), QStringList{QStringLiteral("wupinku-20260304-101112.mdb")});
    // The copy holds 500 stock-in rows, not 501, and no supplier row, so nothing uncommitted
    // leaked into it.
    QCOMPARE(RowsIn(copy.path, QStringLiteral("入库记录")), 500);
    QCOMPARE(RowsIn(copy.path, QStringLiteral("供货单位")), 0);
    // The result lists per-table row counts for 11 tables, and the ninth of them (index 8) is the
    // stock-in table.
    QCOMPARE(copy.rows.size(), 11);
    QCOMPARE(copy.rows[8].table, QStringLiteral("入库记录"));
    QCOMPARE(copy.rows[8].rows, 500);
    QCOMPARE(store::CheckCopy(copy.path).problem, QString());

    // Committed, the rows are in the next copy; the same second gets its own name.
    QCOMPARE(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The same timestamp is used again, so the name is already taken. The copy gets a "-2" suffix
    // rather than overwriting the first one.
    const store::BackupResult next = store::BackupBook(Open(), folder, QDateTime({2026, 3, 4}, {10, 11, 12}));
    QVERIFY2(next.problem.isEmpty(), qPrintable(next.problem));
    QCOMPARE(QFileInfo(next.path).fileName(), QStringLiteral("wupinku-20260304-101112-2.mdb"));
    QCOMPARE(RowsIn(next.path, QStringLiteral("入库记录")), 501);
    QCOMPARE(RowsIn(next.path, QStringLiteral("供货单位")), 1);
    // Copying leaves no transaction open on the program's own connection.
    QVERIFY(!Db().InTransaction());
  }

  void failedCopyLeavesNoFile() {
    Book book;
    // A plain file stands where a folder would be needed, so "taken/inner" can never be created.
    const QString notAFolder = book.Directory() + QStringLiteral("/taken");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const store::BackupResult copy =
        store::BackupBook(Open(), notAFolder + QStringLiteral("/inner"), QDateTime::currentDateTime());
    QVERIFY(!copy.problem.isEmpty());
    // On failure the result carries a message and an empty path, never a half-made file name.
    QVERIFY(copy.path.isEmpty());
    // Stopped half-way, the temporary file goes too.
    const QString folder = book.Directory() + QStringLiteral("/copies");
    // With 12000 rows the copy needs many steps, so the progress callback runs before the end.
    Fill(book, 12000, QStringLiteral("x"));
    qint64 stoppedAt = 0, pages = 0;
    const store::BackupResult stopped =
        store::BackupBook(Open(), folder, QDateTime::currentDateTime(), [&](qint64 done, qint64 total) {
          stoppedAt = done;
          pages = total;
          return false;
        });
    QVERIFY2(stopped.problem.contains(QStringLiteral("取消")), qPrintable(stopped.problem));
    // A stop point strictly between 0 and the total proves the copy was cut off mid-way, not
    // before it began or after it ended.
    QVERIFY2(stoppedAt > 0 && stoppedAt < pages,
             qPrintable(QStringLiteral("%1 of %2").arg(stoppedAt).arg(pages)));
    // entryList on a missing folder is also empty, so this passes whether or not the folder was
    // ever created.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
  }

  void damagedCopyIsRefusedAndNothingChanges_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("bytes overwritten in the middle") << "middle";
    QTest::newRow("cut in half") << "truncated";
    QTest::newRow("not a database") << "text";
  }
  void damagedCopyIsRefusedAndNothingChanges() {
    QFETCH(QString, damage);
    Book book;
    Fill(book, 3000, QStringLiteral("原有"));
    const store::BackupResult copy = store::BackupBook(Open(), book.Directory() + QStringLiteral("/copies"),
                                                       QDateTime({2026, 1, 1}, {9, 0, 0}));
    QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
    // Damage is done after the copy, and one supplier row is added to the book, so a restore would
    // be visible as a changed supplier count.
    Damage(copy.path, damage);
    book.Exec(QStringLiteral("insert into 供货单位 values ('之后')"));

    Messages messages;
    Dialogs dialogs;
    dialogs.pick = copy.path;
    RestoreWindow window(TestSession());
    Click(&window, QStringLiteral("按钮选择"));
    // Only the file dialog opened, with no confirmation question, so the refusal came before any
    // question was asked.
    QCOMPARE(dialogs.opened, QStringList{QStringLiteral("QFileDialog")});
    QCOMPARE(messages.All().size(), 1);
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("这个备份文件不能用来恢复，账本没有改动。")),
             qPrintable(messages.LastText()));
    QVERIFY(!window.按钮恢复->isEnabled());
    // The comparison table holds a single row, against the ten or more rows a sound copy fills in.
    QCOMPARE(window.表格对照->RowCount(), 1);
    // The book is as it was, and nothing was staged or backed up.
    QCOMPARE(book.Count(QStringLiteral("供货单位")), 1);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 3000);
    // No wupinku.mdb.* file sits beside the book, so nothing was staged in the data folder.
    QCOMPARE(QDir(book.Directory() + QStringLiteral("/data"))
                 .entryList({QStringLiteral("wupinku.mdb.*")}, QDir::Files),
             QStringList());
    // Either the backup folder was never made or it holds no copy, so refusing took no safety copy
    // of the book.
    QVERIFY(!QDir(store::BackupFolder()).exists() || Copies(store::BackupFolder()).isEmpty());
  }

  void goodCopyRestoresItsRowsAndKeepsTheReplacedBook() {
    Book book;
    // 200 rows go in before the copy and 30 after, so the copy has 200 rows and the book 230.
    Fill(book, 200, QStringLiteral("备份前"));
    const store::BackupResult copy = store::BackupBook(Open(), book.Directory() + QStringLiteral("/copies"),
                                                       QDateTime({2026, 5, 6}, {7, 8, 9}));
    QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
    Fill(book, 30, QStringLiteral("备份后"));

    Messages messages;
    // Messages answers the confirmation question with yes.
    messages.Answer(true);
    Dialogs dialogs;
    dialogs.pick = copy.path;
    RestoreWindow window(TestSession());
    Click(&window, QStringLiteral("按钮选择"));
    QVERIFY(window.按钮恢复->isEnabled());
    QCOMPARE(window.标签日期->text(), QStringLiteral("备份时间：2026-05-06 07:08:09"));
    // Row 9 reads table, rows in the copy, rows in the book: 200 against 230.
    QCOMPARE(RowTexts(window.表格对照, 9), (QStringList{QStringLiteral("入库记录"), "200", "230"}));
    QCOMPARE(RowTexts(window.表格对照, 1), (QStringList{QStringLiteral("用户表"), "1", "1"}));
    Snapshot(&window, QStringLiteral("restore-window"));
    Click(&window, QStringLiteral("按钮恢复"));
    // Exactly two messages appear: the question first, then the completion note.
    QVERIFY2(messages.Texts().size() == 2, qPrintable(messages.Texts().join('|')));
    QVERIFY(messages.All().first().question);
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("恢复完成。")), qPrintable(messages.LastText()));
    // The window closes accepted once the restore succeeds.
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // The book holds the copy's rows and is open again; the replaced book is a backup.
    QVERIFY(Db().IsOpen());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 200);
    // The replaced book was saved as the single copy in the backup folder.
    const QStringList kept = Copies(store::BackupFolder());
    QCOMPARE(kept.size(), 1);
    // Its 30 rows written after the copy prove this file is the replaced book, not another copy of
    // the picked file.
    QCOMPARE(RowsIn(store::BackupFolder() + QLatin1Char('/') + kept.first(), QStringLiteral("入库记录"),
                    QStringLiteral("验收人员='备份后'")),
             30);
    QCOMPARE(QDir(book.Directory() + QStringLiteral("/data"))
                 .entryList({QStringLiteral("wupinku.mdb.*")}, QDir::Files),
             QStringList());
    QVERIFY(QFile::exists(copy.path));  // the picked copy is left as it was
    // Writing to the reopened book shows it accepts changes after the restore.
    book.Exec(QStringLiteral("insert into 供货单位 values ('恢复之后')"));
  }

  void aBookHeldByAnotherProgramIsNotReplaced() {
    Book book;
    Fill(book, 20, QStringLiteral("原有"));
    const store::BackupResult copy = store::BackupBook(Open(), book.Directory() + QStringLiteral("/copies"),
                                                       QDateTime({2026, 5, 6}, {7, 8, 9}));
    QVERIFY(copy.problem.isEmpty());
    book.Exec(QStringLiteral("insert into 供货单位 values ('之后')"));
    sqlite3* other = nullptr;
    // The other connection stays open, having run one query, until after Restore returns.
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(book.Path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "select count(*) from 用户表", nullptr, nullptr, nullptr), SQLITE_OK);
    store::StagedCopy staged(copy.path);
    // Sound() must hold before Restore is tried, so the refusal comes from the book in use and not
    // from the copy.
    QVERIFY(staged.Sound());
    const store::StagedCopy::Result done = staged.Restore(Db(), QDateTime({2026, 6, 1}, {9, 0, 0}));
    sqlite3_close(other);
    QVERIFY2(done.problem.startsWith(QStringLiteral("账本正被另一个程序使用，不能恢复。")),
             qPrintable(done.problem));
    // After the refusal the program's connection is open again and the supplier added after the
    // copy is still there.
    QVERIFY(Db().IsOpen());
    QCOMPARE(book.Count(QStringLiteral("供货单位")), 1);
  }

  void onlyTheSuperAdministratorRestores() {
    Book book;
    TestSession().SignIn({QStringLiteral("admin"), kOperatorRole, {}});
    Messages messages;
    Dialogs dialogs;
    // For an operator, OpenFor shows only the refusal message. No dialog opens, so the hook
    // records nothing.
    RestoreWindow::OpenFor(nullptr, TestSession());
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("对不起，只有超级管理员才能恢复数据。")});
    QVERIFY(dialogs.opened.isEmpty());
  }

  // The one who signs in after the restore is who the status bar names.
  void restoreFromTheMenuShowsTheNewSignIn() {
    Book book;
    // 张三 is added before the copy, so the restored book knows this user and the sign-in after
    // restore can use that name.
    QVERIFY(store::InsertUser(Db(), {QStringLiteral("张三"), QStringLiteral("仓库"),
                                     store::PasswordDigest(QStringLiteral("zs")), kSuperAdministratorRole}));
    const store::BackupResult copy = store::BackupBook(Open(), book.Directory() + QStringLiteral("/copies"),
                                                       QDateTime({2026, 5, 6}, {7, 8, 9}));
    QVERIFY(copy.problem.isEmpty());
    // The book is closed so that Startup opens it and runs its own sign-in.
    Db().Close();
    Messages messages;
    ui::SetModalHook([](QDialog& dialog) {
      // On a new book the first-password window is answered first. Every other dialog must be the
      // sign-in window.
      if (AnswerFirstPassword(dialog, QStringLiteral("admin-2"))) return;
      auto* login = qobject_cast<LoginWindow*>(&dialog);
      QVERIFY2(login, dialog.metaObject()->className());
      login->组合框登录名->setCurrentText(QStringLiteral("admin"));
      login->编辑框密码->setText(QStringLiteral("admin"));
      Click(login, QStringLiteral("超级按钮登录"));
    });
    shell::Startup start;
    MainWindow& window = start.Window();
    QCOMPARE(window.StatusPanel(3), QStringLiteral("admin"));
    messages.Answer(true);
    // The outer hook expects only the RestoreWindow. Inside it, a nested hook replaces the outer
    // one, so the file dialog and the post-restore sign-in reach the inner handler.
    ui::SetModalHook([&](QDialog& dialog) {
      auto* restore = qobject_cast<RestoreWindow*>(&dialog);
      QVERIFY2(restore, dialog.metaObject()->className());
      ui::SetModalHook([&](QDialog& inner) {
        if (auto* files = qobject_cast<QFileDialog*>(&inner)) {
          files->selectFile(copy.path);
          static_cast<QDialog*>(files)->accept();
        } else if (auto* login = qobject_cast<LoginWindow*>(&inner)) {
          login->组合框登录名->setCurrentText(QStringLiteral("张三"));
          login->编辑框密码->setText(QStringLiteral("zs"));
          Click(login, QStringLiteral("超级按钮登录"));
        } else {
          QFAIL(inner.metaObject()->className());
        }
      });
      Click(restore, QStringLiteral("按钮选择"));
      Click(restore, QStringLiteral("按钮恢复"));
    });
    // Triggering the menu item runs the whole restore and the new sign-in before it returns.
    window.菜单项恢复数据->trigger();
    ui::SetModalHook(nullptr);
    // The session, status panel 3 (user name) and status panel 1 (the department given at
    // InsertUser) all follow the new sign-in.
    QCOMPARE(start.Context().User().name, QStringLiteral("张三"));
    QCOMPARE(window.StatusPanel(3), QStringLiteral("张三"));
    QCOMPARE(window.StatusPanel(1), QStringLiteral("仓库"));
  }

  void restoreAsksForANewSignIn() {
    Book book;
    const store::BackupResult copy = store::BackupBook(Open(), book.Directory() + QStringLiteral("/copies"),
                                                       QDateTime({2026, 5, 6}, {7, 8, 9}));
    QVERIFY(copy.problem.isEmpty());
    Messages messages;
    messages.Answer(true);
    QStringList seen;
    ui::SetModalHook([&](QDialog& dialog) {
      seen << QString::fromLatin1(dialog.metaObject()->className());
      if (auto* restore = qobject_cast<RestoreWindow*>(&dialog)) {
        ui::SetModalHook([&](QDialog& inner) {
          seen << QString::fromLatin1(inner.metaObject()->className());
          if (auto* files = qobject_cast<QFileDialog*>(&inner)) {
            files->selectFile(copy.path);
            static_cast<QDialog*>(files)->accept();
          } else if (auto* login = qobject_cast<LoginWindow*>(&inner)) {
            login->编辑框密码->setText(QStringLiteral("admin"));
            Click(login, QStringLiteral("超级按钮登录"));
          }
        });
        Click(restore, QStringLiteral("按钮选择"));
        Click(restore, QStringLiteral("按钮恢复"));
      }
    });
    // The session starts with an empty user name. After the restore, the name comes only from the
    // sign-in the restore asks for.
    TestSession().SignIn({QString(), kSuperAdministratorRole, {}});
    RestoreWindow::OpenFor(nullptr, TestSession());
    ui::SetModalHook(nullptr);
    // The order is restore window, then file dialog, then sign-in. The sign-in opens after the
    // restore, inside the restore window's run.
    QCOMPARE(seen, (QStringList{"RestoreWindow", "QFileDialog", "LoginWindow"}));
    QCOMPARE(TestSession().User().name, QStringLiteral("admin"));
  }

  void dailyCopyOnceADayKeepingTheNewest() {
    Book book;
    {
      // The inner scope destroys the QSettings before BackupKeep reads the file, so the value is
      // written out first.
      QSettings settings(store::SettingsPath(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("backup/keep"), 3);
    }
    QCOMPARE(store::BackupKeep(), 3);
    QStringList made;
    // Each day gets one extra supplier row and one copy at 08:30. A second call at 17:00 the same
    // day makes none.
    for (int day = 1; day <= 5; ++day) {
      book.Exec(QStringLiteral("insert into 供货单位 values (?)"), {QStringLiteral("第%1天").arg(day)});
      const store::DailyResult first =
          store::DailyBackup(book.Path(), QDateTime({2026, 7, day}, {8, 30, 0}), store::BackupKeep());
      QVERIFY2(first.problem.isEmpty(), qPrintable(first.problem));
      QVERIFY(first.made);
      made << QFileInfo(first.path).fileName();
      const store::DailyResult again =
          store::DailyBackup(book.Path(), QDateTime({2026, 7, day}, {17, 0, 0}), store::BackupKeep());
      QVERIFY(!again.made);
      QVERIFY(again.problem.isEmpty());
      // On day 4 there would be four copies against a limit of 3, so the day-1 copy is the one
      // removed. Day 5 removes day 2 the same way.
      if (day == 4) QCOMPARE(first.removed, QStringList{QStringLiteral("wupinku-20260701-083000.mdb")});
    }
    QCOMPARE(Copies(store::BackupFolder()),
             (QStringList{"wupinku-20260703-083000.mdb", "wupinku-20260704-083000.mdb",
                          "wupinku-20260705-083000.mdb"}));
    QCOMPARE(made.last(), QStringLiteral("wupinku-20260705-083000.mdb"));
    // The day-3 copy was made after that day's row went in, so it holds three supplier rows.
    QCOMPARE(RowsIn(store::BackupFolder() + QStringLiteral("/wupinku-20260703-083000.mdb"),
                    QStringLiteral("供货单位")),
             3);
  }

  void keepDefaultsToThirty_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("keep");
    // Zero and text that is not a number both fall back to 30, the same as having no settings
    // file. Only a positive number like 12 is taken.
    QTest::newRow("no file") << QString() << 30;
    QTest::newRow("a number") << "12" << 12;
    QTest::newRow("zero") << "0" << 30;
    QTest::newRow("not a number") << "many" << 30;
  }
  void keepDefaultsToThirty() {
    QFETCH(QString, written);
    QFETCH(int, keep);
    Book book;
    // A null string means no settings file is written at all. Otherwise the value goes into the
    // ini file raw.
    if (!written.isNull()) {
      QFile ini(store::SettingsPath());
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write("[backup]\nkeep=" + written.toUtf8() + "\n");
    }
    QCOMPARE(store::BackupKeep(), keep);
  }

  void startUpMakesTheDaysCopy() {
    Book book;
    Db().Close();
    Messages messages;
    Dialogs dialogs;
    {
      shell::Startup start;
      // On a new book, sign-in is followed by the first-password window, both answered by Dialogs.
      QCOMPARE(dialogs.opened,
               (QStringList{QStringLiteral("LoginWindow"), QStringLiteral("PasswordWindow")}));
      const QString today =
          QStringLiteral("wupinku-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd-"));
      // The day's copy may appear after Startup returns, so the check polls for up to 20 seconds.
      QTRY_VERIFY_WITH_TIMEOUT(!Copies(store::BackupFolder()).isEmpty(), 20000);
      QVERIFY(Copies(store::BackupFolder()).first().startsWith(today));
    }
    // Shutting Startup down at the end of the scope adds no second copy and shows no message.
    QCOMPARE(Copies(store::BackupFolder()).size(), 1);
    QVERIFY(messages.All().isEmpty());
  }

  void aFailedDailyCopyIsReportedOnceAndWorkGoesOn() {
    Book book;
    Db().Close();
    // A file at the backup folder's path makes the daily copy fail.
    QFile blocker(store::BackupFolder());  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Messages messages;
    Dialogs dialogs;
    shell::Startup start;
    QCOMPARE(dialogs.opened, (QStringList{QStringLiteral("LoginWindow"), QStringLiteral("PasswordWindow")}));
    // The failure is reported once, possibly after Startup returns. Waiting 200 ms more checks
    // that no second report follows.
    QTRY_COMPARE_WITH_TIMEOUT(messages.All().size(), 1, 20000);
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("今天的自动备份没有成功")),
             qPrintable(messages.LastText()));
    QTest::qWait(200);
    QCOMPARE(messages.All().size(), 1);
    // After the failure the book stays open and the signed-in user is unchanged.
    QVERIFY(start.Book().IsOpen());
    QCOMPARE(start.Context().User().name, QStringLiteral("admin"));
  }

  void theMenuOpensTheThreeWindows() {
    Book book;
    Db().Close();
    Messages messages;
    QStringList opened;
    {
      Dialogs signIn;
      shell::Startup start;
      MainWindow& window = start.Window();
      // Every dialog opened from the menu is recorded and rejected at once, so each window opens
      // and closes without acting.
      ui::SetModalHook([&opened](QDialog& dialog) {
        opened << QString::fromLatin1(dialog.metaObject()->className());
        dialog.done(QDialog::Rejected);
      });
      QCOMPARE(window.菜单项备份数据->text(), QStringLiteral("备份数据(&K)"));
      QCOMPARE(window.菜单项恢复数据->text(), QStringLiteral("恢复数据(&R)"));
      QCOMPARE(window.菜单项数据检查->text(), QStringLiteral("数据检查(&C)"));
      window.菜单项备份数据->trigger();
      window.菜单项恢复数据->trigger();
      window.菜单项数据检查->trigger();
      // Once the user is an operator, the restore item shows the refusal instead of opening a
      // window. That is why only three windows are recorded.
      start.Context().SignIn({QStringLiteral("admin"), kOperatorRole, {}});
      window.菜单项恢复数据->trigger();
      window.show();
      // The menu is popped up and exposed only for the snapshot, then closed.
      window.菜单基础信息->popup(window.mapToGlobal(QPoint(10, 10)));
      QVERIFY(QTest::qWaitForWindowExposed(window.菜单基础信息));
      Snapshot(window.菜单基础信息, QStringLiteral("menu-basic-info"));
      window.菜单基础信息->close();
    }
    QCOMPARE(opened, (QStringList{"BackupWindow", "RestoreWindow", "BookCheckWindow"}));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("对不起，只有超级管理员才能恢复数据。")});
  }

  void checkFindsPlantedDrifts() {
    Book book;
    for (const char* code : {"A1", "B2", "C3", "D4", "E5"})
      book.Exec(QStringLiteral("insert into 物品编码(编码,名称) values (?,?)"),
                {QString::fromLatin1(code), QStringLiteral("物品") + QString::fromLatin1(code)});
    // Every item: 10 in, 3 out, 2 sold, so 5 on hand.
    for (const char* code : {"A1", "B2", "C3", "D4", "E5"}) {
      const QString c = QString::fromLatin1(code);
      book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                               "('2026-01-01 08:00:00','s',?,2,6,'p')"),
                {c});
      book.Exec(QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                               "('2026-01-02 08:00:00','s',?,2,4,'p')"),
                {c});
      book.Exec(QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values "
                               "('2026-01-03 08:00:00',?,3,'d','p')"),
                {c});
      book.Exec(QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) "
                               "values ('2026-01-04 08:00:00',?,2,2,4,'d')"),
                {c});
    }
    // Expected differences, ledger minus records: A1 5-5=0; B2 7-5=2; D4 has no ledger row
    // (0-5=-5); E5's extra issue of 5 makes records 0 against ledger 5; F6 -1-0=-1. The value
    // 9e999 is read as infinite.
    book.Exec(QStringLiteral("insert into 库存记录 values ('A1', 5, 10)"));     // sound
    book.Exec(QStringLiteral("insert into 库存记录 values ('B2', 7, 14)"));     // drifted by 2
    book.Exec(QStringLiteral("insert into 库存记录 values ('C3', 5, 9e999)"));  // infinite value
    book.Exec(QStringLiteral("insert into 库存记录 values ('E5', 5, 10)"));
    book.Exec(
        QStringLiteral("insert into 出库记录(出库日期,物品编码,数量,领用部门,领用人员) values ('2026-01-05 "
                       "08:00:00','E5',5,'d','p')"));
    // A book from before the ledger refused rows below zero.
    book.Exec(QStringLiteral("pragma ignore_check_constraints=on"));
    book.Exec(QStringLiteral("insert into 库存记录 values ('F6', -1, 0)"));  // no movements at all
    book.Exec(QStringLiteral("pragma ignore_check_constraints=off"));
    book.Exec(QStringLiteral("insert into 库存记录 values ('G7', 0, 3.5)"));  // value without quantity
    // D4 has no ledger row though 5 are on hand.

    Messages messages;
    BookCheckWindow window(TestSession());
    Click(&window, QStringLiteral("按钮检查"));
    QVERIFY(messages.All().isEmpty());
    QCOMPARE(window.标签完整性->text(), QStringLiteral("文件完整性：正常。"));
    // Seven items are counted (A1 to G7), and every one except A1 has a problem.
    QCOMPARE(window.标签结果->text(),
             QStringLiteral("共核对 7 种物品，6 种物品有问题，列在下面（右键可导出）。"));
    QCOMPARE(window.表格差异->RowCount(), 7);
    // Grid row 1 is the first problem item. The columns are code, name, in, out, sold, computed on
    // hand, ledger quantity, ledger value and reason.
    QCOMPARE(RowTexts(window.表格差异, 1), (QStringList{"B2", "物品B2", "10", "3", "2", "5", "7", "14",
                                                        "库存数量与出入库记录不符（差 2）"}));
    QCOMPARE(RowTexts(window.表格差异, 2).last(), QStringLiteral("金额不是有效数字"));
    QCOMPARE(RowTexts(window.表格差异, 3).mid(5, 4),
             (QStringList{"5", "无记录", "", "库存数量与出入库记录不符（差 -5）"}));
    QCOMPARE(RowTexts(window.表格差异, 4).mid(5, 4),
             (QStringList{"0", "5", "10", "库存数量与出入库记录不符（差 5）"}));
    QCOMPARE(RowTexts(window.表格差异, 5).last(),
             QStringLiteral("库存数量与出入库记录不符（差 -1）；库存数量为负"));
    QCOMPARE(RowTexts(window.表格差异, 6).last(), QStringLiteral("没有数量却有金额"));
    // The listing is exportable through the grid's menu.
    ui::GridMenu* menu = ui::MenuOf(window.表格差异);
    QVERIFY(menu);
    // The export holds the six problem rows. Its row 0 is B2, the same item as grid row 1.
    QCOMPARE(menu->WholeTable().Rows(), 6);
    QCOMPARE(QString::fromUtf8(menu->WholeTable().Cell(0, 0).toByteArray()), QStringLiteral("B2"));
    Snapshot(&window, QStringLiteral("book-check-window"));
    // It repaired nothing.
    QCOMPARE(book.Value(QStringLiteral("select 数量 from 库存记录 where 物品编码='B2'")),
             QStringLiteral("7"));
  }

  void soundBookChecksClean() {
    Book book;
    // Six in and six sold leave zero on hand. With no ledger row, zero matches zero, so the one
    // item passes.
    book.Exec(
        QStringLiteral("insert into 入库记录(入库日期,购进单位,物品编码,价格,数量,验收人员) values "
                       "('2026-01-01 08:00:00','s','A1',2,6,'p')"));
    book.Exec(
        QStringLiteral("insert into 销售记录(销售日期,物品编码,数量,物品价格,销售金额,销售部门) values "
                       "('2026-01-04 08:00:00','A1',6,2,4,'d')"));
    const store::BookCheck check = store::CheckBook(Db());
    QVERIFY2(check.Sound(), qPrintable(check.problem + check.integrity.join(' ')));
    QCOMPARE(check.items, 1);
  }

  void backupWindowCopiesIntoThePickedFolderAndRemembersIt() {
    Book book;
    Fill(book, 40, QStringLiteral("x"));
    const QString folder = book.Directory() + QStringLiteral("/U盘");
    QVERIFY(QDir().mkpath(folder));
    Messages messages;
    Dialogs dialogs;
    dialogs.pick = folder;
    {
      BackupWindow window(TestSession());
      // The folder field starts at the default backup folder until one is picked.
      QCOMPARE(QDir::fromNativeSeparators(window.编辑框文件夹->text()), store::BackupFolder());
      Click(&window, QStringLiteral("按钮选择"));
      QCOMPARE(QDir::fromNativeSeparators(window.编辑框文件夹->text()), folder);
      Click(&window, QStringLiteral("按钮备份"));
      QVERIFY2(messages.All().isEmpty(), qPrintable(messages.LastText()));
      const QStringList copies = Copies(folder);
      QCOMPARE(copies.size(), 1);
      // The name must parse back to a valid time, as the naming scheme requires.
      QVERIFY(store::TimeInBackupName(copies.first()).isValid());
      QVERIFY(window.标签结果->text().startsWith(QStringLiteral("备份完成，已检查无误：")));
      // The grid has 12 rows, one more than the 11 table counts, and row 9 holds the stock-in
      // table.
      QCOMPARE(window.表格行数->RowCount(), 12);
      QCOMPARE(RowTexts(window.表格行数, 9), (QStringList{QStringLiteral("入库记录"), "40"}));
      // No text in the window is cut off.
      QVERIFY(CutOffTexts(&window).isEmpty());
      Snapshot(&window, QStringLiteral("backup-window"));
    }
    // A new window starts at the picked folder, so the choice outlives the window.
    BackupWindow again(TestSession());
    QCOMPARE(QDir::fromNativeSeparators(again.编辑框文件夹->text()), folder);
  }

  // Each caretaking action leaves its entry under the signed-in user; a
  // restore's entry is in the restored book, the one now in use.
  void caretakingIsLogged() {
    Book book;
    TestSession().SignIn({QStringLiteral("admin"), kSuperAdministratorRole, QStringLiteral("办公室")});
    Fill(book, 5, QStringLiteral("x"));
    Messages messages;
    Dialogs dialogs;
    BackupWindow backup(TestSession());
    // The first backup goes to the default folder. The second points inside the book file itself,
    // which cannot be a folder, so it fails with one message.
    Click(&backup, QStringLiteral("按钮备份"));
    backup.编辑框文件夹->setText(book.Directory() + QStringLiteral("/data/wupinku.mdb/inner"));
    Click(&backup, QStringLiteral("按钮备份"));
    QCOMPARE(messages.All().size(), 1);  // the failure's own message
    BookCheckWindow check(TestSession());
    Click(&check, QStringLiteral("按钮检查"));
    QCOMPARE(LoggedActions(),
             (QStringList{QStringLiteral("备份数据 by admin"), QStringLiteral("备份失败 by admin"),
                          QStringLiteral("数据检查 by admin")}));

    const QStringList copies = Copies(store::BackupFolder());
    QCOMPARE(copies.size(), 1);
    messages.Answer(true);
    // The restore picks the one copy the first backup made.
    dialogs.pick = store::BackupFolder() + QLatin1Char('/') + copies.first();
    RestoreWindow restore(TestSession());
    Click(&restore, QStringLiteral("按钮选择"));
    Click(&restore, QStringLiteral("按钮恢复"));
    QVERIFY2(messages.LastText().startsWith(QStringLiteral("恢复完成。")), qPrintable(messages.LastText()));
    QVERIFY2(!messages.LastText().contains(QStringLiteral("操作日志")), qPrintable(messages.LastText()));
    // The restored book holds only the restore's entry. The three earlier entries stayed in the
    // book that was replaced.
    QCOMPARE(LoggedActions(), QStringList{QStringLiteral("恢复数据 by admin")});
  }

  void dailyCopyIsLogged() {
    Book book;
    QObject context;
    // The daily copy is tied to a context object on the stack, and FinishDailyBackup runs before
    // that object is destroyed.
    shell::StartDailyBackup(&context, TestSession());
    // The entry is written once the copy finishes, possibly after the call returns, so the check
    // polls for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!LoggedActions().filter(QStringLiteral("自动备份 by")).isEmpty(), 20000);
    shell::FinishDailyBackup();
  }

  void backupWindowReportsAFailure() {
    Book book;
    const QString notAFolder = book.Directory() + QStringLiteral("/taken");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Messages messages;
    Dialogs dialogs;
    dialogs.pick = book.Directory();
    BackupWindow window(TestSession());
    window.编辑框文件夹->setText(notAFolder + QStringLiteral("/inner"));
    Click(&window, QStringLiteral("按钮备份"));
    QCOMPARE(messages.All().size(), 1);
    // The report starts with the folder message, and the window's label says no file was left
    // behind.
    QVERIFY(messages.LastText().startsWith(QStringLiteral("备份文件夹不能写入")));
    QCOMPARE(window.标签结果->text(), QStringLiteral("备份没有成功，没有留下备份文件。"));
    // A failed folder is not remembered as the last backup folder.
    QVERIFY(store::LastFolder(QStringLiteral("backup")).isEmpty());
  }
};

// QTEST_MAIN creates the application and runs each private slot, with init before each one. The
// moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(BackupTest)
#include "test_backup.moc"
