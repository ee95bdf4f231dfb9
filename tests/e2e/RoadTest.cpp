// The YD-to-web road with the real services: JVRYDOutSrvc exports the seeded issuer's package,
// JVRWebInSrvc receives it (shared folder or mail), imports it and files it under Back.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <signal.h>

#include "exchange/common/crypto/EnDeCrypt.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/service/ExitCodes.h"
#include "platform/service/HostName.h"
#include "tests/exchange/ydout/YdTestDatabase.h"
#include "tests/testutils/MailServers.h"
#include "tests/testutils/ServiceTestSupport.h"
#include "tests/testutils/TempDir.h"

namespace jvr::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// kEmitent 12345 and kFilial 1 give the "1234501" part of the package name checked at the end of
// the test.
constexpr int kEmitent = 12345;
constexpr int kFilial = 1;

// One road variant. PrintTo makes gtest print the road's name instead of the raw bytes of the
// struct.
struct Road {
  const char* name;
  bool sealed;  // the package travels as a ".dat" envelope for the issuer's key
  bool mail;    // by SMTP and POP3 instead of the shared folder
  friend void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }
};

class RoadTest : public ::testing::TestWithParam<Road> {
 protected:
  void SetUp() override {
    const Road& road = GetParam();
    for (const char* d : {"ydout", "webin", "shared", "keys"}) fs::create_directories(root / d);
    std::string site = "[KEYS]\nKeyStore=" + (root / "keys").string() + "\n";
    // Only the mail road needs the CA file, for the SSL connections to the test mail servers.
    if (road.mail) site += "[MAIL]\nCAFile=" + TestMailServers().caFile + "\n";
    WriteFile(root / "jvr.ini", site);
    setenv("JVR_SETTINGS", (root / "jvr.ini").c_str(), 1);

    yd = ydout::test::ConnectYd();
    ydout::test::SeedAndResetPackages(*yd);
    web = OpenTestSession(Side::Web);
    webId = static_cast<int>(
        web->Call("JVR_EXP_UTILS.INS_EMITENT_OWNER_DATA", db::Params{{"PEMITENT", kEmitent}, {"PFILIAL", kFilial}})
            .Out("P_JVR_EMITENT_ID")
            .AsInt());
    // Rows left from earlier runs are cleared, so the counts at the end cover only this package.
    web->Execute("DELETE FROM jvr_web_client WHERE emitent_web_id = :id", db::Params{{"id", webId}});
    web->Execute("DELETE FROM jvr_web_transaction WHERE emitent_web_id = :id", db::Params{{"id", webId}});
    web->Execute("DELETE FROM jvr_package_import WHERE emitent_id_web = :id", db::Params{{"id", webId}});
    web->Execute("DELETE FROM jvr_import_order_list WHERE emitent_num = :e", db::Params{{"e", kEmitent}});
    // The web side expects a sealed package exactly when the road is sealed.
    web->Execute("UPDATE jvr_emitent SET use_import_crypt = :c WHERE emitent_id_web = :id",
                 db::Params{{"c", road.sealed ? 1 : 0}, {"id", webId}});

    std::string publicKey;
    if (road.sealed) {
      // A key named after the web issuer id is generated in the key store. Its hex public part
      // becomes ExportPublicKey, so YDOut seals the package for that key.
      publicKey = crypto::BinToHexStr(crypto::TEnDeCrypt().GenerateExchangeKey(fmt::format("JVR_WEB_{}", webId)));
      ASSERT_FALSE(publicKey.empty());
    }
    const auto ydTarget = TestDatabase(Side::YD);
    const auto webTarget = TestDatabase(Side::Web);
    WriteConnectionIni(root / "ydout", settings::ServiceKind::YDOut, ServerOf(ydTarget), ydTarget);
    WriteConnectionIni(root / "webin", settings::ServiceKind::WebIn, ServerOf(webTarget), webTarget);

    std::map<std::string, std::string> ydParams{{"FolderExport", (root / "export").string()},
                                                {"FolderSharing", (root / "shared").string()},
                                                {"RepeatEveryTimeHMS", "2"},
                                                {"Interval", "1"},
                                                {"IsAutoStart", "1"},
                                                {"TypeChange", road.mail ? "1" : "0"},
                                                {"EnableExportEncrypt", road.sealed ? "1" : "0"},
                                                {"ExportPublicKey", publicKey},
                                                {"PC_SRV_NAME_YD_OUT", service::ComputerName()}};
    auto webParams = ValidParams(settings::ServiceKind::WebIn, root.path());
    webParams["FolderSharing"] = (root / "shared").string();
    webParams["FolderWebImport"] = (root / "import").string();
    webParams["Pop3Enable"] = road.mail ? "1" : "0";
    if (road.mail) {
      const MailServers& m = TestMailServers();
      EmptyMailbox();
      // Credentials are passed through ScrambleToHex, the form these parameters take in the
      // settings.
      ydParams.insert({{"SMTPServer", m.hostName},
                       {"SMTPPort", std::to_string(m.smtpsPort)},
                       {"SMTPSsl", "1"},
                       {"SMTPUseAuthentication", "1"},
                       {"SMTPLogin", crypto::ScrambleToHex(m.smtpUser)},
                       {"SMTPPass", crypto::ScrambleToHex(m.smtpPassword)},
                       {"SMTPSender", "ydout@" + m.hostName},
                       {"SMTPGet", m.pop3Address}});
      // insert_or_assign replaces any value ValidParams already put under these keys, where insert
      // would leave the old value in place.
      webParams.insert_or_assign("POP3Server", m.hostName);
      webParams.insert_or_assign("POP3Port", std::to_string(m.pop3sPort));
      webParams.insert_or_assign("POP3Ssl", "1");
      webParams.insert_or_assign("POP3Login", crypto::ScrambleToHex(m.pop3User));
      webParams.insert_or_assign("POP3Pass", crypto::ScrambleToHex(m.pop3Password));
      webParams.insert_or_assign("IntervalWebInSrvc", "1");
    }
    SetParams(Side::YD, ydParams);
    SetParams(Side::Web, webParams);
  }

