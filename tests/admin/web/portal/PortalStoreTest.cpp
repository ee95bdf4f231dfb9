#include <gtest/gtest.h>

#include "admin/common/main/LocalServices.h"
#include "admin/web/portal/PortalCalls.h"
#include "admin/web/portal/PortalSettings.h"
#include "platform/db/DbError.h"
#include "tests/admin/web/PortalTestData.h"
#include "tests/admin/web/WebAdminFixture.h"
#include "tests/admin/web/WebConfigParams.h"

namespace jvr::webadmin::test {
namespace {

std::string Stored(const char* name) {
  return OwnerValue("SELECT coalesce(param_val, '<null>') FROM jvr_exchange_params WHERE param_name = :n",
                    {{"n", name}});
}

std::string StoredTemplate(int id, int lang) {
  return OwnerValue(
      "SELECT convert_from(template_header, 'UTF8') || '|' || convert_from(template_message, 'UTF8') "
      "FROM jvr_web_feedback_template WHERE template_id = :i AND lang_id = :l",
      {{"i", std::int64_t{id}}, {"l", std::int64_t{lang}}});
}

// The portal settings stored as the administrator, through the data module's parameters.
class PortalStore : public ConnectedAdmin {
 protected:
  KeptPortal kept;

  PortalSettingsSave LoadedSave() {
    PortalSettingsSave save;
    save.values = LoadPortalValues(dm_->Params());
    save.sortType = ReadTypeSort(dm_->Session());
    return save;
  }
};

// Missing and unreadable numbers are stored as the window showed them.
TEST_F(PortalStore, OkStoresTheShownDefaultsOfMissingAndOddParameters) {
  OwnerExecute(
      "DELETE FROM jvr_exchange_params WHERE param_name IN ('PR_PASSWORD_LENGTH', 'AMOUNT_DECIMAL_COUNT', "
      "'TYPE_BLOCK_DESCRIBE', 'PSW_MIN_LENGTH', 'CURR_DECIMAL_COUNT')");
  // Values the database would refuse today, written before it checked them.
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('COST_DECIMAL_COUNT', '1'), "
      "('BLOCK_WARNING_DAYS', 'many'), ('HIDE_TIME', '7') "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  Reconnect();
  SavePortalSettings(dm_->Session(), dm_->Params(), LoadedSave());
  const std::pair<const char*, const char*> expected[] = {
      {"PR_PASSWORD_LENGTH", "8"},   {"AMOUNT_DECIMAL_COUNT", "2"},
      {"COST_DECIMAL_COUNT", "2"},   {"CURR_DECIMAL_COUNT", "2"},
      {"TYPE_BLOCK_DESCRIBE", "-1"}, {"PSW_MIN_LENGTH", "5"},
      {"BLOCK_WARNING_DAYS", "30"},  {"HIDE_TIME", "0"},
      {"USE_EMITENT_PATH", "1"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Stored(name), value) << name;
}

// Parameters, templates and the sort order go in one unit of work: a refusal of a later parameter
// leaves every earlier one, the templates and the sort order as they were, and the data module
// reads the stored values again.
TEST_F(PortalStore, AFailingOkStoresNothing) {
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('EMT_NAME', 'Before'), "
      "('POS_SORT_TYPE', '0') ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  OwnerExecute("DELETE FROM jvr_web_feedback_template WHERE template_id = 1 AND lang_id = 9");
  Reconnect();
  PortalSettingsSave save = LoadedSave();
  save.values["EMT_NAME"] = "After";
  save.values["PR_SMTP_PORT"] = "99999";
  save.templates.push_back({1, 9, "Header", "Message"});
  save.sortType = 1;
  try {
    SavePortalSettings(dm_->Session(), dm_->Params(), save);
    ADD_FAILURE() << "stored";
  } catch (const db::DbError& e) {
    EXPECT_STREQ(e.what(),
                 "SQLSTATE 22023: The parameter \"PR_SMTP_PORT\" takes a whole number from 0 to 65535, "
                 "not \"99999\"");
  }
  EXPECT_EQ(Stored("EMT_NAME"), "Before");
  EXPECT_EQ(dm_->GetConfigParam("EMT_NAME"), "Before");
  EXPECT_EQ(Stored("POS_SORT_TYPE"), "0");
  EXPECT_EQ(StoredTemplate(1, 9), "");

  save.values["PR_SMTP_PORT"] = "2525";
  SavePortalSettings(dm_->Session(), dm_->Params(), save);
  EXPECT_EQ(Stored("EMT_NAME"), "After");
  EXPECT_EQ(Stored("POS_SORT_TYPE"), "1");
  EXPECT_EQ(StoredTemplate(1, 9), "Header|Message");
}

// A text edit takes 255 characters; their escaped form (six characters each) fits the column and
// reads back as typed.
TEST_F(PortalStore, TheLongestTextIsStoredInItsEscapedForm) {
  std::string euros;
  for (int i = 0; i < kPortalTextLength; ++i) euros += "€";
  PortalSettingsSave save = LoadedSave();
  save.values["EMT_CONTACTS"] = euros;
  save.values["PR_ORG_SENDER"] = euros;
  save.values["APP_TITLE"] = "Café € 中";
  SavePortalSettings(dm_->Session(), dm_->Params(), save);
  EXPECT_EQ(Stored("EMT_CONTACTS").size(), 6u * kPortalTextLength);
  EXPECT_EQ(Stored("APP_TITLE"), "Caf\\u00E9 \\u20AC \\u4E2D");
  Reconnect();
  const PortalValues values = LoadPortalValues(dm_->Params());
  EXPECT_EQ(values.at("EMT_CONTACTS"), euros);
  EXPECT_EQ(values.at("PR_ORG_SENDER"), euros);
}

// The administrator writes the portal's secrets but reads them as NULL and learns only whether one
// is stored: an empty secret is then not written, so the stored one stays; a typed one is written.
TEST_F(PortalStore, AnEmptySecretNotReadByTheLoginKeepsTheStoredOne) {
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('FB_SMTP_PASSWORD', 'fb-secret'), "
      "('PR_SMTP_PASSWORD', '') ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  EXPECT_FALSE(ReadsSecrets(dm_->Session()));
  Reconnect();
  PortalSettingsSave save = LoadedSave();
  EXPECT_EQ(save.values.at("FB_SMTP_PASSWORD"), "");
  EXPECT_TRUE(dm_->ConfigIsSet("FB_SMTP_PASSWORD"));
  EXPECT_FALSE(dm_->ConfigIsSet("PR_SMTP_PASSWORD"));
  save.secretsReadable = false;
  save.values["FB_SMTP_PASSWORD"] = "";
  save.values["PR_SMTP_PASSWORD"] = "new-pr";
  SavePortalSettings(dm_->Session(), dm_->Params(), save);
  EXPECT_EQ(Stored("FB_SMTP_PASSWORD"), "fb-secret");
  EXPECT_EQ(Stored("PR_SMTP_PASSWORD"), "new-pr");
  EXPECT_TRUE(dm_->ConfigIsSet("PR_SMTP_PASSWORD"));
}

// The operator and the regional administrators may not store the portal settings: the first
// parameter is refused and nothing is stored.
TEST_F(PortalStore, TheOperatorAndTheRegionalAdministratorsAreRefused) {
  const PortalSettingsSave save = LoadedSave();
  OwnerExecute(
      "INSERT INTO jvr_exchange_params (param_name, param_val) VALUES ('EMT_NAME', 'Kept') "
      "ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val");
  const struct {
    WebLogin login;
    const char* name;
  } refused[] = {{WebLogin::Operator, "jvr_operator"}, {WebLogin::Manager, "wge_sfehxqn"}};
  for (const auto& [login, name] : refused) {
    db::Session session(LoginParams(login));
    session.Connect();
    EXPECT_FALSE(ReadsSecrets(session)) << name;
    PortalSettingsSave changed = save;
    changed.values["EMT_NAME"] = "Changed";
    try {
      SavePortalSettings(session, ConfigParams(session), changed);
      ADD_FAILURE() << name << " stored the portal settings";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.sqlState(), "42501") << name;
      EXPECT_EQ(std::string(e.what()),
                std::string("SQLSTATE 42501: The login \"") + name + "\" may not change the parameter \"EMT_NAME\"");
    }
    EXPECT_EQ(Stored("EMT_NAME"), "Kept") << name;
  }
}

}  // namespace
}  // namespace jvr::webadmin::test
