// The requests viewer over requests of every kind and state of one emitent: those past state 0
// went out in a package of the emitent, the created ones did not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <set>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/DataSetModel.h"
#include "ComUnits/forms/FormFactory.h"
#include "ComUnits/widgets/RadioGroupBox.h"
#include "admin/common/requests/RequestList.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/requests/DRRequestQuery.h"
#include "admin/web/requests/TfmDRRequest.h"
#include "tests/admin/web/WebAdminFixture.h"

namespace jvr::webadmin::test {
namespace {

// The emitent that owns every fixture row. The SQL below repeats 9851 literally, and the ids are
// built from it (clients 985101 and 985102, requests 985100 + s), so changing it means changing
// all of these.
constexpr int kEmitent = 9851;

void RemoveRequests() {
  // Removes every row the fixture inserts, deleting the emitent last. It runs before the inserts,
  // so rows left behind by a stopped run cannot collide with the new keys, and runs again in
  // TearDown.
  OwnerSession()->ExecuteScript(R"(
DELETE FROM jvr_dr_request WHERE emitent_web_id = 9851;
DELETE FROM jvr_dd_request WHERE emitent_web_id = 9851;
DELETE FROM jvr_oil_request WHERE emitent_web_id = 9851;
DELETE FROM jvr_onl_limit_card_request WHERE emitent_web_id = 9851;
DELETE FROM jvr_web_out_package WHERE emitent_id_web = 9851;
DELETE FROM jvr_web_out_claim WHERE emitent_id_web = 9851;
DELETE FROM jvr_web_client WHERE client_web_id IN (985101, 985102);
DELETE FROM jvr_web_service WHERE emitent_web_id = 9851;
DELETE FROM jvr_web_cancel_cause WHERE cancel_cause_id = 9851;
DELETE FROM jvr_emitent WHERE emitent_id_web = 9851;)");
}

class RequestsViewerTest : public ConnectedAdmin {
 protected:
  void SetUp() override {
    // This cleanup has to come before the inserts, because each insert uses fixed ids.
    RemoveRequests();
    // Recharges of a firm and debits of a private person in states 1-7, a limit change, online card
    // limits of every limit type; a package claims them; then the created ones of each kind.
    OwnerSession()->ExecuteScript(R"(
INSERT INTO jvr_emitent (emitent_id_web, emitent_number, filial_number, emitent_num_owner, filial_num_owner,
                         emitent_name) VALUES (9851, 9851, 0, 9851, 0, 'Requests emitent');
INSERT INTO jvr_web_client (client_web_id, emitent_web_id, client_petrol_id, client_petrol_type, client_name) VALUES
  (985101, 9851, 11, 1, 'Caf\u00E9 firm'), (985102, 9851, 12, 2, 'Private person');
INSERT INTO jvr_web_service (emitent_web_id, service_petrol_id, service_name, is_active, is_currency) VALUES
  (9851, 2, 'Fuel', 1, 0);
INSERT INTO jvr_web_cancel_cause (cancel_cause_id, cancel_cause_name) VALUES (9851, 'No money');
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id, cancel_cause_id, date_begin, date_end)
SELECT 985100 + s, 9851, 985101, '1001', 2, 10.50, localtimestamp(0), s, CASE WHEN s = 4 THEN 9851 END,
       '2026-01-01', '2026-01-31' FROM generate_series(1, 7) s;
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id)
SELECT 985100 + s, 9851, 985102, '1002', 2, 100, localtimestamp(0), s FROM generate_series(1, 7) s;
INSERT INTO jvr_oil_request (oil_request_id, emitent_web_id, client_web_id, card_number, request_state_id, amount,
                             service_id, date_of) VALUES (985103, 9851, 985101, '1003', 3, 250, 2, localtimestamp(0));
INSERT INTO jvr_onl_limit_card_request (request_id, emitent_web_id, client_web_id, card_num, request_state_id,
                                        limit_type_id, service_id, daily_limit, weekly_limit, monthly_limit, date_of)
VALUES (985101, 9851, 985102, '2001', 4, 1, NULL, 3.50, NULL, 30, localtimestamp(0)),
       (985102, 9851, 985102, '2002', 6, 2, NULL, NULL, 7, NULL, localtimestamp(0)),
       (985103, 9851, 985101, '2003', 3, 3, 2, 1, 2, 3, localtimestamp(0)),
       (985104, 9851, 985101, '2004', 1, 7, 2, 1, 2, 3, localtimestamp(0));
SELECT jvr_utils__add_entries_to_package('{00000000-9851-4000-8000-000000000001}', 9851, localtimestamp);
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id) VALUES (985100, 9851, 985101, '1001', 2, 5, localtimestamp(0), 0);
INSERT INTO jvr_dd_request (dd_request_id, emitent_web_id, client_web_id, card_number, service_id, amount, date_of,
                            request_state_id) VALUES (985100, 9851, 985102, '1002', 2, 5, localtimestamp(0), 0);
INSERT INTO jvr_onl_limit_card_request (request_id, emitent_web_id, client_web_id, card_num, request_state_id,
                                        limit_type_id, date_of) VALUES (985100, 9851, 985102, '2000', 0, 1,
                                                                        localtimestamp(0));)");
    // The base set-up runs only after the rows exist, so every form a test opens finds them.
    ConnectedAdmin::SetUp();
  }
  void TearDown() override { RemoveRequests(); }

  // Opens the viewer for kEmitent on the data module's active schema and session. Language 25
  // gives the Russian texts expected below, and language 9 gives the English kinds.
  std::unique_ptr<TfmDRRequest> Open(int languageId = 25) {
    auto form = comunits::MakeForm<TfmDRRequest>(nullptr, QString::fromStdString(dm_->ActiveScheme), &dm_->Session(),
                                                 languageId, kEmitent);
    form->show();
    return form;
  }
  // A field of a request as the list shows it; "(not listed)" when the list lacks it.
  static std::string Shown(TfmDRRequest& form, int kind, int id, const char* field) {
    // The lookup uses kind and id together, because ids repeat across kinds (985100 is a recharge,
    // a debit and a card limit). Locate moves the current row, and FieldValue then reads from it.
    if (!form.OraQuery1->Locate("CHANGE_TYPE;DR_REQUEST_ID", {kind, id})) return "(not listed)";
    return form.OraQuery1->FieldValue(field).toString().toStdString();
  }
  // The listed requests as "kind:id" in list order.
  static std::set<std::string> Listed(TfmDRRequest& form) {
    std::set<std::string> listed;
    const data::DataSet& ds = *form.OraQuery1;
    // substr(3) drops the first three characters of the id, so 985101 becomes "101" and the key
    // reads "0:101". Being a set, the result ignores row order.
    for (int row = 0; row < ds.RecordCount(); ++row)
      listed.insert(ds.RawText(row, ds.FieldIndex("CHANGE_TYPE")) + ":" +
                    ds.RawText(row, ds.FieldIndex("DR_REQUEST_ID")).substr(3));
    return listed;
  }
};

