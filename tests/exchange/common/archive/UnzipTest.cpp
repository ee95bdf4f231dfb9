/*
 * Tests the two unpacking entry points. UnzipFiles reports any failure as false. UnpackArchive
 * throws UnpackError with a reason when it refuses an archive, and fs::filesystem_error when a
 * file or folder is missing. Archives come from the external zip tool, from ZipFiles, or from the
 * MakeZip and MakeZipBomb helpers, which build entries zip itself would not write. A recurring
 * check is that a refusal is all or nothing: FileCount(work) stays 0 even when some entries were
 * valid.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <ostream>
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

// Each test gets a fresh temporary folder; the archive lies beside work rather than inside it, so
// FileCount(work) counts only what unpacking wrote.
class UnzipTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path work = dir / "work";
  fs::path archive = dir / "JVRWebExport_0000101_20140901120000123.zip";

  // A missing target folder is a failure, so work must exist before each test unpacks into it.
  void SetUp() override { fs::create_directories(work); }

  // Builds the archive with the external zip tool and its -P traditional encryption. The cd makes
  // the entry a bare name rather than a path, and the source file stays in dir so tests can
  // compare the unpacked copy with it.
  void InfoZip(const char* password) {
    WriteFile(dir / "JVRWebExport_0000101_20140901120000123.xml", "<Data>" + std::string(3000, 'y') + "</Data>");
    ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -P '" + password + "' '" + archive.string() +
                         "' JVRWebExport_0000101_20140901120000123.xml"),
              0);
  }
};

TEST_F(UnzipTest, OpensAnInfoZipArchiveWithItsPassword) {
  InfoZip(kWebPassword);
  EXPECT_TRUE(archive::UnzipFiles(archive, work, kWebPassword));
  EXPECT_EQ(ReadFile(work / "JVRWebExport_0000101_20140901120000123.xml"),
            ReadFile(dir / "JVRWebExport_0000101_20140901120000123.xml"));
  // After a success only the entry's file is in work, with nothing left beside it.
  EXPECT_EQ(FileCount(work), 1u);
}

TEST_F(UnzipTest, OpensAnInfoZipArchiveWrittenAsAStream) {
  // Written to a pipe, the sizes follow the data and the password check uses the time instead.
  WriteFile(dir / "a.xml", "<Data>" + std::string(3000, 'z') + "</Data>");
  // Piping through cat makes zip's output unseekable, so zip cannot go back to fill in the sizes
  // in the entry header.
  ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -P '" + kYDPassword + "' - a.xml | cat > '" +
                       archive.string() + "'"),
            0);
  EXPECT_TRUE(archive::UnzipFiles(archive, work, kYDPassword));
  EXPECT_EQ(ReadFile(work / "a.xml"), ReadFile(dir / "a.xml"));
}

TEST_F(UnzipTest, TheOtherDirectionsPasswordFailsAndWritesNothing) {
  InfoZip(kWebPassword);
  // The other direction's password must fail the check before any file is created.
  EXPECT_FALSE(archive::UnzipFiles(archive, work, kYDPassword));
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnzipTest, OurOwnArchiveRoundTrips) {
  WriteFile(dir / "a.xml", "first");
  WriteFile(dir / "XmlOrderList.xml", "second");
  fs::path zipped;
  // ZipFiles names the archive after the first file and reports its path through zipped, which
  // stays empty on failure.
  archive::ZipFiles({dir / "a.xml", dir / "XmlOrderList.xml"}, dir.path(), zipped, kYDPassword);
  ASSERT_FALSE(zipped.empty());
  EXPECT_TRUE(archive::UnzipFiles(zipped, work, kYDPassword));
  EXPECT_EQ(ReadFile(work / "a.xml"), "first");
  EXPECT_EQ(ReadFile(work / "XmlOrderList.xml"), "second");
}

TEST_F(UnzipTest, ReplacesAFileOfTheSameName) {
  InfoZip(kWebPassword);
  // A file already in work under the entry's name is overwritten rather than causing a refusal.
  WriteFile(work / "JVRWebExport_0000101_20140901120000123.xml", "old");
  EXPECT_TRUE(archive::UnzipFiles(archive, work, kWebPassword));
  EXPECT_NE(ReadFile(work / "JVRWebExport_0000101_20140901120000123.xml"), "old");
}

// One refused entry name: what labels the case in output and in the generated test name, and name
// is the entry written after a valid ok.xml.
struct HostileCase {
  const char* what;
  const char* name;
};

// Makes gtest print a case by its what text instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

class HostileArchives : public UnzipTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchives, AreRefusedWholeWithNothingWritten) {
  // Every archive starts with a valid entry, so an empty work folder proves the archive is checked
  // whole before any file is created.
  test::MakeZip(archive, {{"ok.xml", "fine"}, {GetParam().name, "evil"}}, kWebPassword);
  EXPECT_FALSE(archive::UnzipFiles(archive, work, kWebPassword));
  EXPECT_EQ(FileCount(work), 0u);
  // These are where the parent-folder name would land and the folder a subfolder entry would
  // create; neither may appear.
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  EXPECT_FALSE(fs::exists(work / "sub"));
}

// The name generator turns what into the test name, so each what must be letters and digits only.
// The cases leave the folder, use absolute and backslash paths, a subfolder file, a folder entry,
// a bare "..", and a second ok.xml.
INSTANTIATE_TEST_SUITE_P(Names, HostileArchives,
                         ::testing::Values(HostileCase{"ParentFolder", "../evil.txt"},
                                           HostileCase{"AbsolutePath", "/tmp/jvr-evil-absolute.txt"},
                                           HostileCase{"SubFolder", "sub/evil.txt"}, HostileCase{"FolderEntry", "sub/"},
                                           HostileCase{"BackslashPath", "..\\evil.txt"}, HostileCase{"DotDot", ".."},
                                           HostileCase{"SameNameTwice", "ok.xml"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(UnzipTest, AnArchiveWithoutEntriesIsAFailure) {
  // An archive with no entries at all, which ZipFiles never writes.
  test::MakeZip(archive, {});
  EXPECT_FALSE(archive::UnzipFiles(archive, work, kWebPassword));
}

TEST_F(UnzipTest, ADamagedEntryFailsTheCrcAndWritesNothing) {
  WriteFile(dir / "a.xml", "first entry");
  WriteFile(dir / "b.xml", "second entry, to be damaged");
  // -0 stores the entries uncompressed and the missing -P leaves them unencrypted. That is why the
  // entry text can be found and changed in the raw bytes, and why the password passed is empty.
  ASSERT_EQ(RunCommand("cd '" + dir.path().string() + "' && zip -q -0 '" + archive.string() + "' a.xml b.xml"), 0);
  std::string bytes = ReadFile(archive);
  const auto at = bytes.find("damaged");
  ASSERT_NE(at, std::string::npos);
  // Changing one byte of b.xml's data leaves sizes and headers intact, so only the CRC catches it.
  // a.xml is valid yet must not be written.
  bytes[at] = 'D';
  WriteFile(archive, bytes);
  EXPECT_FALSE(archive::UnzipFiles(archive, work, ""));
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnzipTest, AMissingOrBrokenArchiveOrFolderIsAFailure) {
  // UnzipFiles turns a missing archive, a file that is not a zip and a missing target folder all
  // into false; UnpackArchive throws fs::filesystem_error for the first and last of these.
  EXPECT_FALSE(archive::UnzipFiles(dir / "missing.zip", work, kWebPassword));
  WriteFile(archive, "not a zip at all");
  EXPECT_FALSE(archive::UnzipFiles(archive, work, kWebPassword));
  fs::remove(archive);
  InfoZip(kWebPassword);
  EXPECT_FALSE(archive::UnzipFiles(archive, dir / "no-such-folder", kWebPassword));
  EXPECT_EQ(FileCount(work), 0u);
}

// kMiB is 64-bit, so products such as 4096 * kMiB (4 GiB) are computed without int overflow.
constexpr std::uint64_t kMiB = 1 << 20;
// 4 GiB unpacked and a ratio of one million: loose enough that only the check a case aims at can
// refuse.
constexpr archive::UnpackLimits kGenerous{4096 * kMiB, 1000000};

class UnpackLimitsTest : public UnzipTest {
 protected:
  // The message of the UnpackError that unpacking with these limits throws.
  std::string Refusal(const archive::UnpackLimits& limits, std::string_view password = "") {
    // Any other exception passes through. When nothing is thrown, the marker "(unpacked)" comes
    // back so the mismatch shows in the expectation.
    try {
      archive::UnpackArchive(archive, work, password, limits);
    } catch (const archive::UnpackError& e) {
      return e.what();
    }
    return "(unpacked)";
  }
};

TEST_F(UnpackLimitsTest, ABombWithinTheLimitsUnpacksAndInfoZipAgrees) {
  // 64 MiB of zeros, deflated by hand; the archive must stay under 128 KiB.
  test::MakeZipBomb(archive, "a.xml", 64 * kMiB);
  EXPECT_LT(fs::file_size(archive), 128 * 1024u);
  // unzip -t checks every entry's data against its CRC, so a zero exit shows the hand-made stream
  // and stated CRC are valid for Info-ZIP too.
  EXPECT_EQ(test::RunCommand("unzip -tqq '" + archive.string() + "'"), 0);
  archive::UnpackArchive(archive, work, "", kGenerous);
  EXPECT_EQ(fs::file_size(work / "a.xml"), 64 * kMiB);
}

// size and declared go to MakeZipBomb, limits to UnpackArchive, and message is the refusal text
// expected.
struct LimitCase {
  const char* name;
  std::uint64_t size;      // zeros the entry really holds
  std::uint64_t declared;  // what its directory says (0: the real size)
  archive::UnpackLimits limits;
  const char* message;  // {archive} is the archive's size
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class UnpackLimitCases : public UnpackLimitsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(UnpackLimitCases, RefuseTheArchiveWholeAndLeaveNothing) {
  const LimitCase& c = GetParam();
  test::MakeZipBomb(archive, "a.xml", c.size, c.declared);
  // fmt::runtime is needed because message is not a compile-time format string; {archive} becomes
  // the archive's byte count, which depends on zlib's output.
  EXPECT_EQ(Refusal(c.limits), fmt::format(fmt::runtime(c.message), fmt::arg("archive", fs::file_size(archive))));
  EXPECT_EQ(FileCount(work), 0u);
}

// Worked numbers: 64 MiB is 67108864 bytes and 32 MiB is 33554432, so the first case exceeds the
// size limit. With a ratio of 200 the archive would need more than 67108864 / 200 ≈ 335544 bytes
// to pass, far above a bomb under 128 KiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackLimitCases,
    ::testing::Values(
        LimitCase{"MoreThanTheUnpackedSizeLimit",
                  64 * kMiB,
                  0,
                  {32 * kMiB, 1000000},
                  "the archive unpacks to 67108864 bytes, more than the limit of 33554432 bytes (MaxUnpackedMB)"},
        LimitCase{"MoreThanTheRatioToTheArchive",
                  64 * kMiB,
                  0,
                  {4096 * kMiB, 200},
                  "the archive of {archive} bytes unpacks to 67108864 bytes, more than 200 times its size "
                  "(MaxUnpackRatio)"},
        // The directory understates the entry: unpacking stops right after the stated size.
        LimitCase{"MoreDataThanTheEntryStates", 64 * kMiB, kMiB, kGenerous, "entry \"a.xml\": damaged data"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnpackLimitsTest, MoreThanAThousandEntriesAreRefused) {
  std::vector<std::pair<std::string, std::string>> entries;
  // i runs from 0 to 1000 inclusive: 1001 empty entries, one more than the limit allows.
  for (int i = 0; i <= 1000; ++i) entries.emplace_back(fmt::format("{}.xml", i), "");
  test::MakeZip(archive, entries);
  EXPECT_EQ(Refusal(kGenerous), "the archive holds more than 1000 entries");
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnpackLimitsTest, RefusalsNameTheirReason) {
  // Each refusal names its cause. The password cases use one archive encrypted with one
  // direction's password, opened once with the other's and once with none.
  test::MakeZip(archive, {{"a.xml", "x"}, {"../b.xml", "y"}});
  EXPECT_EQ(Refusal(kGenerous), "the archive holds an entry that is not a bare file name");
  test::MakeZip(archive, {{"a.xml", "x"}, {"a.xml", "y"}});
  EXPECT_EQ(Refusal(kGenerous), "the archive holds \"a.xml\" twice");
  test::MakeZip(archive, {{"a.xml", "x"}}, test::kWebPassword);
  EXPECT_EQ(Refusal(kGenerous, test::kYDPassword), "entry \"a.xml\": wrong password or damaged data");
  EXPECT_EQ(Refusal(kGenerous), "entry \"a.xml\": encrypted, but no password is given");
  WriteFile(archive, "no zip");
  // Text that is no zip at all gets its own message.
  EXPECT_EQ(Refusal(kGenerous), "no zip archive");
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnpackLimitsTest, FileSystemFailuresAreNoRefusalOfTheArchive) {
  test::MakeZip(archive, {{"a.xml", "x"}});
  // A missing target folder or archive is a file system error, not an UnpackError, so it is never
  // reported as a refused archive.
  EXPECT_THROW(archive::UnpackArchive(archive, dir / "missing", "", kGenerous), fs::filesystem_error);
  EXPECT_THROW(archive::UnpackArchive(dir / "missing.zip", work, "", kGenerous), fs::filesystem_error);
}

TEST_F(UnpackLimitsTest, AnEntryNamedLikeAnUnpackingFileKeepsEveryEntrysOwnData) {
  // Files being unpacked lie beside the entries' names until all are checked; an entry named like
  // the file of a later entry must not take that entry's place (each case runs in a process of its
  // own, so the files are numbered from 0).
  std::vector<std::pair<std::string, std::string>> entries;
  // Six entries named with this process's id and the numbers 1 to 6, then a.xml; each must come
  // back with its own data.
  for (int i = 1; i <= 6; ++i)
    entries.emplace_back(fmt::format(".unzip-{}-{}", ::getpid(), i), fmt::format("evil {}", i));
  entries.emplace_back("a.xml", "good");
  test::MakeZip(archive, entries);
  archive::UnpackArchive(archive, work, "", kGenerous);
  for (const auto& [name, data] : entries) EXPECT_EQ(ReadFile(work / name), data) << name;
  // Seven files and no more: no file from unpacking is left behind.
  EXPECT_EQ(FileCount(work), entries.size());
}

// The umask to set and the permission bits expected on the unpacked file.
struct UmaskCase {
  mode_t umask;
  mode_t mode;
};

class UnpackedFileModes : public UnpackLimitsTest, public ::testing::WithParamInterface<UmaskCase> {};

TEST_P(UnpackedFileModes, FollowTheProcessUmask) {
  test::MakeZip(archive, {{"a.xml", "x"}});
  // The umask is process-wide, so it is restored right after unpacking, before any assertion can
  // end the test early.
  const mode_t old = ::umask(GetParam().umask);
  archive::UnpackArchive(archive, work, "", kGenerous);
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((work / "a.xml").c_str(), &st), 0);
  // Only permission bits are compared. The expected modes are 0666 with the umask cleared: 0666 &
  // ~027 = 0640, 0666 & ~022 = 0644, 0666 & ~077 = 0600.
  EXPECT_EQ(st.st_mode & 07777, GetParam().mode);
}

// Test names such as Umask027 come from the umask written in octal.
INSTANTIATE_TEST_SUITE_P(Umasks, UnpackedFileModes,
                         ::testing::Values(UmaskCase{027, 0640}, UmaskCase{022, 0644}, UmaskCase{077, 0600}),
                         [](const auto& info) { return fmt::format("Umask{:03o}", info.param.umask); });

}  // namespace
}  // namespace jvr
