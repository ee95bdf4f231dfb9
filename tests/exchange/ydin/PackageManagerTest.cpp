// The YD-in package manager against real folders and the YD database: where each package ends,
// with the journal line, and what the database holds.
#include "exchange/common/import/PackageFailure.h"
#include "tests/exchange/ydin/YDInFixture.h"
#include "tests/testutils/ExchangeFixture.h"

namespace jvr::ydin {
namespace {

class YDInPackageManager : public YDInFixture {
 public:
  // The folder `at` on a tmpfs of its own for the test, so that it can be made read-only.
  struct OwnFileSystem {
    fs::path at;
    bool mounted = false;
    explicit OwnFileSystem(fs::path folder) : at(std::move(folder)) {
      mounted = test::RunCommand("mount -t tmpfs -o size=16m jvr-test '" + at.string() + "' 2>/dev/null") == 0;
    }
    ~OwnFileSystem() {
      if (mounted) (void)test::RunCommand("umount '" + at.string() + "'");
    }
    [[nodiscard]] bool Writable(bool on) const {
      return test::RunCommand(std::string("mount -o remount,") + (on ? "rw" : "ro") + " '" + at.string() + "'") == 0;
    }
  };

  // A pass of the package thread after `pause`: the connection opened again, the folder scanned,
  // the oldest package taken when it is due.
  bool PassAfter(TPackageManager& manager, std::chrono::seconds pause) {
    now += pause;
    if (!connection.Connected()) connection.Connect();
    manager.ScanImportFolder();
    return manager.ProcessNext();
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(YDInPackageManager, PlainAndSealedPackagesAreImportedAndFiledUnderBack) {
  for (const bool sealed : {false, true}) {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    Clean();
    journal.clear();
    const fs::path file = Package(Name(), Name() + ".xml", Xml(sealed ? 2 : 1), sealed);
    auto manager = Manager(sealed);
    manager.CleanupTempDirs();
    RunAll(manager);
    EXPECT_EQ(Where(file), "Back") << journal;
    EXPECT_EQ(Stored(), "1");
    EXPECT_NE(journal.find("Processing of the packet " + file.filename().string() + " started\n"), std::string::npos);
    fs::remove(import / "Back" / file.filename());
  }
}

// What can never be imported goes under "Error" at once, with its reason in the journal, and the
// packages after it are imported.
TEST_F(YDInPackageManager, WhatCanNeverBeImportedGoesUnderErrorAtOnce) {
  const struct {
    const char* name;
    std::function<fs::path(YDInPackageManager&)> make;
    std::string line;  // part of the journal's "Error: " line
  } cases[] = {
      {"another issuer in the name",
       [](YDInPackageManager& t) { return t.Package(t.Name(7), t.Name(7) + ".xml", t.Xml(3)); },
       "Error: Packet from other issuers"},
      {"unreadable time stamp",
       [](YDInPackageManager& t) {
         return t.Package(t.Name(-1, "2026030610111200"), t.Name(-1, "2026030610111200") + ".xml", t.Xml(3));
       },
       "Error: Package file name \"" + Name(-1, "2026030610111200") +
           ".zip\" cannot be read: the creation time is not 17 digits\n"},
      {"archive that does not unpack",
       [](YDInPackageManager& t) {
         const fs::path f = t.import / (t.Name() + ".zip");
         test::WriteFile(f, "no archive");
         fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::seconds(10));
         return f;
       },
       "Error: Error while unpack file \""},
      {"missing data file", [](YDInPackageManager& t) { return t.Package(t.Name(), "other.xml", t.Xml(3)); },
       " as its one entry"},
      {"malformed XML",
       [](YDInPackageManager& t) { return t.Package(t.Name(), t.Name() + ".xml", "<WebExport PackageId=\"x\"><A>"); },
       "Error: "},
      {"another version",
       [](YDInPackageManager& t) { return t.Package(t.Name(), t.Name() + ".xml", t.Xml(3, "2.9.1.0")); },
       "Error: Version of the package and services are not the same. Service version = 2.9.2.0 Package version = "
       "2.9.1.0\n"},
      {"another issuer in the root",
       [](YDInPackageManager& t) { return t.Package(t.Name(), t.Name() + ".xml", t.Xml(3, "2.9.2.0", 7)); },
       "Error: Package to other issuers EmitentPetrolId = 7"},
      {"unknown list tag",
       [](YDInPackageManager& t) {
         std::string xml = t.Xml(3);
         xml.insert(xml.find("</WebExport>"), "<NO_LIST><X/></NO_LIST>");
         return t.Package(t.Name(), t.Name() + ".xml", xml);
       },
       "Error: Package {7E57D000-0142-4000-8000-000000000003} rollback\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    journal.clear();
    const fs::path bad = c.make(*this);
    const fs::path good = Package(Name(-1, "20260306101113000"), Name(-1, "20260306101113000") + ".xml", Xml(4));
    auto manager = Manager();
    RunAll(manager);
    EXPECT_EQ(Where(bad), "Error") << journal;
    EXPECT_NE(journal.find(c.line), std::string::npos) << journal;
    EXPECT_EQ(Where(good), "Back") << journal;
    EXPECT_EQ(Stored(), "1") << "only the good package's request";
    fs::remove_all(import);
    fs::create_directories(import);
  }
}

// The filing of each package in the service's own words: imported under "Back", refused under
// "Error", and an envelope that cannot be decrypted under "Error" with a line of its own.
TEST_F(YDInPackageManager, FilingIsJournalledInTheServicesWords) {
  const std::string base = import.string() + "/";
  const fs::path good = Package(Name(), Name() + ".xml", Xml(12), true);
  const fs::path refused =
      Package(Name(-1, "20260306101113000"), Name(-1, "20260306101113000") + ".xml", Xml(13, "2.9.1.0"), true);
  const fs::path undecryptable = import / (Name(-1, "20260306101114000") + ".dat");
  test::WriteFile(undecryptable, "no envelope");
  fs::last_write_time(undecryptable, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  auto manager = Manager(true);
  RunAll(manager);
  EXPECT_NE(journal.find("\nFile " + good.filename().string() + " moved to " + base + "Back/\n"), std::string::npos)
      << journal;
  EXPECT_NE(
      journal.find("\nFile " + refused.filename().string() + " successfully moved to folder " + base + "Error/\n"),
      std::string::npos)
      << journal;
  EXPECT_NE(journal.find("\nError: Cannot decrypt data from file \"" + undecryptable.filename().string() + "\" : "),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("\nFile " + undecryptable.filename().string() + " moved to " + base + "Error\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(Where(undecryptable), "Error");
  const std::string unpacked = "\nFile " + good.filename().string() + " successfully unpacked in: " + base + "$Temp_";
  const auto line = journal.find(unpacked);
  ASSERT_NE(line, std::string::npos) << journal;
  EXPECT_EQ(journal.find('\n', line + 1) - line - unpacked.size(), 17u) << "the folder without its delimiter";
}

// A failure that a retry may cure (a table held by another session) keeps the package in the import
// folder with a pause before its next attempt; the later packages wait behind it.
TEST_F(YDInPackageManager, TransientFailureKeepsThePackageAndTheLaterOnesWait) {
  connection.Disconnect();
  connection.statementTimeoutMs = 1500;
  connection.Connect();
  settings::TdmConnection holder;
  (void)ConnectYdTestDatabase(holder);
  holder.session().StartTransaction();
  holder.session().Execute("LOCK TABLE jvr_yd_payment_request IN ACCESS EXCLUSIVE MODE");

  const fs::path first = Package(Name(), Name() + ".xml", Xml(8));
  const fs::path later = Package(Name(-1, "20260306101113000"), Name(-1, "20260306101113000") + ".xml", Xml(9));
  auto manager = Manager();
  manager.ScanImportFolder();
  EXPECT_TRUE(manager.ProcessNext());
  EXPECT_NE(journal.find("; package " + first.filename().string() + " is tried again later (attempt 1 of 8)\n"),
            std::string::npos)
      << journal;
  manager.ScanImportFolder();
  EXPECT_FALSE(manager.ProcessNext()) << "the later package waits behind the first";
  EXPECT_EQ(Where(first), "import");
  EXPECT_EQ(Where(later), "import");
  EXPECT_EQ(manager.Queued(), 2u);
  holder.session().Rollback();
  EXPECT_EQ(Stored(), "0");
  EXPECT_FALSE(fs::exists(import / "Back"));
  EXPECT_FALSE(fs::exists(import / "Error"));
}

// Another session holds the table the import writes to past every attempt the package has, longer
// than the services' lock bound each time: no fault of the package's. It uses up no attempt, the
// queue's pause does not grow (the package is due again at the next pass), nothing is filed under
// "Error"; once the hold ends, the next pass imports the package.
TEST_F(YDInPackageManager, AnotherSessionsLockHeldPastEveryAttemptFilesNothingUnderError) {
  connection.Disconnect();
  connection.lockTimeoutMs = 100;
  connection.Connect();
  settings::TdmConnection holder;
  (void)ConnectYdTestDatabase(holder);
  holder.session().StartTransaction();
  holder.session().Execute("LOCK TABLE jvr_yd_payment_request IN SHARE MODE");

  const fs::path file = Package(Name(), Name() + ".xml", Xml(12));
  auto manager = Manager();
  for (int pass = 0; pass < importer::kRetryLimit + 2; ++pass) {
    EXPECT_TRUE(PassAfter(manager, std::chrono::seconds(0))) << "pass " << pass << ": the pause grew\n" << journal;
    EXPECT_EQ(Where(file), "import") << journal;
  }
  EXPECT_NE(journal.find("lock timeout"), std::string::npos) << journal;
  EXPECT_EQ(Count(journal, "; package " + file.filename().string() + " is tried again later\n"),
            static_cast<std::size_t>(importer::kRetryLimit + 2))
      << journal;
  EXPECT_EQ(journal.find("attempt "), std::string::npos) << journal;
  EXPECT_EQ(journal.find("retries exhausted"), std::string::npos) << journal;
  EXPECT_EQ(Stored(), "0");

  holder.session().Rollback();
  EXPECT_TRUE(PassAfter(manager, std::chrono::seconds(0)));
  EXPECT_EQ(Where(file), "Back") << journal;
  EXPECT_FALSE(fs::exists(import / "Error"));
  EXPECT_EQ(Stored(), "1");
}

// The database goes away in the middle of the work: the package stays queued through the back-off
// and is imported once the database is back and the pause is over.
TEST_F(YDInPackageManager, PackageFailingWhileTheDatabaseIsDownIsImportedAfterTheBackOff) {
  const fs::path file = Package(Name(), Name() + ".xml", Xml(11));
  auto manager = Manager();
  settings::TdmConnection admin;
  (void)ConnectYdTestDatabase(admin);
  const std::string pid = connection.session().Query("SELECT pg_backend_pid() AS pid").First("PID").AsString();
  (void)admin.session().Query("SELECT pg_terminate_backend(CAST(:pid AS integer))", db::Params{{"pid", pid}});
  manager.ScanImportFolder();
  EXPECT_TRUE(manager.ProcessNext());
  EXPECT_NE(journal.find("; package " + file.filename().string() + " is tried again later\n"), std::string::npos)
      << journal;
  EXPECT_EQ(Where(file), "import");

  // The database is back (the package thread connects again before its next pass).
  connection.Disconnect();
  connection.Connect();
  now += std::chrono::seconds(29);
  manager.ScanImportFolder();
  EXPECT_FALSE(manager.ProcessNext()) << "within the pause the package waits";
  EXPECT_EQ(Stored(), "0");
  now += std::chrono::seconds(2);
  EXPECT_TRUE(manager.ProcessNext());
  EXPECT_EQ(Where(file), "Back") << journal;
  EXPECT_EQ(Stored(), "1");
}

TEST_F(YDInPackageManager, SamePackageTwiceLeavesTheSameRows) {
  for (int round = 0; round < 2; ++round) {
    const fs::path file = Package(Name(), Name() + ".xml", Xml(5));
    auto manager = Manager();
    RunAll(manager);
    EXPECT_EQ(Where(file), "Back") << journal;
    fs::remove(import / "Back" / file.filename());
  }
  EXPECT_EQ(Stored(), "1");
  EXPECT_EQ(std::string(connection.session()
                            .Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                                   "WHERE package_id = '{7E57D000-0142-4000-8000-000000000005}'")[0][0]
                            .Raw()),
            "2|1");
}

// The service stopped (killed) after the import of a package with coupon requests was committed but
// before its file was filed: at the next start the package is filed under "Back" without being
// imported again, so its requests keep the answers they were given, even where what they were
// answered against changed since; its receipt is counted once. Delivered again under a new name,
// it is imported again and counted again.
TEST_F(YDInPackageManager, PackageCommittedButNotFiledIsNotImportedAgainAfterARestart) {
  constexpr int kClient = 991470;
  auto& s = connection.session();
  const auto clean = [&] {
    s.Execute("DELETE FROM jvr_yd_coupon_request WHERE request_id BETWEEN 991470 AND 991479");
    s.Execute("DELETE FROM yd_coupon WHERE vc_group_id LIKE '{G-99147%'");
    s.Execute("DELETE FROM jvr_yd_coupon_group WHERE group_coupons_id LIKE '{G-99147%'");
    s.Execute("DELETE FROM yd_request_result WHERE request_id BETWEEN 991470 AND 991479");
    s.Execute(fmt::format("DELETE FROM jvr_yd_security_code WHERE client_id = {}", kClient));
  };
  clean();
  s.Execute(fmt::format("INSERT INTO jvr_yd_security_code VALUES ({}, 2, 12, 'X9', NULL)", kClient));
  std::string xml = Xml(30);
  xml.insert(xml.find("</WebExport>"),
             fmt::format("<CREATE_COUPON_LIST><CREATE_COUPON><Id>991471</Id><TypeVCRequestId>1</TypeVCRequestId>"
                         "<GroupId>{{G-991471}}</GroupId><OrderId>1</OrderId><ClientId>{}</ClientId>"
                         "<ClientType>2</ClientType><TypeVCLimitID>1</TypeVCLimitID><ServiceId>95</ServiceId>"
                         "<Price>49.5</Price><Nominal>20</Nominal><DeclaredAmount>3</DeclaredAmount>"
                         "<DateExpiration>2030-01-01T00:00:00Z</DateExpiration><HolderName>H</HolderName>"
                         "<PhoneNumber>+7</PhoneNumber><Email>a@b.ru</Email><NumSecurityCode>12</NumSecurityCode>"
                         "<SecurityCode>X9</SecurityCode><DateCreate>2026-03-06T10:00:00Z</DateCreate>"
                         "</CREATE_COUPON></CREATE_COUPON_LIST>",
                         kClient));
  const auto answers = [&] {
    return std::string(s.Query("SELECT string_agg(concat_ws('|', r.request_state_id, r.cancel_cause_id, "
                               "(SELECT count(*) FROM yd_coupon c WHERE c.vc_group_id = r.group_coupons_id)), ';') "
                               "FROM jvr_yd_coupon_request r WHERE r.request_id = 991471")[0][0]
                           .Raw());
  };
  const auto receipt = [&] {
    return std::string(s.Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                               "WHERE package_id = '{7E57D000-0142-4000-8000-000000000030}'")[0][0]
                           .Raw());
  };
  const fs::path file = Package(Name(), Name() + ".xml", xml);
  {
    auto manager = Manager();
    RunAll(manager);
  }
  ASSERT_EQ(Where(file), "Back") << journal;
  ASSERT_EQ(answers(), "1|3") << "accepted, with its 3 coupons";
  // The state a kill between the commit and the filing leaves: the file, as it arrived, still in
  // the import folder. Meanwhile the client's security code was withdrawn.
  fs::rename(import / "Back" / file.filename(), file);
  s.Execute(fmt::format("DELETE FROM jvr_yd_security_code WHERE client_id = {}", kClient));
  journal.clear();
  {
    auto manager = Manager();
    RunAll(manager);
  }
  EXPECT_EQ(Where(file), "Back") << journal;
  EXPECT_NE(journal.find("Package {7E57D000-0142-4000-8000-000000000030} is imported already: it is not imported "
                         "again\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("RequestsPackage end"), std::string::npos) << journal;
  EXPECT_EQ(answers(), "1|3") << "the answer given stays";
  EXPECT_EQ(receipt(), "1|1") << "one delivery";

  // Delivered again under another name: a delivery of its own, imported as any.
  s.Execute(fmt::format("INSERT INTO jvr_yd_security_code VALUES ({}, 2, 12, 'X9', NULL)", kClient));
  const fs::path again = Package(Name(-1, kStamp, "1"), Name() + ".xml", xml);
  journal.clear();
  {
    auto manager = Manager();
    RunAll(manager);
  }
  EXPECT_EQ(Where(again), "Back") << journal;
  EXPECT_NE(journal.find("RequestsPackage end"), std::string::npos) << journal;
  EXPECT_EQ(answers(), "1|3");
  EXPECT_EQ(receipt(), "2|1");
  EXPECT_EQ(Stored(), "1");
  clean();
}

// Every attempt at one delivery counts one receipt: a package that failed for a while and was then
// imported was received once.
TEST_F(YDInPackageManager, AttemptsAtOneDeliveryCountOneReceipt) {
  connection.Disconnect();
  connection.statementTimeoutMs = 1500;
  connection.Connect();
  const fs::path file = Package(Name(), Name() + ".xml", Xml(31));
  auto manager = Manager();
  {
    settings::TdmConnection holder;
    (void)ConnectYdTestDatabase(holder);
    holder.session().StartTransaction();
    holder.session().Execute("LOCK TABLE jvr_yd_payment_request IN ACCESS EXCLUSIVE MODE");
    EXPECT_TRUE(PassAfter(manager, std::chrono::seconds(0)));
    EXPECT_TRUE(PassAfter(manager, std::chrono::hours(1)));
    EXPECT_EQ(Where(file), "import") << journal;
    holder.session().Rollback();
  }
  EXPECT_TRUE(PassAfter(manager, std::chrono::hours(1)));
  EXPECT_EQ(Where(file), "Back") << journal;
  EXPECT_EQ(std::string(connection.session()
                            .Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                                   "WHERE package_id = '{7E57D000-0142-4000-8000-000000000031}'")[0][0]
                            .Raw()),
            "1|1");
}

// The machine's faults, outlasting the retry limit of the package's own failures: each is journalled
// without an attempt count, the package waits through the back-off and nothing is filed under
// "Error"; once the fault is gone it is imported.
TEST_F(YDInPackageManager, MachineFaultsUseUpNoAttemptOfThePackage) {
  const struct {
    const char* name;
    std::function<std::function<void()>(YDInPackageManager&)> fault;  // starts it; answers how it ends
    const char* reason;                                               // part of the journal line
  } cases[] = {
      {"an unwritable import folder",
       [](YDInPackageManager& t) -> std::function<void()> {
         auto own = std::make_shared<OwnFileSystem>(t.import);
         if (!own->mounted) return {};
         (void)t.Package(t.Name(), t.Name() + ".xml", t.Xml(21));
         if (!own->Writable(false)) return {};
         return [own] { EXPECT_TRUE(own->Writable(true)); };
       },
       "Cannot create Temp dir! "},
      {"a connection lost in every attempt",
       [](YDInPackageManager& t) -> std::function<void()> {
         (void)t.Package(t.Name(), t.Name() + ".xml", t.Xml(21));
         auto ender =
             std::make_shared<test::SessionEnder>(t.connection, "jvr_yd_payment_request", "NEW.request_id = 991421");
         return [ender, &t] {
           if (!t.connection.Connected()) t.connection.Connect();
           ender->Lift();
         };
       },
       "terminat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    journal.clear();
    const std::function<void()> end = c.fault(*this);
    if (!end) GTEST_SKIP() << "no tmpfs can be mounted or made read-only here";
    const fs::path file = import / (Name() + ".zip");
    auto manager = Manager();
    for (int pass = 0; pass < importer::kRetryLimit + 2; ++pass) {
      EXPECT_TRUE(PassAfter(manager, std::chrono::hours(1)));
      EXPECT_EQ(Where(file), "import") << journal;
    }
    EXPECT_EQ(Count(journal, "; package " + file.filename().string() + " is tried again later\n"),
              static_cast<std::size_t>(importer::kRetryLimit + 2))
        << journal;
    EXPECT_NE(journal.find(c.reason), std::string::npos) << journal;
    EXPECT_EQ(journal.find("attempt "), std::string::npos) << journal;
    EXPECT_EQ(journal.find("retries exhausted"), std::string::npos) << journal;
    if (!connection.Connected()) connection.Connect();
    EXPECT_EQ(Stored(), "0");

    end();
    EXPECT_FALSE(PassAfter(manager, std::chrono::seconds(1))) << "it waits for the end of its pause";
    EXPECT_TRUE(PassAfter(manager, std::chrono::hours(1)));
    EXPECT_EQ(Where(file), "Back") << journal;
    EXPECT_FALSE(fs::exists(import / "Error"));
    EXPECT_EQ(Stored(), "1");
    fs::remove(import / "Back" / file.filename());
  }
}

}  // namespace
}  // namespace jvr::ydin
