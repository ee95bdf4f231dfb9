/*
 * Tests ZipFiles and ZipFilesChecked by reading their archives back with the external unzip tool
 * and the ZipHelpers inspectors. Each test writes a data file and an order list into source and
 * zips into target. Checks cover the archive name taken from the first file, entry names and
 * encryption, the counter added to a taken name, and that a failure clears the output path and
 * leaves no archive.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/common/archive/ArchiveUtils.h"
#include "tests/exchange/common/archive/ZipHelpers.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;
using test::FileCount;
using test::ReadFile;
using test::RunCommand;
using test::TempDir;
using test::WriteFile;

using test::kWebPassword;
using test::kYDPassword;

class ZipTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path source = dir / "source";
  fs::path target = dir / "target";
  fs::path data = source / "JVRYDExport_0000101_20140901120000123.xml";
  fs::path order = source / "XmlOrderList.xml";

  void SetUp() override {
    fs::create_directories(source);
    fs::create_directories(target);
    WriteFile(data, "<?xml version=\"1.0\"?><Data>" + std::string(5000, 'x') + "</Data>");
    WriteFile(order, "<?xml version=\"1.0\"?><Order/>");
  }

  // Runs unzip with overwrite and all output discarded, returning only its exit status; -d creates
  // the target folder when it is missing.
  int InfoZipUnzip(const fs::path& archive, const char* password, const fs::path& into) {
    return RunCommand("unzip -qq -o -P '" + std::string(password) + "' '" + archive.string() + "' -d '" +
                      into.string() + "' >/dev/null 2>&1");
  }
};

TEST_F(ZipTest, InfoZipOpensOurArchiveWithItsPasswordOnly) {
  fs::path archive;
  archive::ZipFiles({data, order}, target, archive, kYDPassword);
  // The archive takes the first file's name with .zip and lands in target.
  ASSERT_EQ(archive, target / "JVRYDExport_0000101_20140901120000123.zip");
  EXPECT_EQ(test::EntryNames(archive),
            (std::vector<std::string>{"JVRYDExport_0000101_20140901120000123.xml", "XmlOrderList.xml"}));
  EXPECT_TRUE(test::AllEntriesEncrypted(archive));

  fs::create_directories(dir / "wrong");
  EXPECT_NE(InfoZipUnzip(archive, kWebPassword, dir / "wrong"), 0);
  // A wrong password must leave no non-empty XmlOrderList.xml; an empty leftover file is
  // tolerated.
  EXPECT_FALSE(fs::exists(dir / "wrong" / "XmlOrderList.xml") && fs::file_size(dir / "wrong" / "XmlOrderList.xml") > 0);

  ASSERT_EQ(InfoZipUnzip(archive, kYDPassword, dir / "out"), 0);
  EXPECT_EQ(ReadFile(dir / "out" / data.filename()), ReadFile(data));
  EXPECT_EQ(ReadFile(dir / "out" / "XmlOrderList.xml"), ReadFile(order));
}

TEST_F(ZipTest, ATakenArchiveNameGetsTheNextCounter) {
  WriteFile(target / "JVRYDExport_0000101_20140901120000123.zip", "earlier");
  EXPECT_TRUE(archive::ZipFilesChecked({data}, target, kWebPassword));
  fs::path archive;
  archive::ZipFiles({data}, target, archive, kWebPassword);
  // The counter follows the name directly. With the plain name taken, ZipFilesChecked wrote
  // counter 1 and this call counter 2, and the earlier file stays untouched.
  EXPECT_EQ(archive, target / "JVRYDExport_0000101_201409011200001232.zip");
  EXPECT_TRUE(fs::exists(target / "JVRYDExport_0000101_201409011200001231.zip"));
  EXPECT_EQ(ReadFile(target / "JVRYDExport_0000101_20140901120000123.zip"), "earlier");
  EXPECT_EQ(FileCount(target), 3u);
}

TEST_F(ZipTest, AFailedZipLeavesNoArchiveBehind) {
  // Starts non-empty to show that ZipFiles clears the path when one input is missing.
  fs::path archive = "stale";
  archive::ZipFiles({data, source / "missing.xml"}, target, archive, kYDPassword);
  EXPECT_EQ(archive, fs::path());
  EXPECT_FALSE(archive::ZipFilesChecked({source / "missing.xml"}, target, kYDPassword));
  EXPECT_EQ(FileCount(target), 0u);
}

TEST_F(ZipTest, AnUnwritableTargetGivesNoArchive) {
  fs::path archive;
  archive::ZipFiles({data}, dir / "no-such-folder", archive, kYDPassword);
  EXPECT_EQ(archive, fs::path());
}

}  // namespace
}  // namespace jvr
