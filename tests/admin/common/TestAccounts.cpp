/*
 * Looks up or creates local accounts and their shared group for the tests, and runs a job as such
 * an account in a forked child, reporting its exit code.
 */
#include "tests/admin/common/TestAccounts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace jvr::admincommon::test {

std::optional<TestAccount> EnsureAccount(const std::string& name, const std::string& group) {
  // groupadd and useradd need root, so without it the caller gets nothing and must skip.
  if (::geteuid() != 0) return std::nullopt;
  if (::getgrnam(group.c_str()) == nullptr) {
    if (std::system(("groupadd -f " + group + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  }
  if (::getpwnam(name.c_str()) == nullptr) {
    const std::string command = "useradd --system --no-create-home --user-group --shell /usr/sbin/nologin --groups " +
                                group + " " + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
  }
  const passwd* user = ::getpwnam(name.c_str());
  const struct group* shared = ::getgrnam(group.c_str());
  if (user == nullptr || shared == nullptr) return std::nullopt;
  return TestAccount{user->pw_uid, user->pw_gid, shared->gr_gid};
}

int RunAs(const TestAccount& account, const std::function<int()>& job) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const gid_t groups[] = {account.gid, account.group};
    // Groups and gid are set before uid, because once setuid drops root the other two calls would
    // be refused; exit code 120 marks this failure.
    if (::setgroups(2, groups) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0) ::_exit(120);
    ::umask(022);
    int result = 121;
    try {
      result = job();
    } catch (...) {
      // An exception from the job ends the child with 122 and does not unwind into the child's
      // copy of the test.
      result = 122;
    }
    ::_exit(result);
  }
  int status = 0;
  // A child killed by a signal counts as failure; only the low 8 bits of the job's result arrive,
  // so 300 comes back as 44.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace jvr::admincommon::test
