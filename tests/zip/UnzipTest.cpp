/*
 * Checks UnzipFiles against three kinds of archive: those written by the Info-ZIP command-line
 * zip, those from the project's own ZipFiles and MakeZip, and hand-damaged ones. Each test gets a
 * fresh temporary folder holding an empty "work" destination and a fixed archive path. Success
 * means true plus byte-identical files in work. Failure means false with work left empty. A
 * parameterized suite pairs one good entry with one entry whose name must not be extracted, and
 * expects the whole archive to be refused.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "exchange/common/archive/ArchiveUtils.h"
#include "tests/testutils/TempDir.h"
#include "tests/zip/ZipHelpers.h"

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

class UnzipTest : public ::testing::Test {
 protected:
  // Declared before work and archive because members are initialized in declaration order, and
  // both paths are built from it.
  TempDir dir;
  fs::path work = dir / "work";
  fs::path archive = dir / "JVRWebExport_0000101_20140901120000123.zip";

  // Tests count files in work, so it must exist before each one; the failing-folder case uses a
  // different, never-created path.
  void SetUp() override { fs::create_directories(work); }

  // The file is 3013 bytes ("<Data>" plus 3000 letters plus "</Data>"). Running zip after cd
  // stores the entry under its bare name, not its full path.
  void InfoZip(const char* password) {
    WriteFile(dir / "JVRWebExport_0000101_20140901120000123.xml", "<Data>" + std::string(3000, 'y') + "</Data>");
    ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -P '" + password + "' '" + archive.string() +
                         "' JVRWebExport_0000101_20140901120000123.xml"),
              0);
  }
};

TEST_F(UnzipTest, OpensAnInfoZipArchiveWithItsPassword) {
  InfoZip(kWebPassword);
  EXPECT_TRUE(UnzipFiles(archive, work, kWebPassword));
  EXPECT_EQ(ReadFile(work / "JVRWebExport_0000101_20140901120000123.xml"),
            ReadFile(dir / "JVRWebExport_0000101_20140901120000123.xml"));
  EXPECT_EQ(FileCount(work), 1u);
}

TEST_F(UnzipTest, OpensAnInfoZipArchiveWrittenAsAStream) {
  // Written to a pipe, the sizes follow the data and the password check uses the time instead.
  WriteFile(dir / "a.xml", "<Data>" + std::string(3000, 'z') + "</Data>");
  // The "-" output piped through cat hands zip a non-seekable pipe, so it cannot go back and fill
  // in the sizes.
  ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -P '" + kYDPassword + "' - a.xml | cat > '" +
                       archive.string() + "'"),
            0);
  EXPECT_TRUE(UnzipFiles(archive, work, kYDPassword));
  EXPECT_EQ(ReadFile(work / "a.xml"), ReadFile(dir / "a.xml"));
}

TEST_F(UnzipTest, TheOtherDirectionsPasswordFailsAndWritesNothing) {
  InfoZip(kWebPassword);
  // Passing the wrong direction's password must fail before any file appears.
  EXPECT_FALSE(UnzipFiles(archive, work, kYDPassword));
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnzipTest, OurOwnArchiveRoundTrips) {
  WriteFile(dir / "a.xml", "first");
  WriteFile(dir / "XmlOrderList.xml", "second");
  fs::path zipped;
  // ZipFiles reports the archive it created through zipped, so an empty path means nothing was
  // written.
  ZipFiles({dir / "a.xml", dir / "XmlOrderList.xml"}, dir.path(), zipped, kYDPassword);
  ASSERT_FALSE(zipped.empty());
  EXPECT_TRUE(UnzipFiles(zipped, work, kYDPassword));
  EXPECT_EQ(ReadFile(work / "a.xml"), "first");
  EXPECT_EQ(ReadFile(work / "XmlOrderList.xml"), "second");
}

TEST_F(UnzipTest, ReplacesAFileOfTheSameName) {
  InfoZip(kWebPassword);
  WriteFile(work / "JVRWebExport_0000101_20140901120000123.xml", "old");
  EXPECT_TRUE(UnzipFiles(archive, work, kWebPassword));
  // Only a change is checked, since the exact new content is already covered by the first test.
  EXPECT_NE(ReadFile(work / "JVRWebExport_0000101_20140901120000123.xml"), "old");
}

struct HostileCase {
  const char* what;
  const char* name;
};

// Makes gtest show a case's label in its output instead of its raw fields.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

class HostileArchives : public UnzipTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchives, AreRefusedWholeWithNothingWritten) {
  // The good entry comes first, so an empty work folder proves extraction is all-or-nothing rather
  // than stopped partway.
  test::MakeZip(archive, {{"ok.xml", "fine"}, {GetParam().name, "evil"}}, kWebPassword);
  EXPECT_FALSE(UnzipFiles(archive, work, kWebPassword));
  EXPECT_EQ(FileCount(work), 0u);
  // Guards against the relative names escaping work or creating a subfolder inside it.
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  EXPECT_FALSE(fs::exists(work / "sub"));
}

// Test names come from each case's label; "SameNameTwice" repeats ok.xml as a duplicate entry.
INSTANTIATE_TEST_SUITE_P(Names, HostileArchives,
                         ::testing::Values(HostileCase{"ParentFolder", "../evil.txt"},
                                           HostileCase{"AbsolutePath", "/tmp/jvr-evil-absolute.txt"},
                                           HostileCase{"SubFolder", "sub/evil.txt"},
                                           HostileCase{"FolderEntry", "sub/"},
                                           HostileCase{"BackslashPath", "..\\evil.txt"},
                                           HostileCase{"DotDot", ".."},
                                           HostileCase{"SameNameTwice", "ok.xml"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(UnzipTest, AnArchiveWithoutEntriesIsAFailure) {
  test::MakeZip(archive, {});
  EXPECT_FALSE(UnzipFiles(archive, work, kWebPassword));
}

TEST_F(UnzipTest, ADamagedEntryFailsTheCrcAndWritesNothing) {
  WriteFile(dir / "a.xml", "first entry");
  WriteFile(dir / "b.xml", "second entry, to be damaged");
  // The -0 flag stores the data uncompressed, so the word "damaged" lies literally in the archive
  // bytes. Changing one letter keeps every size but breaks the CRC. No -P is given, so the empty
  // password is used.
  ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -0 '" + archive.string() + "' a.xml b.xml"), 0);
  std::string bytes = ReadFile(archive);
  const auto at = bytes.find("damaged");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'D';
  WriteFile(archive, bytes);
  EXPECT_FALSE(UnzipFiles(archive, work, ""));
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnzipTest, AMissingOrBrokenArchiveOrFolderIsAFailure) {
  EXPECT_FALSE(UnzipFiles(dir / "missing.zip", work, kWebPassword));
  WriteFile(archive, "not a zip at all");
  EXPECT_FALSE(UnzipFiles(archive, work, kWebPassword));
  fs::remove(archive);
  InfoZip(kWebPassword);
  // A valid archive with a destination that does not exist must still fail.
  EXPECT_FALSE(UnzipFiles(archive, dir / "no-such-folder", kWebPassword));
  EXPECT_EQ(FileCount(work), 0u);
}

}  // namespace
}  // namespace jvr
