// The YD-in package manager against real folders and the YD database: where each package ends,
// with the journal line, and what the database holds.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/PackageManager.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "tests/testutils/TempDir.h"
#include "tests/ydin/OwnEmitent.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydin {
namespace {

namespace fs = std::filesystem;
// Seventeen digits, the length the file name's creation time must have; the "unreadable time
// stamp" case uses sixteen.
constexpr const char* kStamp = "20260306101112000";

// Each test gets a fresh TempDir holding an import folder and a key store named in a jvr.ini, plus
// a connection to the YD test database; journal collects every message the manager logs.
class YDInPackageManager : public ::testing::Test {
 public:  // the case tables build their packages through the fixture
  test::TempDir dir;
  fs::path import = dir / "import";
  TdmConnection connection;
  SelfEmitent self;
  std::string journal;

  void SetUp() override {
    fs::create_directories(import);
    fs::create_directories(dir / "keys");
    test::WriteFile(dir / "jvr.ini", "[KEYS]\nKeyStore=" + (dir / "keys").string() + "\n");
    // Overwrite flag 1 replaces any JVR_SETTINGS already set, so settings are read from this
    // test's ini; TearDown unsets it again.
    setenv("JVR_SETTINGS", (dir / "jvr.ini").c_str(), 1);
    self = ConnectYdTestDatabase(connection);
    // Cleaning before as well as after keeps rows left by an aborted earlier run from skewing the
    // counts.
    Clean();
  }
  void TearDown() override {
    // Skipped when connecting failed, since Clean needs a live session.
    if (connection.Connected()) Clean();
    unsetenv("JVR_SETTINGS");
  }
  void Clean() {
    // Both deletes match only ids the Xml packages produce: package ids starting {7E57D000-0142-
    // and request ids 991400 + n.
    connection.session().Execute("DELETE FROM yd_in_package_receipt WHERE package_id LIKE '{7E57D000-0142-%'");
    connection.session().Execute("DELETE FROM jvr_yd_payment_request WHERE request_id BETWEEN 991400 AND 991499");
  }

  std::string Name(int emitent = -1, const char* stamp = kStamp, const char* tail = "") const {
    // A negative emitent means the fixture's own issuer; issuer 1 and filial 1 would give
    // "JVRWebExport_0000101_20260306101112000" plus tail.
    return fmt::format("JVRWebExport_{:05}{:02}_{}{}", emitent < 0 ? self.emitent : emitent, self.filial, stamp,
                       tail);
  }
  std::string Xml(int n, const std::string& version = "2.9.2.0", int emitent = -1) const {
    // n numbers both the package id, zero-padded to twelve digits, and the request id 991400 + n,
    // so each case has its own rows; the doubled braces emit literal braces around the id.
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{{7E57D000-0142-4000-8000-{:012}}}\" "
        "Emitent=\"{}\" Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" Version=\"{}\"><RECHARGE_LIST><RECHARGE>"
        "<Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber><Amount>1</Amount>"
        "<ServiceId>95</ServiceId><DateCreate>2026-03-06T10:00:00Z</DateCreate></RECHARGE></RECHARGE_LIST>"
        "</WebExport>",
        n, emitent < 0 ? self.emitent : emitent, self.filial, version, 991400 + n);
  }
  // A package in the import folder: an archive of one entry `entry` holding `xml`, sealed for the
  // YD-in key when `sealed`.
  fs::path Package(const std::string& name, const std::string& entry, const std::string& xml, bool sealed = false) {
    test::TempDir work;
    test::WriteFile(work / entry, xml);
    fs::path archive;
    // ZipFiles fills archive with the path of the archive it made, protected with the web-to-YD
    // archive password.
    ZipFiles({work / entry}, work.path(), archive, ArchivePassword(PackageDirection::WebToYD));
    fs::path result = import / (name + (sealed ? ".dat" : ".zip"));
    if (sealed) {
      TEnDeCrypt crypt;
      // The YD-in exchange key is made only when missing and reused for later sealed packages; its
      // public key blob, hex-encoded, is what the package is encrypted for.
      if (!crypt.HasExchangeKey(std::string(kYDInContainer))) {
        (void)TEnDeCrypt().GenerateExchangeKey(std::string(kYDInContainer));
      }
      const std::string key = BinToHexStr(TEnDeCrypt().ExportPublicKeyBlob(std::string(kYDInContainer)));
      std::string error;
      EXPECT_TRUE(EncryptFileForEmitent(archive, result, key, error, "JVR_WEB_EXPORT")) << error;
    } else {
      fs::copy_file(archive, result);
    }
    // Dating the file ten seconds back lets the manager take it at once.
    fs::last_write_time(result, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    return result;
  }
  TPackageManager Manager(bool sealed = false) {
    PackageManagerSettings s;
    s.importFolder = import;
    s.encrypted = sealed;
    // A zero settle time, together with the backdated files, means no package waits to settle.
    s.settleTime = std::chrono::milliseconds(0);
    // Each logged message becomes one line of journal, which the tests search for expected text.
    return TPackageManager(s, connection, self.filial, self.emitent,
                           [this](std::string_view m, LogLevel) { journal += std::string(m) + "\n"; });
  }
  void RunAll(TPackageManager& manager) {
    // The folder is scanned again after each processed package, and the loop stops when
    // ProcessNext returns false.
    manager.ScanImportFolder();
    while (manager.ProcessNext()) manager.ScanImportFolder();
  }
  std::string Where(const fs::path& file) const {
    const std::string name = file.filename().string();
    // Back is looked at before Error; a file in neither is "import" when still in the import
    // folder and "gone" otherwise.
    for (const char* folder : {"Back", "Error"}) {
      if (fs::exists(import / folder / name)) return folder;
    }
    return fs::exists(file) ? "import" : "gone";
  }
  // The number of requests in the test range, as text; "1" means exactly one package's request was
  // stored.
  std::string Stored() {
    return std::string(connection.session()
                           .Query("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id BETWEEN 991400 AND 991499")[0][0]
                           .Raw());
  }
};

TEST_F(YDInPackageManager, PlainAndSealedPackagesAreImportedAndFiledUnderBack) {
  // Each round clears rows and journal, and uses its own n (1 or 2), so the sealed round is judged
  // on its own package alone.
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
    // The journal must name the package by its full file name, with its ".zip" or ".dat"
    // extension.
    EXPECT_NE(journal.find("Processing of the packet " + file.filename().string() + " started\n"), std::string::npos);
    fs::remove(import / "Back" / file.filename());
  }
}

