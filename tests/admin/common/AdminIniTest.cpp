/*
 * Checks that AdminIniFileName names the settings file under XDG_CONFIG_HOME/jvr. When that folder
 * is missing it is created for its owner alone, and the file itself is not created. An existing
 * folder keeps its rights. The fixture points XDG_CONFIG_HOME at a temporary folder for each test
 * and restores the earlier value, or its absence, afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "admin/common/AdminIni.h"
#include "tests/testutils/TempDir.h"

namespace jvr::admincommon {
namespace {

// The test's own configuration folder in place of the user's, put back afterwards.
class AdminIniFileNameTest : public ::testing::Test {
 protected:
  // Whether the variable was set is kept apart from its value, because an unset variable must be
  // unset again rather than set to an empty string.
  void SetUp() override {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    hadBefore_ = before != nullptr;
    if (hadBefore_) before_ = before;
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadBefore_) {
      ::setenv("XDG_CONFIG_HOME", before_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  jvr::test::TempDir dir_;
  bool hadBefore_ = false;
  std::string before_;
};

TEST_F(AdminIniFileNameTest, MakesTheJvrFolderForItsOwnerAloneAndNamesTheFileInIt) {
  EXPECT_EQ(AdminIniFileName("JVRAdmin.ini"), dir_ / "config" / "jvr" / "JVRAdmin.ini");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "config" / "jvr").c_str(), &info), 0);
  // The 0777 mask drops the file-type bits, so 0700 means read, write and search for the owner and
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config" / "jvr" / "JVRAdmin.ini"));
}

TEST_F(AdminIniFileNameTest, LeavesAnExistingFolderAsItStands) {
  std::filesystem::create_directories(dir_ / "config" / "jvr");
  ::chmod((dir_ / "config" / "jvr").c_str(), 0750);
  EXPECT_EQ(AdminIniFileName("JVRYDAdmin.ini"), dir_ / "config" / "jvr" / "JVRYDAdmin.ini");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "config" / "jvr").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

}  // namespace
}  // namespace jvr::admincommon
