/*
 * Checks the web admin data module against rows the test seeds through the owner session.
 * DataSetsTest inserts a point, a client with two holders (one with a login), a subscription and a
 * journal entry by fixed ids before the admin connects, and deletes them again after. Its cases
 * open the shared datasets, read the emitents' encryption settings and store a login password.
 * SavedSortTest points XDG_CONFIG_HOME at the test's own folder before connecting, so sort orders
 * saved through one TdmMain can be read back by later ones over the same ini file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ComUnits/data/DataSet.h"
#include "admin/web/config/EmitentCrypt.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {
namespace {

// A point, a client with a holder who has a login and one who has none, a subscription and a
// visit of the first test emitent; names kept with "\u" escapes as the programs store them.
class DataSetsTest : public ConnectedAdmin {
 protected:
  // Kept as a member so it lives for the whole test; the cases look up emitent 9811 and manager
  // 9812 by these ids.
  TestManagers managers_;

  void SetUp() override {
    // Clearing first keeps rows left by an interrupted earlier run from clashing with the fixed
    // ids on insert.
    Remove();
    OwnerSession()->ExecuteScript(R"(
INSERT INTO jvr_web_pos (emitent_web_id_owner, emitent_petrol_id, filial_petrol_id, pos_number, pos_name, pos_address)
VALUES (9811, 9811, 0, 7, '\u0422\u043E\u0447\u043A\u0430 A', '\u0423\u043B. 1');
INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, client_name, email)
VALUES (981101, 9811, 1, 1, 'Client A', 'a@test.invalid');
INSERT INTO jvr_web_card_holder (card_holder_id, client_web_id, card_holder_name) VALUES
  (981101, 981101, '\u0418\u0432\u0430\u043D'), (981102, 981101, '\u041F\u0451\u0442\u0440');
INSERT INTO jvr_web_login (wbl_id, client_web_id, card_holder_id, wbl_login, wbl_password_md5) VALUES
  (981101, 981101, 981101, 'webstart-login', upper(md5('981101webstart-login')));
INSERT INTO jvr_web_describe (client_web_id, date_end) VALUES (981101, '2030-01-01 00:00:00');
INSERT INTO jvr_web_visit_journal (wbl_id, operation_type, operation_name) VALUES (981101, 1, '\u0412\u0445\u043E\u0434');
)");
    // The base set-up runs last, so the admin connects only after the rows exist.
    ConnectedAdmin::SetUp();
  }
  void TearDown() override { Remove(); }
  // Deletes only by the fixed test ids, leaving other data in the shared database alone.
  static void Remove() {
    OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_web_client WHERE client_web_id = 981101;
DELETE FROM jvr_web_pos WHERE emitent_web_id_owner = 9811;
)");
  }
};

struct OpenCase {
  const char* dataset;
  // Either sets parameters only, leaving the open to the loop, or opens and positions the dataset
  // itself.
  std::function<void(data::DataSet&)> prepare;
  const char* field;
  const char* value;  // of `field` in the first row
};

// Every shared dataset whose views stand opens as the administrator, with its calculated fields.
TEST_F(DataSetsTest, TheSharedDatasetsOpenWithTheirCalculatedFields) {
  auto param = [](const char* name, std::int64_t value) {
    return [name, value](data::DataSet& ds) { ds.SetParam(name, value); };
  };
  // Opens before Locate so there are fetched rows to search; a failed Locate names the dataset.
  auto locate = [](const char* field, int value) {
    return [field, value](data::DataSet& ds) {
      ds.Open();
      ASSERT_TRUE(ds.Locate(field, {value})) << ds.objectName().toStdString();
    };
  };
  const OpenCase cases[] = {
      {"oqEmitentSelect", locate("EMITENT_ID_WEB", 9811), "FULL_EM_NAME", "[9811, 0] Test emitent A"},
      {"oqEmitentSelect", locate("EMITENT_ID_WEB", 9811), "TYPE_CHANGE_STR", "по сети"},
      {"oqEmitentPos", param("P_EMITENT_ID_WEB_OWNER", 9811), "EMITENT_NAME_ANSI", "Test emitent A"},
      {"oqManager", locate("MANAGER_ID", 9812), "MANAGER_NAME", "Test manager B"},
      {"oquPOSes", param("emitent_id", 9811), "POS_CAPTION_ANSI", "[9811, 0, 7] Точка A"},
      {"oquPOSes", param("emitent_id", 9811), "POS_ADDRESS_ANSI", "Ул. 1"},
      {"oquHoldersForLogin", param("P_CLIENT_ID", 981101), "CARD_HOLDER_NAME_ANSI", "Пётр"},
      {"qryLogins", param("wbc_id", 981101), "CARD_HOLDER_NAME_ANSI", "Иван"},
      {"qryJournal",
       [](data::DataSet& ds) {
         ds.SetParam("wbc_id", std::int64_t{981101});
         ds.SetParam("lang_id", std::int64_t{1});
       },
       "OPERATION_NAME_ANSI", "Вход"},
      {"oqDescribes", param("wbc_id", 981101), "WBC_ID", "981101"},
  };
  // Each case closes the dataset first, so parameters or a position left by an earlier case are
  // dropped before prepare runs.
  for (const auto& c : cases) {
    auto* ds = dm_->DataSets().findChild<data::DataSet*>(c.dataset);
    ASSERT_NE(ds, nullptr) << c.dataset;
    ds->Close();
    c.prepare(*ds);
    // Opens only when prepare has not done so, so the row that locate chose stays current.
    if (!ds->IsActive()) ds->Open();
    ASSERT_FALSE(ds->IsEmpty()) << c.dataset;
    EXPECT_EQ(ds->FieldValue(c.field).toString().toStdString(), c.value) << c.dataset << "." << c.field;
  }
  // oqLangs takes no parameters and only has to open.
  dm_->oqLangs->Open();
  EXPECT_TRUE(dm_->oqLangs->IsActive());
}

// The emitents' encryption settings, read where the keys dialog reads them, with their names.
TEST_F(DataSetsTest, TheEncryptionSettingsOfTheEmitentsAreReadWithTheirNames) {
  // Reads over the admin data module's own session; the name carries the "[id, 0]" prefix, as
  // FULL_EM_NAME does.
  const std::vector<EmitentCryptRow> rows = ReadOwnEmitents(dm_->Session());
  const auto b = std::find_if(rows.begin(), rows.end(),
                              [](const EmitentCryptRow& row) { return row.emitentIdWeb == TestManagers::kEmitentB; });
  ASSERT_NE(b, rows.end());
  EXPECT_EQ(b->name, "[9812, 0] Test emitent B");
}

TEST_F(DataSetsTest, ALoginPasswordIsStoredInATransactionOfItsOwn) {
  // true marks the password as temporary: the check expects wbl_temp_password = 1 and the hash
  // upper(md5(password)).
  dm_->UpdateLoginPassword(981101, "New-pass-1", true);
  EXPECT_EQ(OwnerValue("select wbl_password_md5 = upper(md5('New-pass-1')) and wbl_temp_password = 1 "
                       "from jvr_web_login where wbl_id = 981101"),
            "t");
  // An empty password is expected to fail with SQLSTATE 23502, a not-null violation. The call must
  // leave no open transaction and keep the temporary flag from the first call.
  try {
    dm_->UpdateLoginPassword(981101, "", false);
    FAIL() << "an empty password was stored";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "23502");
  }
  EXPECT_FALSE(dm_->Session().InTransaction());
  EXPECT_EQ(OwnerValue("select wbl_temp_password from jvr_web_login where wbl_id = 981101"), "1");
}

}  // namespace
}  // namespace jvr::webadmin::test

namespace jvr::webadmin::test {
namespace {

// The saved sort orders live in a settings folder of the test's own.
class SavedSortTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // An unset variable is kept as an empty string, which TearDown reads as "unset it again".
    before_ = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ConnectedAdmin::SetUp();
  }
  void TearDown() override {
    if (before_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", before_.c_str(), 1);
    }
  }
  std::string before_;
};

TEST_F(SavedSortTest, AnOrderChosenInOneRunIsInForceInTheNextAndABadOneIsReportedAndDropped) {
  std::vector<std::string> reports;
  auto report = [&](const std::string& message) { reports.push_back(message); };
  // With nothing saved yet, the default order "wbl_login_md5" applies and no report is made.
  dm_->ApplySavedSort(*dm_->qryLogins, report);
  EXPECT_EQ(dm_->qryLogins->MacroValue("FIELD"), "wbl_login_md5");
  dm_->qryLogins->SetMacro("FIELD", "WBL_ID DESC");
  dm_->SaveQuerySort(*dm_->qryLogins);

  // A second TdmMain over the same ini file stands in for the program's next run.
  TdmMain next(dir_ / "JVRAdmin.ini");
  next.Connect(LoginParams(WebLogin::Admin));
  next.ApplySavedSort(*next.qryLogins, report);
  EXPECT_EQ(next.qryLogins->MacroValue("FIELD"), "WBL_ID DESC");
  EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports.front());

  // An order naming no field of the query.
  next.qryLogins->SetMacro("FIELD", "NO_SUCH_FIELD");
  // A field the query lacks is saved like any other order; the check happens only when the next
  // instance applies it.
  next.SaveQuerySort(*next.qryLogins);
  TdmMain third(dir_ / "JVRAdmin.ini");
  third.Connect(LoginParams(WebLogin::Admin));
  third.ApplySavedSort(*third.qryLogins, report);
  EXPECT_EQ(third.qryLogins->MacroValue("FIELD"), "wbl_login_md5");
  ASSERT_EQ(reports.size(), 1u);
  // The third instance reports the bad order once, in the program's words, and falls back to the
  // default.
  EXPECT_EQ(reports.front(),
            "TBaseForm.NotFindFieldForOrder: Некорректное поле \"qryLogins.NO_SUCH_FIELD\" для сортировки");
  // Dropped: the next set-up finds no saved order.
  TdmMain fourth(dir_ / "JVRAdmin.ini");
  fourth.Connect(LoginParams(WebLogin::Admin));
  fourth.ApplySavedSort(*fourth.qryLogins, report);
  EXPECT_EQ(fourth.qryLogins->MacroValue("FIELD"), "wbl_login_md5");
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace jvr::webadmin::test
