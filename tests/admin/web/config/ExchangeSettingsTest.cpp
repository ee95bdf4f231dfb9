/*
 * Tests of loading and saving the web exchange settings through the parameter table. Each test
 * starts with an empty table and an administration session; KeptParams puts the original rows back
 * afterwards. Stored reads the table through the owner's session, so it sees only committed rows.
 * The tests cover the defaults, how each kind of stored text is parsed and written back, scrambled
 * mail credentials, rollback of a failed save and saving under other logins.
 */
#include <gtest/gtest.h>

#include <map>

#include "admin/common/main/LocalServices.h"
#include "admin/web/ExchangeSettings.h"
#include "exchange/common/crypto/XorScramble.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/admin/web/WebConfigParams.h"
#include "tests/admin/web/config/ConfigTestData.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {
namespace {

namespace fs = std::filesystem;

// The loader takes OraHomeWeb, ServerNameWeb and ShemaWeb from this connection rather than from
// the table, as the cases below show.
const ProgramConnection kConnection{.oraHome = 2, .server = "127.0.0.1:5432/jvr_web", .schema = "JVR"};

// Every test starts from an empty parameter table as the administration login; the parameters that
// were there come back afterwards.
class WebExchangeSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared as the owner before the administration session connects.
    OwnerExecute("delete from jvr_exchange_params");
    session_ = std::make_unique<db::Session>(LoginParams(WebLogin::Admin));
    session_->Connect();
  }
  void TearDown() override {
    // The session is closed before the owner drops a trigger that a test may have added.
    session_.reset();
    OwnerExecute("drop trigger if exists jvr_test_refuse_param on jvr_exchange_params");
  }

  [[nodiscard]] static std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> values;
    const db::RowSet rows = OwnerSession()->Query("select param_name, param_val from jvr_exchange_params");
    for (int i = 0; i < rows.RowCount(); ++i) values[rows[i][0].AsString()] = rows[i][1].AsString();
    return values;
  }
  // Builds fresh parameters over the administration session on each call.
  [[nodiscard]] admincommon::SideParams Params() { return ConfigParams(*session_); }

  // Constructed with the fixture, so the snapshot is taken before SetUp clears the table. It is
  // restored in the destructor, after TearDown.
  KeptParams kept_;
  std::unique_ptr<db::Session> session_;
};

TEST_F(WebExchangeSettings,
       AnEmptyDatabaseGivesEveryDefaultMakesNoFolderAndASaveStoresEveryParameterButTheUnenteredPasswords) {
  jvr::test::TempDir cwd{"jvr-webconfig-cwd"};
  const fs::path before = fs::current_path();
  // Loading runs in an empty working directory, so any folder it created relative to it would
  // show. The old directory is restored before the checks.
  fs::current_path(cwd.path());
  std::vector<std::string> warnings;
  const TExchConfigParams params = LoadExchangeSettings(Params(), kConnection, &warnings);
  fs::current_path(before);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(fs::is_empty(cwd.path())) << "loading makes no folder";
  EXPECT_TRUE(Stored().empty()) << "loading writes nothing";
  EXPECT_EQ(params.OraHomeWeb, 2);
  EXPECT_EQ(params.ServerNameWeb, "127.0.0.1:5432/jvr_web");
  EXPECT_EQ(params.ShemaWeb, "JVR");
  EXPECT_TRUE(params.CheckEmailThreadSeparate);

  SaveExchangeSettings(*session_, Params(), params);
  // The defaults as stored text, the names on their first 20 characters; SMTPGet is never stored,
  // nor a mail password while none is entered.
  const std::map<std::string, std::string> expected = {
      {"ServerNameWeb", "127.0.0.1:5432/jvr_web"},
      {"ShemaWeb", "JVR"},
      {"IntervalWeb", "5"},
      {"IntervalWebInSrvc", "300"},
      {"FolderOutWeb", ""},
      {"FolderWebExport", "Export"},
      {"FolderWebImport", "Import"},
      {"FolderSharing", "Sharing"},
      {"FolderWebInSrvc", ""},
      {"TypeChange", "0"},
      {"OraHomeWeb", "2"},
      {"WebExtendedLogs", "0"},
      {"GenerateLogin", "1"},
      {"PasswordIsLogin", "0"},
      {"CardGrNumToLogin", "0"},
      {"GenerateLoginForFirm", "1"},
      {"CardGrNumToLoginFirm", "0"},
      {"CheckTrnExists", "0"},
      {"Pop3Enable", "0"},
      {"TimeOutIntervalWeb", "90"},
      {"TimeOutCountWeb", "3"},
      {"SMTPUseAuthenticatio", "0"},
      {"SMTPPort", "25"},
      {"SMTPServer", ""},
      {"SMTPLogin", ""},
      {"SMTPSender", ""},
      {"POP3Port", "110"},
      {"POP3Server", ""},
      {"POP3Login", ""},
      {"POP3Get", ""},
      {"CheckEmailThreadSepa", "1"},
      {"UrgentRepeatTime", "60"},
      {"UrgentRepeatTimeHMS", "0"},
      {"SAVE_TO_BACKUP", "0"},
      {"SMTPSsl", "0"},
      {"POP3Ssl", "0"},
  };
  EXPECT_EQ(Stored(), expected);
  // Save order has 38 names and load order 36, while the stored map above has 36 rows.
  EXPECT_EQ(ExchangeSaveOrder().size(), 38u);
  EXPECT_EQ(ExchangeLoadOrder().size(), 36u);
}

