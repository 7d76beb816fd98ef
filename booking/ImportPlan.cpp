/*
 * Turns a parsed CSV file into a Plan for one kind of import, without writing anything. MakePlan
 * matches the first record against the book's columns through MapHeader, then copies each later
 * record into a Line whose values follow the book's column order, and hands it to one Checker. The
 * Checker trims and normalises the values in place and tests them against the book's facts and
 * against lines already taken from the same file. It also collects, in the plan, list entries the
 * book does not have. A line's reason is the first fault found, or empty when the line can be
 * stored.
 */
#include "booking/ImportPlan.h"

#include <QHash>
#include <QLocale>
#include <cmath>

#include "store/engine/TextForms.h"

namespace importing {

namespace {

// A book column, the other header names that also match it, and whether the file must name one of
// them.
struct Column {
  QString name;
  QStringList synonyms;
  bool required;
};

// The order returned here is the order of Line::values, and Checker reads values by position (for
// Items, 0 code, 1 category, 2 name, 3 model, 4 unit), so the two must change together. Suppliers,
// Categories, Departments and Units take the default branch: one required column, also matched by
// the kind's own name.
QList<Column> ColumnsOf(Kind kind) {
  switch (kind) {
    case Kind::Items:
      return {{QStringLiteral("编码"),
               {QStringLiteral("物品编码"), QStringLiteral("编号"), QStringLiteral("代码")},
               true},
              {QStringLiteral("类别"), {QStringLiteral("物品类别"), QStringLiteral("分类")}, true},
              {QStringLiteral("名称"), {QStringLiteral("物品名称"), QStringLiteral("品名")}, true},
              {QStringLiteral("规格型号"), {QStringLiteral("规格"), QStringLiteral("型号")}, false},
              {QStringLiteral("计量单位"), {QStringLiteral("单位")}, false}};
    case Kind::Personnel:
      return {{QStringLiteral("姓名"),
               {QStringLiteral("名字"), QStringLiteral("人员"), QStringLiteral("领用人员")},
               true},
              {QStringLiteral("所属单位"),
               {QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("领用部门")},
               false}};
    case Kind::Opening:
      return {{QStringLiteral("物品编码"), {QStringLiteral("编码"), QStringLiteral("编号")}, true},
              {QStringLiteral("数量"), {QStringLiteral("期初数量"), QStringLiteral("库存数量")}, true},
              {QStringLiteral("单价"),
               {QStringLiteral("价格"), QStringLiteral("单位价值"), QStringLiteral("单位成本")},
               false},
              {QStringLiteral("金额"),
               {QStringLiteral("期初金额"), QStringLiteral("库存金额"), QStringLiteral("总额")},
               false},
              {QStringLiteral("日期"), {QStringLiteral("期初日期"), QStringLiteral("入库日期")}, false}};
    default:
      return {{QStringLiteral("内容"), {QStringLiteral("名称"), KindName(kind)}, true}};
  }
}

QString Clean(const QString& text) {
  return text.trimmed();
}

// Checked before DigitsOnly, so together they take a code only when it is digits and its byte
// count through store::GbkBytes is four.
bool FourDigitsLong(const QString& code) {
  return store::GbkBytes(code).size() == 4;
}

// True for an empty string; for item codes the length check before it has already refused that
// case.
bool DigitsOnly(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// A control character (a line break and a tab aside, as a cell may hold
// them as typed) or a byte-order mark: invisible in every list, and a NUL
// cuts a name short in some readers of the book.
bool HasHiddenCharacter(const QString& text) {
  // A carriage return is a control character, so a cell holding CR LF is refused while one holding
  // a bare LF passes.
  for (const QChar c : text)
    if ((c.category() == QChar::Other_Control && c != u'\n' && c != u'\t') || c == QChar(0xFEFF)) return true;
  return false;
}

// Past 2^53 a stored real no longer holds every whole number, so a larger
// amount could not be kept exactly.
constexpr double kLargestAmount = 9007199254740992.0;

// Checks one line's values in place; the first fault found is its reason.
class Checker {
 public:
  // The facts and options are held by reference and must outlive the Checker; MakePlan keeps both
  // alive for its whole loop, and missing list entries go into plan.
  Checker(Kind kind, const store::ImportFacts& facts, const Options& options, Plan* plan)
      : kind_(kind), facts_(facts), options_(options), plan_(plan) {}

  // The hidden-character test runs over every value before any kind-specific test, so such a line
  // is refused with the column's book name whatever else is wrong with it.
  QString Check(int number, QStringList* values) {
    const QStringList names = Columns(kind_);
    for (qsizetype c = 0; c < values->size(); ++c)
      if (HasHiddenCharacter(values->at(c))) return QStringLiteral("%1含有控制字符").arg(names.value(c));
    switch (kind_) {
      case Kind::Items:
        return Item(number, values);
      case Kind::Personnel:
        return Person(number, values);
      case Kind::Opening:
        return Opening(number, values);
      default:
        return Entry(number, values);
    }
  }

 private:
  // A code or name seen on an earlier line of the file; remembered only
  // for lines that are taken, so one bad line does not refuse its twin too.
  QString SeenBefore(const QString& key) const {
    const auto at = seen_.constFind(key);
    return at == seen_.cend() ? QString() : QStringLiteral("与第%1行重复").arg(*at);
  }

  // An empty entry never counts as missing, so a blank optional column passes. Each missing pair
  // is recorded once, in the order met; with addMissing the line is still taken, because Store
  // adds the entries before the lines.
  QString InList(const QString& table, const QString& entry) {
    if (entry.isEmpty() || facts_.lists.value(table).contains(entry)) return {};
    const MissingEntry missing{table, entry};
    if (!plan_->missing.contains(missing)) plan_->missing.append(missing);
    if (options_.addMissing) return {};
    return QStringLiteral("%1中没有“%2”").arg(table, entry);
  }

  // The code is rewritten in the values themselves, so the duplicate tests and the stored row both
  // use the space-free form. The checks run from cheapest to the book's facts: length, digits,
  // earlier line, book, then the two required names.
  QString Item(int number, QStringList* v) {
    QString& code = (*v)[0];
    code = store::RemoveSpaces(code);
    if (!FourDigitsLong(code)) return QStringLiteral("编码长度必须是4位");
    if (!DigitsOnly(code)) return QStringLiteral("编码必须为纯数字");
    if (QString seen = SeenBefore(code); !seen.isEmpty()) return seen;
    if (facts_.codes.contains(code)) return QStringLiteral("编码已经存在");
    if (v->at(1).isEmpty()) return QStringLiteral("类别不能为空");
    if (v->at(2).isEmpty()) return QStringLiteral("名称不能为空");
    // Both lists are looked at, so the offer to add names every missing entry.
    const QString category = InList(QStringLiteral("物品类别"), v->at(1));
    const QString unit = InList(QStringLiteral("计量单位"), v->at(4));
    // When both lists lack an entry, both are recorded but the category's reason is the one
    // reported.
    if (!category.isEmpty() || !unit.isEmpty()) return category.isEmpty() ? unit : category;
    seen_.insert(code, number);
    return {};
  }

  // The space-free name is written back only once it is known to be non-empty, and that form is
  // what the duplicate tests and the stored row use.
  QString Person(int number, QStringList* v) {
    const QString name = store::RemoveSpaces(v->at(0));
    if (name.isEmpty()) return QStringLiteral("姓名不能为空");
    (*v)[0] = name;
    if (QString seen = SeenBefore(name); !seen.isEmpty()) return seen;
    if (facts_.people.contains(name)) return QStringLiteral("姓名已经存在");
    if (QString r = InList(QStringLiteral("所属单位"), v->at(1)); !r.isEmpty()) return r;
    seen_.insert(name, number);
    return {};
  }

  // The entry is only trimmed by Clean, not stripped of inner spaces, and is tested both against
  // earlier lines and against the kind's own list in the book.
  QString Entry(int number, QStringList* v) {
    const QString& entry = v->at(0);
    if (entry.isEmpty()) return QStringLiteral("内容不能为空");
    if (QString seen = SeenBefore(entry); !seen.isEmpty()) return seen;
    if (facts_.lists.value(KindName(kind_)).contains(entry)) return QStringLiteral("内容已经存在");
    seen_.insert(entry, number);
    return {};
  }

  // The code must already be an item in the book and have no ledger record yet. The quantity must
  // be a whole number from 1 to 2147483647: "3.0" is taken as 3, while "2.5", "0" and "-1" are
  // refused.
  QString Opening(int number, QStringList* v) {
    QString& code = (*v)[0];
    code = store::RemoveSpaces(code);
    if (!facts_.codes.contains(code)) return QStringLiteral("物品编码不存在");
    if (QString seen = SeenBefore(code); !seen.isEmpty()) return seen;
    if (facts_.ledgerCodes.contains(code)) return QStringLiteral("该物品已有库存记录");
    double quantity = 0;
    if (!ReadNumber(v->at(1), &quantity)) return QStringLiteral("数量不是数字");
    if (quantity <= 0 || quantity != std::floor(quantity) || quantity > 2147483647.0)
      return QStringLiteral("数量必须是正整数");
    double price = 0, amount = 0;
    const bool hasPrice = !v->at(2).isEmpty(), hasAmount = !v->at(3).isEmpty();
    if (hasPrice && !ReadNumber(v->at(2), &price)) return QStringLiteral("单价不是数字");
    if (hasAmount && !ReadNumber(v->at(3), &amount)) return QStringLiteral("金额不是数字");
    if (!hasPrice && !hasAmount) return QStringLiteral("单价和金额都没有");
    // signbit also catches negative zero, so "-0" is refused; an absent price or amount stays 0
    // and passes.
    if (std::signbit(price) || std::signbit(amount)) return QStringLiteral("单价和金额不能是负数");
    if (price > kLargestAmount || amount > kLargestAmount)
      return QStringLiteral("单价或金额超出账本能记的范围");
    // The amount is what the ledger keeps, so it wins when both are given.
    if (hasAmount)
      price = amount / quantity;
    else
      amount = quantity * price;
    // Example: quantity 3 with amount 10 gives price 3.333…; quantity 4 with price 2.5 gives
    // amount 10. The product can pass the limit even when both inputs are below it, hence this
    // second test.
    if (!std::isfinite(price) || !std::isfinite(amount) || amount > kLargestAmount)
      return QStringLiteral("金额超出账本能记的范围");
    // The options' date is used only when the cell is empty; a filled cell that cannot be read is
    // refused instead of falling back.
    QDate date = options_.openingDate;
    if (!v->at(4).isEmpty()) {
      date = ReadDate(v->at(4));
      if (!date.isValid()) return QStringLiteral("日期无法识别");
    }
    if (!date.isValid()) return QStringLiteral("没有日期");
    // Limited to four-digit years so the "yyyy-MM-dd" text written next reads back as the same
    // date.
    if (date.year() < 1 || date.year() > 9999) return QStringLiteral("日期超出范围");
    (*v)[1] = store::IntegerText(qint64(quantity));
    (*v)[2] = store::RealText(price);
    (*v)[3] = store::RealText(amount);
    (*v)[4] = date.toString(QStringLiteral("yyyy-MM-dd"));
    seen_.insert(code, number);
    return {};
  }

  // The values are rewritten in canonical text above, and StoreLine parses them back from those
  // forms.
  Kind kind_;
  const store::ImportFacts& facts_;
  const Options& options_;
  Plan* plan_;
  // Key to the file line that first took it; only taken lines are inserted.
  QHash<QString, int> seen_;
};

}  // namespace

const QList<Kind>& Kinds() {
  static const QList<Kind> kinds = {Kind::Items,       Kind::Personnel, Kind::Suppliers, Kind::Categories,
                                    Kind::Departments, Kind::Units,     Kind::Opening};
  return kinds;
}

// The final return is reached only for a value outside the seven enumerators.
QString KindName(Kind kind) {
  switch (kind) {
    case Kind::Items:
      return QStringLiteral("物品编码");
    case Kind::Personnel:
      return QStringLiteral("常用人员");
    case Kind::Suppliers:
      return QStringLiteral("供货单位");
    case Kind::Categories:
      return QStringLiteral("物品类别");
    case Kind::Departments:
      return QStringLiteral("所属单位");
    case Kind::Units:
      return QStringLiteral("计量单位");
    case Kind::Opening:
      return QStringLiteral("期初库存");
  }
  return {};
}

QStringList Columns(Kind kind) {
  QStringList names;
  for (const Column& column : ColumnsOf(kind)) names << column.name;
  return names;
}

// Header names lose their spaces before matching; the book's names and synonyms are compared as
// written. indexOf takes the first matching file column. Example for Opening: a header of "编码,
// 物品编码" maps 物品编码 to file column 1, since the exact name is tried before any synonym.
Mapping MapHeader(Kind kind, const QStringList& header) {
  QStringList cleaned;
  for (const QString& name : header) cleaned << store::RemoveSpaces(name);
  Mapping mapping;
  for (const Column& column : ColumnsOf(kind)) {
    // The book's own name first, so a file holding both it and a synonym
    // uses the column that says exactly what it is.
    int at = cleaned.indexOf(column.name);
    for (qsizetype s = 0; at < 0 && s < column.synonyms.size(); ++s)
      at = cleaned.indexOf(column.synonyms.at(s));
    mapping.fileColumn << at;
    if (at < 0 && column.required) mapping.missing << column.name;
  }
  // Neither price nor amount is required alone, but an opening line needs one of them, so the
  // header must name at least one (book columns 2 and 3).
  if (kind == Kind::Opening && mapping.fileColumn.at(2) < 0 && mapping.fileColumn.at(3) < 0)
    mapping.missing << QStringLiteral("单价或金额");
  return mapping;
}

int Plan::Refused() const {
  int refused = 0;
  for (const Line& line : lines) refused += line.reason.isEmpty() ? 0 : 1;
  return refused;
}

// A file problem, an empty file or a header lacking required columns ends the plan with no lines.
// The first record is the header and never becomes a line, so the first data record gets number 2.
Plan MakePlan(Kind kind, const csv::File& file, const store::ImportFacts& facts, const Options& options) {
  Plan plan;
  plan.kind = kind;
  plan.encoding = file.encoding;
  plan.addMissing = options.addMissing;
  if (!file.problem.isEmpty()) {
    plan.problem = file.problem;
    return plan;
  }
  if (file.records.isEmpty()) {
    plan.problem = QStringLiteral("文件是空的，没有可导入的内容。");
    return plan;
  }
  plan.mapping = MapHeader(kind, file.records.front());
  if (!plan.mapping.missing.isEmpty()) {
    plan.problem =
        QStringLiteral("文件第一行中找不到这些列：%1").arg(plan.mapping.missing.join(QStringLiteral("、")));
    return plan;
  }
  Checker checker(kind, facts, options, &plan);
  plan.lines.reserve(file.records.size() - 1);
  for (qsizetype r = 1; r < file.records.size(); ++r) {
    const QStringList& record = file.records.at(r);
    Line line;
    line.number = int(r + 1);
    // A book column the header does not name, or a record too short to reach it, becomes an empty
    // value.
    for (const int at : plan.mapping.fileColumn)
      line.values << (at >= 0 ? Clean(record.value(at)) : QString());
    line.reason = checker.Check(line.number, &line.values);
    plan.lines.append(std::move(line));
  }
  return plan;
}

// The C locale makes the point the decimal mark whatever the system's locale; a result that parses
// but is infinite or not a number counts as unreadable.
bool ReadNumber(const QString& text, double* value) {
  bool ok = false;
  *value = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(*value);
}

// Only the text before the first space is tried against the three layouts, so "2024-03-01 08:30"
// reads as its day; M and d take one or two digits. Anything else goes whole to
// store::DateFromText.
QDate ReadDate(const QString& text) {
  const QString day = text.section(u' ', 0, 0);
  for (const QString& format :
       {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d")}) {
    const QDate date = QDate::fromString(day, format);
    if (date.isValid()) return date;
  }
  return store::DateFromText(text).date();
}

}  // namespace importing
