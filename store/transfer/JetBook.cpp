/*
 * Reads a Jet file through the mdbtools library and hands every row of a table to a callback as
 * typed values. Open first checks that the file exists, carries the Jet signature, that the
 * library decodes text as UTF-8 and that the catalog's page map is sound; only then does it read
 * the catalog and keep the names of the user tables. ReadTable needs a successful Open. It matches
 * each stored column to a wanted one, converts each field with Value, and compares the rows read
 * against the table's own count. Every return path frees the table definition it read through
 * done.
 */
#include "store/transfer/JetBook.h"

#include <mdbtools.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <bit>
#include <cmath>
#include <cstring>

namespace store {

// Read copies stored bytes straight into qint16, qint32, float and double, so the machine's byte
// order must match the file's; a big-endian build stops here at compile time.
static_assert(std::endian::native == std::endian::little, "Jet values are read in place, little-endian");

namespace {

MdbHandle* Handle(void* mdb) {
  return static_cast<MdbHandle*>(mdb);
}

// Names the stored type for the mismatch message that Value builds; an unlisted type shows its
// number.
QString JetTypeName(int type) {
  switch (type) {
    case MDB_BOOL:
      return QStringLiteral("是/否");
    case MDB_BYTE:
      return QStringLiteral("字节");
    case MDB_INT:
      return QStringLiteral("整型");
    case MDB_LONGINT:
      return QStringLiteral("长整型");
    case MDB_MONEY:
      return QStringLiteral("货币");
    case MDB_FLOAT:
      return QStringLiteral("单精度");
    case MDB_DOUBLE:
      return QStringLiteral("双精度");
    case MDB_DATETIME:
      return QStringLiteral("日期/时间");
    case MDB_TEXT:
      return QStringLiteral("文本");
    case MDB_MEMO:
      return QStringLiteral("备注");
    default:
      return QStringLiteral("类型 %1").arg(type);
  }
}

QString KindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
      return QStringLiteral("文本");
    case ColumnKind::Integer:
      return QStringLiteral("整数");
    case ColumnKind::Real:
      return QStringLiteral("数字");
    case ColumnKind::DateTime:
      return QStringLiteral("日期/时间");
  }
  return {};
}

// Integers go into a real column exactly; nothing else changes kind.
bool Fits(int type, ColumnKind kind) {
  const bool integer = type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT;
  switch (kind) {
    case ColumnKind::Text:
      // A memo could outgrow the library's text buffer and be cut short unseen.
      return type == MDB_TEXT;
    case ColumnKind::Integer:
      return integer;
    case ColumnKind::Real:
      // A float widens to double without loss, so a single-precision column is accepted for Real.
      return integer || type == MDB_DOUBLE || type == MDB_FLOAT;
    case ColumnKind::DateTime:
      return type == MDB_DATETIME;
  }
  return false;
}

// Gives the width Value bounds-checks before reading in place. Fits has already let through only
// byte, int, long integer, float, double and date-time here, and text returns earlier, so the 0 is
// never used as a width.
int FixedSize(int type) {
  switch (type) {
    case MDB_BYTE:
      return 1;
    case MDB_INT:
      return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
      return 4;
    case MDB_DOUBLE:
    case MDB_DATETIME:
      return 8;
    default:
      return 0;
  }
}