TEST_F(RequestsViewerTest, EachRequestShowsItsStateOnTheWayToTheYDSide) {
  struct Case {
    int kind, id;
    const char* state;
    const char* cause;
  };
  // A request no package claimed is created whatever its state; a recharge in state 6 reads as
  // sent, any other kind as refused; an unknown state is not defined.
  const Case cases[] = {
      {0, 985100, "Создана", ""},    {0, 985101, "Отправлена", ""},        {0, 985102, "Отправлена", ""},
      {0, 985103, "Принята", ""},    {0, 985104, "Отклонена", "No money"}, {0, 985105, "Принята", ""},
      {0, 985106, "Отправлена", ""}, {0, 985107, "Не определено", ""},     {1, 985100, "Создана", ""},
      {1, 985106, "Отклонена", ""},  {2, 985103, "Принята", ""},           {3, 985100, "Создана", ""},
      {3, 985102, "Отклонена", ""},  {3, 985104, "Отправлена", ""},
  };
  auto form = Open();
  for (const Case& c : cases) {
    // Each failure is labelled with the kind and id of its case.
    SCOPED_TRACE(std::to_string(c.kind) + ":" + std::to_string(c.id));
    EXPECT_EQ(Shown(*form, c.kind, c.id, "REQUEST_STATE_NAME_ANSI"), c.state);
    // Only recharge 985104 (state 4) was given a cancel cause in SetUp, so every other case
    // expects an empty cause.
    EXPECT_EQ(Shown(*form, c.kind, c.id, "CANCEL_CAUSE_NAME_ANSI"), c.cause);
  }
  // 7 recharges, 7 debits, 1 oil request, 4 card limits and 3 created requests make 22 rows.
  EXPECT_EQ(form->OraQuery1->RecordCount(), 22);
}

