/*
 * Tests UnpackArchive's limits and refusals on archives built by the zip test helpers. Bombs
 * within and beyond the unpacked-size and ratio limits, an understated entry size, too many
 * entries, bad or repeated names, password faults and non-zip input are each checked. Each refusal
 * is expected to leave the work folder empty. Further tests cover filesystem errors, entries named
 * like the unpacker's own temporary files, and file modes under several umasks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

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
using test::TempDir;
using test::WriteFile;

// 1 << 20 is 1048576; because kMiB is uint64_t, products such as 4096 * kMiB do not overflow int.
constexpr std::uint64_t kMiB = 1 << 20;
// 4096 MiB unpacked and a ratio of a million, far above any archive here, so only the limit under
// test can cause a refusal.
constexpr UnpackLimits kGenerous{4096 * kMiB, 1000000};

class UnpackLimitsTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path work = dir / "work";
  fs::path archive = dir / "JVRYDExport_0000101_20140901120000123.zip";

  void SetUp() override { fs::create_directories(work); }

  // The message of the UnpackError that unpacking with these limits throws.
  std::string Refusal(const UnpackLimits& limits, std::string_view password = "") {
    // An unexpected success returns "(unpacked)" and shows as a plain mismatch; exceptions other
    // than UnpackError pass through and fail the test.
    try {
      UnpackArchive(archive, work, password, limits);
    } catch (const UnpackError& e) {
      return e.what();
    }
    return "(unpacked)";
  }
};

TEST_F(UnpackLimitsTest, ABombWithinTheLimitsUnpacksAndInfoZipAgrees) {
  test::MakeZipBomb(archive, "a.xml", 64 * kMiB);
  // 64 MiB of zeros under 128 KiB is a ratio above 512, still well inside kGenerous's million.
  EXPECT_LT(fs::file_size(archive), 128 * 1024u);
  // unzip -t checks every entry and -qq silences it; exit 0 means Info-ZIP accepts the bomb as a
  // valid archive.
  EXPECT_EQ(test::RunCommand("unzip -tqq '" + archive.string() + "'"), 0);
  UnpackArchive(archive, work, "", kGenerous);
  EXPECT_EQ(fs::file_size(work / "a.xml"), 64 * kMiB);
}

struct LimitCase {
  const char* name;
  std::uint64_t size;      // zeros the entry really holds
  std::uint64_t declared;  // what its directory says (0: the real size)
  UnpackLimits limits;
  const char* message;     // {archive} is the archive's size
  // Makes gtest print only the case's name instead of the struct's raw bytes.
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class UnpackLimitCases : public UnpackLimitsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(UnpackLimitCases, RefuseTheArchiveWholeAndLeaveNothing) {
  const LimitCase& c = GetParam();
  test::MakeZipBomb(archive, "a.xml", c.size, c.declared);
  // fmt::runtime allows a format string known only at run time; {archive} becomes the archive's
  // real size in bytes.
  EXPECT_EQ(Refusal(c.limits), fmt::format(fmt::runtime(c.message), fmt::arg("archive", fs::file_size(archive))));
  EXPECT_EQ(FileCount(work), 0u);
}

// Example for the ratio case: 67108864 bytes from an archive under 131072 bytes is more than 512
// times its size, above the limit of 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackLimitCases,
    ::testing::Values(
        LimitCase{"MoreThanTheUnpackedSizeLimit", 64 * kMiB, 0, {32 * kMiB, 1000000},
                  "the archive unpacks to 67108864 bytes, more than the limit of 33554432 bytes (MaxUnpackedMB)"},
        LimitCase{"MoreThanTheRatioToTheArchive", 64 * kMiB, 0, {4096 * kMiB, 200},
                  "the archive of {archive} bytes unpacks to 67108864 bytes, more than 200 times its size "
                  "(MaxUnpackRatio)"},
        // The directory understates the entry: unpacking stops right after the stated size.
        LimitCase{"MoreDataThanTheEntryStates", 64 * kMiB, kMiB, kGenerous, "entry \"a.xml\": damaged data"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnpackLimitsTest, MoreThanAThousandEntriesAreRefused) {
  std::vector<std::pair<std::string, std::string>> entries;
  // i runs from 0 to 1000 inclusive, giving 1001 entries, one more than allowed.
  for (int i = 0; i <= 1000; ++i) entries.emplace_back(fmt::format("{}.xml", i), "");
  test::MakeZip(archive, entries);
  EXPECT_EQ(Refusal(kGenerous), "the archive holds more than 1000 entries");
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnpackLimitsTest, RefusalsNameTheirReason) {
  test::MakeZip(archive, {{"a.xml", "x"}, {"../b.xml", "y"}});
  EXPECT_EQ(Refusal(kGenerous), "the archive holds an entry that is not a bare file name");
  test::MakeZip(archive, {{"a.xml", "x"}, {"a.xml", "y"}});
  EXPECT_EQ(Refusal(kGenerous), "the archive holds \"a.xml\" twice");
  test::MakeZip(archive, {{"a.xml", "x"}}, test::kWebPassword);
  // Sealed with the web password, the entry is opened first with the YD password and then with
  // none, each giving its own message.
  EXPECT_EQ(Refusal(kGenerous, test::kYDPassword), "entry \"a.xml\": wrong password or damaged data");
  EXPECT_EQ(Refusal(kGenerous), "entry \"a.xml\": encrypted, but no password is given");
  WriteFile(archive, "no zip");
  EXPECT_EQ(Refusal(kGenerous), "no zip archive");
  EXPECT_EQ(FileCount(work), 0u);
}

TEST_F(UnpackLimitsTest, FileSystemFailuresAreNoRefusalOfTheArchive) {
  test::MakeZip(archive, {{"a.xml", "x"}});
  // A missing destination folder or a missing archive throws filesystem_error, not UnpackError, so
  // neither counts as a refusal of the archive.
  EXPECT_THROW(UnpackArchive(archive, dir / "missing", "", kGenerous), fs::filesystem_error);
  EXPECT_THROW(UnpackArchive(dir / "missing.zip", work, "", kGenerous), fs::filesystem_error);
}

TEST_F(UnpackLimitsTest, AnEntryNamedLikeAnUnpackingFileKeepsEveryEntrysOwnData) {
  // Files being unpacked lie beside the entries' names until all are checked; an entry named like
  // the file of a later entry must not take that entry's place (each case runs in a process of its
  // own, so the files are numbered from 0).
  std::vector<std::pair<std::string, std::string>> entries;
  // Decoys numbered 1 to 6 with this process's id, each holding its own text, come before a.xml in
  // the archive.
  for (int i = 1; i <= 6; ++i) entries.emplace_back(fmt::format(".unzip-{}-{}", ::getpid(), i), fmt::format("evil {}", i));
  entries.emplace_back("a.xml", "good");
  test::MakeZip(archive, entries);
  UnpackArchive(archive, work, "", kGenerous);
  // Every entry, decoys included, must keep its own data, and the count shows no extra file is
  // left: six decoys plus a.xml.
  for (const auto& [name, data] : entries) EXPECT_EQ(ReadFile(work / name), data) << name;
  EXPECT_EQ(FileCount(work), entries.size());
}

struct UmaskCase {
  mode_t umask;
  mode_t mode;
};

class UnpackedFileModes : public UnpackLimitsTest, public ::testing::WithParamInterface<UmaskCase> {};

TEST_P(UnpackedFileModes, FollowTheProcessUmask) {
  test::MakeZip(archive, {{"a.xml", "x"}});
  // The umask is process-wide, so it is set only around the unpack and restored before any
  // assertion can end the test.
  const mode_t old = ::umask(GetParam().umask);
  UnpackArchive(archive, work, "", kGenerous);
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((work / "a.xml").c_str(), &st), 0);
  // Each expected mode is 0666 with the umask's bits cleared, e.g. 0666 & ~027 = 0640; masking
  // with 07777 drops the file-type bits.
  EXPECT_EQ(st.st_mode & 07777, GetParam().mode);
}

// Cases are named from the umask in three octal digits, e.g. "Umask027".
INSTANTIATE_TEST_SUITE_P(Umasks, UnpackedFileModes,
                         ::testing::Values(UmaskCase{027, 0640}, UmaskCase{022, 0644}, UmaskCase{077, 0600}),
                         [](const auto& info) { return fmt::format("Umask{:03o}", info.param.umask); });

}  // namespace
}  // namespace jvr