  void TearDown() override { unsetenv("JVR_SETTINGS"); }

  std::string Journals() const {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root.path(), ec)) {
      if (e.path().extension() == ".log") all += "---- " + e.path().filename().string() + "\n" + ReadFile(e.path());
    }
    return all;
  }
  // Lists the files WebIn filed under import/Back. A missing folder gives an empty list, which is
  // what the wait polls on.
  std::vector<std::string> Back() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "import" / "Back", ec))
      names.push_back(e.path().filename().string());
    return names;
  }
  // Every query passed in binds :id to the web issuer id and returns a single count column named
  // C.
  long long Count(const std::string& sql) { return web->Query(sql, db::Params{{"id", webId}}).First("C").AsInt(); }

  TempDir root{"jvr-road"};
  std::unique_ptr<db::Session> yd, web;
  int webId = 0;
};

TEST_P(RoadTest, PackageTravelsFromTheYDDatabaseIntoTheWebDatabase) {
  ChildProcess ydout(JVR_YDOUT_EXE, {"--home", (root / "ydout").string()}, root / "ydout.out");
  ChildProcess webin(JVR_WEBIN_EXE, {"--home", (root / "webin").string()}, root / "webin.out");
  // A file in Back marks the end of the road, so both services are stopped only after that.
  ASSERT_TRUE(WaitUntil([&] { return !Back().empty(); }, 120s)) << Journals();
  ydout.Signal(SIGTERM);
  webin.Signal(SIGTERM);
  EXPECT_EQ(ydout.Wait(), service::kExitOk);
  EXPECT_EQ(webin.Wait(), service::kExitOk);

  const auto back = Back();
  ASSERT_EQ(back.size(), 1u);
  // A sealed road leaves the ".dat" envelope and an unsealed one the ".zip" archive.
  EXPECT_EQ(fs::path(back[0]).extension(), GetParam().sealed ? ".dat" : ".zip");
  EXPECT_EQ(back[0].rfind("JVRYDExport_1234501_", 0), 0u) << back[0];
  // The seeded issuer's clients and transactions, and the package registered as imported.
  EXPECT_EQ(Count("SELECT count(*) c FROM jvr_web_client WHERE emitent_web_id = :id"), 4);
  EXPECT_EQ(Count("SELECT count(*) c FROM jvr_web_transaction WHERE emitent_web_id = :id"), 3);
  EXPECT_EQ(Count("SELECT count(*) c FROM jvr_package_import WHERE emitent_id_web = :id AND status = 1"), 1);
  // Exactly one YD package is marked as sent, so the road made no second send.
  const auto sent = yd->Query("SELECT count(*) c FROM jvr_out_package WHERE date_send IS NOT NULL").First("C").AsInt();
  EXPECT_EQ(sent, 1);
  if (GetParam().mail) {
    EXPECT_EQ(MailboxCount(), 0) << "the letter was taken off the server";
  }
}

// Three roads are run: the shared folder, unsealed and sealed, and sealed mail. Each road's name
// becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Roads, RoadTest,
                         ::testing::Values(Road{"SharedFolder", false, false}, Road{"SharedFolderSealed", true, false},
                                           Road{"MailSealed", true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jvr::test
