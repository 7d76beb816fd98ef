/*
 * Builds the benchmark's list of cases, each a name, a Kind and a factory that makes a Scenario on
 * a given book. Scenarios drive real windows built on the scenario's session and reach their
 * controls by object name through Child. Setup done in constructors and Prepare is untimed, so Run
 * holds only the pressed button or triggered action being measured. Query, stock, picker,
 * catalogue, save and export scenarios are defined here. Backup, import, report and purchase-list
 * cases come from their own files and are appended in AllCases.
 */
#include "bench/Cases.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/BackupCase.h"
#include "bench/ExportFloors.h"
#include "bench/Harness.h"
#include "bench/ImportCase.h"
#include "bench/PurchaseListCase.h"
#include "bench/ReportCases.h"
#include "booking/Session.h"
#include "movements/SalesWindow.h"
#include "movements/StockInWindow.h"
#include "movements/StockOutWindow.h"
#include "queries/CurrentStockWindow.h"
#include "queries/SalesQueryWindow.h"
#include "queries/StockInQueryWindow.h"
#include "queries/StockOutQueryWindow.h"
#include "reference/ItemCatalogueWindow.h"
#include "reference/ItemPickerWindow.h"
#include "store/book/Database.h"
#include "ui/GridMenu.h"
#include "ui/Program.h"

namespace bench {

namespace {

// Searches the whole widget tree under the window for the object name; a missing control ends the
// run, so a renamed control fails loudly instead of silently measuring nothing.
template <class T>
T* Child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromUtf8(name));
  if (!found) qFatal("bench: no control %s", name);
  return found;
}

// click() emits the button's signals synchronously, so the handler's work finishes before Press
// returns and falls inside a timed Run.
void Press(QWidget* window, const char* name) {
  Child<QAbstractButton>(window, name)->click();
}

// The last month of the book and one busy item.
const QDate kMonthStart(2025, 12, 1);
const QDate kMonthEnd(2025, 12, 31);
const char* const kBusyCode = "0042";

// Partner: the last supplier or department of the window's list (the first
// department is the first user's own, which the large book never uses);
// person: the first of the personnel.
enum class Filter { None, Month, Code, Partner, Person };

template <class Window>
class QueryScenario : public Scenario {
 public:
  // Everything here is set once and untimed; each Run repeats the same query with the same
  // filters. The summary radio button is pressed before any filter is set.
  QueryScenario(store::Connection& book, bool summary, Filter filter) : Scenario(book) {
    if (summary) Press(&window_, "单选框汇总");
    if (filter == Filter::Month) {
      Child<QCheckBox>(&window_, "选择框时间")->setChecked(true);
      Child<QDateTimeEdit>(&window_, "日期框始")->setDate(kMonthStart);
      Child<QDateTimeEdit>(&window_, "日期框终")->setDate(kMonthEnd);
    } else if (filter == Filter::Code) {
      Child<QCheckBox>(&window_, "选择框编码")->setChecked(true);
      Child<QLineEdit>(&window_, "编辑框编码")->setText(QString::fromLatin1(kBusyCode));
    } else if (filter == Filter::Partner) {
      Child<QCheckBox>(&window_, "选择框单位")->setChecked(true);
      auto* partners = Child<QComboBox>(&window_, "组合框单位");
      // With an empty list this sets index -1, which leaves nothing selected.
      partners->setCurrentIndex(partners->count() - 1);
    } else if (filter == Filter::Person) {
      // Only the box is ticked; the person list keeps the selection the window gives it.
      Child<QCheckBox>(&window_, "选择框人员")->setChecked(true);
    }
    // A whole detail listing is watched on screen: its first screen is drawn.
    if (!summary && filter == Filter::None) window_.show();
  }
  // Each run presses 查询 again on the same window, so the timed work is whatever that button's
  // handler does.
  void Run() override { Press(&window_, "按钮查询"); }

 private:
  Window window_{session_};
};

class CurrentStockScenario : public Scenario {
 public:
  using Scenario::Scenario;
  void Run() override {
    auto* tree = Child<QTreeWidget>(&window_, "树型框库存类别");
    // Clearing first makes the next call a real change of current item, because QTreeWidget
    // signals only when the current item differs; without it every run after the first would do
    // nothing.
    tree->setCurrentItem(nullptr);
    tree->setCurrentItem(tree->topLevelItem(0));
  }

 private:
  CurrentStockWindow window_{session_};
};

class PickerScenario : public Scenario {
 public:
  explicit PickerScenario(store::Connection& book) : Scenario(book) {
    // The name search text is typed once here, so every run repeats the same search.
    Child<QLineEdit>(&window_, "编辑框物品查名")->setText(QStringLiteral("笔"));
  }
  void Run() override { Press(&window_, "按钮查询"); }

 private:
  ItemPickerWindow window_{session_};
};

class CatalogueScenario : public Scenario {
 public:
  using Scenario::Scenario;
  void Run() override { Press(&window_, "按钮全显"); }

