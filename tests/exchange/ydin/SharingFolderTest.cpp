// The sharing-folder checker: complete package files of the expected kind move into the import
// folder; a file still being written, another kind and other names stay where they are.
#include <gtest/gtest.h>

#include "exchange/ydin/import/YDInThreads.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydin {
namespace {

namespace fs = std::filesystem;

TEST(SharingFolder, MovesCompletePackagesOfTheExpectedKindOnly) {
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    test::TempDir dir;
    YDInSettings s;
    s.sharingFolder = dir / "sharing";
    s.importFolder = dir / "import";
    s.encrypted = sealed;
    s.settleTime = std::chrono::milliseconds(2000);
    fs::create_directories(s.sharingFolder);
    fs::create_directories(s.importFolder);
    const std::string own = sealed ? ".dat" : ".zip";
    const std::string other = sealed ? ".zip" : ".dat";
    const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(10);
    const struct {
      std::string name;
      bool settled;
      bool moved;
    } cases[] = {
        {"JVRWebExport_0000101_20260306101112000" + own, true, true},
        {"JVRWebExport_0000101_20260306101113000" + own, false, false},  // still being written
        {"JVRWebExport_0000101_20260306101114000" + other, true, false},
        {"Other_0000101_20260306101115000" + own, true, false},
    };
    for (const auto& c : cases) {
      test::WriteFile(s.sharingFolder / c.name, "x");
      if (c.settled) fs::last_write_time(s.sharingFolder / c.name, old);
    }
    std::string journal;
    TCheckerSharingFolder checker(s, [&](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; });
    checker.MoveSharedFiles();
    for (const auto& c : cases) {
      EXPECT_EQ(fs::exists(s.importFolder / c.name), c.moved) << c.name;
      EXPECT_EQ(fs::exists(s.sharingFolder / c.name), !c.moved) << c.name;
    }
    EXPECT_EQ(journal, (s.sharingFolder / cases[0].name).string() + " moved to folder " +
                           (s.importFolder / cases[0].name).string() + "\n");
  }
}

// An entry of a package's name that is no regular file (a link, which could lead the service to a
// file outside its folders, or a folder) is journalled once while it stays, and neither followed
// nor moved; a link put there again is journalled again.
TEST(SharingFolder, EntriesThatAreNoRegularFileAreJournalledOnceAndLeftAlone) {
  test::TempDir dir;
  YDInSettings s;
  s.sharingFolder = dir / "sharing";
  s.importFolder = dir / "import";
  s.settleTime = std::chrono::milliseconds(0);
  fs::create_directories(s.sharingFolder);
  fs::create_directories(s.importFolder);
  test::WriteFile(dir / "outside.zip", "x");
  const fs::path link = s.sharingFolder / "JVRWebExport_0000101_20260306101112000.zip";
  const fs::path folder = s.sharingFolder / "JVRWebExport_0000101_20260306101113000.zip";
  fs::create_symlink(dir / "outside.zip", link);
  fs::create_directory(folder);
  std::string journal;
  TCheckerSharingFolder checker(s, [&](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; });
  checker.MoveSharedFiles();
  checker.MoveSharedFiles();
  // In the order the folder lists them.
  const std::string linkLine = "Error: " + link.string() + " is no regular file: left alone\n";
  const std::string folderLine = "Error: " + folder.string() + " is no regular file: left alone\n";
  EXPECT_TRUE(journal == linkLine + folderLine || journal == folderLine + linkLine) << journal;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(dir / "outside.zip"));
  EXPECT_TRUE(fs::is_empty(s.importFolder));

  fs::remove(link);
  checker.MoveSharedFiles();
  fs::create_symlink(dir / "outside.zip", link);
  journal.clear();
  checker.MoveSharedFiles();
  EXPECT_EQ(journal, "Error: " + link.string() + " is no regular file: left alone\n");
}

}  // namespace
}  // namespace jvr::ydin
