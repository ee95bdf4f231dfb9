/*
 * Sets up and afterwards restores everything the main window touches around each test, on top of
 * ClientListTest's clients. SetUp points XDG_CONFIG_HOME at a temporary folder and saves the
 * exchange parameters the window may write. It then makes a TdmMain over a fresh settings file and
 * sends every unscripted dialog to answer_. TearDown undoes these steps and then calls
 * ClientListTest::TearDown. OpenWindow's connect callback reads login_ and managerPassword_ each
 * time it runs, so changing them later redirects reconnections.
 */
#include "tests/admin/web/main/MainWindowFixture.h"

#include <cstdlib>
#include <iostream>

#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/svc/SvcBackendFactory.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {

namespace {

// These parameters' values are saved in SetUp and written back in TearDown.
const char* const kParams[] = {"LANG_ID", "PC_SRV_NAME_WEB_IN", "PC_SRV_NAME_WEB_OUT", "TYPE_BLOCK_DESCRIBE"};

}  // namespace

void WebMainWindowTest::SetUp() {
  ClientListTest::SetUp();
  // The saved sort orders go to the test's own folder.
  if (const char* config = std::getenv("XDG_CONFIG_HOME")) configHome_ = config;
  setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  for (const char* name : kParams) {
    // If the saved value is empty, TearDown deletes the row instead of writing it back.
    params_.emplace_back(name, OwnerValue("select param_val from jvr_exchange_params where param_name = :p",
                                          {{"p", std::string(name)}}));
  }
  dm_ = std::make_unique<TdmMain>(dir_ / "JVRAdmin.ini");
  dm_->SetActiveScheme(jvr::test::TestDatabase(jvr::test::Side::Web).schema);
  dm_->SetLastSelectedEmitent(kEmitent);
  // Any dialog without a scripted step gets answer_ as its result.
  script_.otherwise = [this](QDialog&) { return answer_; };
}

void WebMainWindowTest::TearDown() {
  // The service backend factory is reset to an empty one.
  comunits::SetSvcBackendFactory({});
  if (configHome_) {
    setenv("XDG_CONFIG_HOME", configHome_->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  dm_.reset();
  for (const auto& [name, value] : params_) {
    if (value.empty()) {
      OwnerExecute("delete from jvr_exchange_params where param_name = :n", {{"n", name}});
    } else {
      // The upsert restores the value whether the test changed the row or removed it.
      OwnerExecute(
          "insert into jvr_exchange_params (param_name, param_val) values (:n, :v) "
          "on conflict (param_name) do update set param_val = excluded.param_val",
          {{"n", name}, {"v", value}});
    }
  }
  ClientListTest::TearDown();
}

std::unique_ptr<TfrmMain> WebMainWindowTest::OpenWithTheWidestEMails() {
  // 979101 is given the widest e-mail addresses before the window reads its list.
  OwnerExecute(
      "update jvr_web_client set email = 'office@north-way.demo.invalid', manager_email = 'manager@demo.invalid' "
      "where client_web_id = 979101");
  auto window = OpenWindow();
  if (!window->Terminated()) window->show();
  return window;
}

std::unique_ptr<TfrmMain> WebMainWindowTest::OpenWindow(WebLogin login, const std::string& managerPassword) {
  login_ = login;
  managerPassword_ = managerPassword;
  // The callback captures this and reads login_ and managerPassword_ at each call, including
  // reconnections and schema changes.
  auto window = comunits::MakeForm<TfrmMain>(nullptr, *dm_, [this](TdmMain& dm, QWidget*) {
    try {
      dm.ActiveScheme = dm.GetActiveScheme();
      dm.Connect(LoginParams(login_));
      // The manager is checked only when a password is given. If the check fails, the session is
      // disconnected and the callback returns false.
      if (!managerPassword_.empty() && dm.AuthenticateManager(kManager, managerPassword_) != ManagerCheck::Accepted) {
        dm.DisconnectSession();
        return false;
      }
      return true;
    } catch (const std::exception& e) {
      std::cerr << "connection: " << e.what() << "\n";
      return false;
    }
  });
  if (!window->Terminated()) window->show();
  // Why the window ended, for the failure that follows.
  if (window->Terminated()) {
    for (const std::string& read : script_.Read()) std::cerr << "shown: " << read << "\n";
  }
  return window;
}

}  // namespace jvr::webadmin::test
