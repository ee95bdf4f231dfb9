#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace jvr::settings {

// Named millisecond totals of processing time. Safe from any thread.
class TTimeCounter {
 public:
  void Add(std::string_view name, std::int64_t milliseconds);
  void Clear();
  // 0 for an unknown name.
  [[nodiscard]] std::int64_t GetTime(std::string_view name) const;
  // "0" below one second, else "<m> min <s> sec".
  [[nodiscard]] std::string FormatTime(std::string_view name) const;

  // The process-wide instance.
  [[nodiscard]] static TTimeCounter& Instance();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::int64_t> totals_;
};

}  // namespace jvr::settings
