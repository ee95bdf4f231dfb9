#include <gtest/gtest.h>

#include <fmt/format.h>

#include "exchange/common/package/DateTime.h"
#include "exchange/webin/import/MainDataModule.h"
#include "exchange/webin/import/PackageManager.h"
#include "platform/db/ServerSession.h"
#include "tests/exchange/webin/WebInFixture.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webin::test {
namespace {

namespace fs = std::filesystem;

class PackageManagerTest : public WebInFixture {
 protected:
  long long ServicesOf(int emitent) {
    return Count(
        fmt::format("SELECT count(*) c FROM jvr_web_service s JOIN jvr_emitent e "
                    "ON e.emitent_id_web = s.emitent_web_id WHERE e.emitent_num_owner = {}",
                    emitent));
  }
  long long ImportedPackages(int emitent) {
    return Count(
        fmt::format("SELECT count(*) c FROM jvr_package_import p JOIN jvr_emitent e "
                    "ON e.emitent_id_web = p.emitent_id_web WHERE e.emitent_num_owner = {} AND p.status = 1",
                    emitent));
  }
  // Queues a package of the test issuer, and leaves `admin`'s unit of work open after showing the
  // issuer's points of sale: it holds the issuer's row that the import dates last. The import's
  // statements then wait for a lock at most `lockWaitMs`. The package.
  fs::path HoldTheIssuersRow(db::Session& admin, int lockWaitMs) {
    const int webId = RegisterEmitent(kEmitent, false);
    fs::path file = MakePackage({});
    EXPECT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
    admin.Connect();
    admin.StartTransaction();
    admin.Execute("SELECT jvr_utils__set_pos_visible(:e, 1)", db::Params{{"e", webId}});
    connection.Disconnect();
    connection.lockTimeoutMs = lockWaitMs;
    connection.Connect();
    return file;
  }
};

TEST_F(PackageManagerTest, PlainPackageIsImportedAndFiledUnderBack) {
  const fs::path file = MakePackage({});
  QueueAndProcess(file);
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(ImportedPackages(kEmitent), 1);
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(OrderListStatus(file), "(none)");
  EXPECT_TRUE(JournalHas("Processing of the packet " + file.filename().string() + "  completed: "));
  // No work folder is left behind.
  for (const auto& name : FilesIn(importFolder)) EXPECT_NE(name.rfind("$Temp_", 0), 0u) << name;
}

TEST_F(PackageManagerTest, EncryptedPackageIsDecryptedWithTheIssuersContainer) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.encrypt = true});
  QueueAndProcess(file);
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  EXPECT_TRUE(JournalHas("File was decrypted"));
}

TEST_F(PackageManagerTest, SamePackageImportedTwiceLeavesTheSameRows) {
  QueueAndProcess(MakePackage({}));
  QueueAndProcess(MakePackage({.created = package::EncodeDateTime(2024, 5, 6, 7, 8, 10, 0)}));
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_emitent_list WHERE emitent_id_owner = {}", kEmitent)), 2);
}

struct FailureCase {
  const char* name;
  bool encrypted;  // the issuer expects ".dat" packages
  PackageSpec wanted;
  const char* reason;  // what the journal and the queue say
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PackageFailureTest : public PackageManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PackageFailureTest, PackageThatCanNeverBeImportedIsFiledUnderError) {
  const FailureCase& c = GetParam();
  if (c.encrypted) RegisterEmitent(kEmitent, true);
  PackageSpec wanted = c.wanted;
  if (wanted.encrypt && !c.encrypted) {
    // An envelope for an issuer that expects none: made with a container of the test's own.
    RegisterEmitent(kOtherEmitent, true);
    wanted.container =
        "JVR_WEB_" + std::to_string(Count(fmt::format(
                         "SELECT emitent_id_web c FROM jvr_emitent WHERE emitent_num_owner = {}", kOtherEmitent)));
  }
  const fs::path file = MakePackage(wanted);
  QueueAndProcess(file);

  EXPECT_EQ(FilesIn(importFolder / "Error"), std::vector<std::string>{file.filename().string()});
  EXPECT_FALSE(fs::exists(importFolder / "Back" / file.filename()));
  EXPECT_EQ(ServicesOf(kEmitent), 0);
  EXPECT_EQ(ImportedPackages(kEmitent), 0);
  const std::string status = OrderListStatus(file);
  EXPECT_EQ(status.rfind("ERROR: ", 0), 0u) << status;
  EXPECT_NE(status.find(c.reason), std::string::npos) << status;
  bool logged = false;
  for (const auto& line : journal)
    logged = logged || (line.rfind("Error: ", 0) == 0 && line.find(c.reason) != std::string::npos);
  EXPECT_TRUE(logged) << c.reason << "\n" << JournalText();
}