TEST_F(RequestsViewerTest, ARowShowsItsKindClientServiceAmountAndPeriod) {
  auto form = Open();
  struct Case {
    int kind, id;
    const char* field;
    const char* shown;
  };
  const Case cases[] = {
      {0, 985101, "CHANGE_TYPE_STR", "ОП"},
      {1, 985101, "CHANGE_TYPE_STR", "ОС"},
      {2, 985103, "CHANGE_TYPE_STR", "ОИЛ"},
      {3, 985101, "CHANGE_TYPE_STR", "ИЛО карты"},
      {0, 985101, "CLIENT_NAME_ANSI", "[11] Café firm"},
      {0, 985101, "SERVICE_NAME_ANSI", "[2] Fuel"},
      {0, 985101, "AMOUNT", "10.5"},
      {1, 985101, "AMOUNT", "100"},
      {0, 985101, "CARD_NUMBER", "1001"},
      {0, 985101, "DATE_BEGIN", "2026-01-01T00:00:00.000"},
      // Online card limits: the limit type by the YD side's names (web 1 is YD 1, web 2 is YD 0),
      // the three limits with a missing one empty, no period.
      {3, 985101, "SERVICE_NAME_ANSI", "Сумма обслуживаний"},
      {3, 985102, "SERVICE_NAME_ANSI", "Количество обслуживаний"},
      {3, 985103, "SERVICE_NAME_ANSI", "[2] Fuel"},
      {3, 985104, "SERVICE_NAME_ANSI", "Не определено"},
      {3, 985101, "AMOUNT", "3.5//30"},
      {3, 985102, "AMOUNT", "/7/"},
      {3, 985100, "AMOUNT", "//"},
      {3, 985101, "CARD_NUMBER", "2001"},
      {3, 985101, "DATE_BEGIN", ""},
      {3, 985101, "DATE_END", ""},
  };
  // For card limit 985101, SetUp stored daily 3.50, no weekly limit and monthly 30, which shows as
  // "3.5//30". Card limit 985100 has no limits at all, which gives "//".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ":" + std::to_string(c.id) + " " + c.field);
    const std::string shown = Shown(*form, c.kind, c.id, c.field);
    // Date fields are compared through their value's ISO text, so the check does not depend on the
    // display format. An empty shown value (the card limits, which have no period) falls through
    // to the plain comparison.
    if (std::string(c.field).rfind("DATE_", 0) == 0 && !shown.empty()) {
      EXPECT_EQ(form->OraQuery1->FieldValue(c.field).toDateTime().toString(Qt::ISODateWithMs).toStdString(), c.shown);
    } else {
      EXPECT_EQ(shown, c.shown);
    }
  }
  // The period's bounds show as the dates they are, in ten characters.
  ASSERT_TRUE(form->OraQuery1->Locate("CHANGE_TYPE;DR_REQUEST_ID", {0, 985101}));
  const data::DataSet& rows = *form->OraQuery1;
  // DisplayText renders the stored date with dots, day first, in ten characters, unlike the ISO
  // form compared above.
  EXPECT_EQ(rows.DisplayText(rows.CurrentRow(), rows.FieldIndex("DATE_BEGIN")).toStdString(), "01.01.2026");
  EXPECT_EQ(rows.DisplayText(rows.CurrentRow(), rows.FieldIndex("DATE_END")).toStdString(), "31.01.2026");
  // The kinds in the program's language.
  auto english = Open(9);
  EXPECT_EQ(Shown(*english, 0, 985101, "CHANGE_TYPE_STR"), "RC");
  EXPECT_EQ(Shown(*english, 3, 985101, "CHANGE_TYPE_STR"), "OCL");
}

