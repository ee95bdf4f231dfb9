#pragma once

#include <optional>
#include <string>

namespace jvr::test {

// Sets an environment variable for the life of the object, restoring the earlier value (or its
// absence).
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace jvr::test
