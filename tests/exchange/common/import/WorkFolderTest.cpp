// What both importers share: the failure rule and the retry back-off, the package's own work folder with decryption and
// unpacking into it, the clean-up of work folders left behind and the recovery of "Temp".
#include <gtest/gtest.h>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/import/PackageFailure.h"
#include "exchange/common/import/WorkFolder.h"
#include "exchange/common/package/Errors.h"
#include "platform/db/DbError.h"
#include "tests/testutils/TempDir.h"

namespace jvr::importer {
namespace {

namespace fs = std::filesystem;
using jvr::test::TempDir;
using jvr::test::WriteFile;
using namespace std::chrono_literals;

// The delay is 30s * 2^(attempts-1), capped at an hour. For example, attempt 7 gives 30 * 64 =
// 1920s, and attempt 8 would give 3840s, so it is capped at 3600s.
TEST(RetryDelay, DoublesFromHalfAMinuteUpToAnHour) {
  const struct {
    int attempts;
    std::chrono::seconds delay;
  } cases[] = {{1, 30s}, {2, 60s}, {3, 120s}, {7, 1920s}, {8, 3600s}, {50, 3600s}};
  for (const auto& c : cases) EXPECT_EQ(RetryDelay(c.attempts), c.delay) << c.attempts;
  // Another session's lock does not lengthen the pause, however often the package met it.
  using Kind = PackageFailure::Kind;
  // Transient and Machine pauses follow RetryDelay. Busy always gets the fixed kBusyPause, which
  // is shorter than even the first retry delay.
  EXPECT_EQ(PauseAfter(PackageFailure(Kind::Transient, "own"), 3), 120s);
  EXPECT_EQ(PauseAfter(PackageFailure(Kind::Machine, "machine"), 8), 3600s);
  EXPECT_EQ(PauseAfter(PackageFailure(Kind::Busy, "lock"), 8), kBusyPause);
  EXPECT_LT(kBusyPause, 30s);
}

// Only the package's own failures use up its attempts; the machine's and another session's lock are
// waited out.
TEST(JudgeFailure, OnlyThePackagesOwnFailuresUseUpItsAttempts) {
  using Kind = PackageFailure::Kind;
  // Wraps an errno value in a filesystem_error, the way a failed file write reports it.
  const auto fsError = [](int error) {
    return std::make_exception_ptr(fs::filesystem_error("write", std::error_code(error, std::generic_category())));
  };
  // Permission and read-only errors are Machine, and ENOSPC is DiskFull. The SQLSTATE picks the
  // kind for database errors, and in the cases named for a lost connection the last flag makes
  // Machine win over a lock.
  const struct {
    const char* name;
    std::exception_ptr failure;
    Kind kind;
  } sorts[] = {
      {"unwritable folder", fsError(EACCES), Kind::Machine},
      {"read-only file system", fsError(EROFS), Kind::Machine},
      {"full disk", fsError(ENOSPC), Kind::DiskFull},
      {"lost connection", std::make_exception_ptr(db::DbError(0, "", "gone", true, true)), Kind::Machine},
      {"server's disk full", std::make_exception_ptr(db::DbError(0, "53100", "full", false, false)), Kind::DiskFull},
      {"server out of memory", std::make_exception_ptr(db::DbError(0, "53200", "memory", false, false)), Kind::Machine},
      {"deadlock", std::make_exception_ptr(db::DbError(60, "40P01", "deadlock", true, false)), Kind::Transient},
      {"refused row", std::make_exception_ptr(db::DbError(1, "23505", "unique", false, false)), Kind::Permanent},
      {"step after a lost connection", std::make_exception_ptr(package::StepFailed("gone", true, true)), Kind::Machine},
      {"step that timed out", std::make_exception_ptr(package::StepFailed("timeout", true)), Kind::Transient},
      {"another session's lock", std::make_exception_ptr(db::DbError(54, "55P03", "lock", true, false)), Kind::Busy},
      {"connection lost at a lock", std::make_exception_ptr(db::DbError(54, "55P03", "lock", true, true)),
       Kind::Machine},
      {"step that met another session's lock",
       std::make_exception_ptr(package::StepFailed("lock", true, false, false, true)), Kind::Busy},
      {"step that lost its connection at a lock",
       std::make_exception_ptr(package::StepFailed("lock", true, true, false, true)), Kind::Machine},
  };
  // ClassifyFailure works on the captured exception, so each row is thrown as an exception_ptr.
  for (const auto& c : sorts) EXPECT_EQ(ClassifyFailure(c.failure).kind(), c.kind) << c.name;

  // A Permanent failure is filed under error at once with the bare reason. Transient failures are
  // retried up to 8 attempts, then filed as exhausted. Machine, DiskFull and Busy are never filed
  // however many attempts they reach, and their line carries no count.
  const struct {
    Kind kind;
    int attempts;
    bool fileUnderError;
    std::string line;
  } outcomes[] = {
      {Kind::Permanent, 0, true, "why"},
      {Kind::Transient, 3, false, "why; package P.zip is tried again later (attempt 3 of 8)"},
      {Kind::Transient, 8, true, "why; retries exhausted"},
      {Kind::Machine, 0, false, "why; package P.zip is tried again later"},
      {Kind::Machine, 20, false, "why; package P.zip is tried again later"},
      {Kind::DiskFull, 20, false, "why; package P.zip is tried again later"},
      {Kind::Busy, 20, false, "why; package P.zip is tried again later"},
  };
  for (const auto& c : outcomes) {
    const FailureOutcome outcome = JudgeFailure(PackageFailure(c.kind, "why"), "P.zip", c.attempts);
    EXPECT_EQ(outcome.fileUnderError, c.fileUnderError) << c.line;
    EXPECT_EQ(outcome.line, c.line);
  }
}

// Each WorkFolder makes its own "$Temp_"-prefixed folder directly under the import folder and
// removes it with its contents when destroyed; the inner scope ends both here.
TEST(WorkFolder, MadeUnderTheImportFolderAndRemovedWithAllItHolds) {
  TempDir dir;
  fs::path made;
  {
    WorkFolder folder(dir.path(), {});
    made = folder.path();
    EXPECT_EQ(made.parent_path(), dir.path());
    EXPECT_EQ(made.filename().string().rfind("$Temp_", 0), 0u) << made;
    WriteFile(made / "data.xml", "<a/>");
    WorkFolder second(dir.path(), {});
    EXPECT_NE(second.path(), made) << "each package gets a folder of its own";
  }
  EXPECT_FALSE(fs::exists(made));
}

// ZipFiles sets the archive path through its out parameter. Unzip then extracts into the work
// folder and leaves the archive in the import folder.
TEST(WorkFolder, UnpacksIntoItselfAndLeavesTheArchiveWhereItIs) {
  TempDir dir;
  WriteFile(dir / "JVRWebExport_0000101_20260306101112000.xml", "<Package/>");
  fs::path archive;
  archive::ZipFiles({dir / "JVRWebExport_0000101_20260306101112000.xml"}, dir.path(), archive, "secret");
  ASSERT_FALSE(archive.empty());
  WorkFolder folder(dir.path(), {});
  folder.Unzip(archive, "secret", archive.filename().string());
  EXPECT_TRUE(fs::exists(folder.path() / "JVRWebExport_0000101_20260306101112000.xml"));
  EXPECT_TRUE(fs::exists(archive));
}

// Failures that no retry cures, with the journal's text.
TEST(WorkFolder, ArchiveOrEnvelopeThatDoesNotOpenIsPermanent) {
  // A file that is not a zip, or not an envelope, fails as Permanent with the journal's text. The
  // envelope stays in the queue, and no partly written archive is left in the work folder.
  TempDir dir;
  WriteFile(dir / "JVRWebExport_0000101_20260306101112000.zip", "no archive");
  WriteFile(dir / "JVRWebExport_0000101_20260306101112000.dat", "no envelope");
  WorkFolder folder(dir.path(), {});
  try {
    folder.Unzip(dir / "JVRWebExport_0000101_20260306101112000.zip", "secret",
                 "JVRWebExport_0000101_20260306101112000.zip");
    FAIL() << "unpacked";
  } catch (const PackageFailure& e) {
    EXPECT_EQ(e.kind(), PackageFailure::Kind::Permanent);
    EXPECT_STREQ(e.what(), "Error while unpack file \"JVRWebExport_0000101_20260306101112000.zip\": no zip archive");
  }
  try {
    (void)folder.Decrypt(dir / "JVRWebExport_0000101_20260306101112000.dat", "HYP_VT_SSTQJL");
    FAIL() << "decrypted";
  } catch (const PackageFailure& e) {
    EXPECT_EQ(e.kind(), PackageFailure::Kind::Permanent);
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Cannot decrypt data from file \"JVRWebExport_0000101_20260306101112000.dat\" : ", 0),
              0u)
        << e.what();
  }
  EXPECT_TRUE(fs::exists(dir / "JVRWebExport_0000101_20260306101112000.dat")) << "the envelope stays queued";
  EXPECT_FALSE(fs::exists(folder.path() / "JVRWebExport_0000101_20260306101112000.zip")) << "no half-written archive";
}

