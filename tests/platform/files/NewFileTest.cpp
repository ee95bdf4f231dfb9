/*
 * Tests the new-file helpers. IsBareName accepts only the name of a single folder entry.
 * CreateNewFile creates a file exclusively and does not follow a link. AtomicFile writes to a
 * temporary file and replaces its target only on Commit. The umask table checks that both creation
 * paths apply the process umask to the requested mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/files/BareName.h"
#include "platform/files/NewFile.h"
#include "tests/testutils/TempDir.h"

namespace jvr::files {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  std::string name;
  bool bare;
};

// Names made only of dots count as bare, except . and .. themselves. A slash, a backslash, an
// embedded NUL or a length past kMaxNameLength makes a name not bare.
TEST(IsBareName, TakesOnlyANameOfOneFolderEntry) {
  const NameCase cases[] = {
      {"JVRYDExport_0000101_20140901120000123.xml", true},
      {".hidden", true},
      {"...", true},
      {std::string(kMaxNameLength, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x.xml", false},
      {"/etc/passwd", false},
      {"dir/x.xml", false},
      {"dir\\x.xml", false},
      {std::string("a\0b", 3), false},
      {std::string(kMaxNameLength + 1, 'a'), false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsBareName(c.name), c.bare) << c.name;
}

// Keeps the permission and special bits and masks off the file type. When stat fails, the test
// records a failure and the zeroed struct gives 0.
mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
}

struct UmaskCase {
  mode_t umask;
  mode_t wanted;
  mode_t mode;
};

class NewFileUmask : public ::testing::TestWithParam<UmaskCase> {};

TEST_P(NewFileUmask, NewFilesFollowTheProcessUmask) {
  test::TempDir dir;
  // The umask applies to the whole process. It is restored right after both files are made and
  // before any ASSERT can end the test early.
  const mode_t old = ::umask(GetParam().umask);
  const int fd = CreateNewFile(dir / "new.dat", GetParam().wanted);
  {
    AtomicFile out(dir / "replaced.dat", GetParam().wanted);
    out.Write("data");
    out.Commit();
  }
  ::umask(old);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(ModeOf(dir / "new.dat"), GetParam().mode);
  EXPECT_EQ(ModeOf(dir / "replaced.dat"), GetParam().mode);
}

// The resulting mode is the requested mode with the umask bits cleared: 0666 under umask 027 gives
// 0640, and 0640 under 022 stays 0640.
INSTANTIATE_TEST_SUITE_P(Umasks, NewFileUmask,
                         ::testing::Values(UmaskCase{027, 0666, 0640}, UmaskCase{022, 0666, 0644},
                                           UmaskCase{077, 0666, 0600}, UmaskCase{022, 0640, 0640},
                                           UmaskCase{077, 0640, 0600}),
                         [](const auto& info) {
                           // Octal formatting gives names such as Umask027Mode666.
                           return fmt::format("Umask{:03o}Mode{:03o}", info.param.umask, info.param.wanted);
                         });

TEST(CreateNewFile, NeverTakesAnExistingEntryNorFollowsALink) {
  test::TempDir dir;
  test::WriteFile(dir / "taken.dat", "old");
  fs::create_symlink(dir / "target.dat", dir / "link.dat");
  // errno is cleared first so that the EEXIST check reflects this call only.
  errno = 0;
  EXPECT_EQ(CreateNewFile(dir / "taken.dat", 0640), -1);
  EXPECT_EQ(errno, EEXIST);
  // The link's target does not exist, so following the link would have created it, and its absence
  // shows the link was not followed.
  EXPECT_EQ(CreateNewFile(dir / "link.dat", 0640), -1);
  EXPECT_FALSE(fs::exists(dir / "target.dat"));
  EXPECT_EQ(test::ReadFile(dir / "taken.dat"), "old");
}

TEST(AtomicFile, ReplacesTheTargetWholeOnlyOnCommit) {
  test::TempDir dir;
  test::WriteFile(dir / "a.ini", "old");
  {
    AtomicFile out(dir / "a.ini", 0640);
    out.Write("new");
    // Until Commit, the target still holds its old content.
    EXPECT_EQ(test::ReadFile(dir / "a.ini"), "old");
    out.Commit();
  }
  EXPECT_EQ(test::ReadFile(dir / "a.ini"), "new");
  {
    // Destroying an AtomicFile without Commit leaves the target alone and removes the temporary
    // file.
    AtomicFile abandoned(dir / "a.ini", 0640);
    abandoned.Write("half");
  }
  EXPECT_EQ(test::ReadFile(dir / "a.ini"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left
}

TEST(AtomicFile, AFolderThatCannotBeWrittenIsAFileSystemError) {
  test::TempDir dir;
  try {
    AtomicFile out(dir / "missing" / "a.ini", 0640);
    FAIL();
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    // The constructor throws, and the error carries the target as its second path.
    EXPECT_EQ(e.path2(), dir / "missing" / "a.ini");
  }
}

}  // namespace
}  // namespace jvr::files