template <class T>
T Read(const unsigned char* at) {
  // memcpy rather than a pointer cast, so the field's offset in the page buffer need not be
  // aligned for T.
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// One stored value as the wanted kind; a null QVariant and an empty problem for a null.
QVariant Value(MdbHandle* mdb, const MdbColumn* column, const MdbField& field, ColumnKind kind,
               QString* problem) {
  // Nulls pass whatever the column's stored type, since the type check comes after.
  if (field.is_null) return {};
  const int type = column->col_type;
  if (!Fits(type, kind)) {
    *problem = QStringLiteral("列“%1”是%2，应为%3")
                   .arg(QString::fromUtf8(column->name), JetTypeName(type), KindName(kind));
    return {};
  }
  if (type == MDB_TEXT) {
    // The text comes back in the charset Open insisted on, UTF-8, in a buffer that is released
    // here with g_free.
    char* text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, type, field.siz);
    if (!text) {
      *problem = QStringLiteral("列“%1”的文字无法读出").arg(QString::fromUtf8(column->name));
      return {};
    }
    const QString value = QString::fromUtf8(text);
    g_free(text);
    return value;
  }
  const int size = FixedSize(type);
  // The field must lie inside the page buffer and be at least as wide as its type: a 4-byte long
  // integer that starts 2 bytes before the buffer's end fails, because start + 4 passes the buffer
  // size.
  if (field.start < 0 || field.siz < size || field.start + size > int(sizeof mdb->pg_buf)) {
    *problem = QStringLiteral("列“%1”的值已损坏").arg(QString::fromUtf8(column->name));
    return {};
  }
  const unsigned char* at = mdb->pg_buf + field.start;
  qlonglong integer = 0;
  switch (type) {
    case MDB_BYTE:
      integer = at[0];
      break;
    case MDB_INT:
      integer = Read<qint16>(at);
      break;
    case MDB_LONGINT:
      integer = Read<qint32>(at);
      break;
    case MDB_FLOAT:
      return double(Read<float>(at));
    case MDB_DOUBLE:
      return Read<double>(at);
    // On an out-of-range date the empty text is still returned, but with the problem set, so
    // ReadTable stops before take sees it.
    case MDB_DATETIME: {
      const QString text = JetDateTimeText(Read<double>(at));
      if (text.isEmpty())
        *problem = QStringLiteral("列“%1”的日期超出范围").arg(QString::fromUtf8(column->name));
      return text;
    }
  }
  // Integers asked for as Real become double exactly, since none is wider than 32 bits.
  if (kind == ColumnKind::Real) return double(integer);
  return integer;
}

}  // namespace

bool HasJetSignature(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(19);
  // Reads 4 leading bytes plus the 15 characters of the signature; a file shorter than 19 bytes
  // fails.
  return head.size() == 19 && head.mid(4) == QByteArrayLiteral("Standard Jet DB");
}

QString JetDateTimeText(double value) {
  // Jet keeps dates from the year 100 to 9999.
  if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0) return {};
  // For example, 1.25 gives whole 1 and 21600 seconds, which is 1899-12-31 06:00:00.
  double whole = std::trunc(value);
  // Before the epoch the fraction still counts forward from midnight.
  qint64 seconds = std::llround(std::fabs(value - whole) * 86400.0);
  // Rounding can reach a whole day: 0.999999 days is 86399.91 s, which rounds to 86400 and carries
  // to the next midnight.
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += 1;
  }
  const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
  const QTime time = QTime(0, 0).addSecs(int(seconds));
  // The range above is checked in days; this also catches a value that the carry pushed into the
  // year 10000.
  if (!day.isValid() || day.year() > 9999) return {};
  return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         time.toString(QStringLiteral("hh:mm:ss"));
}

namespace {

// The library walks a table's page map without asking whether it could read
// one: a damaged map is a null pointer it follows. A sound map starts with
// its kind (0 inline, 1 on pages of its own) and holds at least a page number.
bool PageMapSound(const MdbTableDef* def) {
  return def->usage_map != nullptr && def->map_sz >= 5 && def->usage_map[0] <= 1;
}

// The catalog is itself a table at page 2, read the same unguarded way.
bool SystemTableSound(MdbHandle* mdb) {
  // A zeroed entry pointing at page 2 lets the catalog's own definition be read and its map
  // checked before mdb_read_catalog walks it.
  MdbCatalogEntry entry{};
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = 2;
  MdbTableDef* def = mdb_read_table(&entry);
  if (!def) return false;
  const bool sound = PageMapSound(def);
  mdb_free_tabledef(def);
  return sound;
}

}  // namespace

QString JetBook::Open(const QString& path) {
  Close();
  // Existence and signature are checked before the library sees the file, so a missing or foreign
  // file gets a plain message.
  if (!QFileInfo(path).isFile()) return QStringLiteral("找不到旧格式的账本：%1").arg(path);
  if (!HasJetSignature(path)) return QStringLiteral("不是旧格式（Jet）的账本：%1").arg(path);
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) return QStringLiteral("无法打开旧格式的账本：%1").arg(path);
  // The handle is kept before the remaining checks so that Close releases it when they fail.
  mdb_ = mdb;
  path_ = path;
  // Value decodes text with fromUtf8, so any other target charset would garble every text column.
  if (qstrcmp(mdb_target_charset(mdb), "UTF-8") != 0) {
    Close();
    return QStringLiteral("读取旧账本的文字编码须为 UTF-8（环境变量 MDBICONV）");
  }
  if (!SystemTableSound(mdb) || !mdb_read_catalog(mdb, MDB_TABLE)) {
    Close();
    return QStringLiteral("旧格式的账本已损坏，读不出数据表目录：%1").arg(path);
  }
  // Only user tables are listed, so ReadTable refuses system tables by name.
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
      tables_ << QString::fromUtf8(entry->object_name);
  }
  return {};
}

