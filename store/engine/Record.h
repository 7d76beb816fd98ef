#pragma once
// One row of a listing as it streams from the engine, read like the current
// record of a result set. Listings hand their rows one at a time to whoever
// shows them, so a big listing is held once, where it is shown.
#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "store/engine/Engine.h"

namespace store {

class Record {
 public:
  Record() = default;
  // Its texts are the engine's, gone with the row: a copy would outlive them.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  int FieldCount() const { return int(names_.size()); }
  int FieldIndex(const QString& name) const;

  QString Text(int field) const;
  // Valid until the next row. Inline for the texts a listing copies cell by cell.
  QByteArrayView Utf8(int field) const {
    const Cell* cell = At(field);
    if (!cell) return {};
    if (cell->kind == Kind::Text) return QByteArrayView(cell->bytes, qsizetype(cell->length));
    return NumberUtf8(*cell, field);
  }
  qint64 Integer(int field) const;
  double Real(int field) const;
  QDateTime DateTime(int field) const;
  bool IsNull(int field) const {
    const Cell* cell = At(field);
    return !cell || cell->kind == Kind::Null;
  }
  // No row after this one is wanted: the engine stops reading, and the
  // listing ends as if it had no more rows.
  void StopReading() const { stopped_ = true; }

 private:
  friend class RecordStream;
  enum class Kind : unsigned char { Null, Integer, Real, Text };
  struct Cell {
    Kind kind = Kind::Null;
    union {
      qint64 integer = 0;
      double real;
      const char* bytes;  // the engine's own, kept until the row ends
    };
    size_t length = 0;
  };
  const Cell* At(int field) const {
    return field >= 0 && size_t(field) < filled_ ? &cells_[size_t(field)] : nullptr;
  }
  // A number cell's text, in the field's own buffer; empty for null.
  QByteArrayView NumberUtf8(const Cell& cell, int field) const;

  QStringList names_;
  std::vector<Cell> cells_;  // one per column, the first filled_ of this row
  size_t filled_ = 0;
  // A number's text, one per column: written in place, no allocation per cell.
  mutable std::vector<std::array<char, 32>> scratch_;
  mutable bool stopped_ = false;
};

using RecordVisitor = std::function<void(const Record&)>;

// Takes an engine's rows and hands each, once complete, to the visitor.
class RecordStream : public RowSink {
 public:
  explicit RecordStream(const RecordVisitor& visit) : visit_(visit) {}
  void Columns(const QStringList& names) override;
  void Null() override { Next() = {}; }
  void Integer(qint64 value) override;
  void Real(double value) override;
  void Text(const char* bytes, size_t length) override;
  void EndRow() override;
  bool Wanted() const override { return !record_.stopped_; }

 private:
  Record::Cell& Next();

  const RecordVisitor& visit_;
  Record record_;
  Record::Cell spare_;  // takes a cell beyond the columns named
};

}  // namespace store
