/*
 * Tests CheckFolderWritable. Relative settings are resolved against the service home, and absolute
 * ones are taken as given. Missing folders, plain files, Windows-style paths and the empty setting
 * are refused. Every check must leave the tree exactly as it found it. The second test runs the
 * check as an ordinary account and is skipped unless the test can create one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "admin/common/config/FolderCheck.h"
#include "tests/admin/common/TestAccounts.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

namespace fs = std::filesystem;
using jvr::test::TempDir;

// Lists every entry under folder, relative to it, so comparing the lists before and after the
// checks catches any file left behind.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(e.path(), folder).string());
  return names;
}

struct FolderCase {
  const char* setting;
  bool writable;
};

TEST(CheckFolderWritable, ResolvesAgainstTheServiceHomeAndLeavesNothingBehind) {
  TempDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home / "Sharing");
  fs::create_directories(dir / "outside");
  // A user's own file of the name that an earlier check used stays as it is.
  jvr::test::WriteFile(home / "Sharing" / "temp.tmp", "mine");
  jvr::test::WriteFile(home / "file", "x");
  const std::string absolute = (dir / "outside").string();
  // "Sharing/new" does not exist and must not be created. Settings with backslashes are refused
  // even when the folder exists under the forward-slash name.
  const FolderCase cases[] = {
      {"Sharing", true},    {"./Sharing/", true},
      {"../outside", true}, {absolute.c_str(), true},
      {"Import", false},    {"Sharing/new", false},
      {"file", false},      {"C:\\JVR\\Sharing", false},
      {"Sharing\\", false}, {"", false},
  };
  const auto before = Names(dir.path());
  for (const auto& c : cases) EXPECT_EQ(CheckFolderWritable(c.setting, home), c.writable) << c.setting;
  EXPECT_EQ(Names(dir.path()), before);
  // The user's own temp.tmp still holds its content after the checks.
  EXPECT_EQ(jvr::test::ReadFile(home / "Sharing" / "temp.tmp"), "mine");
}

TEST(CheckFolderWritable, AFolderTheUserCannotWriteIsRefused) {
  const auto user = test::EnsureAccount("jvrtestadm", "jvrtest");
  if (!user) GTEST_SKIP() << "needs root to act as a desktop user without root's rights";
  TempDir dir;
  // The test folder is opened for search and read so the other account can reach the folders
  // inside it.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(dir / "readonly");
  fs::create_directories(dir / "open");
  // With 0755 the other account may enter this folder but not write into it.
  fs::permissions(dir / "readonly", fs::perms(0755));
  fs::permissions(dir / "open", fs::perms(0777));
  const fs::path home = dir.path();
  // RunAs passes back the lambda's int, so the check's answer is turned into 1 or 0.
  EXPECT_EQ(test::RunAs(*user, [&] { return CheckFolderWritable("readonly", home) ? 1 : 0; }), 0);
  EXPECT_EQ(test::RunAs(*user, [&] { return CheckFolderWritable("open", home) ? 1 : 0; }), 1);
  // A successful check in the open folder still leaves it empty.
  EXPECT_TRUE(fs::is_empty(dir / "open"));
}

}  // namespace
}  // namespace jvr::admincommon
