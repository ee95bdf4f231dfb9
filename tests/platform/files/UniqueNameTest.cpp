/*
 * Tests name choosing and publishing. GetUniqueFileName picks the first free name by putting a
 * counter before the extension. PublishFile moves a finished file onto such a name without
 * replacing anything. MoveNoReplace moves only onto a free name and returns file_exists otherwise.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/UniqueName.h"
#include "tests/testutils/TempDir.h"

namespace jvr::files {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct TakenCase {
  std::vector<const char*> taken;
  const char* wanted;
  const char* expected;
};

TEST(GetUniqueFileName, AppendsTheFirstFreeCounterBeforeTheExtension) {
  // The counter fills the lowest gap, so with a2 taken and a1 free, a1 is chosen. A name that
  // already ends in digits just has the counter appended: ...123.zip becomes ...1231.zip.
  const TakenCase cases[] = {
      {{}, "a.zip", "a.zip"},
      {{"a.zip"}, "a.zip", "a1.zip"},
      {{"a.zip", "a1.zip"}, "a.zip", "a2.zip"},
      {{"a.zip", "a2.zip"}, "a.zip", "a1.zip"},
      {{"JVRYDExport_0000101_20140901120000123.zip"},
       "JVRYDExport_0000101_20140901120000123.zip",
       "JVRYDExport_0000101_201409011200001231.zip"},
  };
  for (const TakenCase& c : cases) {
    TempDir dir;
    for (const char* name : c.taken) WriteFile(dir / name, "x");
    EXPECT_EQ(GetUniqueFileName(dir / c.wanted), dir / c.expected) << c.wanted;
    // The entry count shows that choosing a name creates no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              static_cast<long>(c.taken.size()));  // a pure choice: nothing made
  }
}

TEST(GetUniqueFileName, FailsWhenAThousandCountersAreTaken) {
  TempDir dir;
  WriteFile(dir / "a.xml", "x");
  // With a.xml and a1 through a1000 all taken, the counter range is used up and UniqueNameError is
  // thrown.
  for (int i = 1; i <= 1000; ++i) WriteFile(dir / ("a" + std::to_string(i) + ".xml"), "x");
  try {
    (void)GetUniqueFileName(dir / "a.xml");
    FAIL();
  } catch (const UniqueNameError& e) {
    // The message is compared verbatim, including the folder path and the two quotes that follow
    // it.
    EXPECT_EQ(std::string(e.what()), "В папке " + dir.path().string() + "''содержится большое количество файлов!");
  }
}

TEST(PublishFile, MovesThePartFileOntoAFreeNameWithoutReplacing) {
  TempDir dir;
  WriteFile(dir / "a.zip", "older");
  WriteFile(dir / "a.zip.part", "new");
  // PartFileName appends .part to the final name.
  EXPECT_EQ(PartFileName(dir / "a.zip"), dir / "a.zip.part");
  // a.zip is taken, so the part file lands on a1.zip and the older file is left untouched.
  EXPECT_EQ(PublishFile(dir / "a.zip.part", dir / "a.zip"), dir / "a1.zip");
  EXPECT_EQ(ReadFile(dir / "a.zip"), "older");
  EXPECT_EQ(ReadFile(dir / "a1.zip"), "new");
  EXPECT_FALSE(fs::exists(dir / "a.zip.part"));
}

TEST(PublishFile, PublishesUnderTheWantedNameWhenFree) {
  TempDir dir;
  WriteFile(dir / "work.tmp", "data");
  EXPECT_EQ(PublishFile(dir / "work.tmp", dir / "b.dat"), dir / "b.dat");
  EXPECT_EQ(ReadFile(dir / "b.dat"), "data");
}

TEST(MoveNoReplace, MovesOntoAFreeNameAndNeverReplaces) {
  TempDir dir;
  WriteFile(dir / "a.part", "new");
  WriteFile(dir / "a.zip", "older");
  // A refused move returns a portable error code and leaves both files as they were.
  EXPECT_EQ(MoveNoReplace(dir / "a.part", dir / "a.zip"), std::errc::file_exists);
  EXPECT_EQ(ReadFile(dir / "a.zip"), "older");
  EXPECT_FALSE(MoveNoReplace(dir / "a.part", dir / "b.zip"));
  EXPECT_EQ(ReadFile(dir / "b.zip"), "new");
  EXPECT_FALSE(fs::exists(dir / "a.part"));
}

TEST(PublishFile, AMissingSourceIsAFileSystemError) {
  TempDir dir;
  // When the source is missing, nothing is created at the target.
  EXPECT_THROW(PublishFile(dir / "none.part", dir / "none"), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(dir / "none"));
}

}  // namespace
}  // namespace jvr::files
