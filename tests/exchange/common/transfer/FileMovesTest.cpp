/*
 * Checks when a file counts as settled and as a regular file, and how FileUnder moves a file into
 * a subfolder and logs the move.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "exchange/common/transfer/FileMoves.h"
#include "platform/files/FileMoves.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

using namespace std::chrono_literals;

TEST(FileMoves, FileStillBeingWrittenIsNotSettled) {
  test::TempDir dir;
  test::WriteFile(dir / "p.zip.part", "x");
  test::WriteFile(dir / "p.zip", "x");
  // Both files were just written, so p.zip is still inside the 500 ms window and is not settled.
  EXPECT_FALSE(transfer::FileIsSettled(dir / "p.zip", 500ms));
  // Backdating both files by 1 s puts them past the 500 ms window.
  std::filesystem::last_write_time(dir / "p.zip", std::filesystem::file_time_type::clock::now() - 1s);
  std::filesystem::last_write_time(dir / "p.zip.part", std::filesystem::file_time_type::clock::now() - 1s);
  EXPECT_TRUE(transfer::FileIsSettled(dir / "p.zip", 500ms));
  // A name ending in ".part" is not settled even when it is old enough.
  EXPECT_FALSE(transfer::FileIsSettled(dir / "p.zip.part", 500ms));
  // A missing file is never settled, even with a zero window.
  EXPECT_FALSE(transfer::FileIsSettled(dir / "missing.zip", 0ms));
}

TEST(FileMoves, OnlyARegularFileIsTakenNeverWhatALinkLeadsTo) {
  test::TempDir dir;
  test::WriteFile(dir / "p.zip", "x");
  std::filesystem::last_write_time(dir / "p.zip", std::filesystem::file_time_type::clock::now() - 1s);
  std::filesystem::create_symlink(dir / "p.zip", dir / "link.zip");
  std::filesystem::create_directory(dir / "folder.zip");
  EXPECT_TRUE(files::IsRegularFile(dir / "p.zip"));
  EXPECT_TRUE(transfer::FileIsSettled(dir / "p.zip", 0ms));
  // A symlink to a settled regular file, a directory with a package-like name and a missing path
  // are each refused by both checks.
  for (const char* name : {"link.zip", "folder.zip", "missing.zip"}) {
    EXPECT_FALSE(files::IsRegularFile(dir / name)) << name;
    EXPECT_FALSE(transfer::FileIsSettled(dir / name, 0ms)) << name;
  }
}

TEST(FileMoves, FilingMakesTheFolderMovesTheFileAndSaysWhere) {
  test::TempDir dir;
  test::WriteFile(dir / "p.zip", "x");
  std::vector<std::string> lines;
  const log::LogCallback log = [&](std::string_view line, log::LogLevel) { lines.emplace_back(line); };
  // FileUnder creates dir/Back and returns the new path when the move succeeds.
  const auto filed = transfer::FileUnder(dir / "p.zip", dir.path(), "Back", log);
  ASSERT_TRUE(filed);
  EXPECT_EQ(*filed, dir / "Back" / "p.zip");
  EXPECT_EQ(test::ReadFile(*filed), "x");
  EXPECT_EQ(lines, std::vector<std::string>{"File p.zip moved to " + dir.path().string() + "/Back/"});

  lines.clear();
  // The source is already gone, so the move fails, nothing is returned and the error number is
  // logged.
  EXPECT_FALSE(transfer::FileUnder(dir / "p.zip", dir.path(), "Back", log));
  EXPECT_EQ(lines, std::vector<std::string>{"Error: Moving p.zip file error #2"});
}

}  // namespace
}  // namespace jvr