TEST_F(WebExchangeSettings, StoredTextsReadAndWriteBackByTheirKind) {
  struct Case {
    std::string name;    // as the setter is given it
    std::string stored;  // as stored before the load
    std::string saved;   // as stored after loading and saving again
    bool warned;
  };
  // A scrambled password containing a semicolon and a control byte.
  const std::string password = crypto::ScrambleToHex("пароль;\x01");
  // Flags are on only for "1". Numbers that fail to parse give their default: a trailing " min" or
  // a leading space warns, a leading "+" is accepted, and "300" for UrgentRepeatTimeHMS warns and
  // saves 0. An empty value gives the default without a warning.
  const Case cases[] = {
      {"SAVE_TO_BACKUP", "2", "0", false},
      {"SAVE_TO_BACKUP", "1", "1", false},
      {"WebExtendedLogs", "yes", "0", false},
      {"SMTPSsl", "1", "1", false},
      {"CheckEmailThreadSeparate", "0", "0", false},
      {"CheckEmailThreadSeparate", "", "1", false},
      {"SMTPUseAuthentication", "1", "1", false},
      {"GenerateLogin", "0", "0", false},
      {"GenerateLogin", "2", "0", false},  // a flag, as the web import reads it: on for "1" alone
      {"Pop3Enable", "yes", "0", false},
      {"IntervalWeb", "5 min", "5", true},
      {"IntervalWeb", "", "5", false},
      {"IntervalWebInSrvc", "+45", "45", false},
      {"SMTPPort", " 25", "25", true},
      {"UrgentRepeatTimeHMS", "300", "0", true},
      {"UrgentRepeatTimeHMS", "2", "2", false},
      // The mail passwords are never read by the dialog, so neither shown nor warned of.
      {"SMTPPass", password, "", false},
      {"POP3Pass", "not hex", "", false},
      {"FolderWebImport", "", "Import", false},
      {"FolderSharing", "/srv/jvr/Обмен", "/srv/jvr/Обмен", false},
      {"ServerNameWeb", "elsewhere", "127.0.0.1:5432/jvr_web", false},
      {"OraHomeWeb", "5", "2", false},
  };
  for (const auto& c : cases) {
    // All cases write over the same table one after another. Each value is read back under the
    // name as given.
    Params().set(c.name, c.stored);
    std::vector<std::string> warnings;
    const TExchConfigParams params = LoadExchangeSettings(Params(), kConnection, &warnings);
    // Only whether any warning appeared is checked, not its text.
    EXPECT_EQ(!warnings.empty(), c.warned) << c.name << "=" << c.stored;
    SaveExchangeSettings(*session_, Params(), params);
    EXPECT_EQ(Params().get(c.name), c.saved) << c.name << "=" << c.stored;
  }
}

