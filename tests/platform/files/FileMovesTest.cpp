/*
 * Tests the file helpers. MoveFileReplacing renames over an existing target, copies when the
 * target is on another file system, and reports failure as an error code instead of throwing.
 * IsRegularFile refuses links, folders and missing paths. IsDiskFull recognizes only out-of-space
 * and over-quota codes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/FileMoves.h"
#include "tests/testutils/TempDir.h"

namespace jvr::files {
namespace {

TEST(MoveFileReplacing, MoveReplacesTheTargetAndLeavesNoSource) {
  test::TempDir dir;
  test::WriteFile(dir / "a.zip", "new");
  test::WriteFile(dir / "b.zip", "old");
  // An empty error code converts to false, so EXPECT_FALSE here means the move succeeded.
  EXPECT_FALSE(MoveFileReplacing(dir / "a.zip", dir / "b.zip"));
  EXPECT_EQ(test::ReadFile(dir / "b.zip"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.zip"));
}

TEST(MoveFileReplacing, MoveOfAMissingFileReportsTheSystemError) {
  test::TempDir dir;
  const auto ec = MoveFileReplacing(dir / "none.zip", dir / "b.zip");
  // ErrorNumber takes the errno value out of the returned code.
  EXPECT_EQ(ErrorNumber(ec), ENOENT);
}

TEST(MoveFileReplacing, MoveAcrossFileSystemsCopies) {
  // /dev/shm is another file system than the temporary folder on most machines; where it is not,
  // the plain rename path is taken and the result is the same.
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  test::TempDir dir;
  test::WriteFile(dir / "a.zip", "payload");
  // The process id keeps the name apart from files of other processes in /dev/shm, and the file is
  // removed at the end of the test.
  const std::filesystem::path target = std::filesystem::path("/dev/shm") / ("jvr-move-" + std::to_string(getpid()));
  EXPECT_FALSE(MoveFileReplacing(dir / "a.zip", target));
  EXPECT_EQ(test::ReadFile(target), "payload");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.zip"));
  std::filesystem::remove(target);
}

TEST(IsRegularFile, OnlyARegularFileItselfNeverWhatALinkLeadsTo) {
  test::TempDir dir;
  test::WriteFile(dir / "p.zip", "x");
  // The link leads to a regular file, yet IsRegularFile still refuses it, so the check does not
  // follow links.
  std::filesystem::create_symlink(dir / "p.zip", dir / "link.zip");
  std::filesystem::create_directory(dir / "folder.zip");
  EXPECT_TRUE(IsRegularFile(dir / "p.zip"));
  for (const char* name : {"link.zip", "folder.zip", "missing.zip"}) EXPECT_FALSE(IsRegularFile(dir / name)) << name;
}

TEST(IsDiskFull, OnlyWantOfRoomIsAFullDisk) {
  EXPECT_TRUE(IsDiskFull(std::error_code(ENOSPC, std::generic_category())));
  // Both codes count, ENOSPC from the generic category and EDQUOT from the system category, while
  // a stream error from another category does not.
  EXPECT_TRUE(IsDiskFull(std::error_code(EDQUOT, std::system_category())));
  EXPECT_FALSE(IsDiskFull(std::error_code(EACCES, std::generic_category())));
  EXPECT_FALSE(IsDiskFull(std::make_error_code(std::io_errc::stream)));
}

}  // namespace
}  // namespace jvr::files
