/*
 * Converts an old Jet book into the program's own format and proves the figures survived. The
 * eleven known tables are read through JetBook and inserted row by row into a new empty book under
 * a temporary name, all in one transaction. Meanwhile rows are counted and number columns summed;
 * after commit the book is read back and the before and after tallies are compared per table and
 * column. ConvertBesideApart runs the same conversion in a child process started with
 * --convert-jet, which prints its Conversion as one marked JSON line that the parent parses. The
 * finished file then gets its final name without overwriting anything, or, in ReplaceJetBook, is
 * checked with CheckBook and swapped in for the Jet file, which is kept under .jet.
 */
#include "store/transfer/BookConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "store/book/BookCheck.h"
#include "store/book/Database.h"
#include "store/book/Schema.h"
#include "store/engine/ErrorLog.h"
#include "store/engine/TextForms.h"
#include "store/transfer/JetBook.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// A table name with the columns to copy, in the order that the insert, the Jet read and the
// read-back all use.
struct TableLayout {
  QString name;
  QList<WantedColumn> columns;
};

// The eleven tables as both formats hold them.
const QList<TableLayout>& Layout() {
  using K = ColumnKind;
  // Built once. The order of tables here is the order they are filled, tallied and reported, and
  // each column's kind decides whether it is summed.
  static const QList<TableLayout> tables = {
      {QStringLiteral("用户表"),
       {{QStringLiteral("姓名"), K::Text},
        {QStringLiteral("单位"), K::Text},
        {QStringLiteral("密码"), K::Text},
        {QStringLiteral("权限"), K::Text}}},
      {QStringLiteral("常用人员"),
       {{QStringLiteral("姓名"), K::Text}, {QStringLiteral("所属单位"), K::Text}}},
      {QStringLiteral("供货单位"), {{QStringLiteral("内容"), K::Text}}},
      {QStringLiteral("物品类别"), {{QStringLiteral("内容"), K::Text}}},
      {QStringLiteral("所属单位"), {{QStringLiteral("内容"), K::Text}}},
      {QStringLiteral("计量单位"), {{QStringLiteral("内容"), K::Text}}},
      {QStringLiteral("物品编码"),
       {{QStringLiteral("编码"), K::Text},
        {QStringLiteral("类别"), K::Text},
        {QStringLiteral("名称"), K::Text},
        {QStringLiteral("规格型号"), K::Text},
        {QStringLiteral("计量单位"), K::Text}}},
      {QStringLiteral("库存记录"),
       {{QStringLiteral("物品编码"), K::Text},
        {QStringLiteral("数量"), K::Integer},
        {QStringLiteral("金额"), K::Real}}},
      {QStringLiteral("入库记录"),
       {{QStringLiteral("入库日期"), K::DateTime},
        {QStringLiteral("购进单位"), K::Text},
        {QStringLiteral("物品编码"), K::Text},
        {QStringLiteral("价格"), K::Real},
        {QStringLiteral("数量"), K::Integer},
        {QStringLiteral("验收人员"), K::Text}}},
      {QStringLiteral("出库记录"),
       {{QStringLiteral("出库日期"), K::DateTime},
        {QStringLiteral("物品编码"), K::Text},
        {QStringLiteral("数量"), K::Integer},
        {QStringLiteral("领用部门"), K::Text},
        {QStringLiteral("领用人员"), K::Text}}},
      {QStringLiteral("销售记录"),
       {{QStringLiteral("销售日期"), K::DateTime},
        {QStringLiteral("物品编码"), K::Text},
        {QStringLiteral("数量"), K::Integer},
        {QStringLiteral("物品价格"), K::Real},
        {QStringLiteral("销售金额"), K::Real},
        {QStringLiteral("销售部门"), K::Text}}},
  };
  return tables;
}

bool IsNumber(ColumnKind kind) {
  return kind == ColumnKind::Integer || kind == ColumnKind::Real;
}

