#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "ComUnits/data/DataSet.h"
#include "admin/common/ConnectErrors.h"
#include "platform/db/Session.h"
#include "platform/text/IniFile.h"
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
  EXPECT_FALSE(dm_->oqEmitentSelect->IsActive());
}

TEST_F(ConnectTest, TheSchemaOwnerIsRefusedByNameBeforeTheServerIsAsked) {
  dm_->ActiveScheme = "JVR";
  db::ConnectParams params = LoginParams(WebLogin::Admin);
  params.user = " jvr ";
  params.server = "no-such-host.invalid/none";  // never reached
  try {
    dm_->Connect(params);
    FAIL() << "connected";
  } catch (const admincommon::ConnectRefused& e) {
    EXPECT_STREQ(e.what(), "Подключение под владельцем схемы данных запрещено!");
  }
  EXPECT_FALSE(dm_->Connected());
  EXPECT_FALSE(dm_->Ini().ValueExists("CONNECTION", "user"));
}

TEST_F(ConnectTest, TheRoleOwningTheSchemaIsRefusedUnderItsOwnName) {
  try {
    dm_->Connect(OwnerParams());
    FAIL() << "connected";
  } catch (const admincommon::ConnectRefused& e) {
    EXPECT_STREQ(e.what(), "Подключение под владельцем схемы данных запрещено!");
  }
  EXPECT_FALSE(dm_->Connected());
}

struct FailureCase {
  const char* name;
  std::function<void(db::ConnectParams&)> change;
  int oraCode;
  const char* text;
};

// A role that exists but may not log in, for the time of a test.
struct NoLoginRole {
  static constexpr const char* kName = "jvr_test_nologin";
  NoLoginRole() {
    superuser->ExecuteScript(fmt::format("DROP ROLE IF EXISTS {}", kName));
    superuser->ExecuteScript(fmt::format("CREATE ROLE {} NOLOGIN PASSWORD 'NoLogin-1'", kName));
  }
  ~NoLoginRole() { superuser->ExecuteScript(fmt::format("DROP ROLE IF EXISTS {}", kName)); }
  std::unique_ptr<db::Session> superuser = jvr::test::OpenSuperuserSession(jvr::test::Side::Web);
};

TEST_F(ConnectTest, RealConnectFailuresReachTheUserInTheProgramsWordsWithTheirNumbers) {
  const NoLoginRole noLogin;
  const auto web = jvr::test::TestDatabase(jvr::test::Side::Web);
  const FailureCase cases[] = {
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
      {"unknown database", [&](db::ConnectParams& p) { p.server = web.host + ":" + web.port + "/no_such_database"; },
       12154, "Сервер ненайден"},
      {"unknown host", [](db::ConnectParams& p) { p.server = "no-such-host.invalid/jvr_web"; }, 12545,
       "Соединение по сети не установлено"},
      {"refused port", [](db::ConnectParams& p) { p.server = "127.0.0.1:1/jvr_web"; }, 12560,
       "Соединение по сети не установлено"},
  };
  for (const auto& c : cases) {
    db::ConnectParams params = LoginParams(WebLogin::Admin);
    params.connectTimeoutSeconds = 3;
    c.change(params);
    try {
      dm_->Connect(params);
      ADD_FAILURE() << c.name << ": connected";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), c.oraCode) << c.name;
      EXPECT_EQ(std::string(e.what()), fmt::format("ORA-{:05}: {}", c.oraCode, c.text)) << c.name;
    }
    EXPECT_FALSE(dm_->Connected()) << c.name;
    EXPECT_FALSE(dm_->Ini().ValueExists("CONNECTION", "user")) << c.name;
  }
}

// A database of another version is refused right after the connection, before anything is
// written: neither the settings file nor the services' computers.
TEST_F(ConnectTest, ADatabaseOfAnotherVersionIsRefusedBeforeAnythingIsWritten) {
  struct NewerVersion {
    NewerVersion() {
      OwnerExecute(
          "insert into jvr_db_version (version, installed) values ('3.0.0.0', localtimestamp(0) + interval '1 day')");
    }
    ~NewerVersion() { OwnerExecute("delete from jvr_db_version where version = '3.0.0.0'"); }
  } newer;
  const std::string pcBefore = OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')");
  try {
    dm_->Connect(LoginParams(WebLogin::Admin));
    FAIL() << "connected";
  } catch (const admincommon::VersionMismatch& e) {
    EXPECT_STREQ(e.what(), "Версии рабочей станции и БД не совпадают");
    EXPECT_EQ(e.version(), "3.0.0.0");
  }
  EXPECT_FALSE(dm_->Connected());
  EXPECT_TRUE(dm_->ConnectedUser.empty());
  EXPECT_FALSE(dm_->Ini().ValueExists("CONNECTION", "server"));
  EXPECT_EQ(OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')"), pcBefore);
}

}  // namespace
}  // namespace jvr::webadmin::test