// Only "$Temp_" folders are removed, with everything in them; Temp, Back and queued package files
// remain.
TEST(WorkFolder, CleanupRemovesOnlyWorkFolders) {
  TempDir dir;
  fs::create_directories(dir / "$Temp_20260306101112000" / "sub");
  WriteFile(dir / "$Temp_20260306101112000" / "sub" / "x.xml", "x");
  fs::create_directories(dir / "Temp");
  fs::create_directories(dir / "Back");
  WriteFile(dir / "JVRWebExport_0000101_20260306101112000.dat", "queued");
  CleanupWorkFolders(dir.path(), {});
  EXPECT_FALSE(fs::exists(dir / "$Temp_20260306101112000"));
  EXPECT_TRUE(fs::exists(dir / "Temp"));
  EXPECT_TRUE(fs::exists(dir / "Back"));
  EXPECT_TRUE(fs::exists(dir / "JVRWebExport_0000101_20260306101112000.dat"));
}

// Files in Temp whose names the predicate accepts go back to the import folder, and others stay in
// Temp.
TEST(RecoverTemp, ReturnsSettledPackageFilesOnly) {
  TempDir dir;
  fs::create_directories(dir / "Temp");
  WriteFile(dir / "Temp" / "JVRWebExport_0000101_20260306101112000.dat", "p");
  WriteFile(dir / "Temp" / "notes.txt", "n");
  RecoverTemp(dir.path(), [](const std::string& name) { return name.rfind("JVRWebExport_", 0) == 0; }, 0ms, {});
  EXPECT_TRUE(fs::exists(dir / "JVRWebExport_0000101_20260306101112000.dat"));
  EXPECT_TRUE(fs::exists(dir / "Temp" / "notes.txt"));
}

}  // namespace
}  // namespace jvr::importer