// Compensated, so a long column's sum shows no rounding noise; both sides
// add in the same order, so equal values give bit-equal sums.
struct Sum {
  // Exact total for Integer columns; real and carry serve Real columns only.
  qint64 integer = 0;
  double real = 0;
  double carry = 0;
  void Add(ColumnKind kind, const QVariant& value) {
    // Null values are skipped, so they neither count toward the sum nor disturb it.
    if (value.isNull()) return;
    if (kind == ColumnKind::Integer) {
      integer += value.toLongLong();
      return;
    }
    const double x = value.toDouble();
    const double t = real + x;
    // carry collects the low-order part that real + x lost, computed from whichever operand is
    // larger in magnitude. Example: real 1e16, x 1: t is 1e16, and carry gains (1e16 - 1e16) + 1 =
    // 1, so the shown total keeps the 1.
    carry += std::fabs(real) >= std::fabs(x) ? (real - t) + x : (x - t) + real;
    real = t;
  }
  QString Text(ColumnKind kind) const {
    if (kind == ColumnKind::Integer) return IntegerText(integer);
    // Reals print in the shortest form that reads back as real + carry.
    return QString::number(real + carry, 'g', QLocale::FloatingPointShortest);
  }
};

struct Tally {
  qint64 rows = 0;
  QList<Sum> sums;  // one for every column, used for the number columns
};

// Goes through the local 8-bit file-name encoding, so std::filesystem sees the same path that
// QFile would.
fs::path FsPath(const QString& path) {
  return fs::path(QFile::encodeName(path).toStdString());
}

