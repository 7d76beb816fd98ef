/*
 * Fills and reads one streamed row at a time: RecordStream takes an engine's cells in column
 * order, writing each into the next slot of its single Record, then at EndRow hands that record to
 * the visitor and rewinds it for the next row. Columns must come first, since it sizes the cells
 * and number buffers. Record's readers convert any cell kind to the type asked, giving zero or
 * empty for a missing or null field.
 */
#include "store/engine/Record.h"

#include <cmath>

#include "store/engine/TextForms.h"

namespace store {

// An exact match wins; otherwise the first case-insensitive match, else -1.
int Record::FieldIndex(const QString& name) const {
  const int exact = int(names_.indexOf(name));
  if (exact >= 0) return exact;
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The text lives in this field's own scratch buffer, so it lasts only until this field's number is
// formatted again.
QByteArrayView Record::NumberUtf8(const Cell& cell, int field) const {
  switch (cell.kind) {
    case Kind::Integer:
      return IntegerChars(cell.integer, scratch_[size_t(field)].data());
    case Kind::Real:
      return RealChars(cell.real, scratch_[size_t(field)].data());
    case Kind::Text:
    case Kind::Null:
      break;
  }
  return {};
}

QString Record::Text(int field) const {
  return QString::fromUtf8(Utf8(field));
}

qint64 Record::Integer(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer:
      return cell->integer;
    case Kind::Real:
      // A non-finite real gives 0 rather than the unspecified result llround would give.
      return std::isfinite(cell->real) ? std::llround(cell->real) : 0;
    case Kind::Text:
      // Text is parsed, then rounded half away from zero.
      return std::llround(NumberValue(Utf8(field)));
    case Kind::Null:
      break;
  }
  return 0;
}

double Record::Real(int field) const {
  const Cell* cell = At(field);
  if (!cell) return 0;
  switch (cell->kind) {
    case Kind::Integer:
      return double(cell->integer);
    case Kind::Real:
      return cell->real;
    case Kind::Text:
      return NumberValue(Utf8(field));
    case Kind::Null:
      break;
  }
  return 0;
}

QDateTime Record::DateTime(int field) const {
  const Cell* cell = At(field);
  // Only a text cell can carry a date; a number cell gives an invalid QDateTime.
  if (!cell || cell->kind != Kind::Text) return {};
  return FromDbDateTime(Text(field));
}

void RecordStream::Columns(const QStringList& names) {
  record_.names_ = names;
  record_.cells_.assign(size_t(names.size()), {});
  record_.scratch_.resize(size_t(names.size()));
  record_.filled_ = 0;
}

Record::Cell& RecordStream::Next() {
  // A cell beyond the named columns lands in spare_, overwritten each time and never readable.
  return record_.filled_ < record_.cells_.size() ? record_.cells_[record_.filled_++] : spare_;
}

void RecordStream::Integer(qint64 value) {
  Record::Cell& cell = Next();
  cell.kind = Record::Kind::Integer;
  cell.integer = value;
}

void RecordStream::Real(double value) {
  Record::Cell& cell = Next();
  cell.kind = Record::Kind::Real;
  cell.real = value;
}

void RecordStream::Text(const char* bytes, size_t length) {
  Record::Cell& cell = Next();
  cell.kind = Record::Kind::Text;
  cell.bytes = bytes;
  cell.length = length;
}

void RecordStream::EndRow() {
  visit_(record_);
  // Rewinding makes At treat every field as unfilled until the next row writes it.
  record_.filled_ = 0;
}

}  // namespace store
