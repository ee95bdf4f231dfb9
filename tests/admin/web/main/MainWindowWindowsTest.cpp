// The main window's actions that open the windows of the other window groups: each opens its
// window over the current client, login or subscription (answered here by closing it).
#include <QAction>
#include <QDialog>
#include <QPushButton>

#include "ComUnits/data/DataSet.h"
#include "admin/web/config/TfmConfig.h"
#include "tests/admin/web/main/MainWindowFixture.h"

namespace jvr::webadmin::test {
namespace {

TEST_F(WebMainWindowTest, EachActionOfAnotherWindowGroupOpensItsWindow) {
  OwnerExecute(
      "insert into jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5, "
      "wbl_temp_password, wbl_is_active, wbl_is_journalising, stateholder) values "
      "(979101, 979101, NULL, 'test-alfa', upper(md5('979101test-alfa')), 0, 1, 0, 0)");
  OwnerExecute(
      "insert into jvr_exchange_params (param_name, param_val) values ('TYPE_BLOCK_DESCRIBE', '0') "
      "on conflict (param_name) do update set param_val = excluded.param_val");
  auto window = OpenWindow();
  ASSERT_FALSE(window->Terminated());
  ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979101}));
  // Every dialog is closed as it opens; a question is answered "No".
  answer_ = QDialog::Rejected;

  struct Case {
    const char* what;
    const char* action;  // the object name of its row of the window's actions
    int detail;          // the detail panel the action needs: 0 none, 1 logins, 3 subscriptions
    bool checked;
    const char* window;  // the object name of the first dialog the action shows
  };
  const Case cases[] = {
      {"client card", "actEditClient", 0, false, "frmClientEdit"},
      {"group edit", "acEditClientKind", 0, true, "fmEditClientGroup"},
      {"invitations", "acSendInvitations", 0, true, "fmMailEdit"},
      {"reports", "actReports", 0, false, "fmJVRWebReports"},
      {"new login", "acAddLogin", 1, false, "fmLoginAdd"},
      {"login edit", "actEditLogin", 1, false, "frmLoginEdit"},
      {"login password", "actEditPassLogin", 1, false, "fmLoginPassEdit"},
      {"new subscription", "actAddDescribe", 3, false, "fmNewDescribe"},
      {"emitent settings", "acEmitentSelect", 0, false, "frmEmitentSelect"},
      {"client's greatest limits", "actEditMaxLimits", 0, false, "frmLimitsEdit"},
      {"managers", "actManager", 0, false, "fmManager"},
      {"help texts", "acHelp", 0, false, "frmHelpEdit"},
      {"schemes for the web", "acSchemesForWeb", 0, false, "fmSchemesForWeb"},
      {"terms for the web", "acTermsForWeb", 0, false, "fmTermsForWeb"},
      {"bonus ranges (PrMes)", "acADBonusRangePrMes", 0, false, "fmADBonusRanges"},
      {"bonus ranges (Popravka)", "acADBonusRangePopravka", 0, false, "fmADBonusRanges"},
      {"coupon archive", "acArchiveCoupons", 0, false, "frmCouponsArchive"},
      {"portal settings", "acSettings", 0, false, "fmSettings"},
      {"service points", "acPOSes", 0, false, "fmPOSes"},
      {"transaction types", "acTrnTypes", 0, false, "fmTrnTypes"},
      {"transaction groups", "acTrnTypeGroup", 0, false, "fmTransactionGroups"},
      {"news", "actShowNews", 0, false, "frmNews"},
      {"subscriber groups", "actShowEditGroupForNews", 0, false, "fmEditGroupForNews"},
      {"requests", "acDRRequest", 0, false, "fmDRRequest"},
      {"events journal", "acEventsJournal", 0, false, "fmEventsJournal"},
      {"feedback messages", "acFeedbackMessages", 0, false, "frmFeedbackMessages"},
  };
  // The bonus ranges are offered where an emitent has active discounts.
  window->BonusRangesPresent = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->ShowDetail(c.detail);
    ASSERT_TRUE(window->Clients().Locate("WBC_ID", {979101}));
    if (c.checked) window->acSelectAll->trigger();
    window->UpdateActions();
    QAction* action = window->Action(c.action);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    if (c.detail == 1) {
      ASSERT_EQ(window->Clients().FieldValue("WBC_ID").toInt(), 979101);
      ASSERT_EQ(dm_->qryLogins->RecordCount(), 1);
      ASSERT_EQ(dm_->qryLogins->FieldValue("ID").toInt(), 979101);
    }
    script_.Forget();
    action->trigger();
    ASSERT_FALSE(script_.seen.empty());
    EXPECT_EQ(script_.seen.front(), c.window);
    if (c.checked) window->acSelectNone->trigger();
  }
  // The exchange settings are offered where a web service runs for this computer; the action opens
  // the dialog for the window's service mode.
  window->ServiceMode = 3;
  script_.Forget();
  window->actExchangeSettings->trigger();
  ASSERT_FALSE(script_.seen.empty());
  EXPECT_EQ(script_.seen.front(), "fmConfig");
  window->close();
  OwnerExecute("delete from jvr_web_login where wbl_id = 979101");
}

// Writing Connection.ini sets the services' database password: the exchange settings offer it to
// the administration login alone; the operator and a regional administrator see the dialog without it.
TEST_F(WebMainWindowTest, OnlyTheAdministratorIsOfferedToWriteTheServicesConnectionFile) {
  struct Case {
    const char* what;
    WebLogin login;
    const char* managerPassword;
    bool offered;
  };
  const Case cases[] = {
      {"administrator", WebLogin::Admin, "", true},
      {"operator", WebLogin::Operator, "", false},
      {"regional administrator", WebLogin::Manager, "Test-2026", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = OpenWindow(c.login, c.managerPassword);
    ASSERT_FALSE(window->Terminated());
    window->ServiceMode = 3;
    script_.Forget();
    bool offered = !c.offered;
    bool reachable = !c.offered;
    script_.steps.push_back([&](QDialog& dialog) {
      auto& config = dynamic_cast<TfmConfig&>(dialog);
      auto* button = config.findChild<QPushButton*>("btnGenerateConnectionFile");
      offered = button != nullptr && button->isVisibleTo(&config);
      reachable = config.ConnectionFileOffered();
      return static_cast<int>(QDialog::Rejected);
    });
    window->actExchangeSettings->trigger();
    EXPECT_EQ(script_.Read(), std::vector<std::string>{"fmConfig"});
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(reachable, c.offered);
    window->close();
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