 private:
  ItemCatalogueWindow window_{session_};
};

// Codes with enough stock for every run of a save of quantity-1 rows.
QStringList StockedCodes(store::Connection& book, int count) {
  // Reads codes in code order until count are taken. With fewer stocked codes, the list is padded
  // with repeats up to count. With none it stays empty, and the isEmpty test also keeps the modulo
  // from dividing by zero.
  QStringList codes;
  store::ResultSet stocked(book);
  stocked.Open(QStringLiteral("select 物品编码 from 库存记录 where 数量 >= 20 order by 物品编码"));
  for (stocked.MoveFirst(); !stocked.Eof() && codes.size() < count; stocked.MoveNext())
    codes << stocked.Text(0);
  while (!codes.isEmpty() && codes.size() < count) codes << codes[codes.size() % codes.size()];
  return codes;
}

// The number of rows each save case adds; the case names in AllCases say 1000 to match it.
constexpr int kBatchRows = 1000;

template <class Window>
class SaveScenario : public Scenario {
 public:
  // codeBox names the window's own code box; fields pairs further box names with the text typed
  // into them for every row.
  SaveScenario(store::Connection& book, const char* codeBox, QList<std::pair<const char*, QString>> fields)
      : Scenario(book),
        codeBox_(codeBox),
        fields_(std::move(fields)),
        codes_(StockedCodes(book, kBatchRows)) {}
  // Untimed: for each code it fills the code box and the given boxes and presses 添加, so each timed
  // save holds kBatchRows rows.
  void Prepare() override {
    for (const QString& code : codes_) {
      Child<QLineEdit>(&window_, codeBox_)->setText(code);
      for (const auto& [name, text] : fields_) Child<QLineEdit>(&window_, name)->setText(text);
      Press(&window_, "按钮添加");
    }
  }
  void Run() override { Press(&window_, "按钮保存"); }

 private:
  Window window_{session_};
  const char* codeBox_;
  QList<std::pair<const char*, QString>> fields_;
  QStringList codes_;
};

// The whole stock-in detail listing exported through the grid's menu, the
// file named in the save dialog; against the same cells written bare.
class ExportScenario : public Scenario {
 public:
  // Untimed: the query runs once here, and the table it leaves is exported by every run and
  // converted once for the floor.
  ExportScenario(store::Connection& book, bool xlsx) : Scenario(book), xlsx_(xlsx) {
    Press(&window_, "按钮查询");
    grid_ = Child<ui::Grid>(&window_, "高级表格入库");
    ready_ = MakeReadyCells(ui::MenuOf(grid_)->WholeTable());
    path_ = dir_.filePath(xlsx ? QStringLiteral("入库.xlsx") : QStringLiteral("入库.csv"));
    const QString text = xlsx ? QStringLiteral("导出到 Excel…") : QStringLiteral("导出为 CSV…");
    // The entry is matched by its exact visible text; if several match, the last one is kept.
    for (QAction* action : ui::MenuOf(grid_)->Entries())
      if (action->text() == text) entry_ = action;
    if (!entry_) qFatal("bench: no menu entry");
  }
  // Removing the file first lets the exists check after Run prove that this run wrote it.
  void Prepare() override { QFile::remove(path_); }
  void Run() override {
    // The hook answers the dialog the action opens by naming the file and accepting it, so no user
    // is needed; any dialog other than a file dialog ends the benchmark.
    ui::SetModalHook([this](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      if (!files) qFatal("bench: no save dialog");
      files->selectFile(path_);
      static_cast<QDialog*>(files)->accept();
    });
    // Growth is the peak resident size during the export minus the resident size just before it,
    // both in KB: 120000 before and a peak of 150000 gives 30000.
    ResetPeak();
    const long before = CurrentRssKb();
    entry_->trigger();
    growth_ = PeakSinceResetKb() - before;
    ui::SetModalHook(nullptr);
    if (!QFile::exists(path_)) qFatal("bench: nothing exported");
  }
  std::optional<double> FloorMs() override {
    // The floor writes the same prepared cells to its own file, which is removed afterwards so it
    // never mixes with the exported one.
    const QString floor = dir_.filePath(QStringLiteral("floor"));
    const double ms = xlsx_ ? XlsxFloorMs(*ready_, floor) : CsvFloorMs(*ready_, floor);
    QFile::remove(floor);
    return ms;
  }
  long GrowthKb() override { return growth_; }

 private:
  bool xlsx_;
  StockInQueryWindow window_{session_};
  ui::Grid* grid_ = nullptr;
  QAction* entry_ = nullptr;
  std::shared_ptr<const ReadyCells> ready_;
  QTemporaryDir dir_;
  QString path_;
  // Stays -1, the value GrowthKb uses for unknown, until the first run sets it.
  long growth_ = -1;
};

