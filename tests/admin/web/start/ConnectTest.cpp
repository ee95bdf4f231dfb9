/*
 * Checks the web administration's connection step against a live test database, each test starting
 * from a fresh data module. A good administration login connects, records itself in the settings
 * file and ties the shared datasets to the session, and disconnecting closes them again. The
 * schema owner is refused, both by name and under its own role. Real failures from the server must
 * reach the user as the program's messages with their numbers. The failure and version checks are
 * shared helpers: each gets a changed copy of the administration login, and some also get a check
 * to run afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "ComUnits/data/DataSet.h"
#include "admin/common/ConnectErrors.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
#include "tests/admin/common/ConnectCases.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {
namespace {

using ConnectTest = FreshDataModule;

TEST_F(ConnectTest, TheAdministrationLoginConnectsAndIsRecordedInTheSettingsFile) {
  const db::ConnectParams params = LoginParams(WebLogin::Admin);
  dm_->Connect(params);
  EXPECT_TRUE(dm_->Connected());
  EXPECT_EQ(dm_->ConnectedUser, "JVR_USER");
  EXPECT_EQ(dm_->GetDBVersion().substr(0, 7), "2.9.2.0");
  EXPECT_EQ(dm_->GetServerName(), params.server);
  EXPECT_EQ(dm_->GetUserName(), params.user);
  EXPECT_EQ(dm_->Ini().ReadString("CONNECTION", "home", ""), "1");
  // The shared datasets are on the session and the schema.
  dm_->oqEmitentSelect->Open();
  EXPECT_EQ(dm_->oqEmitentSelect->GetSession(), &dm_->Session());
  dm_->DisconnectSession();
  EXPECT_FALSE(dm_->Connected());
  // Disconnecting must also close the datasets opened on the session, not only mark the module as
  // disconnected.
  EXPECT_FALSE(dm_->oqEmitentSelect->IsActive());
}

TEST_F(ConnectTest, TheSchemaOwnerIsRefusedByNameBeforeTheServerIsAsked) {
  jvr::test::ExpectTheSchemaOwnerRefusedByName(*dm_, LoginParams(WebLogin::Admin), "JVR", " jvr ");
}

TEST_F(ConnectTest, TheRoleOwningTheSchemaIsRefusedUnderItsOwnName) {
  jvr::test::ExpectRefusedAsTheSchemaOwner(*dm_, OwnerParams());
}

// A role that exists but may not log in, for the time of a test.
struct NoLoginRole {
  static constexpr const char* kName = "jvr_test_nologin";
  // Any role of this name left behind by an earlier run is dropped before it is created again, so
  // the CREATE cannot fail on a duplicate; the destructor drops it at the end.
  NoLoginRole() {
    superuser->ExecuteScript(fmt::format("DROP ROLE IF EXISTS {}", kName));
    superuser->ExecuteScript(fmt::format("CREATE ROLE {} NOLOGIN PASSWORD 'NoLogin-1'", kName));
  }
  ~NoLoginRole() { superuser->ExecuteScript(fmt::format("DROP ROLE IF EXISTS {}", kName)); }
  // A default member initializer runs before the constructor body, so the superuser session
  // already exists when the constructor creates the role.
  std::unique_ptr<db::Session> superuser = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
};

TEST_F(ConnectTest, RealConnectFailuresReachTheUserInTheProgramsWordsWithTheirNumbers) {
  const NoLoginRole noLogin;
  const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
  // Each case changes a copy of the administration login and names the number and message the user
  // must get; a wrong password and an unknown role both yield the same number and text.
  const jvr::test::ConnectFailureCase cases[] = {
      {"wrong password", [](db::ConnectParams& p) { p.password = "wrong-password"; }, 1017, "Неверный пароль/логин"},
      {"unknown role",
       [](db::ConnectParams& p) {
         p.user = "jvr_no_such_role";
         p.password = "whatever-1";
       },
       1017, "Неверный пароль/логин"},
      {"role without login",
       [](db::ConnectParams& p) {
         p.user = NoLoginRole::kName;
         p.password = "NoLogin-1";
       },
       28000, "Пользователь заблокирован"},
      {"no password", [](db::ConnectParams& p) { p.password.clear(); }, 1005, "Не введен пароль"},
      {"the YD database's administration login",
       [](db::ConnectParams& p) {
         const db::ConnectParams yd = jvr::test::TestConnectParams(jvr::test::YdLogin::Admin);
         p.user = yd.user;
         p.password = yd.password;
       },
       4043, "Не достаточно привелегий для подключения к БД (используйте для подключения к БД пользователя jvr_user)"},
      {"unknown database", [&](db::ConnectParams& p) { p.server = web.host + ":" + web.port + "/no_such_database"; },
       12154, "Сервер ненайден"},
      {"unknown host", [](db::ConnectParams& p) { p.server = "no-such-host.invalid/jvr_web"; }, 12545,
       "Соединение по сети не установлено"},
      {"refused port", [](db::ConnectParams& p) { p.server = "127.0.0.1:1/jvr_web"; }, 12560,
       "Соединение по сети не установлено"},
  };
  // After every failure the settings file must hold no user, so a failed attempt is never recorded
  // as the last login.
  jvr::test::ExpectConnectFailures(*dm_, LoginParams(WebLogin::Admin), cases, [this](const auto& c) {
    EXPECT_FALSE(dm_->Ini().ValueExists("CONNECTION", "user")) << c.name;
  });
}

// A database of another version is refused right after the connection, before anything is
// written: neither the settings file nor the services' computers.
TEST_F(ConnectTest, ADatabaseOfAnotherVersionIsRefusedBeforeAnythingIsWritten) {
  jvr::test::ExpectANewerVersionRefusedBeforeAnyWrite(
      *dm_, LoginParams(WebLogin::Admin), [](const std::string& sql) { OwnerExecute(sql); },
      [] { return OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')"); });
  // No connected user remains after the refusal.
  EXPECT_TRUE(dm_->ConnectedUser.empty());
}

}  // namespace
}  // namespace jvr::webadmin::test
