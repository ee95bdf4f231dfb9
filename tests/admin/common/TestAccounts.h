#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace jvr::admincommon::test {

// A local account of the tests, in the shared group `group` (made when missing; needs root).
struct TestAccount {
  uid_t uid;
  gid_t gid;    // its own primary group
  gid_t group;  // the shared group
};
[[nodiscard]] std::optional<TestAccount> EnsureAccount(const std::string& name, const std::string& group);

// Runs `job` in a child process that has become the account (its group list: primary and shared
// group) with the umask 022 of a desktop session; the job's result, or -1 when the child failed.
int RunAs(const TestAccount& account, const std::function<int()>& job);

}  // namespace jvr::admincommon::test
