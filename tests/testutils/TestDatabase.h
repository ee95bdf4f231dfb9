#pragma once

#include <string>

namespace jvr::test {

// Where the private PostgreSQL of this checkout is, as scripts/env.sh exports it.
struct DatabaseTarget {
  std::string host;
  std::string port;
  std::string dbname;
  std::string user;
  std::string password;
  std::string schema;
};

enum class Side { Web, YD };

// The target of one side; fails the calling test (throws) when the environment is not set,
// which means the tests were not started by scripts/run-tests.sh.
[[nodiscard]] DatabaseTarget TestDatabase(Side side);

}  // namespace jvr::test