// The filters by partner and person are summaries only: those are what
// the indexes shaped for them serve.
template <class Window>
void AddQueryCases(std::vector<Case>& cases, const QString& title, const QString& partner, bool person) {
  // Each window gets six cases, detail and summary crossed with no filter, month and code. A
  // partner summary follows, and a person summary when person is true, which makes eight cases for
  // stock-in and stock-out and seven for sales. A name reads like "stock-in query detail month".
  const std::pair<Filter, QString> filters[] = {{Filter::None, QStringLiteral("all")},
                                                {Filter::Month, QStringLiteral("month")},
                                                {Filter::Code, QStringLiteral("code")}};
  for (bool summary : {false, true})
    for (const auto& [filter, label] : filters)
      cases.push_back({title + (summary ? QStringLiteral(" summary ") : QStringLiteral(" detail ")) + label,
                       Kind::Listing, [summary, filter = filter](store::Connection& book) {
                         return std::make_unique<QueryScenario<Window>>(book, summary, filter);
                       }});
  cases.push_back({title + QStringLiteral(" summary ") + partner, Kind::Listing, [](store::Connection& book) {
                     return std::make_unique<QueryScenario<Window>>(book, true, Filter::Partner);
                   }});
  if (person)
    cases.push_back({title + QStringLiteral(" summary person"), Kind::Listing, [](store::Connection& book) {
                       return std::make_unique<QueryScenario<Window>>(book, true, Filter::Person);
                     }});
}

}  // namespace

// Cases appear in the vector in the order they are pushed here; the query cases come first, the
// report and purchase-list cases last.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  AddQueryCases<StockInQueryWindow>(cases, QStringLiteral("stock-in query"), QStringLiteral("supplier"),
                                    true);
  AddQueryCases<StockOutQueryWindow>(cases, QStringLiteral("stock-out query"), QStringLiteral("department"),
                                     true);
  AddQueryCases<SalesQueryWindow>(cases, QStringLiteral("sales query"), QStringLiteral("department"), false);
  cases.push_back({QStringLiteral("current stock, all categories"), Kind::Listing,
                   [](store::Connection& book) { return std::make_unique<CurrentStockScenario>(book); }});
  cases.push_back({QStringLiteral("item picker, name search"), Kind::Listing,
                   [](store::Connection& book) { return std::make_unique<PickerScenario>(book); }});
  cases.push_back({QStringLiteral("catalogue, show all"), Kind::Listing,
                   [](store::Connection& book) { return std::make_unique<CatalogueScenario>(book); }});
  // Stock-in rows carry a price and a quantity, stock-out rows a quantity, and sales rows a
  // quantity and an amount; each window's code box has its own suffix.
  cases.push_back({QStringLiteral("stock-in save, 1000 rows"), Kind::Save, [](store::Connection& book) {
                     return std::make_unique<SaveScenario<StockInWindow>>(
                         book, "编辑框编码_入库",
                         QList<std::pair<const char*, QString>>{{"编辑框价格", QStringLiteral("2.5")},
                                                                {"编辑框数量", QStringLiteral("3")}});
                   }});
  cases.push_back({QStringLiteral("stock-out save, 1000 rows"), Kind::Save, [](store::Connection& book) {
                     return std::make_unique<SaveScenario<StockOutWindow>>(
                         book, "编辑框编码_出库",
                         QList<std::pair<const char*, QString>>{{"编辑框数量", QStringLiteral("1")}});
                   }});
  cases.push_back({QStringLiteral("sales save, 1000 rows"), Kind::Save, [](store::Connection& book) {
                     return std::make_unique<SaveScenario<SalesWindow>>(
                         book, "编辑框编码_销售",
                         QList<std::pair<const char*, QString>>{{"编辑框数量", QStringLiteral("1")},
                                                                {"编辑框金额", QStringLiteral("10")}});
                   }});
  cases.push_back({QStringLiteral("export stock-in detail all to xlsx"), Kind::Export,
                   [](store::Connection& book) { return std::make_unique<ExportScenario>(book, true); }});
  cases.push_back({QStringLiteral("export stock-in detail all to csv"), Kind::Export,
                   [](store::Connection& book) { return std::make_unique<ExportScenario>(book, false); }});
  // The two Copy cases read the local book only; the server case is a ServerCopy case because it
  // needs a server book.
  cases.push_back({QStringLiteral("backup copy, large book"), Kind::Copy,
                   [](store::Connection& book) { return MakeCopyScenario(book); }});
  cases.push_back({QStringLiteral("backup window, copy and its check"), Kind::Copy,
                   [](store::Connection& book) { return MakeBackupWindowScenario(book); }});
  cases.push_back({QStringLiteral("server backup window, pg_dump and its check"), Kind::ServerCopy,
                   [](store::Connection& book) { return MakeServerBackupScenario(book); }});
  cases.push_back({QStringLiteral("csv import, 10000 items"), Kind::Import,
                   [](store::Connection& book) { return MakeImportScenario(book); }});
  AddReportCases(cases);
  AddPurchaseListCase(cases);
  return cases;
}

}  // namespace bench
