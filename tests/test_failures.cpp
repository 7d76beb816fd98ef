// A book the program cannot write: refused commits, a full disk, a book
// locked by another program, a read-only book or folder, and what a clean
// close leaves behind. Every refusal here is the engine's own.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>

#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "store/book/Database.h"
#include "tests/registration_helpers.h"
#include "tests/support/Fixture.h"

using testing_support::Db;

using testing_support::TestSession;

using registration_tests::FillBook;
using registration_tests::Opened;
using registration_tests::Pick;
using registration_tests::Stock;
using store::Fault;
using testing_support::Book;
using testing_support::Click;
using testing_support::Messages;
using testing_support::Type;

namespace {

const QString kLedgerFailed = QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。");
const QString kSold = QStringLiteral("保存成功，库存数据已经更新");

void AddPurchase(StockInWindow& w, const QString& code, const QString& quantity) {
  Pick(&w, code);
  Type(&w, QStringLiteral("编辑框价格"), QStringLiteral("2"));
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Click(&w, QStringLiteral("按钮添加"));
}

void AddSale(SalesWindow& w, const QString& code, const QString& quantity) {
  Type(&w, QStringLiteral("编辑框编码_销售"), code);
  Type(&w, QStringLiteral("编辑框数量"), quantity);
  Type(&w, QStringLiteral("编辑框金额"), QStringLiteral("10"));
  Click(&w, QStringLiteral("按钮添加"));
}

qint64 SizeOf(const QString& path) {
  return QFileInfo(path).size();
}

// Writes past `bytes` fail from now on as they would on a full disk; the
// destructor lifts the cap again.
class FileSizeCap {
 public:
  explicit FileSizeCap(qint64 bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit cap = saved_;
    cap.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit saved_{};
};

// Another program's connection to the same file.
class OtherProgram {
 public:
  explicit OtherProgram(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db_); }
  ~OtherProgram() { sqlite3_close(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  bool Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

struct OpenOutcome {
  QString message;
  Fault fault = Fault::None;
  bool opened = false;
};

// Opens the book as a user without special rights: root may write any file,
// so a root test opens it in a child process that has given its rights up.
OpenOutcome OpenAsOrdinaryUser(const QString& path) {
  const auto open = [&path] {
    store::Connection connection;
    OpenOutcome outcome;
    outcome.message = connection.Open(path);
    outcome.fault = connection.LastFault();
    outcome.opened = connection.IsOpen();
    connection.Close();
    return outcome;
  };
  if (geteuid() != 0) return open();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) qFatal("pipe");
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const OpenOutcome outcome = open();
    const QByteArray report = QByteArray::number(int(outcome.fault)) + ' ' +
                              QByteArray::number(int(outcome.opened)) + ' ' + outcome.message.toUtf8();
    if (write(pipeEnds[1], report.constData(), size_t(report.size())) < 0) _exit(4);
    _exit(0);
  }
  close(pipeEnds[1]);
  QByteArray report;
  char buffer[512];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) report.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("child open failed to run");
  const QList<QByteArray> parts = report.split(' ');
  OpenOutcome outcome;
  outcome.fault = Fault(parts.value(0).toInt());
  outcome.opened = parts.value(1).toInt() != 0;
  outcome.message = QString::fromUtf8(report.mid(parts.value(0).size() + parts.value(1).size() + 2));
  return outcome;
}

QStringList DataFiles(const QString& bookPath) {
  return QDir(QFileInfo(bookPath).absolutePath()).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class FailuresTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestSession().remembered.pickedItemCode.clear(); }

