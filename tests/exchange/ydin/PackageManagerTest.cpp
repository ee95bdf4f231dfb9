// The YD-in package manager against real folders and the YD database: where each package ends,
// with the journal line, and what the database holds.
#include "tests/exchange/ydin/YDInFixture.h"

namespace jvr::ydin {
namespace {

class YDInPackageManager : public YDInFixture {};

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
  EXPECT_NE(journal.find("; package " + file.filename().string() + " is tried again later (attempt 1 of 8)\n"),
            std::string::npos)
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

}  // namespace
}  // namespace jvr::ydin