// Replaces `from` by `to` everywhere in the file (once when `all` is false).
void Replace(const fs::path& file, const std::string& from, const std::string& to, bool all = true) {
  std::string text = jvr::test::ReadFile(file);
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  while (at != std::string::npos) {
    text.replace(at, from.size(), to);
    at = all ? text.find(from, at + to.size()) : std::string::npos;
  }
  jvr::test::WriteFile(file, text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageFailureTest,
    ::testing::Values(
        FailureCase{"EnvelopeForAnIssuerWithoutEncryption",
                    false,
                    {.encrypt = true},
                    "For emitent \"[77001, 1]\" received crypted data when uncrypted expected"},
        FailureCase{"ArchiveForAnIssuerWithEncryption",
                    true,
                    {},
                    "For emitent \"[77001, 1]\" received uncrypted data when crypted expected"},
        FailureCase{"EnvelopeForAnotherKey",
                    true,
                    {.encrypt = true, .container = "JVR_SOMEONE_ELSE"},
                    "Cannot decrypt data from file"},
        FailureCase{"CorruptArchive", false, {.corruptArchive = true}, "Error while unpack file"},
        FailureCase{"MissingOrderFile",
                    false,
                    {.tamper = [](const fs::path&, const fs::path& order) { fs::remove(order); }},
                    "not found XmlOrderList.xml"},
        FailureCase{"OrderFileNamesAPathOutside",
                    false,
                    {.tamper =
                         [](const fs::path& data, const fs::path& order) {
                           Replace(order, data.filename().string(), "../" + data.filename().string());
                         }},
                    "which is no data file name"},
        FailureCase{"OrderFileNamesAMissingDataFile",
                    false,
                    {.tamper = [](const fs::path& data, const fs::path&) { fs::remove(data); }},
                    " not found "},
        FailureCase{
            "MalformedXml",
            false,
            {.tamper = [](const fs::path& data, const fs::path&) { Replace(data, "</SERVICE>", "</SERVIC>", false); }},
            "Start-end tags mismatch"},
        FailureCase{"EmptyDataFile",
                    false,
                    {.tamper = [](const fs::path& data, const fs::path&) { jvr::test::WriteFile(data, ""); }},
                    "holds no package data"},
        FailureCase{
            "UnknownListTag",
            false,
            {.tamper = [](const fs::path& data, const fs::path&) { Replace(data, "SERVICE_LIST", "SERVICE_LST"); }},
            "Unknown data type"},
        FailureCase{"OtherVersion",
                    false,
                    {.version = "2.9.2.0.1"},
                    "Version of the package and services are not the same. Service version = 2.9.2.0 Package version = "
                    "2.9.2.0.1"},
        FailureCase{"OtherFilialInTheRoot",
                    false,
                    {.fileEmitent = "7700102"},
                    "Package to other issuers EmitentPetrolId = 77001 FilialPetrolId = 1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PackageManagerTest, UnreadableNameIsFiledUnderErrorBeforeQueueing) {
  const fs::path bad = importFolder / "JVRYDExport_77001x01_20240506070809123.zip";
  jvr::test::WriteFile(bad, "x");
  EXPECT_THROW(webin::TdmMainDataModule::AddFileToOrderList(connection, bad), std::exception);
  EXPECT_EQ(OrderListStatus(bad), "(none)");
}

TEST_F(PackageManagerTest, TransientFailureKeepsThePackageQueuedUntilRetriesRunOut) {
  const fs::path file = MakePackage({});
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
  // Another session holds the table the import writes to; the import's statements time out,
  // which the database marks as a failure that a retry can cure.
  auto blocker = LockTable("jvr_web_service");

  connection.Disconnect();
  connection.statementTimeoutMs = 300;
  connection.Connect();
  TPackageManager manager(importFolder, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  EXPECT_TRUE(manager.ProcessNext(connection));
  EXPECT_TRUE(fs::exists(file)) << "the package waits in the import folder";
  EXPECT_NE(OrderListStatus(file).find("QUEUED: "), std::string::npos) << OrderListStatus(file);
  EXPECT_FALSE(manager.ProcessNext(connection)) << "a package in back-off is not offered again at once";

  // The last allowed attempt fails too: filed under "Error".
  connection.session().Execute(
      "UPDATE jvr_import_order_list SET attempts = :a, next_attempt = NULL WHERE full_file_name = :f",
      db::Params{{"a", TPackageManager::kRetryLimit - 1}, {"f", file.string()}});
  EXPECT_TRUE(manager.ProcessNext(connection));
  EXPECT_EQ(FilesIn(importFolder / "Error"), std::vector<std::string>{file.filename().string()});
  const std::string status = OrderListStatus(file);
  EXPECT_NE(status.find("; retries exhausted"), std::string::npos) << status;
  EXPECT_TRUE(JournalHas("; retries exhausted"));
  blocker->session().Rollback();
}

// An administrator's unit of work left open after showing the issuer's points of sale holds the
// issuer's row that the import dates last: the import gives up within the services' lock bound with
// a line that names the row and the administrator's session, imports nothing and keeps the package
// queued; once the administrator's work ended, the next attempt imports the package once.
TEST_F(PackageManagerTest, AnAdministratorsOpenUnitOfWorkHoldsUpTheImportOnlyWithinTheLockBound) {
  db::Session admin(jvr::test::TestConnectParams(jvr::test::WebLogin::Admin));
  const fs::path file = HoldTheIssuersRow(admin, 2000);
  const std::int64_t adminPid = admin.Query("SELECT pg_backend_pid() AS pid").First("PID").AsInt();
  TPackageManager manager(importFolder, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  EXPECT_TRUE(manager.ProcessNext(connection));
  const std::string line =
      "ORA-00054: canceling statement due to lock timeout (waiting for a row of jvr_emitent in "
      "jvr_exp_utils__set_last_update; held by " +
      db::FindServerSession(connection.session(), adminPid).value_or(db::ServerSession{}).Describe() + ")";
  EXPECT_TRUE(JournalHas(line)) << JournalText();
  EXPECT_EQ(ServicesOf(kEmitent), 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(OrderListStatus(file).find("QUEUED: "), std::string::npos) << OrderListStatus(file);

  admin.Rollback();
  connection.session().Execute("UPDATE jvr_import_order_list SET next_attempt = NULL WHERE full_file_name = :f",
                               db::Params{{"f", file.string()}});
  EXPECT_TRUE(manager.ProcessNext(connection));
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
}

// A manager's unit of work left open after showing the issuer's points of sale, held past every
// attempt the package has: each import gives up within the lock bound, but another session's lock is
// no fault of the package's. It uses up no attempt and the pause does not grow (the package is due
// again at once), nothing is filed under "Error", and once the hold ends the package is imported.
TEST_F(PackageManagerTest, AnotherSessionsLockHeldPastEveryAttemptFilesNothingUnderError) {
  db::Session admin(jvr::test::TestConnectParams(jvr::test::WebLogin::Admin));
  const fs::path file = HoldTheIssuersRow(admin, 100);
  TPackageManager manager(importFolder, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  const std::string order = fmt::format(
      "SELECT attempts * 100 + waits c FROM jvr_import_order_list WHERE full_file_name = '{}'", file.string());
  const std::string due = fmt::format(
      "SELECT count(*) c FROM jvr_import_order_list WHERE full_file_name = '{}' AND next_attempt <= localtimestamp",
      file.string());
  for (int attempt = 1; attempt <= TPackageManager::kRetryLimit + 2; ++attempt) {
    EXPECT_TRUE(manager.ProcessNext(connection)) << "attempt " << attempt << "\n" << JournalText();
    EXPECT_EQ(Count(order), 0) << "attempt " << attempt;
    EXPECT_EQ(Count(due), 1) << "attempt " << attempt << ": the pause grew";
  }
  EXPECT_TRUE(fs::exists(file)) << JournalText();
  EXPECT_FALSE(fs::exists(importFolder / "Error"));
  EXPECT_NE(OrderListStatus(file).find("QUEUED: "), std::string::npos) << OrderListStatus(file);
  EXPECT_TRUE(JournalHas("lock timeout")) << JournalText();
  EXPECT_TRUE(JournalHas("; package " + file.filename().string() + " is tried again later")) << JournalText();
  EXPECT_FALSE(JournalHas("attempt ")) << JournalText();
  EXPECT_FALSE(JournalHas("retries exhausted")) << JournalText();
  EXPECT_EQ(ServicesOf(kEmitent), 0);

  admin.Rollback();
  EXPECT_TRUE(manager.ProcessNext(connection));
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()}) << JournalText();
}

// An import folder that cannot be written is the machine's fault, not the package's: even past the
// retry limit it uses up no attempt and files nothing under "Error"; writable again, the package is
// imported.
TEST_F(PackageManagerTest, UnwritableImportFolderUsesUpNoAttemptOfThePackage) {
  const fs::path made = MakePackage({}, dir.path());
  if (jvr::test::RunCommand("mount -t tmpfs -o size=16m jvr-test '" + importFolder.string() + "' 2>/dev/null") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { (void)jvr::test::RunCommand("umount '" + at.string() + "'"); }
  } unmount{importFolder};
  const fs::path file = importFolder / made.filename();
  fs::copy_file(made, file);
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
  ASSERT_EQ(jvr::test::RunCommand("mount -o remount,ro '" + importFolder.string() + "'"), 0);
  connection.Connect();
  connection.session().Execute("UPDATE jvr_import_order_list SET attempts = :a WHERE full_file_name = :f",
                               db::Params{{"a", TPackageManager::kRetryLimit}, {"f", file.string()}});
  ProcessQueued();

  EXPECT_TRUE(fs::exists(file)) << JournalText();
  const std::string status = OrderListStatus(file);
  EXPECT_EQ(status.rfind("QUEUED: Cannot create folder ", 0), 0u) << status;
  EXPECT_TRUE(JournalHas("; package " + file.filename().string() + " is tried again later")) << JournalText();
  EXPECT_FALSE(JournalHas("attempt ")) << JournalText();
  EXPECT_FALSE(JournalHas("retries exhausted"));
  EXPECT_EQ(Count(fmt::format("SELECT attempts * 100 + waits c FROM jvr_import_order_list WHERE full_file_name = '{}'",
                              file.string())),
            TPackageManager::kRetryLimit * 100 + 1);

  // Writable again: the package is imported at its next attempt.
  ASSERT_EQ(jvr::test::RunCommand("mount -o remount,rw '" + importFolder.string() + "'"), 0);
  connection.session().Execute("UPDATE jvr_import_order_list SET next_attempt = NULL WHERE full_file_name = :f",
                               db::Params{{"f", file.string()}});
  ProcessQueued();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()}) << JournalText();
  EXPECT_FALSE(fs::exists(importFolder / "Error"));
}

TEST_F(PackageManagerTest, PackageInBackOffHoldsBackOnlyItsOwnIssuer) {
  const fs::path first = MakePackage({});
  const fs::path later = MakePackage({.created = package::EncodeDateTime(2024, 5, 7, 0, 0, 0, 0)});
  const fs::path other =
      MakePackage({.emitent = kOtherEmitent, .created = package::EncodeDateTime(2024, 5, 8, 0, 0, 0, 0)});
  for (const auto& f : {first, later, other}) ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, f));
  connection.Connect();
  EXPECT_EQ(webin::TdmMainDataModule::GetFirstFileFromOrderList(connection), first.string());
  EXPECT_EQ(webin::TdmMainDataModule::PostponeFile(connection, first.string(), "lost connection"), 1);
  EXPECT_EQ(webin::TdmMainDataModule::GetFirstFileFromOrderList(connection), other.string());
}

TEST_F(PackageManagerTest, InterruptedPackageInTempIsRecoveredAndImported) {
  RegisterEmitent(kEmitent, true);
  const fs::path file = MakePackage({.encrypt = true});
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
  // A run that was killed while importing left the envelope in Temp and its work folder behind.
  fs::create_directories(importFolder / "Temp");
  fs::rename(file, importFolder / "Temp" / file.filename());
  fs::create_directories(importFolder / "$Temp_20240101000000000" / "sub");
  connection.Connect();
  TPackageManager manager(importFolder, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  manager.CleanupTempDirs();
  manager.RecoverTemp();
  while (manager.ProcessNext(connection)) {
  }
  EXPECT_EQ(ServicesOf(kEmitent), 3);
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  EXPECT_FALSE(fs::exists(importFolder / "$Temp_20240101000000000"));
}

// The import folder on a file system of a few inodes: the package fits, its work folder does not.
TEST_F(PackageManagerTest, WorkFolderThatCannotBeMadeLeavesTheImportFolderUntouched) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  if (jvr::test::RunCommand("mount -t tmpfs -o size=4m,nr_inodes=4 jvr-test '" + small.string() + "' 2>/dev/null") !=
      0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { (void)jvr::test::RunCommand("umount '" + at.string() + "'"); }
  } unmount{small};
  const fs::path package = MakePackage({});
  const fs::path queued = small / package.filename();
  fs::copy_file(package, queued);
  fs::last_write_time(queued, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  jvr::test::WriteFile(small / "keep.txt", "not a package");
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, queued));
  connection.Connect();

  TPackageManager manager(small, {}, Log());
  manager.SetSettleTime(std::chrono::milliseconds(0));
  EXPECT_TRUE(manager.ProcessNext(connection));
  EXPECT_EQ(FilesIn(small), (std::vector<std::string>{package.filename().string(), "Temp", "keep.txt"}));
  EXPECT_EQ(jvr::test::ReadFile(small / "keep.txt"), "not a package");
  EXPECT_EQ(jvr::test::ReadFile(queued), jvr::test::ReadFile(package));
  const std::string status = OrderListStatus(queued);
  EXPECT_EQ(status.rfind("QUEUED: Cannot create Temp dir! ", 0), 0u) << status;
  EXPECT_EQ(ServicesOf(kEmitent), 0);
}