  // The engine refuses the commit itself (a deferred key checked only then):
  // the row is a failed row and the rows around it are saved.
  void refusedCommitIsAFailedRow() {
    Book book;
    FillBook(book);
    book.Exec(QStringLiteral("pragma foreign_keys=on"));
    book.Exec(QStringLiteral("create table 守卫父 (键 text primary key)"));
    book.Exec(
        QStringLiteral("create table 守卫子 (键 text references 守卫父(键) deferrable initially deferred)"));
    book.Exec(
        QStringLiteral("create trigger 提交时拒绝 after insert on 入库记录 when new.数量=2 "
                       "begin insert into 守卫子 values ('无'); end"));
    Opened<StockInWindow> in;
    AddPurchase(in.window, QStringLiteral("0102"), QStringLiteral("1"));
    AddPurchase(in.window, QStringLiteral("0103"), QStringLiteral("2"));
    AddPurchase(in.window, QStringLiteral("0201"), QStringLiteral("3"));
    Messages messages;
    messages.Answer(true);
    Click(&in.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts().mid(1), QStringList({kLedgerFailed}));
    QVERIFY(!Db().InTransaction());
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 2);
    QCOMPARE(registration_tests::Ledger(book, QStringLiteral("0103")), QString());
    QCOMPARE(registration_tests::Ledger(book, QStringLiteral("0201")), QStringLiteral("3/6"));
    QCOMPARE(in.window.高级表格购进流水->RowCount(), 2);
    QCOMPARE(in.window.高级表格购进流水->Text(1, 1), QStringLiteral("0103"));
  }

  // The disk refuses the row's log when it is written, at the commit (a file
  // size cap, as a quota or a full disk would); the engine undoes the row
  // itself, and the save must not count it as saved.
  void refusedWriteStopsTheSaveAtTheRow() {
    Book book;
    FillBook(book);
    Stock(book, QStringLiteral("0102"), 10, 20);
    Opened<SalesWindow> sales;
    for (int i = 0; i < 3; ++i) AddSale(sales.window, QStringLiteral("0102"), QStringLiteral("1"));
    const QString wal = book.Path() + QStringLiteral("-wal");
    std::unique_ptr<FileSizeCap> cap;
    QList<ui::Message> shown;
    ui::SetMessageHandler([&](const ui::Message& m) {
      shown << m;
      // The disk fills up right after the first sale.
      if (m.text == kSold && !cap) cap = std::make_unique<FileSizeCap>(SizeOf(wal));
      return true;
    });
    Click(&sales.window, QStringLiteral("按钮保存"));
    ui::SetMessageHandler(nullptr);
    cap.reset();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[1].text, kSold);
    // The engine reports a refused write as a disk error; a disk out of
    // space it reports as full, which has its own words.
    QCOMPARE(shown[2].text, store::SaveStoppedMessage(Fault::DiskError, Db().Path()));
    QVERIFY(shown[2].text.contains(QStringLiteral("磁盘出错")));
    QCOMPARE(book.Count(QStringLiteral("销售记录")), 1);
    QCOMPARE(registration_tests::Ledger(book, QStringLiteral("0102")), QStringLiteral("9/18"));
    QCOMPARE(sales.window.高级表格销售流水->RowCount(), 3);
  }

  // Another program holds the book: one wait, one message naming the cause,
  // every row still in the grid; once it lets go the same batch saves.
  void busyBookStopsTheSaveOnce() {
    Book book;
    FillBook(book);
    Opened<StockInWindow> in;
    for (int i = 0; i < 20; ++i) AddPurchase(in.window, QStringLiteral("0102"), QStringLiteral("1"));
    {
      OtherProgram other(book.Path());
      QVERIFY(other.Run("begin immediate"));
      Messages messages;
      messages.Answer(true);
      Click(&in.window, QStringLiteral("按钮保存"));
      QCOMPARE(messages.Texts().size(), 2);
      QCOMPARE(messages.LastText(), store::SaveStoppedMessage(Fault::Busy, Db().Path()));
      QVERIFY(messages.LastText().contains(QStringLiteral("另一个程序")));
      QVERIFY(other.Run("rollback"));
    }
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 0);
    QCOMPARE(in.window.高级表格购进流水->RowCount(), 21);
    Messages messages;
    messages.Answer(true);
    Click(&in.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts().size(), 1);
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 20);
    QCOMPARE(in.window.高级表格购进流水->RowCount(), 1);
  }

  // A statement refused for the book's own reasons keeps the row-by-row
  // behaviour even next to the new stopping rule.
  void refusedStatementStillGoesOn() {
    Book book;
    FillBook(book);
    book.Refuse(QStringLiteral("入库记录"), QStringLiteral("insert"), QStringLiteral("new.数量=1"));
    Opened<StockInWindow> in;
    AddPurchase(in.window, QStringLiteral("0102"), QStringLiteral("1"));
    AddPurchase(in.window, QStringLiteral("0103"), QStringLiteral("2"));
    Messages messages;
    messages.Answer(true);
    Click(&in.window, QStringLiteral("按钮保存"));
    QCOMPARE(messages.Texts().mid(1), QStringList({QStringLiteral("对不起，保存失败了，请检查")}));
    QCOMPARE(book.Count(QStringLiteral("入库记录")), 1);
  }

  void unwritableBookIsNotOpened_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
  }
  // Not opened at all, so no journal files are left to lock the owner out.
  void unwritableBookIsNotOpened() {
    QFETCH(bool, folder);
    Book book;
    Db().Close();
    const QString data = QFileInfo(book.Path()).absolutePath();
    const QStringList before = DataFiles(book.Path());
    QCOMPARE(before, QStringList({QStringLiteral("wupinku.mdb")}));
    // Only the one thing under test is closed to writing, for every user.
    const auto all = [](bool write) {
      return QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
             (write ? QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther : QFile::Permissions());
    };
    const auto enter = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(book.Directory(), all(false) | enter | QFile::WriteOwner);
    QFile::setPermissions(book.Path(), all(folder));
    QFile::setPermissions(data, all(!folder) | enter);
    const OpenOutcome outcome = OpenAsOrdinaryUser(book.Path());
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(book.Path(), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!outcome.opened);
    QCOMPARE(outcome.fault, Fault::ReadOnly);
    QVERIFY2(outcome.message.contains(folder ? data : book.Path()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(folder ? QStringLiteral("文件夹不能写入") : QStringLiteral("只读")),
             qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains(QStringLiteral("不是本程序")));
    QCOMPARE(DataFiles(book.Path()), before);
    // The owner still opens and writes the book afterwards.
    QCOMPARE(Db().Open(book.Path()), QString());
    QVERIFY(Db().Execute(QStringLiteral("insert into 供货单位(内容) values ('新')")));
  }

  // Held by another program at start-up: named as such after one wait, not
  // called a damaged file.
  void lockedBookAtStartUp() {
    Book book;
    Db().Close();
    OtherProgram other(book.Path());
    QVERIFY(other.Run("pragma locking_mode=exclusive; begin exclusive; select count(*) from 用户表;"));
    store::Connection connection;
    const QString problem = connection.Open(book.Path());
    QCOMPARE(connection.LastFault(), Fault::Busy);
    QVERIFY2(problem.contains(QStringLiteral("另一个程序使用")), qPrintable(problem));
    QVERIFY(problem.contains(book.Path()));
    QVERIFY(!connection.IsOpen());
  }

  void fullDiskAtStartUp() {
    Book book;
    Db().Close();
    store::Connection connection;
    QString problem;
    {
      FileSizeCap cap(1024);
      problem = connection.Open(book.Path());
    }
    QCOMPARE(connection.LastFault(), Fault::Full);
    QVERIFY2(problem.contains(QStringLiteral("磁盘已满")), qPrintable(problem));
    QVERIFY(problem.contains(book.Path()));
    QCOMPARE(connection.Open(book.Path()), QString());
    connection.Close();
  }

  // Copying data/ with the program closed must be a complete copy.
  void cleanCloseLeavesTheBookAlone() {
    Book book;
    book.Exec(QStringLiteral("insert into 供货单位(内容) values ('甲')"));
    QVERIFY(DataFiles(book.Path()).size() > 1);  // the journal is in use while open
    Db().Close();
    QCOMPARE(DataFiles(book.Path()), QStringList({QStringLiteral("wupinku.mdb")}));
    QCOMPARE(Db().Open(book.Path()), QString());
    QCOMPARE(book.Value(QStringLiteral("select 内容 from 供货单位 where 内容='甲'")), QStringLiteral("甲"));
  }

  // Begin, commit and roll-back each say what happened.
  void transactionCommandsReport() {
    Book book;
    auto& connection = Db();
    QVERIFY(connection.RollbackTrans());  // nothing open: nothing to undo
    QVERIFY(connection.BeginTrans());
    QVERIFY(connection.InTransaction());
    QVERIFY(!connection.BeginTrans());  // no nesting at the engine
    QCOMPARE(connection.LastFault(), Fault::Refused);
    QVERIFY(connection.CommitTrans());
    QVERIFY(!connection.InTransaction());
    QVERIFY(!connection.CommitTrans());
    connection.Close();
    QVERIFY(!connection.BeginTrans());
    QCOMPARE(connection.LastFault(), Fault::Closed);
  }
};

QTEST_MAIN(FailuresTest)
#include "test_failures.moc"
