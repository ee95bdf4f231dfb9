/*
 * Tests the streaming ZipWriter and PendingArchive. WriteStreamedArchive calls BeginEntry, many
 * Write pieces and EndEntry, then AddEntry for a whole entry, then Close. The result is read by
 * Info-ZIP, by UnpackArchive and by the ZipHelpers inspectors, which expect a data descriptor only
 * on the streamed entry. PendingArchive writes to a .part file that is gone once the object is
 * destroyed unpublished, and Publish gives the archive the next free name.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PendingArchive.h"
#include "exchange/common/archive/ZipWriter.h"
#include "tests/exchange/common/archive/ZipHelpers.h"
#include "tests/testutils/SmallFileSystem.h"
#include "tests/testutils/TempDir.h"

namespace jvr {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunCommand;
using test::TempDir;

// 4 GiB and a ratio of 1000, above anything these cases produce.
constexpr archive::UnpackLimits kRoomy{std::uint64_t{1} << 32, 1000};

// Text in the shape of a package, `size` bytes, varied enough to make deflate work.
std::string PackageLikeText(std::size_t size) {
  std::string text;
  text.reserve(size + 64);
  // Each line carries a counter, a value i * 7919 % 10007 that varies from line to line, and
  // non-ASCII text, so the text repeats in shape but not byte for byte. The last line is cut to
  // the exact size, and size 0 gives empty text.
  for (int i = 0; text.size() < size; ++i) {
    text += "<TRN_YD><Trn_GUID>{7A1E0C52-" + std::to_string(i) + "}</Trn_GUID><Comment>Заправка №" +
            std::to_string(i * 7919 % 10007) + "</Comment></TRN_YD>\n";
  }
  text.resize(size);
  return text;
}

std::string NoiseOf(std::size_t size) {
  // The fixed seed gives the same noise in every run; each byte is the low 8 bits of one draw.
  std::mt19937 random(42);
  std::string noise(size, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  return noise;
}

// Streams `text` into the entry in pieces of uneven sizes, then adds `whole` as an entry after it.
void WriteStreamedArchive(const fs::path& archive, const std::string& password, const std::string& text,
                          const std::string& whole = "<XmlOrderList/>") {
  archive::ZipWriter zip(archive, password);
  zip.BeginEntry("data.xml", std::time(nullptr));
  std::size_t offset = 0;
  // Piece sizes grow as 1, 20, 77, 248, 761, 2300, … (piece * 3 + 17), the last clipped to what
  // remains, so block bounds fall at uneven points inside pieces.
  for (std::size_t piece = 1; offset < text.size(); piece = piece * 3 + 17) {
    const std::size_t size = std::min(piece, text.size() - offset);
    zip.Write(std::string_view(text).substr(offset, size));
    offset += size;
  }
  zip.EndEntry();
  // The whole entry follows the ended streamed one, so a reader must find the entry that comes
  // after a data descriptor.
  zip.AddEntry(archive::ZipEntry{"XmlOrderList.xml", whole, std::time(nullptr), {}});
  zip.Close();
}

// Bodies are deflated in blocks of 1 MiB on several threads; the cases cross block bounds with
// text that refers back across them, with noise that deflate stores, and in a whole entry.
struct StreamCase {
  const char* what;
  // An empty password writes unencrypted entries, as the encryption check below expects.
  std::string password;
  std::size_t size;
  bool noise = false;
  std::size_t wholeSize = 0;  // of the entry after the streamed one; 0: a small order list
};

class StreamedEntryTest : public ::testing::TestWithParam<StreamCase> {
 protected:
  TempDir dir{"zip-stream"};
};

TEST_P(StreamedEntryTest, InfoZipAndOurReaderOpenTheStreamedEntryAndTheWholeOneBehindIt) {
  const StreamCase& c = GetParam();
  const std::string text = c.noise ? NoiseOf(c.size) : PackageLikeText(c.size);
  const std::string whole = c.wholeSize > 0 ? PackageLikeText(c.wholeSize) : "<XmlOrderList/>";
  const fs::path archive = dir / "package.zip";
  WriteStreamedArchive(archive, c.password, text, whole);

  EXPECT_EQ(test::EntryNames(archive), (std::vector<std::string>{"data.xml", "XmlOrderList.xml"}));
  // Only the streamed entry carries its sizes behind its data; the whole entry does not.
  EXPECT_EQ(test::EntriesWithDataDescriptor(archive), std::vector<std::string>{"data.xml"});
  EXPECT_EQ(test::AllEntriesEncrypted(archive), !c.password.empty());

  // -P is passed only when there is a password.
  const std::string password = c.password.empty() ? "" : " -P '" + c.password + "'";
  ASSERT_EQ(RunCommand("unzip -qq -o" + password + " '" + archive.string() + "' -d '" + (dir / "infozip").string() +
                       "' >/dev/null 2>&1"),
            0);
  // Comparing with EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(ReadFile(dir / "infozip" / "data.xml") == text);
  EXPECT_TRUE(ReadFile(dir / "infozip" / "XmlOrderList.xml") == whole);

  fs::create_directories(dir / "ours");
  archive::UnpackArchive(archive, dir / "ours", c.password, kRoomy);
  EXPECT_TRUE(ReadFile(dir / "ours" / "data.xml") == text);
  EXPECT_TRUE(ReadFile(dir / "ours" / "XmlOrderList.xml") == whole);
}

// With 1 MiB blocks, ExactlyTwoBlocks ends right on a bound, SeveralMiB gives five full blocks and
// 333 bytes, and Empty streams nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedEntryTest,
    ::testing::Values(StreamCase{"Empty", "KRM_TX_VAL", 0}, StreamCase{"Small", "KRM_TX_VAL", 700},
                      StreamCase{"SeveralMiB", "KRM_TX_VAL", 5 * 1024 * 1024 + 333},
                      StreamCase{"ExactlyTwoBlocks", "KRM_TX_VAL", 2 * 1024 * 1024},
                      StreamCase{"NoiseOverSeveralBlocks", "KRM_TX_VAL", 3 * 1024 * 1024 + 5, true},
                      StreamCase{"LargeWholeEntry", "KRM_TX_VAL", 700, false, 9 * 1024 * 1024 + 77},
                      StreamCase{"NoPassword", "", 300000}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StreamedEntry, AWrongPasswordIsRefusedByBothReaders) {
  TempDir dir{"zip-stream"};
  const fs::path archive = dir / "package.zip";
  WriteStreamedArchive(archive, "KRM_TX_VAL", PackageLikeText(100000));
  EXPECT_NE(RunCommand("unzip -qq -o -P KQZ_MAR_LIX '" + archive.string() + "' -d '" + (dir / "infozip").string() +
                       "' >/dev/null 2>&1"),
            0);
  fs::create_directories(dir / "ours");
  try {
    archive::UnpackArchive(archive, dir / "ours", "KQZ_MAR_LIX", kRoomy);
    FAIL() << "no error";
  } catch (const archive::UnpackError& e) {
    // The refusal names the first entry, the streamed one.
    EXPECT_STREQ(e.what(), "entry \"data.xml\": wrong password or damaged data");
  }
  EXPECT_EQ(test::FileCount(dir / "ours"), 0u);
}

TEST(StreamedEntry, AFullDiskInTheMiddleOfTheEntryThrowsAndTheAbandonedArchiveLeavesNothing) {
  // A 256 KiB file system, far below the 4 MiB of noise written.
  test::SmallFileSystem disk(256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string noise = NoiseOf(1024 * 1024);
  std::string message;
  {
    // The archive lives only in this block, so leaving it without Publish abandons it; the count
    // after the block checks that the .part file is gone.
    archive::PendingArchive archive(disk.path(), "JVRYDExport_0000101_20140901120000123.xml", "KRM_TX_VAL");
    archive.zip().BeginEntry("JVRYDExport_0000101_20140901120000123.xml", std::time(nullptr));
    try {
      // The blocks are written on the deflate threads: the failure comes back by a later Write or
      // at the end of the entry at the latest.
      for (int i = 0; i < 4; ++i) archive.zip().Write(noise);
      archive.zip().EndEntry();
      FAIL() << "no error";
    } catch (const archive::ArchiveWriteError& e) {
      message = e.what();
    }
  }
  // The error names the .part file and the system's reason.
  EXPECT_EQ(message, "Cannot write the archive " +
                         (disk.path() / "JVRYDExport_0000101_20140901120000123.zip.part").string() +
                         ": No space left on device");
  EXPECT_EQ(test::FileCount(disk.path()), 0u);
}

TEST(StreamedEntry, APublishedArchiveTakesTheNextFreeNameAndReplacesNothing) {
  TempDir dir{"zip-stream"};
  test::WriteFile(dir / "JVRYDExport_0000101_20140901120000123.zip", "earlier");
  fs::path published;
  {
    archive::PendingArchive archive(dir.path(), "JVRYDExport_0000101_20140901120000123.xml", "KRM_TX_VAL");
    archive.zip().BeginEntry("JVRYDExport_0000101_20140901120000123.xml", std::time(nullptr));
    archive.zip().Write("<RequestsData/>");
    archive.zip().EndEntry();
    // Publish returns the final path; the object is destroyed at the end of the block, after
    // publishing.
    published = archive.Publish();
  }
  // The plain name is taken, so counter 1 is appended; two files means no .part file remains.
  EXPECT_EQ(published, dir / "JVRYDExport_0000101_201409011200001231.zip");
  EXPECT_EQ(ReadFile(dir / "JVRYDExport_0000101_20140901120000123.zip"), "earlier");
  EXPECT_EQ(test::FileCount(dir.path()), 2u);
}

}  // namespace
}  // namespace jvr