// The passwords are stored scrambled too, for the services, who alone read them back; the dialog
// reads them as empty, and saving them empty keeps them.
TEST_F(WebExchangeSettings, TheMailCredentialsAreStoredScrambledAsHexAndReadBackPlain) {
  TExchConfigParams params = LoadExchangeSettings(Params(), kConnection);
  params.SMTPLogin = "отправитель@example.org";
  params.SMTPPass = "p@ss;wörd\x01";
  params.POP3Login = "receiver";
  params.POP3Pass = "s3cret";
  params.SMTPGet = "never@example.org";
  params.UrgentRepeatTime = 15;
  params.TypeChange = 1;
  SaveExchangeSettings(*session_, Params(), params);
  const auto stored = Stored();
  // Logins are scrambled like the passwords. SMTPGet is not stored at all.
  EXPECT_EQ(stored.at("SMTPLogin"), crypto::ScrambleToHex(params.SMTPLogin));
  for (const char* key : {"SMTPLogin", "SMTPPass", "POP3Login", "POP3Pass"}) {
    // Every credential is stored as upper-case hex of even length.
    EXPECT_EQ(stored.at(key).find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    EXPECT_EQ(stored.at(key).size() % 2, 0u) << key;
  }
  EXPECT_EQ(stored.count("SMTPGet"), 0u);
  EXPECT_EQ(crypto::UnscrambleHex(stored.at("SMTPPass")), params.SMTPPass);
  EXPECT_EQ(crypto::UnscrambleHex(stored.at("POP3Pass")), params.POP3Pass);
  const TExchConfigParams loaded = LoadExchangeSettings(Params(), kConnection);
  EXPECT_EQ(loaded.SMTPLogin, params.SMTPLogin);
  // Passwords load as empty but stay set in the table. Saving the empty values keeps the stored
  // scrambled text unchanged.
  EXPECT_EQ(loaded.SMTPPass, "");
  EXPECT_EQ(loaded.POP3Login, params.POP3Login);
  EXPECT_EQ(loaded.POP3Pass, "");
  EXPECT_TRUE(Params().isSet("SMTPPass"));
  EXPECT_TRUE(Params().isSet("POP3Pass"));
  SaveExchangeSettings(*session_, Params(), loaded);
  EXPECT_EQ(Stored().at("SMTPPass"), stored.at("SMTPPass"));
  EXPECT_EQ(Stored().at("POP3Pass"), stored.at("POP3Pass"));
  EXPECT_EQ(loaded.SMTPGet, "");
  EXPECT_EQ(loaded.UrgentRepeatTime, 15);
  EXPECT_EQ(loaded.TypeChange, 1);
}

TEST_F(WebExchangeSettings, ASaveThatFailsHalfwayLeavesEveryParameterAsItWas) {
  Params().set("IntervalWeb", "7");
  OwnerExecute(
      "create or replace function jvr_test_refuse_param() returns trigger language plpgsql as $$ begin "
      "if new.param_name = 'TypeChange' then raise exception 'refused by the test'; end if; return new; end $$");
  OwnerExecute(
      "create trigger jvr_test_refuse_param before insert or update on jvr_exchange_params "
      "for each row execute function jvr_test_refuse_param()");
  // The trigger raises on the TypeChange row. The whole save is undone, so IntervalWeb keeps "7"
  // and no other row appears.
  TExchConfigParams params = LoadExchangeSettings(Params(), kConnection);
  params.IntervalWeb = 30;
  params.FolderWebExport = "/srv/jvr/export";
  EXPECT_THROW(SaveExchangeSettings(*session_, Params(), params), db::DbError);
  EXPECT_FALSE(session_->InTransaction());
  // The parameters written before the refused one are gone with it.
  EXPECT_EQ(Stored(), (std::map<std::string, std::string>{{"IntervalWeb", "7"}}));
}

TEST_F(WebExchangeSettings, TheOperatorAndTheRegionalLoginsSaveTheSettingsToo) {
  // The TestManagers object lives for the whole test, so the manager login can authenticate.
  // AUTHENTICATION_MANAGER must return 0 before that login saves.
  const TestManagers managers;
  for (const auto login : {WebLogin::Operator, WebLogin::Manager}) {
    db::Session session(LoginParams(login));
    session.Connect();
    if (login == WebLogin::Manager) {
      ASSERT_EQ(session
                    .Call("JVR_UTILS.AUTHENTICATION_MANAGER", {{"P_MANAGER_ID", std::int64_t{TestManagers::kManagerA}},
                                                               {"P_PASSWORD", TestManagers::kPasswordA}})
                    .Result()
                    .AsInt(1),
                0);
    }
    const auto params = ConfigParams(session);
    TExchConfigParams record = LoadExchangeSettings(params, kConnection);
    record.IntervalWeb = login == WebLogin::Operator ? 11 : 12;
    SaveExchangeSettings(session, params, record);
    EXPECT_EQ(Stored().at("IntervalWeb"), login == WebLogin::Operator ? "11" : "12");
    // Each login's save writes all 36 rows, since no password was entered.
    EXPECT_EQ(Stored().size(), 36u) << "every parameter but the two passwords none has entered";
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
