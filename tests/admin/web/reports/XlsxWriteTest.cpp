// Writing a report's workbook: a ".part" file of mode 0600 published under a free name, and nothing
// left behind when the disk is full.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>

#include "admin/web/reports/xlsx/XlsxReport.h"
#include "tests/admin/web/reports/MiniWorkbook.h"
#include "tests/admin/web/reports/WorkbookCheck.h"
#include "tests/testutils/SmallFileSystem.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

// One package with a single numeric cell, shared read-only by every test below; the first test
// checks that reading the written file back yields the same number of entries.
const xlsx::Package kPackage = MiniWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");

TEST(XlsxWriteTest, AWorkbookIsPublishedUnderAFreeNameAsAFileOnlyItsOwnerReads) {
  jvr::test::TempDir dir("jvr-xlsx");
  const auto folder = dir / "reports";
  // The same base name is written twice: the second write finds the first .xlsx taken and appends
  // "1" directly to the base, with no separator, as the expectations below show.
  const auto first = xlsx::WritePackage(kPackage, folder, "JVRLogins_20250301_101500");
  const auto second = xlsx::WritePackage(kPackage, folder, "JVRLogins_20250301_101500");

  EXPECT_EQ(first, folder / "JVRLogins_20250301_101500.xlsx");
  EXPECT_EQ(second, folder / "JVRLogins_20250301_1015001.xlsx");
  // Exactly the two published workbooks remain after the writes, so no ".part" scratch file
  // survives a successful write.
  EXPECT_EQ(FolderEntries(folder),
            (std::vector<std::string>{"JVRLogins_20250301_101500.xlsx", "JVRLogins_20250301_1015001.xlsx"}));
  struct stat info {};
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  // Masking with 07777 drops the file-type bits, so only the permission bits are compared: the
  // workbook is readable and writable by its owner alone.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The reports folder that WritePackage created itself carries mode 0700.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(InfoZipTest(first), 0);
  EXPECT_EQ(xlsx::ReadPackage(first).size(), kPackage.size());
}

TEST(XlsxWriteTest, AStaleDotPartFileIsNeitherTakenOverNorRemoved) {
  jvr::test::TempDir dir("jvr-xlsx");
  // The leftover has exactly the scratch name a write of "Report" would produce, yet the write
  // must still publish Report.xlsx and leave this file's content untouched.
  jvr::test::WriteFile(dir / "Report.xlsx.part", "left by a stopped program");
  EXPECT_EQ(xlsx::WritePackage(kPackage, dir.path(), "Report"), dir / "Report.xlsx");
  EXPECT_EQ(jvr::test::ReadFile(dir / "Report.xlsx.part"), "left by a stopped program");
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"Report.xlsx", "Report.xlsx.part"}));
}

TEST(XlsxWriteTest, AFullDiskLeavesNoFileAndNamesTheCause) {
  // A 64 KiB file system, far smaller than the 512 KiB entry added below; where it cannot be
  // mounted the test is skipped and the reason is reported.
  jvr::test::SmallFileSystem disk(64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  xlsx::Package big = kPackage;
  // A fixed seed gives the same bytes on every run, and random bytes hardly compress, so the
  // archive cannot shrink enough to fit the small disk.
  std::mt19937 random(7);
  std::string noise(512 * 1024, '\0');
  for (char& ch : noise) ch = static_cast<char>(random());
  big.push_back({"xl/media/noise.bin", noise});
  try {
    (void)xlsx::WritePackage(big, disk.path(), "Report");
    // Getting here means the write succeeded on a disk that cannot hold the archive.
    FAIL() << "a full disk took the workbook";
  } catch (const xlsx::ReportError& e) {
    // The message names the ".part" path, because the failure happens while the scratch file is
    // being written, before it is published.
    const std::string part = (disk.path() / "Report.xlsx.part").string();
    EXPECT_EQ(std::string(e.what()),
              "The report cannot be written: Cannot write the archive " + part + ": No space left on device");
  }
  // After the failure the disk is empty: the partial scratch file has been removed.
  EXPECT_EQ(FolderEntries(disk.path()), std::vector<std::string>{});
}

TEST(XlsxWriteTest, AFolderThatCannotBeMadeIsNamed) {
  jvr::test::TempDir dir("jvr-xlsx");
  // A plain file stands where the folder's parent should be, so creating the folder fails with
  // "Not a directory", and the message must carry that text.
  jvr::test::WriteFile(dir / "file", "");
  try {
    (void)xlsx::WritePackage(kPackage, dir / "file" / "reports", "Report");
    FAIL();
  } catch (const xlsx::ReportError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The folder " + (dir / "file" / "reports").string() + " cannot be made: Not a directory");
  }
}

TEST(XlsxWriteTest, ATemplateThatIsNoArchiveIsNamed) {
  jvr::test::TempDir dir("jvr-xlsx");
  // A template holding plain text instead of a zip archive must be reported by its path, in the
  // template's own wording.
  jvr::test::WriteFile(dir / "JVRReports.xlsx", "not a zip");
  try {
    (void)xlsx::ReadPackage(dir / "JVRReports.xlsx");
    FAIL();
  } catch (const xlsx::ReportError& e) {
    EXPECT_EQ(std::string(e.what()), "The report template " + (dir / "JVRReports.xlsx").string() +
                                         " cannot be read: it is missing or no zip archive");
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
