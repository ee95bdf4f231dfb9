/*
 * Tests the YD admin data module against the YD test database, each test with its own temporary
 * settings file. It covers the defaults of a fresh file, choosing a schema, the administration
 * login, refusing the schema owner, how real connection failures reach the user, the version
 * check, and values read from the database. SetUp sets ActiveScheme to the test database's schema
 * before any test connects. The shared checks of ConnectCases run the refusal and failure
 * scenarios, and expected database values come from OwnerValue queries.
 */
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "admin/common/ConnectErrors.h"
#include "admin/yd/YDAdminTexts.h"
#include "platform/text/IniFile.h"
#include "tests/admin/common/ConnectCases.h"
#include "tests/admin/yd/YDAdminTestDb.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::ydadmin::test {
namespace {

class ConnectTest : public ::testing::Test {
 protected:
  jvr::test::TempDir dir_{"jvr-ydconnect"};
  TdmMain dm_{dir_ / "JVRYDAdmin.ini"};
  std::string schema_ = jvr::test::TestDatabase(jvr::test::Side::YD).schema;

  void SetUp() override { dm_.ActiveScheme = schema_; }
};

TEST_F(ConnectTest, ANewSettingsFileHasRussianAndTheDefaultLoginAndSchema) {
  EXPECT_EQ(dm_.Ini().ReadString("LANG_REFERENCE", "CurrentLanguageId", ""), "25");
  EXPECT_EQ(dm_.GetServerName(), "kelmarix");
  EXPECT_EQ(dm_.GetUserName(), "jvr_yd_user");
  EXPECT_EQ(dm_.GetActiveScheme(), "KELMARIX5");
  EXPECT_EQ(dm_.Ini().ReadString("SCHEMES", "KELMARIX5", ""), "1");
  EXPECT_EQ(std::filesystem::status(dm_.IniFileName()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ConnectTest, TheSecondTrueSchemaIsActiveAndSettingTheFirstClearsIt) {
  // The fresh file already holds KELMARIX5=1, so with ALPHA and BETA added after it, BETA is the
  // second entry set to 1, and that is the one GetActiveScheme gives.
  dm_.Ini().WriteString("SCHEMES", "ALPHA", "0");
  dm_.Ini().WriteString("SCHEMES", "BETA", "1");
  EXPECT_EQ(dm_.GetActiveScheme(), "BETA");
  // Choosing ALPHA writes 1 for it and 0 for the entry that was active.
  dm_.SetActiveScheme("ALPHA");
  EXPECT_EQ(dm_.Ini().ReadString("SCHEMES", "ALPHA", ""), "1");
  EXPECT_EQ(dm_.Ini().ReadString("SCHEMES", "BETA", ""), "0");
}

TEST_F(ConnectTest, TheAdministrationLoginConnectsAndIsRecordedInTheSettingsFile) {
  const db::ConnectParams params = AdminParams();
  dm_.Connect(params);
  EXPECT_TRUE(dm_.Connected());
  // Only the first seven characters are compared, so anything after them may differ.
  EXPECT_EQ(dm_.GetDBVersion().substr(0, 7), "2.9.2.0");
  EXPECT_EQ(dm_.GetServerName(), params.server);
  EXPECT_EQ(dm_.GetUserName(), params.user);
  EXPECT_EQ(dm_.Ini().ReadString("CONNECTION", "home", ""), "0");
}

TEST_F(ConnectTest, TheSchemaOwnerIsRefusedByNameBeforeTheServerIsAsked) {
  // The name is also given in lower case with spaces around it, and that spelling must be refused
  // the same way.
  jvr::test::ExpectTheSchemaOwnerRefusedByName(dm_, AdminParams(), "KELMARIX5", "  kelmarix5 ");
}

TEST_F(ConnectTest, TheRoleOwningTheSchemaIsRefusedUnderItsOwnName) {
  jvr::test::ExpectRefusedAsTheSchemaOwner(dm_, OwnerParams());
}

TEST_F(ConnectTest, RealConnectFailuresReachTheUserInTheProgramsWordsWithTheirNumbers) {
  // Each case changes the administration parameters one way and names the error number and the
  // text the user must get.
  const jvr::test::ConnectFailureCase cases[] = {
      {"wrong password", [](db::ConnectParams& p) { p.password = "wrong-password"; }, 1017, "Неверный пароль/логин"},
      {"no password", [](db::ConnectParams& p) { p.password.clear(); }, 1005, "Не введен пароль"},
      // The web database's administration login, which an earlier version's settings file still names.
      {"the web database's administration login",
       [](db::ConnectParams& p) {
         // The web side's administration login, tried against the YD server.
         const db::ConnectParams web = jvr::test::TestConnectParams(jvr::test::WebLogin::Admin);
         p.user = web.user;
         p.password = web.password;
       },
       4043,
       "Не достаточно привелегий для подключения к БД (используйте для подключения к БД пользователя "
       "jvr_yd_user)"},
      {"unknown database",
       [](db::ConnectParams& p) {
         const auto t = jvr::test::TestDatabase(jvr::test::Side::YD);
         // The test database's own host and port, so only the database name is wrong.
         p.server = t.host + ":" + t.port + "/no_such_database";
       },
       12154, "Сервер не найден"},
      {"unknown host", [](db::ConnectParams& p) { p.server = "no-such-host.invalid/jvr_yd"; }, 12545,
       "Соединение по сети неустановлено"},
      {"closed port", [](db::ConnectParams& p) { p.server = "127.0.0.1:1/jvr_yd"; }, 12560,
       "Соединение по сети неустановлено"},
  };
  jvr::test::ExpectConnectFailures(dm_, AdminParams(), cases);
}

// A database of another version is refused right after the connection, before anything is
// written (not even the login into the settings file).
TEST_F(ConnectTest, ADatabaseOfAnotherVersionIsRefusedBeforeAnythingIsWritten) {
  jvr::test::ExpectANewerVersionRefusedBeforeAnyWrite(
      dm_, AdminParams(), [](const std::string& sql) { OwnerExecute(sql); },
      [] { return OwnerValue("select jvr_export_out_pack__get_jvr_param('PC_SRV_NAME_YD_OUT')"); });
}

TEST_F(ConnectTest, PackageVariablesAndListChoiceComeFromTheDatabase) {
  dm_.Connect(AdminParams());
  EXPECT_EQ(dm_.GV_EMITENT(), OwnerValue("select emt_id from yd_emitent where is_own"));
  EXPECT_EQ(dm_.GV_FILIAL(), OwnerValue("select fll_id from yd_emitent where is_own"));
  // CheckTQN must be true exactly when at least one client row has source 2.
  EXPECT_EQ(dm_.CheckTQN(), OwnerValue("select count(*) from yd_client where source = 2") != "0");
  EXPECT_FALSE(dm_.IsBonusClub());
}

TEST_F(ConnectTest, AnEmptyParameterTakesTheDefaultButABlankStays) {
  // The destructor deletes the test parameter when the test ends, even if an exception leaves it
  // early.
  struct Param {
    ~Param() { OwnerExecute("delete from jvr_exchange_params where param_name = 'YDADMIN_TEST'"); }
  } cleanup;
  dm_.Connect(AdminParams());
  EXPECT_EQ(dm_.GetParamDefault("YDADMIN_TEST", "dflt"), "dflt");
  // A single space counts as a value, so it is returned in place of the default.
  dm_.SetParam("YDADMIN_TEST", " ");
  EXPECT_EQ(dm_.GetParamDefault("YDADMIN_TEST", "dflt"), " ");
}

}  // namespace
}  // namespace jvr::ydadmin::test
