#include "bench/ImportCase.h"

#include <sqlite3.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench/Harness.h"
#include "booking/Csv.h"
#include "booking/Session.h"
#include "reference/ImportWindow.h"
#include "store/book/Database.h"
#include "store/book/Schema.h"

namespace bench {

namespace {

constexpr int kItems = 10000;

// The first record is the header, so the list holds kItems + 1 records. Codes are zero-padded to a
// minimum width of four: i = 7 gives "0007", while 1234 stays "1234". Every spec field holds a
// comma.
QList<QStringList> ItemRecords() {
  QList<QStringList> records{{QStringLiteral("编码"), QStringLiteral("类别"), QStringLiteral("名称"),
                              QStringLiteral("规格型号"), QStringLiteral("计量单位")}};
  for (int i = 0; i < kItems; ++i)
    records.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("办公用品"),
                    QStringLiteral("物品%1").arg(i), QStringLiteral("规格,%1").arg(i), QStringLiteral("个")});
  return records;
}

class ImportScenario : public Scenario {
 public:
  explicit ImportScenario(store::Connection& book) : Scenario(book) {
    csvPath_ = dir_.filePath(QStringLiteral("items.csv"));
    // The file is written once here and shared by every run. An empty return means it was written;
    // any other return ends the process.
    if (!csv::Write(csvPath_, ItemRecords(), csv::Encoding::Gbk).isEmpty()) qFatal("bench: no import file");
  }
  // A new book for every run: the codes can be taken only once.
  void Prepare() override {
    // The previous run's window is destroyed before its book is closed and replaced.
    window_.reset();
    session_.Book().Close();
    // serial_ numbers the files, so the third run opens book-3.mdb, a book nothing has been
    // imported into.
    const QString book = dir_.filePath(QStringLiteral("book-%1.mdb").arg(++serial_));
    // The one category that every CSV row names is stored before the import.
    if (!store::CreateBook(book, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
             .isEmpty() ||
        !session_.Book().Open(book).isEmpty() ||
        !session_.Book().Execute(QStringLiteral("insert into 物品类别(内容) values ('办公用品')")))
      qFatal("bench: no fresh book");
    window_ = std::make_unique<ImportWindow>(session_);
    window_->findChild<QLineEdit*>(QStringLiteral("编辑框文件"))->setText(csvPath_);
  }
  void Run() override {
    window_->findChild<QPushButton*>(QStringLiteral("按钮读取"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("按钮导入"))->click();
  }
  // The same rows through one prepared insert in one transaction.
  std::optional<double> FloorMs() override {
    // This reuses the current serial_, so the floor after run three writes floor-3.mdb, again a
    // new book whose codes are all free.
    const QString book = dir_.filePath(QStringLiteral("floor-%1.mdb").arg(serial_));
    if (!store::CreateBook(book, {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")})
             .isEmpty())
      qFatal("bench: no floor book");
    const QList<QStringList> records = ItemRecords();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(book).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
      qFatal("bench: cannot open the floor book");
    const double start = NowMs();
    // The journal mode is set before begin, because SQLite will not switch to WAL inside an open
    // transaction.
    sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=full; begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)", -1,
                       &insert, nullptr);
    // r starts at 1 to skip the header. The five columns bind to parameters 1 to 5, since SQLite
    // numbers parameters from one.
    for (qsizetype r = 1; r < records.size(); ++r) {
      for (int c = 0; c < 5; ++c) {
        const QByteArray text = records[r][c].toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is destroyed
        // at the end of each column iteration.
        sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(insert) != SQLITE_DONE) qFatal("bench: floor insert refused");
      // reset lets the one prepared statement be stepped again; the next row's binds replace
      // these.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const double ms = NowMs() - start;
    sqlite3_close(db);
    return ms;
  }

 private:
  QTemporaryDir dir_;
  QString csvPath_;
  int serial_ = 0;
  std::unique_ptr<ImportWindow> window_;
};

}  // namespace

std::unique_ptr<Scenario> MakeImportScenario(store::Connection& book) {
  return std::make_unique<ImportScenario>(book);
}

}  // namespace bench
