#include <gtest/gtest.h>

#include "admin/common/main/LocalServices.h"
#include "admin/web/WebAdminSide.h"
#include "admin/web/invitation/InvitationDb.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/admin/common/ServiceComputerCases.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {
namespace {

// Test parameters, removed before and after each test.
class ParametersTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    Remove();
    ConnectedAdmin::SetUp();
  }
  void TearDown() override { Remove(); }
  static void Remove() {
    OwnerExecute(
        "delete from jvr_exchange_params where param_name like 'WEBSTART\\_%' or param_name = 'TYPE_BLOCK_DESCRIBE'");
  }
};

TEST_F(ParametersTest, AParameterIsFoundByTheFirstTwentyCharactersOfItsName) {
  dm_->SetConfigParam("WEBSTART_PARAMETER_1_TAIL", "value one");
  EXPECT_EQ(OwnerValue("select param_val from jvr_exchange_params where param_name = 'WEBSTART_PARAMETER_1'"),
            "value one");
  EXPECT_EQ(dm_->GetConfigParam("WEBSTART_PARAMETER_1"), "value one");
  EXPECT_EQ(dm_->GetConfigParam("WEBSTART_PARAMETER_1_OTHER"), "value one");
  EXPECT_EQ(dm_->GetConfigParam("WEBSTART_UNKNOWN"), "");
  // A change is seen at once by the next read.
  dm_->SetConfigParam("WEBSTART_PARAMETER_1", "value two");
  EXPECT_EQ(dm_->GetConfigParam("WEBSTART_PARAMETER_1"), "value two");
}

struct IntCase {
  const char* stored;  // nullptr: no such parameter
  std::optional<int> value;
};

// The subscriptions' block type is missing or not a number on many databases: the answer is
// "none", never an error.
TEST_F(ParametersTest, AMissingOrNonNumericIntegerParameterIsAnsweredAsNone) {
  const IntCase cases[] = {{nullptr, std::nullopt},
                           {"", std::nullopt},
                           {"abc", std::nullopt},
                           {"12x", std::nullopt},
                           {"2", 2},
                           {" 3 ", 3},
                           {"-1", -1}};
  for (const auto& c : cases) {
    OwnerExecute("delete from jvr_exchange_params where param_name = 'TYPE_BLOCK_DESCRIBE'");
    // Stored as found in a database, past the checks the parameters' writer makes.
    if (c.stored) {
      OwnerExecute("insert into jvr_exchange_params (param_name, param_val) values ('TYPE_BLOCK_DESCRIBE', :v)",
                   {{"v", std::string(c.stored)}});
    }
    // A data module reads the parameters once per connection: a new one sees the stored value.
    ConnectedAdmin::SetUp();
    std::optional<int> value;
    EXPECT_NO_THROW(value = dm_->GetConfigInt("TYPE_BLOCK_DESCRIBE")) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(value, c.value) << (c.stored ? c.stored : "(none)");
  }
}

TEST_F(ParametersTest, ThePasswordCheckOfTheDatabaseIsToldInTheProgramsWords) {
  EXPECT_EQ(dm_->CheckPasswordSecurity("Good-Pass-123"), "");
  EXPECT_EQ(dm_->CheckPasswordSecurity("a"), "Слишком короткий пароль");
  const std::string made = GenerateNewPassword(dm_->Session());
  EXPECT_FALSE(made.empty());
}

TEST(PasswordSecurityTest, EachAnswerOfTheCheckHasItsMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", ""},
      {"1", "Слишком короткий пароль"},
      {"2", "Пароль должен содержать буквенные символы в нижнем регистре"},
      {"3", "Пароль должен содержать буквенные символы в верхнем регистре"},
      {"4", "Пароль должен содержать цифры"},
      {"5", "Пароль должен содержать символы"},
      {"7", "Пароль содержит недопустимые символы: 7"},
      {"", "Пароль содержит недопустимые символы: "},
  };
  for (const auto& [result, message] : cases) EXPECT_EQ(PasswordSecurityMessage(result), message) << result;
}

struct RightsCase {
  WebLogin login;
  const char* name;
  bool allowed;
  bool managerSignedIn = true;
};

