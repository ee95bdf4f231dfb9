#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/common/delivery/EarlierRun.h"
#include "tests/exchange/common/shell/UncheckedPass.h"
#include "tests/testutils/TempDir.h"

namespace jvr::delivery {
namespace {

namespace fs = std::filesystem;
using archive::PackageDirection;

// The start's clearing, as a step of a pass.
void Clear(const std::vector<fs::path>& folders, PackageDirection direction, const std::vector<fs::path>& sharing,
           const log::LogCallback& log) {
  shell::test::UncheckedPass().Write(
      [&](const shell::Writing& writing) { ClearEarlierRun(writing, folders, direction, sharing, log); });
}

struct LeftFile {
  fs::path file;
  bool removed;
};

// What a run killed mid-export leaves in its working folders, beside what is not the start's to
// remove: another program's file, the other direction's package, a delivered package under "Back",
// a half-copied package in the sharing folder, and a link.
TEST(ClearEarlierRun, RemovesTheServicesOwnPackageFilesFromItsWorkingFoldersOnly) {
  test::TempDir dir("earlier-run");
  const fs::path work = dir / "export";
  const fs::path outbox = work / "Outbox";
  const fs::path sharing = dir / "Sharing";
  const LeftFile files[] = {
      {work / "JVRWebExport_0000101_20261214120000123.zip", true},             // a whole archive
      {work / "JVRWebExport_0000101_20261214120000124.zip.part", true},        // one being written
      {work / "JVRWebExport_0000101_202612141200001241.dat", true},            // an envelope on a free name
      {work / "JVRWebExport_0000101_20261214120000125.dat.4711-0.tmp", true},  // one being sealed
      {work / "JVRWebExport_0000101_20261214120000127.xml", true},             // a data file of an older run
      {outbox / "JVRWebExport_0000101_20261214120000126.zip", true},           // a letter's archive
      {work / "notes.txt", false},
      {work / "JVRYDExport_0000101_20261214120000123.zip", false},
      {work / "JVRWebExport_0000101_20261214120000123.zip.bak", false},
      {work / "JVRWebExport_0000101_2026121412.zip", false},
      {work / "Back" / "JVRWebExport_0000101_20261214120000123.zip", false},
      {sharing / "JVRWebExport_0000101_20261214120000123.zip.part", false},
  };
  for (const LeftFile& f : files) {
    fs::create_directories(f.file.parent_path());
    test::WriteFile(f.file, "left");
  }
  fs::create_symlink(sharing / "JVRWebExport_0000101_20261214120000123.zip.part",
                     work / "JVRWebExport_0000101_20261214120000128.zip");
  std::vector<std::string> journal;
  const log::LogCallback log = [&](std::string_view m, log::LogLevel) { journal.emplace_back(m); };

  Clear({work, outbox}, PackageDirection::WebToYD, {sharing}, log);

  for (const LeftFile& f : files) EXPECT_EQ(fs::exists(f.file), !f.removed) << f.file;
  EXPECT_TRUE(fs::is_symlink(work / "JVRWebExport_0000101_20261214120000128.zip"));
  EXPECT_EQ(journal, (std::vector<std::string>{"Files an earlier run left unfinished in " + work.string() +
                                                   " removed: JVRWebExport_0000101_20261214120000123.zip, "
                                                   "JVRWebExport_0000101_20261214120000124.zip.part, "
                                                   "JVRWebExport_0000101_202612141200001241.dat, "
                                                   "JVRWebExport_0000101_20261214120000125.dat.4711-0.tmp, "
                                                   "JVRWebExport_0000101_20261214120000127.xml",
                                               "Files an earlier run left unfinished in " + outbox.string() +
                                                   " removed: JVRWebExport_0000101_20261214120000126.zip"}));

  // A second start finds nothing and says nothing.
  journal.clear();
  Clear({work, outbox}, PackageDirection::WebToYD, {sharing}, log);
  EXPECT_TRUE(journal.empty());
}

// A work folder that is also a sharing folder holds packages the reading side has not taken yet.
TEST(ClearEarlierRun, LeavesAWorkFolderThatIsASharingFolderAlone) {
  test::TempDir dir("earlier-run");
  const fs::path work = dir / "export";
  fs::create_directories(work);
  test::WriteFile(work / "JVRYDExport_0000101_20261214120000123.zip", "a package to be taken");
  std::vector<std::string> journal;
  Clear({work, work / "Outbox"}, PackageDirection::YDToWeb, {dir / "export" / "."},
        [&](std::string_view m, log::LogLevel) { journal.emplace_back(m); });
  EXPECT_TRUE(fs::exists(work / "JVRYDExport_0000101_20261214120000123.zip"));
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace jvr::delivery
