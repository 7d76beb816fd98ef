// The stock ledger: its grid, the purchase and issue statements with the
// moving average, and the row-by-row save with its transactions, messages
// and their order.
#include <QTest>
#include <cmath>

#include "movements/StockLedger.h"
#include "store/book/Database.h"
#include "store/engine/TextForms.h"
#include "store/statements/Movements.h"
#include "tests/support/Fixture.h"
#include "ui/Grid.h"
#include "ui/Message.h"

using testing_support::Db;

using testing_support::Book;
using testing_support::Messages;

namespace {

// One ledger row (库存记录) as read back. It also carries SQLite's typeof of each column, so tests can
// see whether quantity and value are stored as integer and real.
struct Ledger {
  bool present = false;
  qint64 quantity = 0;
  double value = 0;
  QString quantityType;
  QString valueType;
};

// Matches the code exactly, with no space stripping. It returns present = false when no row
// exists.
Ledger Read(const QString& code) {
  Ledger row;
  store::ResultSet rs(Db());
  rs.Open(QStringLiteral("select 数量,金额,typeof(数量),typeof(金额) from 库存记录 where 物品编码=?"),
          {code});
  rs.MoveFirst();
  // Eof straight after MoveFirst means the query found no row.
  if (rs.Eof()) return row;
  row.present = true;
  row.quantity = rs.Integer(0);
  row.value = rs.Real(1);
  row.quantityType = rs.Text(2);
  row.valueType = rs.Text(3);
  return row;
}

// Adds a catalogue row with a fixed category, spec and unit, so only the code and name vary
// between items.
void AddItem(Book& book, const QString& code, const QString& name) {
  book.Exec(QStringLiteral("insert into 物品编码(编码,类别,名称,规格型号,计量单位) values (?,?,?,?,?)"),
            {code, QStringLiteral("文具"), name, QStringLiteral("A4"), QStringLiteral("包")});
}

bool InTransaction() {
  return Db().InTransaction();
}

// The unit book value of a code's ledger row, 0 without one.
double UnitBookValue(const QString& code) {
  std::optional<store::LedgerRow> row;
  // A failed read only warns rather than failing the test. UnitValue then reports from whatever
  // the optional holds.
  if (!store::ReadLedgerRow(Db(), code, &row)) qWarning("ledger read failed");
  return booking::UnitValue(row);
}

// Lowers the code's row where it covers the quantity; true when it did.
bool Lower(const QString& code, qint64 quantity) {
  bool lowered = false;
  // True needs both the statement to succeed and the lowered flag to be set. A successful
  // statement that did not cover the quantity gives false.
  return store::LowerLedgerRowIfCovered(Db(), code, quantity, &lowered) && lowered;
}

// A small batch of issues: code in column 1, quantity in column 2.
struct IssueBatch {
  ui::Grid batch;
  ui::Grid stock;
  int remembered = 0;

  // Row 0 of each grid holds the column titles, so the first Add lands in row 1. The stock grid
  // gets the same layout the ledger window uses.
  IssueBatch() {
    batch.SetLayout({QStringLiteral("日期"), QStringLiteral("物品编码"), QStringLiteral("数量")},
                    {60, 60, 60});
    SetupStockGrid(&stock);
  }
  void Add(const QString& code, const QString& quantity) {
    batch.AppendRow({QStringLiteral("2015年2月1日"), code, quantity});
  }
  BatchSave Save() {
    BatchSave save;
    save.batch = &batch;
    save.stock = &stock;
    save.rememberedRow = &remembered;
    save.question = QStringLiteral("保存吗？");
    // Called by SaveBatch with a batch row index and a key. It builds an issue from that row's
    // code (column 1) and quantity (column 2), with a fixed date, department and person, and books
    // it. The bool returned tells whether the row stored.
    save.book = [this](int row, qint64 key) {
      const store::StockOut issue{.date = QDateTime(QDate(2015, 2, 1), QTime(0, 0)),
                                  .code = batch.Text(row, 1),
                                  .quantity = store::IntegerValue(batch.Text(row, 2)),
                                  .department = QStringLiteral("办公室"),
                                  .person = QStringLiteral("张三"),
                                  .entry = {.by = {}, .window = {}, .at = {}, .key = key}};
      return booking::Book(Db(), issue);
    };
    // Asks SaveBatch to delete empty ledger rows once the rows are done. saveStoresRowByRow shows
    // 0103 and 0104 removed this way.
    save.purgeAfter = true;
    return save;
  }
};

}  // namespace

