/*
 * Tests MoveFileReplacing and FileIsSettled on files in a fresh TempDir. It covers a move that
 * overwrites its target and removes the source, and a missing source reported through the returned
 * error code. It also covers a move onto /dev/shm and whether files count as settled by their age
 * and name.
 */
#include <gtest/gtest.h>

#include <thread>

#include "exchange/common/transfer/FileMoves.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using namespace std::chrono_literals;

TEST(FileMoves, MoveReplacesTheTargetAndLeavesNoSource) {
  test::TempDir dir;
  test::WriteFile(dir / "a.zip", "new");
  test::WriteFile(dir / "b.zip", "old");
  // An empty error code means the move succeeded.
  EXPECT_FALSE(MoveFileReplacing(dir / "a.zip", dir / "b.zip"));
  EXPECT_EQ(test::ReadFile(dir / "b.zip"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.zip"));
}

TEST(FileMoves, MoveOfAMissingFileReportsTheSystemError) {
  test::TempDir dir;
  const auto ec = MoveFileReplacing(dir / "none.zip", dir / "b.zip");
  EXPECT_EQ(ErrorNumber(ec), ENOENT);
}

TEST(FileMoves, MoveAcrossFileSystemsCopies) {
  // /dev/shm is another file system than the temporary folder on most machines; where it is not,
  // the plain rename path is taken and the result is the same.
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  test::TempDir dir;
  test::WriteFile(dir / "a.zip", "payload");
  // The process id in the name keeps parallel runs from sharing one target in /dev/shm, which the
  // test removes itself.
  const std::filesystem::path target = std::filesystem::path("/dev/shm") / ("jvr-move-" + std::to_string(getpid()));
  EXPECT_FALSE(MoveFileReplacing(dir / "a.zip", target));
  EXPECT_EQ(test::ReadFile(target), "payload");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.zip"));
  std::filesystem::remove(target);
}

TEST(FileMoves, FileStillBeingWrittenIsNotSettled) {
  test::TempDir dir;
  test::WriteFile(dir / "p.zip.part", "x");
  test::WriteFile(dir / "p.zip", "x");
  // Both files were just written, so with a 500 ms window neither is old enough yet.
  EXPECT_FALSE(FileIsSettled(dir / "p.zip", 500ms));
  // Dating both files one second back puts them past the 500 ms window, after which p.zip settles
  // while the ".part" file still does not.
  std::filesystem::last_write_time(dir / "p.zip", std::filesystem::file_time_type::clock::now() - 1s);
  std::filesystem::last_write_time(dir / "p.zip.part", std::filesystem::file_time_type::clock::now() - 1s);
  EXPECT_TRUE(FileIsSettled(dir / "p.zip", 500ms));
  EXPECT_FALSE(FileIsSettled(dir / "p.zip.part", 500ms));
  // A file that does not exist is never settled, even with a zero window.
  EXPECT_FALSE(FileIsSettled(dir / "missing.zip", 0ms));
}

}  // namespace
}  // namespace jvr
