/*
 * Tests single passes of TCheckerSharingFolder, which moves package files from the sharing folder
 * into the import folder and queues them in the order list. Each test builds packages with the
 * fixture's MakePackage and calls Pass on a connection. It then reconnects and reads back each
 * file's order-list status and the journal. The cases cover a pass that fails after moving a file,
 * a file already queued and postponed, and entries with a package's name that are links or folders
 * and must stay where they are.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "exchange/webin/import/WebInThreads.h"
#include "tests/exchange/webin/WebInFixture.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;

// One pass of the sharing-folder thread at a time, on the test's connection.
class SharingFolderTest : public WebInFixture {
 protected:
  // A settle time of zero lets a pass take every file at once, whatever its write time.
  std::unique_ptr<TCheckerSharingFolder> Checker() {
    WebInSettings settings;
    settings.sharingFolder = sharingFolder;
    settings.importFolder = importFolder;
    settings.settleTime = std::chrono::milliseconds(0);
    return std::make_unique<TCheckerSharingFolder>(settings, Log());
  }
  // A connection that cannot log in: as if the database went away.
  std::unique_ptr<settings::TdmConnection> DeadConnection() {
    auto dead = std::make_unique<settings::TdmConnection>();
    dead->server = connection.server;
    dead->userName = connection.userName;
    // The changed password makes the login fail, so anything run on this connection throws, as
    // when the database is unreachable.
    dead->password = connection.password + "-wrong";
    dead->schema = connection.schema;
    return dead;
  }
  // Counts matching lines, not matches, so a line holding the text twice adds one; the tests use
  // it to prove a message was logged exactly once across two passes.
  int JournalCount(const std::string& text) const {
    int n = 0;
    for (const auto& line : journal) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(SharingFolderTest, FileWhoseQueuingFailedIsQueuedAtTheNextPassAheadOfLaterFiles) {
  const fs::path first = MakePackage({}, sharingFolder);
  // The created stamp goes into the file name built by MakePackage, so this package gets a name
  // distinct from the first.
  const fs::path later = MakePackage({.created = package::EncodeDateTime(2024, 5, 7, 0, 0, 0, 0)}, sharingFolder);
  auto checker = Checker();
  // The first file is moved, then its queuing fails: the pass ends there.
  auto dead = DeadConnection();
  // The pass moves the first file and then fails to queue it, so the second file stays in the
  // sharing folder and the moved one has no order-list row.
  EXPECT_THROW(checker->Pass(*dead), std::exception);
  ASSERT_TRUE(fs::exists(importFolder / first.filename()));
  EXPECT_TRUE(fs::exists(later));
  EXPECT_EQ(OrderListStatus(importFolder / first.filename()), "(none)");

  // The next pass on the working connection must queue the file it moved earlier as well as the
  // one still waiting.
  checker->Pass(connection);
  connection.Connect();
  EXPECT_EQ(OrderListStatus(importFolder / first.filename()), "QUEUED");
  EXPECT_EQ(OrderListStatus(importFolder / later.filename()), "QUEUED");
  // The retried file comes out of the order list first, ahead of the later one.
  EXPECT_EQ(webin::TdmMainDataModule::GetFirstFileFromOrderList(connection),
            (importFolder / first.filename()).string());
}

TEST_F(SharingFolderTest, QueuedFilesAreNotQueuedAgainByLaterPasses) {
  const fs::path file = MakePackage({}, sharingFolder);
  auto checker = Checker();
  checker->Pass(connection);
  connection.Connect();
  // The file is postponed with the reason "lost", which OrderListStatus shows as the suffix ":
  // lost".
  ASSERT_EQ(webin::TdmMainDataModule::PostponeFile(connection, (importFolder / file.filename()).string(), "lost"), 1);
  checker->Pass(connection);
  connection.Connect();
  // Still in back-off: the pass did not queue it afresh.
  EXPECT_EQ(OrderListStatus(importFolder / file.filename()), "QUEUED: lost");
}

// name labels the test and its printed parameter; make turns the sharing-folder entry into
// something other than a regular file that leads to the package.
struct NotAFileCase {
  const char* name;
  std::function<void(const fs::path& entry, const fs::path& package)> make;
  friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

class NotAFileTest : public SharingFolderTest, public ::testing::WithParamInterface<NotAFileCase> {};

// Two passes run so the journal check can prove the entry is reported once, not once per pass.
TEST_P(NotAFileTest, EntryOfThePackageNameThatIsNoRegularFileIsLeftAlone) {
  // A package outside the service's folders, and an entry in the sharing folder that leads to it.
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  const fs::path package = MakePackage({}, outside);
  const fs::path entry = sharingFolder / package.filename();
  GetParam().make(entry, package);
  auto checker = Checker();
  checker->Pass(connection);
  checker->Pass(connection);

  // symlink_status checks the entry itself, so a link counts as present even if its target were
  // gone.
  EXPECT_TRUE(fs::exists(fs::symlink_status(entry)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(importFolder / package.filename())));
  EXPECT_TRUE(fs::exists(package));
  connection.Connect();
  EXPECT_EQ(OrderListStatus(importFolder / package.filename()), "(none)");
  EXPECT_EQ(JournalCount("Error: " + entry.string() + " is no regular file: left alone"), 1) << JournalText();
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Cases, NotAFileTest,
                         ::testing::Values(NotAFileCase{"LinkToAPackage",
                                                        [](const fs::path& entry, const fs::path& package) {
                                                          fs::create_symlink(package, entry);
                                                        }},
                                           NotAFileCase{"Folder",
                                                        [](const fs::path& entry, const fs::path&) {
                                                          fs::create_directory(entry);
                                                        }}),
                         [](const auto& info) { return info.param.name; });

// A file that was queued as a regular file and is then replaced by a link must be marked ERROR
// with the reason. The link and its target must stay, and no services of kEmitent may be stored.
TEST_F(SharingFolderTest, QueuedFileReplacedByALinkIsLeftAloneAndNotImported) {
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  const fs::path package = MakePackage({}, outside);
  const fs::path queued = importFolder / package.filename();
  // The placeholder content only makes the file exist while it is added to the order list.
  jvr::test::WriteFile(queued, "x");
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, queued));
  fs::remove(queued);
  fs::create_symlink(package, queued);
  ProcessQueued();

  const std::string reason = queued.string() + " is no regular file: left alone";
  EXPECT_TRUE(JournalHas("Error: " + reason)) << JournalText();
  EXPECT_EQ(OrderListStatus(queued), "ERROR: " + reason);
  EXPECT_TRUE(fs::is_symlink(queued));
  EXPECT_TRUE(fs::exists(package));
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_service s JOIN jvr_emitent e ON e.emitent_id_web = "
                              "s.emitent_web_id WHERE e.emitent_num_owner = {}",
                              kEmitent)),
            0);
}

}  // namespace
}  // namespace jvr::webin::test