void RemoveBookFiles(const QString& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// A name no file has yet, beside the given path, for the book being made.
QString FreshName(const QString& beside, QString* problem) {
  // QTemporaryFile replaces XXXXXX with a unique string and creates the file, which shows the name
  // is free and the folder writable. The file is removed at once and only the name is returned.
  // The name starts with beside's name, which RemoveFilesStartingWith and
  // RemoveConversionLeftovers rely on.
  QTemporaryFile file(beside + QStringLiteral(".XXXXXX.converting"));
  if (!file.open()) {
    *problem =
        QStringLiteral("无法在 %1 中创建文件：%2").arg(QFileInfo(beside).absolutePath(), file.errorString());
    return {};
  }
  const QString name = file.fileName();
  file.remove();
  return name;
}

// For 库存记录 this gives insert into 库存记录(物品编码,数量,金额) values (?,?,?); the values are bound in column
// order.
QString InsertStatement(const TableLayout& table) {
  QStringList names;
  QStringList marks;
  for (const WantedColumn& column : table.columns) {
    names << column.name;
    marks << QStringLiteral("?");
  }
  return QStringLiteral("insert into %1(%2) values (%3)")
      .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The new book's refusal in the program's words; the engine's own go to the
// log beside it. A row the old book held twice is the one refusal a user
// can act on, so it is named.
QString Refusal(Connection& book, const QString& bookPath, const QString& statement) {
  // The engine's text is logged first. A UNIQUE-constraint or duplicate-key message maps to the
  // duplicate-row words; anything else maps to FaultText of the last fault.
  const QString engineText = book.LastError();
  LogFailure(bookPath, QStringLiteral("ConvertJet"), statement, engineText);
  if (engineText.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
      engineText.contains(QLatin1String("duplicate key")))
    return QStringLiteral("与前面的行重复");
  return FaultText(book.LastFault());
}

// Counts and sums the book's rows in the order they were written.
QString TallyBook(Connection& book, const TableLayout& table, Tally* tally) {
  ResultSet rows(book);
  QStringList names;
  for (const WantedColumn& column : table.columns) names << column.name;
  // order by rowid reads rows in insertion order, the same order Fill summed them in, so the
  // compensated real sums come out bit-equal when the values are unchanged.
  const QString sql =
      QStringLiteral("select %1 from %2 order by rowid").arg(names.join(QLatin1Char(',')), table.name);
  if (!rows.Open(sql))
    return QStringLiteral("数据表“%1”无法读回（%2）").arg(table.name, Refusal(book, book.Path(), sql));
  // One slot per column, so indices match the layout; slots for non-number columns stay zero.
  tally->sums.resize(table.columns.size());
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    ++tally->rows;
    for (int c = 0; c < table.columns.size(); ++c) {
      const ColumnKind kind = table.columns[c].kind;
      if (!IsNumber(kind) || rows.IsNull(c)) continue;
      tally->sums[c].Add(kind,
                         kind == ColumnKind::Integer ? QVariant(rows.Integer(c)) : QVariant(rows.Real(c)));
    }
  }
  return {};
}

// Adds one figure for the row count, with an empty column name, then one per number column. Real
// columns compare both the running sum and its carry exactly, not the printed text.
void AddFigures(const TableLayout& table, const Tally& before, const Tally& after, Conversion* result) {
  result->figures.append(
      {table.name, {}, IntegerText(before.rows), IntegerText(after.rows), before.rows == after.rows});
  for (int c = 0; c < table.columns.size(); ++c) {
    const ColumnKind kind = table.columns[c].kind;
    if (!IsNumber(kind)) continue;
    const Sum& a = before.sums[c];
    const Sum& b = after.sums[c];
    const bool same =
        kind == ColumnKind::Integer ? a.integer == b.integer : (a.real == b.real && a.carry == b.carry);
    result->figures.append({table.name, table.columns[c].name, a.Text(kind), b.Text(kind), same});
  }
}

// Fills the empty book at bookPath from the open Jet file and checks it.
void Fill(JetBook& jet, const QString& bookPath, Conversion* result) {
  Connection book;
  book.SetLogged(false);
  QString problem = book.Open(bookPath);
  if (!problem.isEmpty()) {
    result->problem = problem;
    return;
  }
  // One transaction spans all tables, so a failure anywhere leaves the new book empty once it is
  // closed.
  if (!book.Execute(QStringLiteral("begin"))) {
    result->problem =
        QStringLiteral("无法开始写入新账本（%1）").arg(Refusal(book, bookPath, QStringLiteral("begin")));
    return;
  }
  // before holds the tallies of what was inserted, one per table, taken as each row is written.
  QList<Tally> before(Layout().size());
  for (int t = 0; t < Layout().size() && problem.isEmpty(); ++t) {
    const TableLayout& table = Layout()[t];
    const QString insert = InsertStatement(table);
    Tally& tally = before[t];
    tally.sums.resize(table.columns.size());
    // The callback inserts each row; returning false with why stops ReadTable, whose returned text
    // becomes problem and also ends the table loop. A row is counted only after its insert
    // succeeded.
    problem = jet.ReadTable(table.name, table.columns, [&](int, const QVariantList& values, QString* why) {
      if (!book.Execute(insert, values)) {
        *why = QStringLiteral("无法写入新账本（%1）").arg(Refusal(book, bookPath, insert));
        return false;
      }
      ++tally.rows;
      for (int c = 0; c < values.size(); ++c)
        if (IsNumber(table.columns[c].kind)) tally.sums[c].Add(table.columns[c].kind, values[c]);
      return true;
    });
  }
  if (problem.isEmpty() && !book.Execute(QStringLiteral("commit")))
    problem = QStringLiteral("无法保存新账本（%1）").arg(Refusal(book, bookPath, QStringLiteral("commit")));
  if (!problem.isEmpty()) {
    // Closing drops what the transaction wrote; the caller removes the file.
    book.Close();
    result->problem = problem;
    return;
  }
  // The read-back happens only after commit, so the after tallies reflect what the file really
  // holds.
  for (int t = 0; t < Layout().size() && problem.isEmpty(); ++t) {
    Tally after;
    problem = TallyBook(book, Layout()[t], &after);
    if (problem.isEmpty()) AddFigures(Layout()[t], before[t], after, result);
  }
  book.Close();
  if (!problem.isEmpty())
    result->problem = problem;
  else if (!result->Same()) {
    // Each differing figure is listed as "table item: before / after", with 行数 standing for the
    // row count.
    QStringList differing;
    for (const ConversionFigure& f : result->figures)
      if (!f.same)
        differing << QStringLiteral("%1 %2：%3 / %4")
                         .arg(f.table, f.column.isEmpty() ? QStringLiteral("行数") : f.column, f.before,
                              f.after);
    result->problem = QStringLiteral("转换前后的数字不一致：\n%1").arg(differing.join(QLatin1Char('\n')));
  }
}

// The program started as the child; empty means this program itself. SetJetConverter changes it.
QString converter;
// Milliseconds the parent waits for the child: 600000 is ten minutes, after which the child is
// killed.
int converterTimeout = 600000;

const char* const kResultMark = "@conversion@ ";

// The object holds problem, figures (each a five-element array in struct order) and leftOut,
// written as one compact line ending in a newline after the mark.
QByteArray ResultLine(const Conversion& result) {
  QJsonArray figures;
  for (const ConversionFigure& f : result.figures)
    figures.append(QJsonArray{f.table, f.column, f.before, f.after, f.same});
  const QJsonObject all{{QStringLiteral("problem"), result.problem},
                        {QStringLiteral("figures"), figures},
                        {QStringLiteral("leftOut"), QJsonArray::fromStringList(result.leftOut)}};
  return kResultMark + QJsonDocument(all).toJson(QJsonDocument::Compact) + '\n';
}

// False when the child's output holds no whole result.
bool ReadResultLine(const QByteArray& output, Conversion* result) {
  // The last mark is used, so any earlier output containing it is passed over; the rest is trimmed
  // and parsed as JSON. A figure without exactly five elements makes the line count as not whole.
  const qsizetype at = output.lastIndexOf(kResultMark);
  if (at < 0) return false;
  const QByteArray line = output.mid(at + qsizetype(std::strlen(kResultMark))).trimmed();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonObject all = document.object();
  result->problem = all.value(QStringLiteral("problem")).toString();
  for (const QJsonValue& value : all.value(QStringLiteral("figures")).toArray()) {
    const QJsonArray f = value.toArray();
    if (f.size() != 5) return false;
    result->figures.append(
        {f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toBool()});
  }
  for (const QJsonValue& value : all.value(QStringLiteral("leftOut")).toArray())
    result->leftOut << value.toString();
  return true;
}

// Every file whose name begins with the given path's name: the book, its
// journals and the child's own fresh names beside it.
void RemoveFilesStartingWith(const QString& path) {
  const QFileInfo info(path);
  QDir dir = info.absoluteDir();
  for (const QString& name : dir.entryList({info.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
    dir.remove(name);
}

// Makes the finished book at a fresh name beside besidePath, in the child
// process; empty on failure, crash included, and then no file is left.
QString ConvertBesideApart(const QString& jetPath, const QString& besidePath, Conversion* result) {
  // The fresh name reserved here is the child's target. The child converts into its own fresh name
  // beside it and then places the finished book at this one.
  const QString fresh = FreshName(besidePath, &result->problem);
  if (fresh.isEmpty()) return {};
  const QString program = converter.isEmpty() ? QCoreApplication::applicationFilePath() : converter;
  QProcess child;
  child.setProgram(program);
  child.setArguments({QStringLiteral("--convert-jet"), jetPath, fresh});
  child.start(QIODevice::ReadOnly);
  // ended stays false if the child never started or outlived converterTimeout; in the latter case
  // the child is killed and reaped.
  bool ended = child.waitForStarted();
  if (ended) {
    ended = child.waitForFinished(converterTimeout);
    if (!ended) {
      child.kill();
      child.waitForFinished();
    }
  }
  const QByteArray output = child.readAllStandardOutput();
  const QByteArray said = child.readAllStandardError().trimmed();
  Conversion got;
  // whole needs a normal exit within the time and a parsable result line; a crash or kill gives no
  // result even if some output came.
  const bool whole = ended && child.exitStatus() == QProcess::NormalExit && ReadResultLine(output, &got);
  QString why;
  if (!whole)
    why = child.error() == QProcess::FailedToStart
              ? QStringLiteral("not started: %1").arg(child.errorString())
              : (ended ? QStringLiteral("ended: status %1, code %2")
                             .arg(int(child.exitStatus()))
                             .arg(child.exitCode())
                       : QStringLiteral("still busy after %1 ms").arg(converterTimeout));
  // The child's end and the reading library's English warnings are for the
  // log, never the screen, whether the conversion went through or not.
  if (!whole || !said.isEmpty())
    LogFailure(besidePath, QStringLiteral("ConvertJet"), jetPath,
               (why + QLatin1Char(' ') + QString::fromUtf8(said)).trimmed());
  // Without a whole result, any files left under the fresh name are removed. A start failure names
  // the program; any other end is reported as a damaged old file.
  if (!whole) {
    RemoveFilesStartingWith(fresh);
    result->problem = child.error() == QProcess::FailedToStart
                          ? QStringLiteral("无法启动转换程序：%1").arg(program)
                          : QStringLiteral("旧账本文件已损坏，无法转换。");
    return {};
  }
  *result = got;
  // A result with no problem but no file at fresh is also treated as failure.
  if (!result->problem.isEmpty() || !QFileInfo::exists(fresh)) {
    if (result->problem.isEmpty()) result->problem = QStringLiteral("旧账本文件已损坏，无法转换。");
    RemoveFilesStartingWith(fresh);
    return {};
  }
  return fresh;
}

// Makes the finished book at a fresh name beside besidePath; empty on failure.
QString ConvertBeside(const QString& jetPath, const QString& besidePath, Conversion* result) {
  JetBook jet;
  result->problem = jet.Open(jetPath);
  if (!result->problem.isEmpty()) return {};
  // Jet tables missing from the layout are recorded in leftOut and not copied.
  for (const QString& table : jet.TableNames()) {
    bool known = false;
    for (const TableLayout& layout : Layout()) known = known || layout.name == table;
    if (!known) result->leftOut << table;
  }
  const QString fresh = FreshName(besidePath, &result->problem);
  if (fresh.isEmpty()) return {};
  // CreateEmptyBook makes the tables and Fill adds the rows; each failure removes the fresh book
  // and its journals.
  const QString made = CreateEmptyBook(fresh);
  if (!made.isEmpty()) {
    result->problem = made;
    RemoveBookFiles(fresh);
    return {};
  }
  Fill(jet, fresh, result);
  if (!result->problem.isEmpty()) {
    RemoveBookFiles(fresh);
    return {};
  }
  return fresh;
}

}  // namespace

// True only when there is at least one figure and none of them differs.
bool Conversion::Same() const {
  for (const ConversionFigure& figure : figures)
    if (!figure.same) return false;
  return !figures.isEmpty();
}

QStringList Conversion::SummaryLines() const {
  QList<QStringList> rows = {{QStringLiteral("数据表"), QStringLiteral("项目"), QStringLiteral("旧账本"),
                              QStringLiteral("新账本"), QString()}};
  // A header row, then one row per figure: a row count is labelled 行数, a column name gets 合计
  // appended, and a differing figure is marked 不一致.
  for (const ConversionFigure& f : figures)
    rows.append({f.table, f.column.isEmpty() ? QStringLiteral("行数") : f.column + QStringLiteral("合计"),
                 f.before, f.after, f.same ? QString() : QStringLiteral("不一致")});
  // Widths in terminal cells: a CJK character takes two.
  auto cells = [](const QString& text) {
    int width = 0;
    // Any code unit at or above U+1100 counts as two cells; e.g. 数据表 is 6 cells wide and 12.5 is
    // 4.
    for (QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
  };
  QList<int> widths(5, 0);
  for (const QStringList& row : rows)
    for (int c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], cells(row[c]));
  QStringList lines;
  for (const QStringList& row : rows) {
    QString line;
    for (int c = 0; c < row.size(); ++c)
      line += row[c] + QString(widths[c] - cells(row[c]) + 2, QLatin1Char(' '));
    lines << line.trimmed();
  }
  if (!leftOut.isEmpty())
    lines << QStringLiteral("不属于账本、未转换的数据表：%1").arg(leftOut.join(QStringLiteral("、")));
  return lines;
}

QString KeptJetPath(const QString& bookPath) {
  return bookPath + QStringLiteral(".jet");
}

namespace {

// Gives the finished book at fresh the name newPath, never over a file.
void PlaceAt(const QString& fresh, const QString& newPath, Conversion& result) {
  // A hard link never replaces a file that appeared meanwhile.
  std::error_code error;
  // create_hard_link fails when newPath exists, so a file that appeared after Convert's check is
  // never replaced. On success the fresh name is dropped and any error from that is ignored.
  fs::create_hard_link(FsPath(fresh), FsPath(newPath), error);
  if (!error) {
    // The book is in place; a second name left behind would harm nothing.
    std::error_code leftOver;
    fs::remove(FsPath(fresh), leftOver);
    return;
  }
  error.clear();
  // Where hard links fail, rename is used only after an existence check; an existing file is
  // reported as file_exists.
  if (!QFileInfo::exists(newPath))
    fs::rename(FsPath(fresh), FsPath(newPath), error);
  else
    error = std::make_error_code(std::errc::file_exists);
  if (error) {
    result.problem =
        QStringLiteral("无法把新账本放到 %1：%2").arg(newPath, QString::fromStdString(error.message()));
    // On failure the fresh book is removed, so nothing is left under either name.
    RemoveBookFiles(fresh);
  }
}

// An existing target is refused before any work; apart chooses the child process over the
// in-process path.
Conversion Convert(const QString& jetPath, const QString& newPath, bool apart) {
  Conversion result;
  if (QFileInfo::exists(newPath)) {
    result.problem = QStringLiteral("文件已经存在，不会覆盖：%1").arg(newPath);
    return result;
  }
  const QString fresh =
      apart ? ConvertBesideApart(jetPath, newPath, &result) : ConvertBeside(jetPath, newPath, &result);
  if (!fresh.isEmpty()) PlaceAt(fresh, newPath, result);
  return result;
}

}  // namespace

Conversion ConvertJetFile(const QString& jetPath, const QString& newPath) {
  return Convert(jetPath, newPath, false);
}

Conversion ConvertJetFileApart(const QString& jetPath, const QString& newPath) {
  return Convert(jetPath, newPath, true);
}

void SetJetConverter(const QString& program, int timeoutMs) {
  converter = program;
  converterTimeout = timeoutMs;
}

// The child's entry point: it converts in process and writes the result line to stdout. The first
// flush pushes out anything already buffered so the line comes last. The return code is always 0,
// and the outcome travels in the line.
int RunJetConversionChild(const QString& jetPath, const QString& newPath) {
  const Conversion result = ConvertJetFile(jetPath, newPath);
  std::fflush(stdout);
  const QByteArray line = ResultLine(result);
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
  return 0;
}

// Removes the converting names a cut-short conversion left beside bookPath, together with their
// journals.
void RemoveConversionLeftovers(const QString& bookPath) {
  const QFileInfo info(bookPath);
  QDir dir = info.absoluteDir();
  for (const QString& name :
       dir.entryList({info.fileName() + QStringLiteral(".*.converting*")}, QDir::Files | QDir::Hidden))
    dir.remove(name);
  // A Jet file has no journal of its own: these are a cut-short book's.
  if (HasJetSignature(bookPath))
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(bookPath + QLatin1String(suffix));
}

namespace {

// The book check of the new book, in words: nothing for a sound book.
QStringList CheckNewBook(const QString& path) {
  // Each finding is one line: an open or check failure, damage found by the file check, or one
  // line per ledger drift with the item code, name and its problems.
  Connection book;
  const QString problem = book.Open(path);
  if (!problem.isEmpty()) return {QStringLiteral("新账本无法打开：%1").arg(problem)};
  const BookCheck check = CheckBook(book);
  book.Close();
  QStringList findings;
  if (!check.problem.isEmpty()) findings << QStringLiteral("检查没有完成：%1").arg(check.problem);
  if (check.FileChecked() && check.integrity != QStringList{QStringLiteral("ok")})
    findings << QStringLiteral("文件本身有损坏");
  for (const LedgerDrift& d : check.drifts)
    findings << QStringLiteral("%1 %2：%3").arg(d.code, d.name, d.problems.join(QStringLiteral("；")));
  return findings;
}

}  // namespace

Conversion ReplaceJetBook(const QString& bookPath, const AcceptFindings& accept) {
  Conversion result;
  const QString kept = KeptJetPath(bookPath);
  // Refused when a kept .jet file already exists, so an earlier old file is never overwritten.
  if (QFileInfo::exists(kept)) {
    result.problem = QStringLiteral("%1 已经存在，不会覆盖；请先把它移走").arg(kept);
    return result;
  }
  // The child converts with the book path itself as the beside path, so the new file sits next to
  // the Jet file.
  const QString fresh = ConvertBesideApart(bookPath, bookPath, &result);
  if (fresh.isEmpty()) return result;
  // Checked before it counts: a damaged old file may convert into wrong figures.
  result.findings = CheckNewBook(fresh);
  // Findings stop the replacement unless an accept callback is given and returns true; a refusal
  // removes the new book.
  if (!result.findings.isEmpty() && !(accept && accept(result))) {
    RemoveBookFiles(fresh);
    result.problem =
        QStringLiteral("转换后的账本检查未通过（%1 处问题），没有替换原文件。").arg(result.findings.size());
    return result;
  }

  // With a second name for the old file, one atomic rename puts the new book
  // in place; without hard links, two renames with a way back.
  std::error_code error;
  // With a hard link the old file has a second name, so renaming fresh onto bookPath replaces it
  // in one step. If that rename fails, the extra .jet name is removed and the book stays as it
  // was.
  fs::create_hard_link(FsPath(bookPath), FsPath(kept), error);
  if (!error) {
    fs::rename(FsPath(fresh), FsPath(bookPath), error);
    if (error) {
      std::error_code ignored;
      fs::remove(FsPath(kept), ignored);
    }
  } else {
    error.clear();
    // Without hard links the old file is first renamed to .jet. If the second rename then fails,
    // it is renamed back, and the error of that attempt is ignored.
    fs::rename(FsPath(bookPath), FsPath(kept), error);
    if (!error) {
      fs::rename(FsPath(fresh), FsPath(bookPath), error);
      if (error) {
        std::error_code back;
        fs::rename(FsPath(kept), FsPath(bookPath), back);
      }
    }
  }
  // Any failure removes the new book and reports the rename's error; on success the old file
  // remains as the .jet copy.
  if (error) {
    result.problem = QStringLiteral("无法启用新账本：%1").arg(QString::fromStdString(error.message()));
    RemoveBookFiles(fresh);
  }
  return result;
}

}  // namespace store