void JetBook::Close() {
  if (mdb_) mdb_close(Handle(mdb_));
  mdb_ = nullptr;
  path_.clear();
  tables_.clear();
}

QString JetBook::ReadTable(const QString& table, const QList<WantedColumn>& columns, const RowTaker& take) {
  MdbHandle* mdb = Handle(mdb_);
  if (!mdb) return QStringLiteral("旧格式的账本未打开");
  const QString where = QStringLiteral("数据表“%1”").arg(table);
  // Checked against the list from Open before asking the library, so an unknown name never reaches
  // the lookup.
  if (!tables_.contains(table)) return where + QStringLiteral("：旧账本中没有这个数据表");
  QByteArray name = table.toUtf8();
  MdbTableDef* def = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
  if (!def) return where + QStringLiteral("：无法读出表的定义，文件可能已损坏");
  // Frees the definition on every exit, whether success or failure, and passes the message
  // through.
  auto done = [def](const QString& problem) {
    mdb_free_tabledef(def);
    return problem;
  };
  if (!PageMapSound(def)) return done(where + QStringLiteral("：表的页面索引已损坏，无法读出"));
  // The column-count limit is also what keeps the fields array below large enough for
  // mdb_crack_row.
  if (!mdb_read_columns(def) || def->num_cols > MDB_MAX_COLS)
    return done(where + QStringLiteral("：无法读出列的定义，文件可能已损坏"));

  // Where each wanted column sits in the table; every column must be wanted.
  QList<int> at(columns.size(), -1);
  // Matching is case-insensitive and takes the first wanted entry with the name. Every stored
  // column must find one, and the next loop then reports any wanted column the table lacks.
  for (unsigned c = 0; c < def->num_cols; ++c) {
    const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, c));
    const QString columnName = QString::fromUtf8(column->name);
    int wanted = -1;
    for (int w = 0; w < columns.size() && wanted < 0; ++w)
      if (columns[w].name.compare(columnName, Qt::CaseInsensitive) == 0) wanted = w;
    if (wanted < 0)
      return done(where + QStringLiteral("：列“%1”在新格式的账本中没有对应的列").arg(columnName));
    at[wanted] = int(c);
  }
  for (int w = 0; w < columns.size(); ++w)
    if (at[w] < 0) return done(where + QStringLiteral("：缺少列“%1”").arg(columns[w].name));

  mdb_rewind_table(def);  // only resets the cursor; it has no failure to report
  MdbField fields[MDB_MAX_COLS];
  QVariantList values;
  int row = 0;
  while (mdb_fetch_row(def)) {
    ++row;
    const QString here = where + QStringLiteral("第 %1 行：").arg(row);
    int start = 0;
    size_t length = 0;
    // cur_row has already moved past the fetched row, hence the minus one. The row is located and
    // cracked here so that each field's start and size index pg_buf for Value.
    if (mdb_find_row(mdb, int(def->cur_row) - 1, &start, &length) != 0 ||
        mdb_crack_row(def, start, length, fields) < int(def->num_cols))
      return done(here + QStringLiteral("无法读出，文件可能已损坏"));
    // One list is reused for every row, so take may only rely on the values during its own call.
    values.clear();
    for (int w = 0; w < columns.size(); ++w) {
      const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, at[w]));
      QString problem;
      values << Value(mdb, column, fields[at[w]], columns[w].kind, &problem);
      if (!problem.isEmpty()) return done(here + problem);
    }
    QString problem;
    if (!take(row, values, &problem)) return done(here + problem);
  }
  // A data page lost from the file ends the walk early without a word; the
  // table's own row count tells.
  if (unsigned(row) != def->num_rows)
    return done(where +
                QStringLiteral("：只读出 %1 行，表中记有 %2 行，文件可能已损坏").arg(row).arg(def->num_rows));
  // An empty message means every row counted in the table was read and taken.
  return done({});
}

}  // namespace store
