#pragma once
// The texts of a table's cells as UTF-8, in fixed-size chunks that are
// never moved once filled: a listing of hundreds of thousands of rows grows
// without ever holding a second copy of itself, costs 8 bytes per cell plus
// its text, and a cell's view stays valid while rows are added. Appended
// rows share the text of a recent equal cell of their column (a day, a
// category, a person repeated row after row is kept once).
#include <QByteArrayView>
#include <QtGlobal>
#include <memory>
#include <span>
#include <vector>

namespace ui {

class CellStore {
 public:
  // Drops every row and sets the number of columns.
  void Reset(int columns);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Truncates or pads with empty rows.
  void SetRows(int rows);
  void RemoveRow(int row);

  QByteArrayView Text(int row, int column) const;
  // Outside the table does nothing.
  void SetText(int row, int column, QByteArrayView text);
  // A new last row, its columns from the first in the order given; the
  // rest, and any text past the last column, left out.
  void AppendRow(std::span<const QByteArrayView> texts);

  // Text bytes held, stale ones included; for the tests of compaction.
  size_t TextBytes() const;

  // A text longer than this gets a chunk of its own.
  static constexpr size_t kTextChunkBytes = size_t(1) << 18;
  static constexpr size_t kSpansPerChunk = size_t(1) << 14;

 private:
  // chunk in the high bits of where, offset in that chunk in the low ones;
  // an empty cell is all zero and points nowhere.
  struct Span {
    quint32 where = 0;
    quint32 length = 0;
  };
  static constexpr int kOffsetBits = 18;
  static_assert((size_t(1) << kOffsetBits) == kTextChunkBytes);

  Span& SpanAt(size_t index) { return spans_[index / kSpansPerChunk][index % kSpansPerChunk]; }
  const Span& SpanAt(size_t index) const { return spans_[index / kSpansPerChunk][index % kSpansPerChunk]; }
  size_t Cells() const { return size_t(rows_) * size_t(columns_); }
  void Resize(size_t cells);
  Span Keep(QByteArrayView text);
  // Keep, or the span of a recent equal text of the column.
  Span KeepShared(int column, QByteArrayView text);
  void ForgetRecent();
  void Compact();
  void DropTexts();

  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::unique_ptr<Span[]>> spans_;
  // Chunk 0 is never handed out, so where == 0 can mean "empty".
  std::vector<std::unique_ptr<char[]>> texts_;
  size_t filling_ = 0;  // the chunk new text goes into; 0 when none yet
  size_t used_ = 0;     // bytes used in it
  size_t stored_ = 0;   // bytes of all texts kept, stale ones included
  size_t stale_ = 0;    // bytes no cell may point at any more (shared ones counted per cell)

  // Per column, recent texts by a hash of the text: each with its first and
  // last eight bytes, so a text of up to sixteen is matched without reading
  // the kept one. A column whose texts seldom repeat stops looking after a
  // first stretch of rows.
  struct Seen {
    quint64 head = 0;
    quint64 tail = 0;
    Span span;
  };
  struct Recent {
    std::unique_ptr<Seen[]> seen;  // two places per hash, the newer first
    quint32 tries = 0;
    quint32 hits = 0;
    bool off = false;
  };
  static constexpr int kRecentBits = 9;
  std::vector<Recent> recent_;
};

}  // namespace ui