TEST_F(RequestsViewerTest, FiltersCombineKindClientTypeAndState) {
  struct Case {
    DRRequestFilter filter;
    const char* text;
    std::set<std::string> listed;
  };
  const std::set<std::string> all{"0:100", "0:101", "0:102", "0:103", "0:104", "0:105", "0:106", "0:107",
                                  "1:100", "1:101", "1:102", "1:103", "1:104", "1:105", "1:106", "1:107",
                                  "2:103", "3:100", "3:101", "3:102", "3:103", "3:104"};
  // Each filter holds the choices of kind, client type and state. Choices 3, 2 and 4 mean "all"
  // and add nothing to the text, and the other parts are joined with AND, as {1, 0, 2} shows.
  // Recharge and debit 107 (state 7) fall under no state choice, so only the unfiltered and
  // kind-only cases list them.
  const Case cases[] = {
      {{3, 2, 4}, "", all},
      {{3, 2, 0}, "SEND_YD = 0", {"0:100", "1:100", "3:100"}},
      {{3, 2, 1},
       "(SEND_YD = 1 AND (REQUEST_STATE_ID = 0 OR REQUEST_STATE_ID = 1 OR REQUEST_STATE_ID = 2))",
       {"0:101", "0:102", "1:101", "1:102", "3:104"}},
      {{3, 2, 2},
       "(SEND_YD = 1 AND (REQUEST_STATE_ID = 3 OR REQUEST_STATE_ID = 5))",
       {"0:103", "0:105", "1:103", "1:105", "2:103", "3:103"}},
      // State 6 counts as refused for every kind, though a recharge reads "Отправлена".
      {{3, 2, 3},
       "(SEND_YD = 1 AND (REQUEST_STATE_ID = 4 OR REQUEST_STATE_ID = 6))",
       {"0:104", "0:106", "1:104", "1:106", "3:101", "3:102"}},
      {{0, 2, 4},
       "(CHANGE_TYPE = 0 OR CHANGE_TYPE = 1)",
       {"0:100", "0:101", "0:102", "0:103", "0:104", "0:105", "0:106", "0:107", "1:100", "1:101", "1:102", "1:103",
        "1:104", "1:105", "1:106", "1:107"}},
      {{2, 1, 4}, "CHANGE_TYPE = 3 AND WBC_PETROL_TYPE_ID = 0", {"3:100", "3:101", "3:102"}},
      {{1, 0, 2},
       "CHANGE_TYPE = 2 AND WBC_PETROL_TYPE_ID = 1 AND (SEND_YD = 1 AND (REQUEST_STATE_ID = 3 OR REQUEST_STATE_ID = "
       "5))",
       {"2:103"}},
      {{3, 0, 0}, "WBC_PETROL_TYPE_ID = 1 AND SEND_YD = 0", {"0:100"}},
  };
  auto form = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is built from the choices alone. The form is then given the same choices, and after
    // applying them it must list exactly the expected rows.
    EXPECT_EQ(DRRequestFilterText(c.filter).toStdString(), c.text);
    form->SetFilterChoices(c.filter);
    // Setting the choices alone does not filter; the list changes only once ApplyFilter runs.
    form->ApplyFilter();
    EXPECT_EQ(Listed(*form), c.listed);
  }
}

