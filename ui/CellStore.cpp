#include "ui/CellStore.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace ui {

namespace {
// Edited grids leave stale text behind; below this it is not worth a copy.
constexpr size_t kStaleWorthCompacting = size_t(1) << 16;
// A shorter text costs less to copy than to look up.
constexpr qsizetype kShortestShared = 4;
// A small table is not worth the memory of remembering its texts.
constexpr int kRowsBeforeSharing = 256;
// A column is judged on this many texts: sharing goes on where at least a
// quarter of them were found.
constexpr quint32 kTrialTexts = 4096;

// A text of at least four bytes by its first and last eight (or four)
// bytes: up to sixteen bytes these are the whole text.
std::pair<quint64, quint64> EndsOf(const char* bytes, size_t length) {
  if (length >= 8) {
    quint64 head, tail;
    std::memcpy(&head, bytes, 8);
    std::memcpy(&tail, bytes + length - 8, 8);
    return {head, tail};
  }
  quint32 head, tail;
  std::memcpy(&head, bytes, 4);
  std::memcpy(&tail, bytes + length - 4, 4);
  return {head, tail};
}

// Cheap, not strong: a text found by it is always checked.
quint32 Slot(quint64 head, quint64 tail, size_t length, int bits) {
  quint64 mixed = head * 0x9E3779B97F4A7C15ull ^ (tail + length) * 0xC2B2AE3D27D4EB4Full;
  mixed ^= mixed >> 32;
  return quint32((mixed * 0xBF58476D1CE4E5B9ull) >> (64 - bits));
}
}  // namespace

void CellStore::Reset(int columns) {
  columns_ = std::max(0, columns);
  rows_ = 0;
  spans_.clear();
  DropTexts();
}

void CellStore::SetRows(int rows) {
  rows = std::max(0, rows);
  if (rows == 0) {
    rows_ = 0;
    spans_.clear();
    DropTexts();
    return;
  }
  Resize(size_t(rows) * size_t(columns_));
  rows_ = rows;
  if (stale_ > kStaleWorthCompacting && stale_ > stored_ / 2) Compact();
}

void CellStore::Resize(size_t cells) {
  const size_t before = Cells();
  for (size_t i = cells; i < before; ++i) stale_ += SpanAt(i).length;
  const size_t chunks = (cells + kSpansPerChunk - 1) / kSpansPerChunk;
  if (chunks < spans_.size()) spans_.resize(chunks);
  // Every span below cells is written before it is read, so a new chunk
  // need not be cleared: its pages are touched only as rows arrive.
  while (spans_.size() < chunks) spans_.push_back(std::make_unique_for_overwrite<Span[]>(kSpansPerChunk));
  for (size_t i = before; i < cells; ++i) SpanAt(i) = Span();
}

void CellStore::RemoveRow(int row) {
  if (row < 0 || row >= rows_) return;
  const size_t first = size_t(row) * size_t(columns_);
  for (size_t i = first; i < first + size_t(columns_); ++i) stale_ += SpanAt(i).length;
  for (size_t i = first + size_t(columns_); i < Cells(); ++i) SpanAt(i - size_t(columns_)) = SpanAt(i);
  // The last row's spans were moved down, so they are not stale: shrink by hand.
  --rows_;
  spans_.resize((Cells() + kSpansPerChunk - 1) / kSpansPerChunk);
  if (rows_ == 0)
    DropTexts();
  else if (stale_ > kStaleWorthCompacting && stale_ > stored_ / 2)
    Compact();
}

QByteArrayView CellStore::Text(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  const Span& span = SpanAt(size_t(row) * size_t(columns_) + size_t(column));
  if (span.length == 0) return QByteArrayView("", 0);
  const char* chunk = texts_[span.where >> kOffsetBits].get();
  return QByteArrayView(chunk + (span.where & (kTextChunkBytes - 1)), qsizetype(span.length));
}

void CellStore::SetText(int row, int column, QByteArrayView text) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  Span& span = SpanAt(size_t(row) * size_t(columns_) + size_t(column));
  stale_ += span.length;
  span = Keep(text);
  if (stale_ > kStaleWorthCompacting && stale_ > stored_ / 2) Compact();
}

