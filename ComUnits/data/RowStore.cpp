/*
 * Keeps dataset rows as immutable byte records carved out of large blocks by a bump allocator. Add
 * measures the texts, picks 16- or 32-bit end offsets, and writes the width byte, NULL bitmap,
 * offsets and texts into one allocation. IsNull, Text and Value read a record back by that layout.
 */
#include "ComUnits/data/RowStore.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace jvr::data {

// Dropping the blocks frees every record, so any Record handed out before becomes invalid.
void RowStore::Reset(int columns) {
  columns_ = columns;
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
  reserved_ = 0;
}

char* RowStore::Allocate(std::size_t size) {
  if (size > left_) {
    // A record larger than a block gets a block of its own; the current block stays in use.
    const std::size_t block = size > kBlockSize / 4 ? size : kBlockSize;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    reserved_ += block;
    if (block == size) return blocks_.back().get();
    free_ = blocks_.back().get();
    left_ = block;
  }
  char* p = free_;
  free_ += size;
  left_ -= size;
  return p;
}

RowStore::Record RowStore::Add(Values values) {
  // values needs at least Columns() entries.
  std::size_t textBytes = 0;
  for (int c = 0; c < columns_; ++c) {
    if (values[c]) textBytes += values[c]->size();
  }
  const bool wide = textBytes > std::numeric_limits<std::uint16_t>::max();
  const std::size_t offsetSize = wide ? 4 : 2;
  // Three columns "ab", NULL and "" give 2 text bytes, narrow offsets, a head of 1 + 1 + 6 = 8 and
  // a 10-byte record whose end offsets are 2, 2, 2.
  const std::size_t head = 1 + BitmapBytes() + offsetSize * static_cast<std::size_t>(columns_);
  char* record = Allocate(head + textBytes);
  record[0] = wide ? 1 : 0;
  unsigned char* bitmap = reinterpret_cast<unsigned char*>(record + 1);
  std::memset(bitmap, 0, BitmapBytes());
  char* offsets = record + 1 + BitmapBytes();
  char* data = record + head;
  std::uint32_t end = 0;
  for (int c = 0; c < columns_; ++c) {
    // NULL and an empty text both add no bytes; only the bitmap tells them apart.
    if (!values[c]) {
      bitmap[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
    } else if (!values[c]->empty()) {
      std::memcpy(data + end, values[c]->data(), values[c]->size());
      end += static_cast<std::uint32_t>(values[c]->size());
    }
    if (wide) {
      std::memcpy(offsets + 4 * c, &end, 4);
    } else {
      const auto e16 = static_cast<std::uint16_t>(end);
      std::memcpy(offsets + 2 * c, &e16, 2);
    }
  }
  return record;
}

bool RowStore::IsNull(Record record, int column) const noexcept {
  const auto* bitmap = reinterpret_cast<const unsigned char*>(record + 1);
  return (bitmap[column / 8] >> (column % 8)) & 1u;
}

std::string_view RowStore::Text(Record record, int column) const noexcept {
  const bool wide = record[0] != 0;
  const char* offsets = record + 1 + BitmapBytes();
  const char* data = offsets + (wide ? 4 : 2) * static_cast<std::size_t>(columns_);
  auto endOf = [&](int c) -> std::uint32_t {
    if (c < 0) return 0;
    if (wide) {
      std::uint32_t e;
      std::memcpy(&e, offsets + 4 * c, 4);
      return e;
    }
    std::uint16_t e;
    std::memcpy(&e, offsets + 2 * c, 2);
    return e;
  };
  // A column's text starts where the previous one ends, at 0 for the first; a NULL column yields
  // an empty view.
  const std::uint32_t begin = endOf(column - 1);
  return {data + begin, endOf(column) - begin};
}

}  // namespace jvr::data