// What can never be imported goes under "Error" at once, with its reason in the journal, and the
// packages after it are imported.
TEST_F(YDInPackageManager, WhatCanNeverBeImportedGoesUnderErrorAtOnce) {
  // Each case builds one package that must fail and gives a piece of the journal line that must
  // name its reason.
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
         // Sixteen digits in the stamp, one short of seventeen, so the name itself cannot be read.
         return t.Package(t.Name(-1, "2026030610111200"), t.Name(-1, "2026030610111200") + ".xml", t.Xml(3));
       },
       "Error: Package file name \"" + Name(-1, "2026030610111200") +
           ".zip\" cannot be read: the creation time is not 17 digits\n"},
      {"archive that does not unpack",
       [](YDInPackageManager& t) {
         const fs::path f = t.import / (t.Name() + ".zip");
         test::WriteFile(f, "no archive");
         // A text file under a ".zip" name, backdated like real packages so it is picked up and
         // then fails to unpack.
         fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::seconds(10));
         return f;
       },
       "Error: Error while unpack file \""},
      {"missing data file",
       [](YDInPackageManager& t) { return t.Package(t.Name(), "other.xml", t.Xml(3)); }, " as its one entry"},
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
         // The unknown list goes inside the root element, after the valid recharge list, so the
         // expected journal line reports the whole package rolled back.
         xml.insert(xml.find("</WebExport>"), "<NO_LIST><X/></NO_LIST>");
         return t.Package(t.Name(), t.Name() + ".xml", xml);
       },
       "Error: Package {7E57D000-0142-4000-8000-000000000003} rollback\n"},
  };
  // Each case starts from cleaned rows, an empty journal and an empty import folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    journal.clear();
    const fs::path bad = c.make(*this);
    // The good package has a different stamp, so it is a separate file processed alongside the bad
    // one, showing a failure does not stop the packages after it.
    const fs::path good = Package(Name(-1, "20260306101113000"), Name(-1, "20260306101113000") + ".xml", Xml(4));
    auto manager = Manager();
    RunAll(manager);
    EXPECT_EQ(Where(bad), "Error") << journal;
    EXPECT_NE(journal.find(c.line), std::string::npos) << journal;
    EXPECT_EQ(Where(good), "Back") << journal;
    // Only request 991404 from Xml(4) may be stored; the bad package stores nothing even where its
    // data was valid Xml(3).
    EXPECT_EQ(Stored(), "1") << "only the good package's request";
    // Recreating the import folder also empties Back and Error, so the next case's Where sees only
    // its own files.
    fs::remove_all(import);
    fs::create_directories(import);
  }
}

TEST_F(YDInPackageManager, SamePackageTwiceLeavesTheSameRows) {
  // The same file goes through two fresh managers; its copy under "Back" is removed between rounds
  // so the second round must file it again.
  for (int round = 0; round < 2; ++round) {
    const fs::path file = Package(Name(), Name() + ".xml", Xml(5));
    auto manager = Manager();
    RunAll(manager);
    EXPECT_EQ(Where(file), "Back") << journal;
    fs::remove(import / "Back" / file.filename());
  }
  // Still one request, while the receipt row counts both deliveries: "2|1" is count_receipt 2 with
  // state 1.
  EXPECT_EQ(Stored(), "1");
  EXPECT_EQ(std::string(connection.session()
                            .Query("SELECT count_receipt || '|' || state FROM yd_in_package_receipt "
                                   "WHERE package_id = '{7E57D000-0142-4000-8000-000000000005}'")[0][0]
                            .Raw()),
            "2|1");
}

}  // namespace
}  // namespace jvr::ydin