class LedgerTest : public QObject {
  Q_OBJECT
 private slots:
  void stockGridLayout() {
    ui::Grid grid;
    SetupStockGrid(&grid);
    // Only the header row exists: eight titled columns, each 70 pixels wide.
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.ColumnCount(), 8);
    QCOMPARE(testing_support::RowTexts(&grid, 0),
             QStringList({"序号", "物品编码", "物品类别", "物品名称", "规格型号", "计量单位", "结余数量",
                          "结余金额"}));
    for (int c = 0; c < 8; ++c) QCOMPARE(grid.ColumnWidthPx(c), 70);
  }

  void movingAverage() {
    Book book;
    // Moving average worked through: 4 at 2.5 gives value 10. Then 2 at 4 adds 8, giving 6 for 18,
    // which is a unit value of 3. Lowering 3 takes 3 × 3 = 9, leaving 3 for 9. Lowering 3 again
    // leaves 0 for 0.
    QVERIFY(booking::RaiseStock(Db(), QStringLiteral("0102"), 4, 2.5));
    Ledger row = Read(QStringLiteral("0102"));
    QVERIFY(row.present);
    QCOMPARE(row.quantity, 4);
    QCOMPARE(row.value, 10.0);
    QVERIFY(booking::RaiseStock(Db(), QStringLiteral("0102"), 2, 4));
    row = Read(QStringLiteral("0102"));
    QCOMPARE(row.quantity, 6);
    QCOMPARE(row.value, 18.0);
    QCOMPARE(UnitBookValue(QStringLiteral("0102")), 3.0);
    // The second purchase updated the existing row rather than adding one.
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);

    QVERIFY(Lower(QStringLiteral("0102"), 3));
    row = Read(QStringLiteral("0102"));
    QCOMPARE(row.quantity, 3);
    QCOMPARE(row.value, 9.0);
    QVERIFY(Lower(QStringLiteral("0102"), 3));
    row = Read(QStringLiteral("0102"));
    QCOMPARE(row.quantity, 0);
    QCOMPARE(row.value, 0.0);
    // At zero the columns still hold integer and real storage, not NULL or text.
    QCOMPARE(row.quantityType, QStringLiteral("integer"));
    QCOMPARE(row.valueType, QStringLiteral("real"));
    // With nothing on hand the row is removed by the purge.
    QVERIFY(store::DeleteEmptyLedgerRows(Db()));
    QVERIFY(!Read(QStringLiteral("0102")).present);
  }

  void fractionsAreKept() {
    Book book;
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',3,10)"));
    // Stored 3 for 10 gives a unit value of 10/3, kept as a fraction. Lowering 1 therefore leaves
    // 2 for 20/3.
    QVERIFY(std::fabs(UnitBookValue(QStringLiteral("0102")) - 10.0 / 3) < 1e-12);
    QVERIFY(Lower(QStringLiteral("0102"), 1));
    const Ledger row = Read(QStringLiteral("0102"));
    QCOMPARE(row.quantity, 2);
    QVERIFY(std::fabs(row.value - 20.0 / 3) < 1e-12);
    // Integer division would have left 8 (10 - 10/3*1 with 10/3 = 3) or 7.
    QVERIFY(row.value < 6.67 && row.value > 6.66);
  }

  void incrementKeysAndSpaces() {
    Book book;
    // The existence test and the update use the code without spaces; the
    // new row takes the code as it stands.
    QVERIFY(booking::RaiseStock(Db(), QStringLiteral("0102"), 2, 1.5));
    // The spaced code finds the 0102 row: 2 × 1.5 = 3 plus 3 × 2 = 6 gives 5 for 9, still in one
    // row.
    QVERIFY(booking::RaiseStock(Db(), QStringLiteral("01 02"), 3, 2));
    const Ledger row = Read(QStringLiteral("0102"));
    QCOMPARE(row.quantity, 5);
    QCOMPARE(row.value, 9.0);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);
    QVERIFY(Read(QStringLiteral("0102")).present);
    QVERIFY(!Read(QStringLiteral("0103")).present);
    // Negative price with negative quantity, as the entry test lets through,
    // would leave a row below zero: the book refuses it.
    QVERIFY(!booking::RaiseStock(Db(), QStringLiteral("0103"), -2, -3));
    QVERIFY(!Read(QStringLiteral("0103")).present);
  }

  void incrementRefusesNonFiniteValue() {
    Book book;
    // 10 × 1e308 overflows the largest real, so the purchase is refused and no row is written.
    QVERIFY(!booking::RaiseStock(Db(), QStringLiteral("0102"), 10, 1e308));
    QVERIFY(!Read(QStringLiteral("0102")).present);
    // A single unit at 1e308 stays finite and is accepted.
    QVERIFY(booking::RaiseStock(Db(), QStringLiteral("0102"), 1, 1e308));
    // A second purchase would take the value past the largest real: refused.
    RowTransaction row(Db());
    QVERIFY(!booking::RaiseStock(Db(), QStringLiteral("0102"), 1, 1e308));
    row.Rollback();
    QCOMPARE(Read(QStringLiteral("0102")).value, 1e308);
  }

  void decrementEdges() {
    Book book;
    // No ledger row: nothing lowered, and the statement still succeeds.
    bool lowered = true;
    // lowered starts true, so the assert proves the call itself cleared it.
    QVERIFY(store::LowerLedgerRowIfCovered(Db(), QStringLiteral("0102"), 2, &lowered));
    QVERIFY(!lowered);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 0);
    // Nothing on hand: no division by zero, no NULL.
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',0,0)"));
    // Lowering 0 from 0 counts as covered, and the value stays a real 0.0.
    QVERIFY(Lower(QStringLiteral("0103"), 0));
    Ledger row = Read(QStringLiteral("0103"));
    QCOMPARE(row.quantity, 0);
    QCOMPARE(row.value, 0.0);
    QCOMPARE(row.valueType, QStringLiteral("real"));
    QCOMPARE(UnitBookValue(QStringLiteral("0103")), 0.0);
    // A code with no ledger row also gives a unit value of 0.
    QCOMPARE(UnitBookValue(QStringLiteral("0199")), 0.0);
    // More than is on hand: nothing lowered.
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0104',6,18)"));
    // 7 exceeds the 6 on hand, so nothing changes. Lowering 2 at unit 3 then leaves 4 for 12.
    QVERIFY(!Lower(QStringLiteral("0104"), 7));
    QCOMPARE(Read(QStringLiteral("0104")).quantity, 6);
    QVERIFY(Lower(QStringLiteral("0104"), 2));
    row = Read(QStringLiteral("0104"));
    QCOMPARE(row.quantity, 4);
    QCOMPARE(row.value, 12.0);
  }

  void readsAndStockTest() {
    Book book;
    AddItem(book, QStringLiteral("0102"), QStringLiteral("复印纸"));
    AddItem(book, QStringLiteral("0103"), QStringLiteral("签字笔"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',5,12.5)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0999',2,3)"));
    // The quantity is passed as text, and the code is matched after dropping spaces, so " 01 02"
    // reaches 0102's 5. A quantity of 0 is covered even for 0103, which has no ledger row, while 1
    // is not.
    QVERIFY(StockCovers(Db(), QStringLiteral(" 01 02"), QStringLiteral("5")));
    QVERIFY(!StockCovers(Db(), QStringLiteral("0102"), QStringLiteral("6")));
    QVERIFY(StockCovers(Db(), QStringLiteral("0103"), QStringLiteral("0")));
    QVERIFY(!StockCovers(Db(), QStringLiteral("0103"), QStringLiteral("1")));

    ui::Grid grid;
    SetupStockGrid(&grid);
    // The code holds both half- and full-width spaces and still finds 0102. The grid then shows
    // the header plus one numbered row: catalogue fields first, then quantity and value.
    ShowItemStock(Db(), &grid, QStringLiteral(" 01　0 2"));
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(testing_support::RowTexts(&grid, 1),
             QStringList({"1", "0102", "文具", "复印纸", "A4", "包", "5", "12.5"}));
    // A code shows a row only when it is both catalogued and in the ledger. Otherwise only the
    // header remains, as the next lines check.
    ShowItemStock(Db(), &grid, QStringLiteral("0103"));  // catalogued, no ledger row
    QCOMPARE(grid.RowCount(), 1);
    ShowItemStock(Db(), &grid, QStringLiteral("0999"));  // ledger row, not catalogued
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Text(0, 6), QStringLiteral("结余数量"));
  }

  void purgeKeepsStockOnHand() {
    Book book;
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',0,0)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',1,2)"));
    // Only rows with nothing on hand go: 0102 (0 for 0) is deleted, and 0103 (1 for 2) stays.
    QVERIFY(store::DeleteEmptyLedgerRows(Db()));
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);
    QVERIFY(Read(QStringLiteral("0103")).present);
  }

  void rowTransaction() {
    Book book;
    {
      // The transaction opens on construction. Leaving the scope without Commit rolls it back, so
      // this insert disappears. The second block commits, and its insert stays.
      RowTransaction row(Db());
      book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',1,1)"));
      QVERIFY(InTransaction());
    }
    QVERIFY(!InTransaction());
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 0);
    {
      RowTransaction row(Db());
      book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',1,1)"));
      QVERIFY(row.Commit());
    }
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);
  }

  // Worked through: 0102 has 5 for 10, a unit of 2. Row 1 issues 3, leaving 2 for 4. Row 2 asks 3
  // more, which the 2 left cannot cover, so it is refused with one message. Row 3 takes 0103's 2
  // down to 0.
  void saveStoresRowByRow() {
    Book book;
    AddItem(book, QStringLiteral("0102"), QStringLiteral("复印纸"));
    AddItem(book, QStringLiteral("0103"), QStringLiteral("签字笔"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',5,10)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',2,4)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0104',0,0)"));
    IssueBatch issues;
    issues.Add(QStringLiteral("0102"), QStringLiteral("3"));
    issues.Add(QStringLiteral("0102"), QStringLiteral("3"));
    issues.Add(QStringLiteral("0103"), QStringLiteral("2"));
    issues.remembered = 2;
    QList<bool> openAtMessage;
    // Records, for each non-question message, whether a transaction was open. It answers true so
    // the confirmation question lets the save go ahead.
    ui::SetMessageHandler([&](const ui::Message& m) {
      if (!m.question) openAtMessage << InTransaction();
      return true;
    });
    QVERIFY(SaveBatch(Db(), issues.Save()));
    ui::SetMessageHandler(nullptr);
    // The second row was refused by the stock test; its message came once
    // its transaction had ended, so no other desk waited on it.
    QCOMPARE(openAtMessage, QList<bool>({false}));
    QVERIFY(!InTransaction());
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 2);
    QCOMPARE(Read(QStringLiteral("0102")).quantity, 2);
    QCOMPARE(Read(QStringLiteral("0102")).value, 4.0);
    // 0103 reached 0 and the purge after the last row took it, with 0104.
    QVERIFY(!Read(QStringLiteral("0103")).present);
    QVERIFY(!Read(QStringLiteral("0104")).present);
    // The header plus the refused row remain, because stored rows leave the batch. The refused row
    // moves up to row 1.
    QCOMPARE(issues.batch.RowCount(), 2);
    QCOMPARE(testing_support::RowTexts(&issues.batch, 1).mid(1), QStringList({"0102", "3"}));
    // The remembered row index is reset to 0 after the save.
    QCOMPARE(issues.remembered, 0);
    // The stock grid was refilled after the last committed row, before the purge.
    QCOMPARE(issues.stock.RowCount(), 2);
    QCOMPARE(issues.stock.Text(1, 1), QStringLiteral("0103"));
    // A quantity of 0 shown for 0103 means its row was read before the purge deleted it.
    QCOMPARE(issues.stock.Text(1, 6), QStringLiteral("0"));
  }

  void saveFailureMessagesAndRollBack() {
    Book book;
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',9,9)"));
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0103',9,9)"));
    // book.Refuse makes a statement fail where its condition holds. Here that is an issue insert
    // of quantity 2, and any ledger update of 0103.
    book.Refuse(QStringLiteral("出库记录"), QStringLiteral("insert"),
                QStringLiteral("cast(new.数量 as integer)=2"));
    book.Refuse(QStringLiteral("库存记录"), QStringLiteral("update"), QStringLiteral("old.物品编码='0103'"));
    IssueBatch issues;
    issues.Add(QStringLiteral("0102"), QStringLiteral("2"));  // insert refused
    issues.Add(QStringLiteral("0103"), QStringLiteral("1"));  // ledger statement refused
    issues.Add(QStringLiteral("0102"), QStringLiteral("1"));  // stored
    QList<ui::Message> shown;
    QList<bool> openAtMessage;
    ui::SetMessageHandler([&](const ui::Message& m) {
      shown << m;
      openAtMessage << InTransaction();
      return true;
    });
    QVERIFY(SaveBatch(Db(), issues.Save()));
    ui::SetMessageHandler(nullptr);
    // The messages are the confirmation question (no title) first, then one failure message for
    // each refused row in row order. The two failures carry different texts and titles.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown[0].question);
    QCOMPARE(shown[0].text, QStringLiteral("保存吗？"));
    QCOMPARE(shown[0].title, QString());
    QCOMPARE(shown[1].text, QStringLiteral("对不起，保存失败了，请检查"));
    QCOMPARE(shown[1].title, QStringLiteral("温馨提示"));
    QCOMPARE(shown[2].text, QStringLiteral("对不起，保存失败，数据全部回滚，并未生效保存。"));
    QCOMPARE(shown[2].title, QString());
    // Every message after its row's roll-back, in the same order as ever.
    QCOMPARE(openAtMessage, QList<bool>({false, false, false}));
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 1);
    QCOMPARE(book.Value(QStringLiteral("select 物品编码 from 出库记录")), QStringLiteral("0102"));
    // 0102 loses only the stored 1, going from 9 to 8. 0103's refused update leaves it at 9.
    QCOMPARE(Read(QStringLiteral("0102")).quantity, 8);
    QCOMPARE(Read(QStringLiteral("0103")).quantity, 9);
    // Both refused rows stay in row order below the header. The stored third row left the batch.
    QCOMPARE(issues.batch.RowCount(), 3);
    QCOMPARE(issues.batch.Text(1, 1), QStringLiteral("0102"));
    QCOMPARE(issues.batch.Text(2, 1), QStringLiteral("0103"));
  }

  void saveNotConfirmed() {
    Book book;
    book.Exec(QStringLiteral("insert into 库存记录(物品编码,数量,金额) values ('0102',0,0)"));
    IssueBatch issues;
    issues.Add(QStringLiteral("0102"), QStringLiteral("0"));
    issues.remembered = 1;
    Messages messages;
    // Answering no to the question books nothing and purges nothing. SaveBatch returns false, and
    // the batch and remembered index stay as they were.
    messages.Answer(false);
    QVERIFY(!SaveBatch(Db(), issues.Save()));
    QCOMPARE(messages.All().size(), 1);
    QCOMPARE(book.Count(QStringLiteral("出库记录")), 0);
    QCOMPARE(book.Count(QStringLiteral("库存记录")), 1);  // no purge either
    QCOMPARE(issues.batch.RowCount(), 2);
    QCOMPARE(issues.remembered, 1);
  }
};

QTEST_MAIN(LedgerTest)
#include "test_ledger.moc"