TEST_F(PackageManagerTest, PackageImportedBeforeItWasFiledIsFiledUnderBackWithoutASecondImport) {
  const fs::path file = MakePackage({});
  const fs::path kept = dir.path() / file.filename();
  fs::copy_file(file, kept);
  QueueAndProcess(file);
  ASSERT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  // A later package changed a row; then the service stopped between a commit and its filing, so
  // the imported package is found in the import folder again.
  connection.session().Execute(
      "UPDATE jvr_web_service SET service_name = 'changed later' WHERE emitent_web_id = "
      "(SELECT emitent_id_web FROM jvr_emitent WHERE emitent_num_owner = :e)",
      db::Params{{"e", kEmitent}});
  fs::remove(importFolder / "Back" / file.filename());
  fs::copy_file(kept, file);
  journal.clear();
  QueueAndProcess(file);

  EXPECT_TRUE(
      JournalHas("Package {00000000-0000-0000-0000-000077001123} is imported already: it is not imported "
                 "again"))
      << JournalText();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(OrderListStatus(file), "(none)");
  EXPECT_EQ(Count(fmt::format("SELECT count(*) c FROM jvr_web_service s JOIN jvr_emitent e ON e.emitent_id_web = "
                              "s.emitent_web_id WHERE e.emitent_num_owner = {} AND service_name = 'changed later'",
                              kEmitent)),
            3);
}

