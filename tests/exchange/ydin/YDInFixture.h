/*
 * Gives each test its own temporary import folder and key store and a session on the YD test
 * database. The package ids and request range the helpers use are deleted after connecting and
 * again at teardown while the connection lasts. The helpers build packages as one-entry archives,
 * optionally sealed for the YD-in key, and create package managers. The managers' clock is the
 * fixture's now and their messages are appended to journal. Where and Stored then show where a
 * package file went and how many requests were stored.
 */
#pragma once

// A test's own import folder and key store, the YD test database and web-to-YD packages made as
// JVRWebOutSrvc makes them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "exchange/common/archive/ArchiveUtils.h"
#include "exchange/common/archive/PackageNames.h"
#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/settings/TdmConnection.h"
#include "exchange/ydin/import/PackageManager.h"
#include "exchange/ydin/import/YDInDataModule.h"
#include "tests/exchange/ydin/OwnEmitent.h"
#include "tests/testutils/TempDir.h"

namespace jvr::ydin {

namespace fs = std::filesystem;
inline constexpr const char* kStamp = "20260306101112000";

class YDInFixture : public ::testing::Test {
 public:  // the case tables build their packages through the fixture
  test::TempDir dir;
  // Initialised from dir, so it must stay declared after dir.
  fs::path import = dir / "import";
  settings::TdmConnection connection;
  // Set in SetUp from the test database; Name and Xml default to this emitent and filial.
  SelfEmitent self;
  // Collects the messages of every manager made by Manager, and of tests that pass their own log
  // callback.
  std::string journal;

  void SetUp() override {
    fs::create_directories(import);
    (void)test::UseOwnKeyStore(dir);
    self = ConnectYdTestDatabase(connection);
    Clean();
  }
  void TearDown() override {
    if (connection.Connected()) Clean();
    unsetenv("JVR_SETTINGS");
  }
  void Clean() {
    // The prefix matches every package id that Xml and the tests build.
    connection.session().Execute("DELETE FROM yd_in_package_receipt WHERE package_id LIKE '{7E57D000-0142-%'");
    connection.session().Execute("DELETE FROM jvr_yd_payment_request WHERE request_id BETWEEN 991400 AND 991499");
  }

  // A negative emitent means the fixture's own. For example, emitent 123 and filial 1 give
  // "JVRWebExport_0012301_20260306101112000".
  std::string Name(int emitent = -1, const char* stamp = kStamp, const char* tail = "") const {
    return fmt::format("JVRWebExport_{:05}{:02}_{}{}", emitent < 0 ? self.emitent : emitent, self.filial, stamp, tail);
  }
  // n sets both the last 12 digits of the package id and the request id 991400 + n. For example, n
  // = 5 gives ...000000000005 and 991405, so n must stay below 100 for Clean and Stored to see it.
  std::string Xml(int n, const std::string& version = "2.9.2.0", int emitent = -1) const {
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WebExport PackageId=\"{{7E57D000-0142-4000-8000-{:012}}}\" "
        "Emitent=\"{}\" Filial=\"{}\" DateTimeCreate=\"2026-03-06T10:11:12Z\" Version=\"{}\"><RECHARGE_LIST><RECHARGE>"
        "<Id>{}</Id><ClientId>17</ClientId><ClientType>2</ClientType><CardNumber>7826</CardNumber><Amount>1</Amount>"
        "<ServiceId>95</ServiceId><DateCreate>2026-03-06T10:00:00Z</DateCreate></RECHARGE></RECHARGE_LIST>"
        "</WebExport>",
        n, emitent < 0 ? self.emitent : emitent, self.filial, version, 991400 + n);
  }
  // A package in `folder` (the import folder when empty): an archive of one entry `entry` holding
  // `xml`, sealed for the YD-in key when `sealed`.
  fs::path Package(const std::string& name, const std::string& entry, const std::string& xml, bool sealed = false,
                   const fs::path& folder = {}) {
    // The entry and archive live in a scratch folder removed at the end of the call; only the
    // result is kept.
    test::TempDir work;
    test::WriteFile(work / entry, xml);
    fs::path archive;
    archive::ZipFiles({work / entry}, work.path(), archive,
                      archive::ArchivePassword(archive::PackageDirection::WebToYD));
    fs::path result = (folder.empty() ? import : folder) / (name + (sealed ? ".dat" : ".zip"));
    if (sealed) {
      crypto::TEnDeCrypt crypt;
      // The YD-in exchange key is generated once if missing, and the archive is then encrypted for
      // its public key.
      if (!crypt.HasExchangeKey(std::string(kYDInContainer))) {
        (void)crypto::TEnDeCrypt().GenerateExchangeKey(std::string(kYDInContainer));
      }
      const std::string key =
          crypto::BinToHexStr(crypto::TEnDeCrypt().ExportPublicKeyBlob(std::string(kYDInContainer)));
      std::string error;
      EXPECT_TRUE(crypto::EncryptFileForEmitent(archive, result, key, error, "JVR_WEB_EXPORT")) << error;
    } else {
      fs::copy_file(archive, result);
    }
    // Dated ten seconds back, so a settle time of up to ten seconds treats the file as complete.
    fs::last_write_time(result, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    return result;
  }
  // The back-off's clock: it stands still unless a test moves it on.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();

  // A settle time of 0 lets freshly written packages be taken at once.
  TPackageManager Manager(bool sealed = false) {
    PackageManagerSettings s;
    s.importFolder = import;
    s.encrypted = sealed;
    s.settleTime = std::chrono::milliseconds(0);
    s.clock = [this] { return now; };
    return TPackageManager(s, connection, self.filial, self.emitent,
                           [this](std::string_view m, log::LogLevel) { journal += std::string(m) + "\n"; });
  }
  // Rescans after each handled package until ProcessNext finds nothing more to do.
  void RunAll(TPackageManager& manager) {
    manager.ScanImportFolder();
    while (manager.ProcessNext()) manager.ScanImportFolder();
  }
  // Back or Error when the file was moved there, import while it is still in place, and gone
  // otherwise.
  std::string Where(const fs::path& file) const {
    const std::string name = file.filename().string();
    for (const char* folder : {"Back", "Error"}) {
      if (fs::exists(import / folder / name)) return folder;
    }
    return fs::exists(file) ? "import" : "gone";
  }
  std::string Stored() {
    return std::string(
        connection.session()
            .Query("SELECT count(*) FROM jvr_yd_payment_request WHERE request_id BETWEEN 991400 AND 991499")[0][0]
            .Raw());
  }
};

}  // namespace jvr::ydin