TEST_F(RequestsViewerTest, TheWindowOpensUnfilteredAndAClickOnARadioItemFilters) {
  auto form = Open();
  // The form opens on the "all" item of each group (3, 2 and 4), so its dataset is not filtered.
  EXPECT_EQ(form->rgRequestType->Selected(), 3);
  EXPECT_EQ(form->rgClientsType->Selected(), 2);
  EXPECT_EQ(form->rgState->Selected(), 4);
  EXPECT_FALSE(form->OraQuery1->Filtered());
  // Clicking an item filters at once. State item 0 selects SEND_YD = 0, which leaves the three
  // created requests.
  form->rgState->Item(0)->click();
  EXPECT_EQ(form->OraQuery1->Filter().toStdString(), "SEND_YD = 0");
  EXPECT_EQ(Listed(*form), (std::set<std::string>{"0:100", "1:100", "3:100"}));
  // Picking item 2 in the kind group puts CHANGE_TYPE = 3 in front and keeps the state choice
  // already made.
  form->rgRequestType->Item(2)->click();
  EXPECT_EQ(form->OraQuery1->Filter().toStdString(), "CHANGE_TYPE = 3 AND SEND_YD = 0");
}

TEST_F(RequestsViewerTest, RowsTakeTheColourOfTheirKind) {
  auto form = Open();
  const auto* model = data::DataSetModel::Of(form->OraQuery1);
  for (int kind = 0; kind < 4; ++kind) {
    // Locate finds the first row of each kind, and the background of that row's first column must
    // be the kind's colour.
    ASSERT_TRUE(form->OraQuery1->Locate("CHANGE_TYPE", {kind}));
    const QColor colour =
        model->data(model->index(form->OraQuery1->CurrentRow(), 0), Qt::BackgroundRole).value<QColor>();
    EXPECT_EQ(colour, admincommon::RequestKindColour(kind)) << kind;
  }
  EXPECT_EQ(admincommon::RequestKindColour(0), QColor(206, 206, 255));
  EXPECT_EQ(admincommon::RequestKindColour(1), QColor(255, 255, 128));
  EXPECT_EQ(admincommon::RequestKindColour(2), QColor(221, 255, 221));
  EXPECT_EQ(admincommon::RequestKindColour(3), QColor(245, 215, 203));
  // A kind past 3 gets an invalid colour.
  EXPECT_FALSE(admincommon::RequestKindColour(4).isValid());
}

TEST_F(RequestsViewerTest, ARegionalAdministratorSeesTheRequestsOfHisOwnEmitentsOnly) {
  TestManagers managers;
  // Only manager A is linked to emitent 9851, so A sees all 22 rows and B sees none.
  OwnerExecute("insert into jvr_web_manager_emitent (manager_id, emitent_id_web) values (:m, 9851)",
               {{"m", std::int64_t{TestManagers::kManagerA}}});
  struct Case {
    int manager;
    const char* password;
    int listed;
  };
  for (const Case& c : {Case{TestManagers::kManagerA, TestManagers::kPasswordA, 22},
                        Case{TestManagers::kManagerB, TestManagers::kPasswordB, 0}}) {
    // Each case drops the current session and logs in again with the manager login as that
    // manager, so each form is opened under that manager's rights.
    dm_->DisconnectSession();
    dm_->Connect(LoginParams(WebLogin::Manager));
    ASSERT_EQ(dm_->AuthenticateManager(c.manager, c.password), ManagerCheck::Accepted);
    auto form = Open();
    EXPECT_EQ(form->OraQuery1->RecordCount(), c.listed) << c.manager;
  }
}

TEST_F(RequestsViewerTest, AVocabularyTextWithAnApostropheIsShownAsItStands) {
  // The vocabulary text is restored right after Open, since the form has already taken it by then.
  // The apostrophe must reach the list whole.
  const std::string saved = vrstrDRState0;
  vrstrDRState0 = "Crea'ted";
  auto form = Open();
  vrstrDRState0 = saved;
  EXPECT_EQ(Shown(*form, 0, 985100, "REQUEST_STATE_NAME_ANSI"), "Crea'ted");
}

}  // namespace
}  // namespace jvr::webadmin::test