// The operator and the regional administrators write only the services' computers and the
// exchange settings, the regional login only once a manager has signed in; the administrator
// writes every parameter.
TEST_F(ParametersTest, EachLoginWritesOnlyTheParametersItsWindowsShow) {
  const TestManagers managers;
  const std::string pcIn = OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')");
  const RightsCase cases[] = {
      {WebLogin::Admin, "WEBSTART_PORTAL", true},      {WebLogin::Operator, "WEBSTART_PORTAL", false},
      {WebLogin::Manager, "WEBSTART_PORTAL", false},   {WebLogin::Operator, "PC_SRV_NAME_WEB_IN", true},
      {WebLogin::Manager, "PC_SRV_NAME_WEB_IN", true}, {WebLogin::Manager, "PC_SRV_NAME_WEB_IN", false, false},
      {WebLogin::Manager, "SMTPServer", false, false}, {WebLogin::Operator, "SHOW_REPORT_NAME", false},
      {WebLogin::Operator, "FolderSharing", true},
  };
  for (const auto& c : cases) {
    TdmMain dm(dir_ / "rights.ini");
    dm.ActiveScheme = TestSchema();
    dm.Connect(LoginParams(c.login));
    if (c.login == WebLogin::Manager && c.managerSignedIn) {
      ASSERT_EQ(dm.AuthenticateManager(TestManagers::kManagerA, TestManagers::kPasswordA), ManagerCheck::Accepted);
    }
    const std::string before = dm.GetConfigParam(c.name);
    try {
      dm.SetConfigParam(c.name, before + "x");
      EXPECT_TRUE(c.allowed) << c.name << " as " << dm.ConnectedUser;
      dm.SetConfigParam(c.name, before);
    } catch (const db::DbError& e) {
      EXPECT_FALSE(c.allowed) << c.name << " as " << dm.ConnectedUser << ": " << e.what();
      EXPECT_EQ(e.sqlState(), "42501") << c.name;
    }
    EXPECT_EQ(dm.GetConfigParam(c.name), before) << c.name << " as " << dm.ConnectedUser;
    EXPECT_FALSE(dm.Session().InTransaction());
  }
  EXPECT_EQ(OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')"), pcIn);
}

// Only JVRWebOutSrvc is installed (a unit of the process backend); the computer parameters are
// emptied for the test and put back afterwards.
class ServicePCTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    in_ = OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')");
    out_ = OwnerValue("select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_OUT')");
    ConnectedAdmin::SetUp();
    dm_->SetConfigParam("PC_SRV_NAME_WEB_IN", "");
    dm_->SetConfigParam("PC_SRV_NAME_WEB_OUT", "");
    jvr::test::InstallOnlyTheExportService(dir_.path(), "JVRWebOutSrvc", "JVR Web Out Srvc",
                                           "/opt/jvr/exchange/web/JVRWebOutSrvc");
  }
  void TearDown() override {
    jvr::test::ForgetInstalledServices();
    if (dm_ && dm_->Connected()) {
      dm_->SetConfigParam("PC_SRV_NAME_WEB_IN", in_);
      dm_->SetConfigParam("PC_SRV_NAME_WEB_OUT", out_);
    }
  }
  // The computer of a web service, as the main window asks for it.
  std::string ServicePC(admincommon::SideService service) {
    return admincommon::ServiceComputer(kWebSide, service, dm_->Params());
  }
  std::string in_, out_;
};

TEST_F(ServicePCTest, AnInstalledServiceWithoutAComputerIsRegisteredForThisOne) {
  jvr::test::ExpectAnInstalledServiceWithoutAComputerIsRegisteredForThisOne(
      [this](admincommon::SideService service) { return ServicePC(service); },
      [](admincommon::SideService service) {
        return OwnerValue(service == admincommon::SideService::In
                              ? "select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_IN')"
                              : "select jvr_utils__get_jvr_configs('PC_SRV_NAME_WEB_OUT')");
      },
      [this](const std::string& computer) { dm_->SetConfigParam("PC_SRV_NAME_WEB_OUT", computer); });
}

}  // namespace
}  // namespace jvr::webadmin::test
