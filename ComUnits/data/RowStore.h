#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace jvr::data {

// The rows of a dataset, each kept as one compact record of texts in large shared blocks: a
// record costs a few bytes per column beyond its text, so a big result stays close to the size
// of what the server sent. A record never moves and never changes; an edited row is written as a
// new record (the old one is freed with the store).
//
// Record layout: a width byte (0: 16-bit offsets, 1: 32-bit), the NULL bitmap, one end offset
// per column, then the column texts one after the other.
class RowStore {
 public:
  using Record = const char*;
  using Values = std::span<const std::optional<std::string_view>>;

  explicit RowStore(int columns = 0) : columns_(columns) {}
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  // Records keep their addresses when the store moves.
  RowStore(RowStore&&) noexcept = default;
  RowStore& operator=(RowStore&&) noexcept = default;

  // Frees every record; later records have `columns` columns.
  void Reset(int columns);
  [[nodiscard]] int Columns() const noexcept { return columns_; }

  // Writes one record of Columns() values (nullopt: NULL).
  Record Add(Values values);

  [[nodiscard]] bool IsNull(Record record, int column) const noexcept;
  [[nodiscard]] std::string_view Text(Record record, int column) const noexcept;
  [[nodiscard]] std::optional<std::string_view> Value(Record record, int column) const noexcept {
    if (IsNull(record, column)) return std::nullopt;
    return Text(record, column);
  }

  // Bytes taken from the system for records.
  [[nodiscard]] std::size_t BytesReserved() const noexcept { return reserved_; }

 private:
  static constexpr std::size_t kBlockSize = 1 << 20;

  int columns_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;

  char* Allocate(std::size_t size);
  [[nodiscard]] std::size_t BitmapBytes() const noexcept { return (static_cast<std::size_t>(columns_) + 7) / 8; }
};

}  // namespace jvr::data