struct DiskFullCase {
  const char* name;
  bool encrypt;
  const char* reason;  // the start of the reason the queue keeps
  friend void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }
};

class DiskFullTest : public PackageManagerTest, public ::testing::WithParamInterface<DiskFullCase> {};

// The import folder on a small file system that holds the package but not what is made of it.
TEST_P(DiskFullTest, FullDiskKeepsThePackageQueuedForARetry) {
  const DiskFullCase& c = GetParam();
  if (c.encrypt) RegisterEmitent(kEmitent, true);
  const fs::path made = MakePackage({.services = 4000, .encrypt = c.encrypt}, dir.path());
  const auto room = (fs::file_size(made) * 3 / 2 / 4096 + 2) * 4096;
  if (jvr::test::RunCommand(
          fmt::format("mount -t tmpfs -o size={} jvr-test '{}' 2>/dev/null", room, importFolder.string())) != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { (void)jvr::test::RunCommand("umount '" + at.string() + "'"); }
  } unmount{importFolder};
  const fs::path file = importFolder / made.filename();
  fs::copy_file(made, file);
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  // Even past the retries that other transient failures get, a full disk never files it under "Error".
  ASSERT_TRUE(webin::TdmMainDataModule::AddFileToOrderList(connection, file));
  connection.Connect();
  connection.session().Execute("UPDATE jvr_import_order_list SET attempts = :a WHERE full_file_name = :f",
                               db::Params{{"a", TPackageManager::kRetryLimit}, {"f", file.string()}});
  ProcessQueued();

  EXPECT_TRUE(fs::exists(file)) << JournalText();
  EXPECT_FALSE(fs::exists(importFolder / "Error" / file.filename()));
  const std::string status = OrderListStatus(file);
  EXPECT_EQ(status.rfind(std::string("QUEUED: ") + c.reason, 0), 0u) << status;
  EXPECT_EQ(ServicesOf(kEmitent), 0);

  // Room again: the package is imported at its next attempt.
  ASSERT_EQ(jvr::test::RunCommand("mount -o remount,size=64m '" + importFolder.string() + "'"), 0);
  connection.session().Execute("UPDATE jvr_import_order_list SET next_attempt = NULL WHERE full_file_name = :f",
                               db::Params{{"f", file.string()}});
  ProcessQueued();
  EXPECT_EQ(FilesIn(importFolder / "Back"), std::vector<std::string>{file.filename().string()}) << JournalText();
  EXPECT_EQ(ServicesOf(kEmitent), 4000);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskFullTest,
                         ::testing::Values(DiskFullCase{"Unpacking", false, "Error while unpack file"},
                                           DiskFullCase{"Decryption", true, "Cannot decrypt data from file"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jvr::webin::test
