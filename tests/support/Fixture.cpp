/*
 * Builds the shared test surroundings: one process-wide connection and session, a book per test
 * made either as a file in a temporary folder or as a database on the shared server, and statement
 * lists that strip later schema parts to turn a current book into an older one. Book opens the
 * shared connection when built and closes it when destroyed, and its helpers run statements
 * through that connection. Messages, EndCatcher and OpenRecorder take over the program's message,
 * end and shell-open hooks and record what they see until destroyed. The remaining functions drive
 * widgets and inspect them, including finding texts too wide for their room.
 */
#include "tests/support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdio>

#include "store/book/Paths.h"
#include "store/book/Schema.h"
#include "store/statements/ActivityLog.h"
#include "tests/support/PgServer.h"
#include "ui/Program.h"
#include "users/PasswordWindow.h"

namespace testing_support {

// A function-local static: one connection for the whole test process, made on first use.
store::Connection& Db() {
  static store::Connection connection;
  return connection;
}

Session& TestSession() {
  static Session session(Db());
  return session;
}

void ClearSession() {
  // Assigns into the existing static, so references earlier taken from TestSession stay valid and
  // see the fresh session.
  TestSession() = Session(Db());
}

// Each of these lists is run in order on a current book to make it look like one from before that
// version.
QStringList BeforeVersionTwelve() {
  return {QStringLiteral("drop table 领用申请明细"), QStringLiteral("drop table 领用申请"),
          QStringLiteral("drop index 出库记录_申请"),
          QStringLiteral("alter table 出库记录 drop column 申请编号")};
}

QStringList BeforeVersionEleven() {
  return {QStringLiteral("drop table 订货倍数")};
}

QStringList BeforeVersionTen() {
  QStringList statements;
  // On the server these are functions, and cascade also drops the triggers that use them; the
  // file-book list only drops the tables.
  if (TestingOnServer())
    statements << QStringLiteral("drop function 退库记录_结账() cascade")
               << QStringLiteral("drop function 退货记录_结账() cascade");
  return statements << QStringLiteral("drop table 退库记录") << QStringLiteral("drop table 退货记录")
                    << QStringLiteral("drop table 盘点退回起点");
}

QStringList BeforeVersionNine() {
  // Each older list contains every later one, so going back to version nine also removes what ten,
  // eleven and twelve added.
  QStringList statements = BeforeVersionTwelve() + BeforeVersionEleven() + BeforeVersionTen();
  for (const char* table : {"入库记录", "出库记录", "销售记录"}) {
    const QString name = QString::fromUtf8(table);
    if (TestingOnServer())
      statements << QStringLiteral("drop function %1_结账() cascade").arg(name);
    else
      for (const char* event : {"新增", "修改", "删除"})
        statements << QStringLiteral("drop trigger %1_结账_%2").arg(name, QString::fromUtf8(event));
  }
  return statements << QStringLiteral("drop table 已结账月份") << QStringLiteral("drop table 月末结存");
}

QStringList BeforeVersionEight() {
  QStringList statements = BeforeVersionNine();
  for (const char* table : {"入库记录", "出库记录", "销售记录"}) {
    const QString name = QString::fromUtf8(table);
    statements << QStringLiteral("drop index %1_行标识").arg(name)
               << QStringLiteral("alter table %1 drop column 行标识").arg(name);
  }
  // Only the server book's list drops these two named checks on 库存记录.
  if (TestingOnServer())
    statements << QStringLiteral("alter table 库存记录 drop constraint 库存记录_数量")
               << QStringLiteral("alter table 库存记录 drop constraint 库存记录_金额");
  return statements;
}

QString NewBookLocation(const QTemporaryDir& dir, const QString& name) {
  // A file book's location is only joined to the temporary folder; on the server a new database is
  // made and its address returned, and failing to make one ends the run.
  if (!TestingOnServer()) return dir.filePath(name);
  QString problem;
  const QString url = PgServer::Shared().NewDatabase(&problem);
  if (url.isEmpty()) qFatal("test database: %s", qPrintable(problem));
  return url;
}

// Lays out a program folder with data and images, copies one image from TESSARYN_ASSETS when that
// is set, points the program at the folder, then creates the book and opens the shared connection;
// any failure ends the run.
Book::Book() {
  QDir(dir_.path()).mkpath(QStringLiteral("data"));
  QDir(dir_.path()).mkpath(QStringLiteral("images"));
  const QString assets = qEnvironmentVariable("TESSARYN_ASSETS");
  if (!assets.isEmpty())
    QFile::copy(assets + QStringLiteral("/gybt.jpg"), dir_.path() + QStringLiteral("/images/gybt.jpg"));
  store::SetProgramDirectory(dir_.path());
  QString problem;
  if (TestingOnServer()) {
    location_ = PgServer::Shared().NewBook(&problem);
  } else {
    location_ = dir_.filePath(QStringLiteral("data/wupinku.mdb"));
    problem = store::CreateBook(Path(),
                                {QStringLiteral("admin"), QStringLiteral("办公室"), QStringLiteral("admin")});
  }
  if (!problem.isEmpty()) qFatal("fixture book: %s", qPrintable(problem));
  const QString opened = Db().Open(Path());
  if (!opened.isEmpty()) qFatal("fixture open: %s", qPrintable(opened));
}

Book::~Book() {
  Db().Close();
}

QString Book::Path() const {
  return location_;
}

void Book::Exec(const QString& sql, const QVariantList& params) {
  // QFAIL returns from this helper only, so the calling test carries on after a refused statement,
  // already marked failed.
  if (!Db().Execute(sql, params))
    QFAIL(qPrintable(QStringLiteral("fixture statement refused: ") + Db().LastError()));
}

// The first column of the first row as text; empty when there is no row or the query failed, which
// cannot be told apart from an empty value.
QString Book::Value(const QString& sql, const QVariantList& params) {
  store::ResultSet rs(Db());
  if (!rs.Open(sql, params)) qWarning("fixture query failed: %s", qPrintable(Db().LastError()));
  rs.MoveFirst();
  return rs.Eof() ? QString() : rs.Text(0);
}

int Book::Count(const QString& table) {
  return Value(QStringLiteral("select count(*) from ") + table).toInt();
}

void Book::Refuse(const QString& table, const QString& event, const QString& when) {
  static int serial = 0;
  // The name recorded is serial plus one before either branch increments, matching the name each
  // branch then creates; the static serial keeps names unique across Book objects.
  refusals_.append({QStringLiteral("refuse_%1").arg(serial + 1), table});
  if (TestingOnServer()) {
    ++serial;
    Exec(QStringLiteral("create function refuse_%1() returns trigger language plpgsql as "
                        "$$ begin raise exception 'refused'; end $$")
             .arg(serial));
    Exec(QStringLiteral(
             "create trigger refuse_%1 before %2 on %3 for each row when (%4) execute function refuse_%1()")
             .arg(serial)
             .arg(event, table, when == QLatin1String("1") ? QStringLiteral("true") : when));
    return;
  }
  Exec(QStringLiteral(
           "create trigger refuse_%1 before %2 on %3 when %4 begin select raise(abort, 'refused'); end")
           .arg(++serial)
           .arg(event, table, when));
}

void Book::StopRefusing() {
  for (const auto& [trigger, table] : refusals_)
    Exec(TestingOnServer() ? QStringLiteral("drop trigger %1 on %2").arg(trigger, table)
                           : QStringLiteral("drop trigger %1").arg(trigger));
  refusals_.clear();
}

// A deferred key that the inserted row breaks: only the commit finds out.
void Book::RefuseCommit(const QString& table) {
  Exec(QStringLiteral("create table 守卫父 (键 text primary key)"));
  Exec(QStringLiteral("create table 守卫子 (键 text references 守卫父(键) deferrable initially deferred)"));
  if (TestingOnServer()) {
    Exec(
        QStringLiteral("create function 守卫() returns trigger language plpgsql as "
                       "$$ begin insert into 守卫子 values ('无'); return null; end $$"));
    Exec(QStringLiteral("create trigger 提交时拒绝 after insert on %1 for each row execute function 守卫()")
             .arg(table));
    return;
  }
  Exec(QStringLiteral("pragma foreign_keys=on"));
  Exec(QStringLiteral(
           "create trigger 提交时拒绝 after insert on %1 begin insert into 守卫子 values ('无'); end")
           .arg(table));
}

Messages::Messages() {
  ui::SetMessageHandler([this](const ui::Message& message) {
    shown_.append(message);
    // A box shown while a transaction is open holds every other desk up
    // for as long as the user reads it.
    if (Db().InTransaction())
      QTest::qFail(qPrintable(QStringLiteral("message while a transaction is open: ") + message.text),
                   __FILE__, __LINE__);
    // Plain messages count as acknowledged; only questions consume an answer.
    if (!message.question) return true;
    // A question with no queued answer fails the test and is answered no.
    if (answers_.empty()) {
      unexpected_ << message.text;
      QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + message.text), __FILE__, __LINE__);
      return false;
    }
    // Answers are used in the order they were queued.
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
}

Messages::~Messages() {
  ui::SetMessageHandler(nullptr);
}

QStringList Messages::Texts() const {
  QStringList texts;
  for (const ui::Message& message : shown_) texts << message.text;
  return texts;
}

namespace {
// Outside an EndCatcher the program asking to end is a test's fault: said
// at once and with a failing code, never a quiet exit halfway through.
void EndUnexpectedly(int code) {
  // _Exit skips exit handlers and buffer flushing, so everything is flushed first for the message
  // to appear.
  std::fprintf(stderr, "FAIL: the program asked to end (code %d) where no test expected it\n", code);
  std::fflush(nullptr);
  std::_Exit(3);
}
// Runs during static initialisation of this unit, before any test, so every end request is watched
// from the start.
[[maybe_unused]] const bool kEndIsWatched = (ui::SetEndProgramHandler(EndUnexpectedly), true);
}  // namespace

// The handler keeps its own reference to the list, so the list stays valid for as long as the
// handler is installed.
EndCatcher::EndCatcher() : codes_(std::make_shared<QList<int>>()) {
  auto codes = codes_;
  ui::SetEndProgramHandler([codes](int code) { codes->append(code); });
}

EndCatcher::~EndCatcher() {
  // Puts back the failing handler, not whatever was installed before this catcher.
  ui::SetEndProgramHandler(EndUnexpectedly);
}

// opens decides what the handler reports for every target, which is recorded either way.
OpenRecorder::OpenRecorder(bool opens) : targets_(std::make_shared<QStringList>()) {
  auto targets = targets_;
  ui::SetShellOpenHandler([targets, opens](const QString& target) {
    targets->append(target);
    return opens;
  });
}

OpenRecorder::~OpenRecorder() {
  ui::SetShellOpenHandler(nullptr);
}

// Fills the password window with old password admin and fresh twice and confirms; any other dialog
// is left untouched and false returned.
bool AnswerFirstPassword(QDialog& dialog, const QString& fresh) {
  auto* window = qobject_cast<PasswordWindow*>(&dialog);
  if (!window) return false;
  window->编辑框旧密码->setText(QStringLiteral("admin"));
  window->编辑框新密码->setText(fresh);
  window->编辑框确认密码->setText(fresh);
  window->按钮确定->click();
  return true;
}

void Click(QWidget* root, const QString& buttonName) {
  auto* button = Find<QAbstractButton>(root, buttonName);
  if (!button) QFAIL(qPrintable(QStringLiteral("no button ") + buttonName));
  QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget* root, const QString& editName, const QString& text) {
  auto* edit = Find<QLineEdit>(root, editName);
  if (!edit) QFAIL(qPrintable(QStringLiteral("no edit box ") + editName));
  edit->setText(text);
}

// The row is scrolled into view first, or its centre could lie outside the viewport and the clicks
// would miss it.
void DoubleClickRow(ui::Grid* grid, int row) {
  grid->SetCursorRow(row);
  const QModelIndex index = grid->currentIndex();
  grid->scrollTo(index);
  const QPoint centre = grid->visualRect(index).center();
  // A real double-click is press, release, double-click, release.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre);
}

QStringList RowTexts(const ui::Grid* grid, int row) {
  QStringList texts;
  for (int c = 0; c < grid->ColumnCount(); ++c) texts << grid->Text(row, c);
  return texts;
}

QStringList LoggedActions() {
  QStringList out;
  if (!store::ReadLog(Db(), {}, [&out](const store::LogEntry& e) {
        // prepend reverses the order ReadLog delivers entries in.
        out.prepend(e.action + QStringLiteral(" by ") + e.user);
      }))
    out << QStringLiteral("（日志读不出来）");
  return out;
}

QString Snapshot(QWidget* widget, const QString& name) {
  const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  // Saved under the working directory's screenshots folder; a second snapshot with the same name
  // overwrites the first.
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  widget->grab().save(path);
  return path;
}

namespace {

// Widest line of a text in the widget's font.
int TextWidth(const QWidget* widget, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
  return widest;
}

}  // namespace

// Lists objectName and text for each visible control whose widest line is wider than an estimate
// of its room; labels that wrap or show a picture, password boxes and grids without a fixed header
// row are skipped.
QStringList CutOffTexts(QWidget* window) {
  QStringList cut;
  const auto check = [&cut](const QWidget* widget, const QString& text, int room) {
    if (!text.isEmpty() && widget->isVisibleTo(widget->window()) && TextWidth(widget, text) > room)
      cut << widget->objectName() + QStringLiteral(": ") + text;
  };
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label->wordWrap() || !label->pixmap().isNull()) continue;
    check(label, label->text(), label->contentsRect().width() - 2 * std::max(0, label->margin()));
  }
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // A push button's frame takes a few pixels each side; a check or radio
    // button's mark takes about a line's height.
    const int mark = qobject_cast<const QPushButton*>(button) ? 4 : button->fontMetrics().height() + 4;
    // The ampersand marks a keyboard shortcut and is not drawn, so it takes no width.
    check(button, button->text().remove(QLatin1Char('&')), button->width() - mark);
  }
  for (const QGroupBox* box : window->findChildren<QGroupBox*>()) check(box, box->title(), box->width() - 16);
  for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    if (edit->echoMode() != QLineEdit::Normal) continue;
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    check(edit, edit->text(), room.width() - 4);
  }
  for (ui::Grid* grid : window->findChildren<ui::Grid*>()) {
    if (grid->FixedRows() == 0) continue;
    for (int column = 0; column < grid->ColumnCount(); ++column) {
      // Zero-width columns are hidden and cannot cut anything off.
      if (grid->ColumnWidthPx(column) == 0) continue;
      const QString text = grid->Text(0, column);
      if (TextWidth(grid->horizontalHeader(), text) > grid->ColumnWidthPx(column) - 4)
        cut << grid->objectName() + QStringLiteral(" header: ") + text;
    }
  }
  return cut;
}

QColor RowColour(ui::Grid* grid, int row) {
  // row counts the fixed header rows, which the model does not hold, so they are subtracted; a row
  // out of view gives an invalid rect and an invalid colour.
  const QModelIndex index = grid->model()->index(row - grid->FixedRows(), 0);
  const QRect cell = grid->visualRect(index);
  if (!cell.isValid()) return {};
  const QImage image = grid->viewport()->grab().toImage();
  // Reads a pixel two pixels inside the cell's top-left corner of the grabbed viewport.
  return image.pixelColor(cell.left() + 2, cell.top() + 2);
}

}  // namespace testing_support