void CellStore::AppendRow(std::span<const QByteArrayView> texts) {
  if (columns_ == 0) return;
  const size_t first = Cells();
  const size_t end = first + size_t(columns_);
  while (spans_.size() * kSpansPerChunk < end)
    spans_.push_back(std::make_unique_for_overwrite<Span[]>(kSpansPerChunk));
  ++rows_;
  const size_t count = std::min(texts.size(), size_t(columns_));
  for (size_t c = 0; c < size_t(columns_); ++c)
    SpanAt(first + c) = c < count ? KeepShared(int(c), texts[c]) : Span();
}

CellStore::Span CellStore::KeepShared(int column, QByteArrayView text) {
  if (text.size() < kShortestShared || rows_ <= kRowsBeforeSharing) return Keep(text);
  if (recent_.size() != size_t(columns_)) recent_.resize(size_t(columns_));
  Recent& recent = recent_[size_t(column)];
  if (recent.off) return Keep(text);
  if (!recent.seen) recent.seen = std::make_unique<Seen[]>(size_t(2) << kRecentBits);
  const size_t length = size_t(text.size());
  const auto [head, tail] = EndsOf(text.data(), length);
  // Two texts of one hash that take turns row after row both stay found.
  Seen* const pair = &recent.seen[size_t(2) * Slot(head, tail, length, kRecentBits)];
  ++recent.tries;
  for (int k = 0; k < 2; ++k) {
    const Seen& seen = pair[k];
    if (seen.span.length != length || seen.head != head || seen.tail != tail) continue;
    if (length > 16) {
      const char* kept =
          texts_[seen.span.where >> kOffsetBits].get() + (seen.span.where & (kTextChunkBytes - 1));
      if (std::memcmp(kept + 8, text.data() + 8, length - 16) != 0) continue;
    }
    ++recent.hits;
    return seen.span;
  }
  if (recent.tries == kTrialTexts && recent.hits < kTrialTexts / 4) {
    recent.off = true;
    recent.seen.reset();
    return Keep(text);
  }
  const Span kept = Keep(text);
  // A text past the chunk size sits in a chunk of its own: not worth remembering.
  if (length <= kTextChunkBytes) {
    pair[1] = pair[0];
    pair[0] = {head, tail, kept};
  }
  return kept;
}

void CellStore::ForgetRecent() {
  recent_.clear();
}

size_t CellStore::TextBytes() const {
  return stored_;
}

CellStore::Span CellStore::Keep(QByteArrayView text) {
  const size_t length = size_t(text.size());
  if (length == 0) return {};
  if (texts_.empty()) texts_.emplace_back();  // chunk 0 stands for "empty"
  size_t chunk = filling_;
  if (length > kTextChunkBytes) {
    texts_.push_back(std::make_unique_for_overwrite<char[]>(length));
    chunk = texts_.size() - 1;
  } else if (filling_ == 0 || used_ + length > kTextChunkBytes) {
    texts_.push_back(std::make_unique_for_overwrite<char[]>(kTextChunkBytes));
    chunk = filling_ = texts_.size() - 1;
    used_ = 0;
  }
  if (chunk >> (32 - kOffsetBits)) qFatal("grid cells: more text than one table can hold");
  const size_t offset = chunk == filling_ ? used_ : 0;
  std::memcpy(texts_[chunk].get() + offset, text.data(), length);
  if (chunk == filling_) used_ += length;
  stored_ += length;
  return {quint32(chunk << kOffsetBits | offset), quint32(length)};
}

// Copies the live texts into fresh chunks; only edits and removals leave
// stale text, so a filled listing never gets here.
void CellStore::Compact() {
  std::vector<std::unique_ptr<char[]>> old;
  old.swap(texts_);
  filling_ = used_ = stored_ = stale_ = 0;
  ForgetRecent();
  for (size_t i = 0; i < Cells(); ++i) {
    Span& span = SpanAt(i);
    if (span.length == 0) continue;
    const char* bytes = old[span.where >> kOffsetBits].get() + (span.where & (kTextChunkBytes - 1));
    span = KeepShared(int(i % size_t(columns_)), QByteArrayView(bytes, qsizetype(span.length)));
  }
}

void CellStore::DropTexts() {
  texts_.clear();
  filling_ = used_ = stored_ = stale_ = 0;
  ForgetRecent();
}

}  // namespace ui
