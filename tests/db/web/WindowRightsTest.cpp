/*
 * Checks that the database enforces, login by login, what the administration windows show or hide.
 * Each test opens sessions as the logins (the manager one proven for manager A through
 * OpenManager) and runs statements through FailureState, which rolls each one back. Refusal means
 * SQLSTATE 42501, and any other outcome counts as permitted. Some tests also walk real changes
 * through the owner's view of the tables: the operator's transaction groups, a manager's calls
 * bounded to emitent A, lists filtered to his rows, hidden group members, and the portal's
 * secrets. Rows the tests add beyond the fixture's are removed by the tests themselves.
 */
#include <memory>
#include <string>
#include <utility>

#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// Uses the default fixture, so the emitents 9801 and 9802, manager A and the clients exist in
// every test here.
class WindowRights : public WebAdminDb {};

// A statement and whether each of the two restricted logins must be refused it; the administrator
// is expected to be allowed every statement.
struct RefusalCase {
  const char* statement;
  // True when the operator's session must fail with 42501.
  bool operatorRefused;
  // True when manager A's signed-in session must fail with 42501.
  bool managerRefused;
};

// What a window hides from the operator or the regional administrators, the database refuses them
// (42501); what it shows them is theirs to call (it may still fail otherwise). The manager acts for
// emitent A, whose numbers the calls name.
TEST_F(WindowRights, EachRoutineIsRefusedToTheLoginsWhoseWindowsHideIt) {
  // Several calls pick their ids with sub-selects through views, such as a service from
  // v_jvr_max_limits_emitent or the point of emitent 9801 from v_jvr_poses. A sub-select that
  // finds nothing only makes the call fail in some other way, which still counts as permitted.
  const RefusalCase cases[] = {
      {"select jvr_utils__set_order_update(9801, 0, 1)", true, true},
      {"select jvr_utils__set_order_download(9801, 0, 1)", true, true},
      {"select jvr_utils__change_emit_unload(9801, 0)", true, false},
      {"select jvr_utils__set_emitent_change_param(9801, 0, '/tmp', null, 0, null, null, 0, null, null, 0, null, null)",
       true, false},
      {"select jvr_utils__set_billing_param(9801, 1, 'INV', 'Fuel', 20)", true, false},
      {"select jvr_utils__upd_emitent_max_limit((select service_id_web from v_jvr_max_limits_emitent limit 1), 1, 2, "
       "3)",
       true, false},
      {"select jvr_utils__upd_client_max_limit(980001, (select service_id_web from v_jvr_max_limits_emitent "
       "where emitent_id_web = 9801 limit 1), 1, 2, 3)",
       false, false},
      {"select jvr_utils__load_max_limits_defaults(980001)", false, false},
      {"select jvr_utils__update_pos((select pos_num_web from v_jvr_poses where emitent_id = 9801), 'P', 'A', 1, 1)",
       true, false},
      {"select jvr_utils__update_trntype(9801, 0, 9801)", true, false},
      {"select jvr_utils__change_mark_of_trntype(9801)", true, true},
      {"select jvr_utils__ins_trntype_group('Group', 25)", false, true},
      {"select jvr_utils__upd_trntype_group(1, 'Group', 25)", false, true},
      {"select jvr_utils__del_trntype_group(1)", false, true},
      {"select jvr_utils__del_trntype_in_group(1)", false, true},
      {"select jvr_utils__ins_trntype_in_group(1, 9801)", false, true},
      {"select count(*) from v_jvr_trntype_groups", false, true},
      {"select count(*) from v_jvr_trntype_list", false, true},
      {"select jvr_utils__get_current_type_sort()", true, true},
      {"select jvr_utils__set_current_type_sort(1)", true, true},
      {"select jvr_utils__ins_feedback_type('Type', 25)", true, true},
      {"select jvr_utils__upd_feedback_type(1, 'Type', 25)", true, true},
      {"select jvr_utils__del_feedback_type(1)", true, true},
      {"select jvr_utils__upd_message_template(1, 25, null, null)", true, true},
      {"select count(*) from v_jvr_feedback_templates", true, true},
      {"select count(*) from jvr_utils__get_free_emitent(9801)", true, true},
      {"select jvr_utils__create_manager('Someone', 'Pass-1')", true, true},
      {"select jvr_utils__update_pass_manager(9801, 'Pass-1')", true, true},
      {"select jvr_utils__delete_manager(9802)", true, true},
      {"select jvr_utils__add_emitent_for_manager(9801, 9802)", true, true},
      {"select jvr_utils__del_emitent_for_manager(9801, 9801)", true, true},
      {"select count(*) from v_emitent_wge_sfehxqn", true, true},
      {"select jvr_utils__ins_help_type('Help', 'Text', '100', 25)", true, true},
      {"select jvr_utils__upd_help_type(10000, 'Help', 'Text', '100', 25)", true, true},
      {"select jvr_utils__del_help_type(10000)", true, true},
      {"select count(*) from v_jvr_help", true, true},
      {"select jvr_utils__upd_phrase_translation(1, 25, 3, 'Text')", false, true},
      {"select jvr_utils__upd_jvr_schema_for_web(1, 1, 'Name', 25)", false, true},
      {"select jvr_utils__upd_jvr_terms_for_web(1, 'Name', 25)", false, true},
      {"select count(*) from v_jvr_schema_for_web", false, true},
      {"select count(*) from v_jvr_terms_for_web", false, true},
      {"select jvr_utils__trans_text_default('Text', 25, 1)", false, true},
      {"select jvr_utils__ins_ad_range(1, 2, 1, 0)", false, true},
      {"select jvr_utils__upd_ad_range('1', 1, 2, 1)", false, true},
      {"select jvr_utils__del_ad_range('1')", false, true},
      {"select count(*) from jvr_utils__get_ad_ranges(0)", false, false},
      {"select jvr_utils__has_active_sessions()", false, true},
      {"select count(*) from v_archive_data", false, true},
      {"call jvr_utils__archive_coupons(localtimestamp(0), 0)", false, true},
      {"select jvr_utils__create_news('Headline', localtimestamp(0), 'Body', 1)", false, false},
      {"select count(*) from v_jvr_dr_request", false, false},
      // The regional administrators read a request's package through their request lists only.
      {"select jvr_utils__request_package(9801, 1)", false, true},
      {"select count(*) from v_jvr_events_journal", false, false},
      {"select count(*) from v_jvr_feedback_msg", false, false},
      {"select count(*) from v_jvr_phrases", false, false},
  };
  // One session per login serves every case; FailureState rolls each statement back, so the cases
  // cannot affect one another.
  auto operatorLogin = Open(WebLogin::Operator);
  auto manager = OpenManager(kManagerA, kPasswordA);
  auto admin = Open(WebLogin::Admin);
  for (const auto& c : cases) {
    std::string message;
    // The administrator is checked first for every statement. Any state but 42501 passes, so a
    // call that fails on an unknown row still shows the right is there.
    const std::string asAdmin = FailureState(*admin, c.statement, &message);
    EXPECT_NE(asAdmin, "42501") << "admin: " << c.statement << ": " << message;
    const std::string asOperator = FailureState(*operatorLogin, c.statement, &message);
    // Only 42501 counts as refused. Any other error, or none at all, must match a case whose
    // operatorRefused is false.
    EXPECT_EQ(asOperator == "42501", c.operatorRefused) << "operator: " << c.statement << ": " << message;
    // The manager acts for emitent A, so the 9801 in most statements keeps a refusal from coming
    // from the emitent bound rather than from the window's rights.
    const std::string asManager = FailureState(*manager, c.statement, &message);
    EXPECT_EQ(asManager == "42501", c.managerRefused) << "manager: " << c.statement << ": " << message;
  }
}

// The operator is shown the transaction groups (the main window hides them from the regional
// administrators only): as the real login he reads them, makes a group, renames and translates it,
// fills it with types and deletes it.
TEST_F(WindowRights, TheOperatorOpensAndEditsTheTransactionGroups) {
  // Removes groups left by an earlier run that stopped before its own deletes, so the name checks
  // below see only this run's group.
  OwnerExecute("delete from jvr_web_trntype_group where group_name like 'Test operator group%'");
  auto operatorLogin = Open(WebLogin::Operator);
  // The routine's result is the new group's id as text. ASSERT stops the test when it is empty,
  // because every statement below pastes that id into its SQL.
  const std::string made = FirstValue(*operatorLogin, "select jvr_utils__ins_trntype_group('Test operator group', 25)");
  ASSERT_FALSE(made.empty());
  // The same query is read before and after the rename, so the second reading proves the rename
  // reached the view.
  const std::string groups = "select group_name from v_jvr_trntype_groups where group_id = " + made;
  EXPECT_EQ(FirstValue(*operatorLogin, groups), "Test operator group");
  (void)operatorLogin->Execute("select jvr_utils__upd_trntype_group(" + made + ", 'Test operator group 2', 25)");
  (void)operatorLogin->Execute("select jvr_utils__upd_phrase_translation(" + made + ", 9, 3, 'Operator''s group')");
  (void)operatorLogin->Execute("select jvr_utils__ins_trntype_in_group(" + made + ", 9801)");
  EXPECT_EQ(FirstValue(*operatorLogin, groups), "Test operator group 2");
  // The group's phrase rows are aggregated in lang_id order. Language 9 holds the translation just
  // written, and language 25 the name that ins and upd gave the group, so a rename must update
  // that row rather than add one. The doubled quote in the SQL literal reads as one apostrophe.
  EXPECT_EQ(OwnerValue("select string_agg(lang_id || '=' || phrase, ',' order by lang_id) from jvr_web_phrase "
                       "where type_id = 3 and id = " +
                       made),
            "9=Operator's group,25=Test operator group 2");
  // After ins_trntype_in_group, type 9801 of the fixture lists the new group as its group.
  EXPECT_EQ(FirstValue(*operatorLogin, "select group_id from v_jvr_trntype_list where trntype_number = 9801"), made);
  (void)operatorLogin->Execute("select jvr_utils__del_trntype_in_group(" + made + ")");
  // Taking the type out of the group leaves no group in the list; FirstValue gives "" here.
  EXPECT_EQ(FirstValue(*operatorLogin, "select group_id from v_jvr_trntype_list where trntype_number = 9801"), "");
  (void)operatorLogin->Execute("select jvr_utils__del_trntype_group(" + made + ")");
  // Deleting the group removes the group row and, in the next check, its phrase rows, so the test
  // leaves nothing behind.
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_trntype_group where group_id = " + made), "0");
  EXPECT_EQ(OwnerValue("select count(*) from jvr_web_phrase where type_id = 3 and id = " + made), "0");
}

// The transaction groups and the translations stay refused to every other login: the regional
// administrators with nobody signed in (with a manager signed in: above), both sides' services and
// the portal. Names carry their schema, so that a login without the schema's use is refused too.
TEST_F(WindowRights, TheTransactionGroupsAndTranslationsAreRefusedToTheOtherLogins) {
  // The schema prefix makes a login without usage on the schema fail on the name itself, with
  // 42501 rather than an unknown-function error.
  const std::string schema = jvr::test::TestDatabase(jvr::test::Side::Web).schema + ".";
  // Both phrase types 3 and 4 are tried for upd_phrase_translation.
  const std::string statements[] = {
      "select " + schema + "jvr_utils__ins_trntype_group('Group', 25)",
      "select " + schema + "jvr_utils__upd_trntype_group(1, 'Group', 25)",
      "select " + schema + "jvr_utils__del_trntype_group(1)",
      "select " + schema + "jvr_utils__del_trntype_in_group(1)",
      "select " + schema + "jvr_utils__ins_trntype_in_group(1, 9801)",
      "select " + schema + "jvr_utils__upd_phrase_translation(1, 25, 3, 'Text')",
      "select " + schema + "jvr_utils__upd_phrase_translation(1, 25, 4, 'Text')",
      "select count(*) from " + schema + "v_jvr_trntype_groups",
      "select count(*) from " + schema + "v_jvr_trntype_list",
  };
  // The sessions are opened once, and each is held in a const pair; the structured binding below
  // takes them by reference, since a unique_ptr cannot be copied.
  const std::pair<const char*, std::unique_ptr<db::Session>> logins[] = {
      {"regional administrators, nobody signed in", Open(WebLogin::Manager)},
      {"web services", Open(WebLogin::Exchange)},
      {"portal", Open(WebLogin::Portal)},
  };
  // Every login tries every statement; each failure reports the login, the statement and the
  // database's message.
  for (const auto& [name, session] : logins) {
    for (const std::string& statement : statements) {
      std::string message;
      EXPECT_EQ(FailureState(*session, statement, &message), "42501") << name << ": " << statement << ": " << message;
    }
  }
}

// The services call none of the windows' routines and read the parameters only through their routine and view.
TEST_F(WindowRights, TheServicesCallNoneOfTheWindowsRoutinesNorReadTheParametersTable) {
  // The web services' login is tried against a routine of each window kind, a client-limits view,
  // a direct write to a table and a direct read of the parameters table.
  auto services = Open(WebLogin::Exchange);
  for (const char* statement :
       {"select jvr_utils__create_news('Headline', localtimestamp(0), 'Body', 1)",
        "select jvr_utils__set_order_download(9801, 0, 1)", "select jvr_utils__del_help_type(10000)",
        "select count(*) from v_jvr_max_limits_client", "update jvr_web_news set news_id = 0",
        "select count(*) from jvr_exchange_params"}) {
    // No message is collected here; the statement alone identifies the case that failed.
    EXPECT_EQ(FailureState(*services, statement), "42501") << statement;
  }
}

// The same call written twice, once naming emitent A's rows and once emitent B's, with
// placeholders that withGroup fills in.
struct BoundCase {
  const char* name;
  const char* statementA;
  const char* statementB;
};

// A regional administrator's calls stay inside his emitents: the same call on emitent A (his) is his,
// on emitent B it is refused with 42501.
TEST_F(WindowRights, TheManagersCallsStayInsideHisEmitents) {
  // Manager A is signed in for the whole test, so his rights cover emitent 9801 only.
  auto manager = OpenManager(kManagerA, kPasswordA);
  // A group he made: his while it has no member.
  const int groupId = std::stoi(FirstValue(*manager, "select jvr_utils__create_group_for_news('Test bound group')"));
  const std::string group = std::to_string(groupId);
  const BoundCase cases[] = {
      {"export mark", "select jvr_utils__change_emit_unload(9801, 0)", "select jvr_utils__change_emit_unload(9802, 0)"},
      {"exchange channel",
       "select jvr_utils__set_emitent_change_param(9801, 0, '/tmp', null, 0, null, null, 0, null, null, 0, null, null)",
       "select jvr_utils__set_emitent_change_param(9802, 0, '/tmp', null, 0, null, null, 0, null, null, 0, null, "
       "null)"},
      {"billing", "select jvr_utils__set_billing_param(9801, 0, '', null, 0)",
       "select jvr_utils__set_billing_param(9802, 0, '', null, 0)"},
      {"emitent limit", "select jvr_utils__upd_emitent_max_limit(:sa, 1, 2, 3)",
       "select jvr_utils__upd_emitent_max_limit(:sb, 1, 2, 3)"},
      {"client limit", "select jvr_utils__upd_client_max_limit(980001, :sa, 1, 2, 3)",
       "select jvr_utils__upd_client_max_limit(980002, :sb, 1, 2, 3)"},
      {"client limit defaults", "select jvr_utils__load_max_limits_defaults(980001)",
       "select jvr_utils__load_max_limits_defaults(980002)"},
      {"point", "select jvr_utils__update_pos(:pa, 'P', 'A', 1, 1)",
       "select jvr_utils__update_pos(:pb, 'P', 'A', 1, 1)"},
      {"type visibility", "select jvr_utils__update_trntype(9801, 0, 9801)",
       "select jvr_utils__update_trntype(9801, 0, 9802)"},
      {"client into a group", "select jvr_utils__ins_client_in_group(:g, 980001)",
       "select jvr_utils__ins_client_in_group(:g, 980002)"},
      {"emitent into a group", "select jvr_utils__ins_emitent_in_group(:g, 9801)",
       "select jvr_utils__ins_emitent_in_group(:g, 9802)"},
  };
  // Placeholder values are taken from the database, not hard-coded, because service, point and
  // group ids are assigned when the rows are made.
  const std::pair<std::string, std::string> ids[] = {
      {":g", group},
      {":sa", std::to_string(ServiceId(kEmitentA, 1))},
      {":sb", std::to_string(ServiceId(kEmitentB, 1))},
      {":pa", OwnerValue("select pos_web_id from jvr_web_pos where emitent_web_id_owner = 9801")},
      {":pb", OwnerValue("select pos_web_id from jvr_web_pos where emitent_web_id_owner = 9802")},
  };
  // Each placeholder is replaced only where a comma or a closing parenthesis follows it, at its
  // first such place. For example, "upd_client_max_limit(980001, :sa, 1, 2, 3)" becomes the call
  // with ServiceId(kEmitentA, 1) in place of :sa. A statement without a placeholder comes back
  // unchanged.
  auto withGroup = [&ids](std::string sql) {
    for (const auto& [name, value] : ids) {
      const auto at = sql.find(name + ",");
      const auto atEnd = sql.find(name + ")");
      if (at != std::string::npos) sql.replace(at, name.size(), value);
      if (atEnd != std::string::npos) sql.replace(atEnd, name.size(), value);
    }
    return sql;
  };
  for (const auto& c : cases) {
    std::string message;
    // The call on emitent A must succeed outright, not merely escape 42501, so the refusal on B
    // cannot come from a call that was broken anyway.
    EXPECT_EQ(FailureState(*manager, withGroup(c.statementA), &message), "") << c.name << ": " << message;
    // The B call differs from the A call only in the ids it names, so its 42501 can come only from
    // the emitent bound.
    EXPECT_EQ(FailureState(*manager, withGroup(c.statementB), &message), "42501") << c.name << ": " << message;
  }
  // The group is deleted by the owner, because the manager's own right to it may end once it has
  // members.
  OwnerExecute("select jvr_utils__del_group_for_news(:g)", {{"g", std::int64_t{groupId}}});
}

// The lists a regional administrator reads hold only his emitents' rows.
TEST_F(WindowRights, TheManagersListsHoldOnlyHisEmitentsRows) {
  // One request for each emitent, so the request list below has a row of emitent B to filter out;
  // these rows are deleted at the test's end.
  OwnerExecute(R"(
INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, client_web_id, request_state_id)
VALUES (980001, 9801, 980001, 0), (980002, 9802, 980002, 0))");
  auto manager = OpenManager(kManagerA, kPasswordA);
  struct ListCase {
    const char* query;
    const char* expected;
  };
  // Each list is restricted to the two test emitents and collapsed to their distinct ids, so any
  // row of emitent B shows up as "9801,9802" instead of "9801". The last query names emitent B,
  // and the empty result shows its client is hidden: string_agg over no rows gives NULL, which
  // reads as "".
  const ListCase lists[] = {
      {"select string_agg(distinct emitent_id::text, ',') from v_jvr_poses where emitent_id in (9801, 9802)", "9801"},
      {"select string_agg(distinct emitent_id::text, ',') from v_jvr_trntypes where emitent_id in (9801, 9802)",
       "9801"},
      {"select string_agg(distinct emitent_id_web::text, ',') from v_jvr_max_limits_emitent "
       "where emitent_id_web in (9801, 9802)",
       "9801"},
      {"select string_agg(distinct emitent_id_web::text, ',') from v_jvr_max_limits_client "
       "where emitent_id_web in (9801, 9802)",
       "9801"},
      {"select string_agg(distinct wbc_emitent_id::text, ',') from v_jvr_dr_request where wbc_emitent_id in (9801, "
       "9802)",
       "9801"},
      {"select string_agg(distinct emitent_id_web::text, ',') from v_jvr_emitent_owner "
       "where emitent_id_web in (9801, 9802)",
       "9801"},
      {"select string_agg(distinct emitent_id_web::text, ',') from jvr_utils__get_free_emitents_for_group(-1) "
       "where emitent_id_web in (9801, 9802)",
       "9801"},
      {"select string_agg(distinct wbc_id::text, ',') from jvr_utils__get_free_clients_for_group(-1, 9801, 0)",
       "980001"},
      {"select string_agg(distinct wbc_id::text, ',') from jvr_utils__get_free_clients_for_group(-1, 9802, 0)", ""},
  };
  // FirstValue runs each list as the manager, so the filtering is the database's and not the
  // query's.
  for (const auto& list : lists) EXPECT_EQ(FirstValue(*manager, list.query), list.expected) << list.query;
  OwnerExecute("DELETE FROM jvr_dr_request WHERE dr_request_id IN (980001, 980002)");
}

// A group or news item that is not his tells a regional administrator nothing of its members: his
// group and news windows' routines answer for it as for one that does not exist.
TEST_F(WindowRights, AGroupOrNewsItemNotHisTellsTheManagerNothingOfItsMembers) {
  // A group with members of both emitents, made by the owner: manager A must not learn, through
  // it, which of B's rows are members.
  const std::string mixed = OwnerValue(
      "with g as (insert into jvr_web_news_group (name_group) values ('Test mixed group') returning group_id), "
      "c as (insert into jvr_web_news_group_client select group_id, k from g, unnest('{980001, 980002}'::int[]) k), "
      "e as (insert into jvr_web_news_group_emitent select group_id, k from g, unnest('{9801, 9802}'::int[]) k) "
      "select group_id from g");
  // A group whose only member is client A; its membership is what the news probe reads.
  const std::string his = OwnerValue(
      "with g as (insert into jvr_web_news_group (name_group) values ('Test own group') returning group_id), "
      "c as (insert into jvr_web_news_group_client select group_id, 980001 from g) select group_id from g");
  // The news item is bound to both groups, so asking for its groups would reveal the mixed group
  // if it were not hidden.
  const std::string news = OwnerValue(
      "with n as (insert into jvr_web_news (headline_news) values ('Test mixed news') returning news_id), "
      "b as (insert into jvr_web_news_in_group select news_id, k from n, unnest(array[" +
      mixed + ", " + his + "]) k) select news_id from n");
  auto manager = OpenManager(kManagerA, kPasswordA);
  struct Probe {
    const char* what;
    std::string hidden;  // about the group or news item that is not his
    std::string absent;  // the same about one that does not exist
  };
  // Group -1 stands for one that does not exist. With 9801 the free clients are read for emitent
  // A, and only the two test clients are kept.
  const auto freeClients = [](const std::string& group) {
    return "select string_agg(wbc_id::text, ',' order by wbc_id) from jvr_utils__get_free_clients_for_group(" + group +
           ", 9801, 0) where wbc_id in (980001, 980002)";
  };
  const auto freeEmitents = [](const std::string& group) {
    return "select string_agg(emitent_id_web::text, ',' order by 1) from jvr_utils__get_free_emitents_for_group(" +
           group + ") where emitent_id_web in (9801, 9802)";
  };
  // Only the row of his own group is read, as its id and visibility, so the answer for the mixed
  // news item can be compared with one that does not exist.
  const auto boundGroups = [&his](const std::string& item) {
    return "select string_agg(group_id || ':' || isvisible, ',') from jvr_utils__get_group_list_for_news(" + item +
           ") where group_id = " + his;
  };
  const Probe probes[] = {{"free clients", freeClients(mixed), freeClients("-1")},
                          {"free emitents", freeEmitents(mixed), freeEmitents("-1")},
                          {"groups of a news item", boundGroups(news), boundGroups("-1")}};
  // Each probe runs twice as the manager, so any answer about the mixed group or news item must
  // equal the answer about no group at all.
  for (const Probe& probe : probes) {
    EXPECT_EQ(FirstValue(*manager, probe.hidden), FirstValue(*manager, probe.absent)) << probe.what;
    // The answer for the item that does not exist must not be empty; otherwise both probes could
    // be equal simply because neither shows anything.
    EXPECT_NE(FirstValue(*manager, probe.absent), "") << probe.what << ": the probe reads his own rows";
  }
  // The news item is deleted before its groups, and the owner does both, since the manager may
  // not.
  OwnerExecute("delete from jvr_web_news where news_id = " + news);
  OwnerExecute("delete from jvr_web_news_group where group_id in (" + mixed + ", " + his + ")");
}

// The portal's secrets are read by the portal's login alone; the other logins, the administrator who
// writes them included, read NULL, and a NULL proxy password from them keeps the stored one, an
// empty one clears it.
TEST_F(WindowRights, OnlyThePortalReadsThePortalsSecrets) {
  // The upsert writes the three secrets whether or not an earlier run left them, and the emitent's
  // own proxy password is set on emitent A.
  OwnerExecute(R"(
INSERT INTO jvr_exchange_params (param_name, param_val) VALUES
  ('FB_SMTP_PASSWORD', 'fb-secret'), ('PR_SMTP_PASSWORD', 'pr-secret'), ('HTTP_PROXY_PSWD', 'proxy-secret')
ON CONFLICT (param_name) DO UPDATE SET param_val = EXCLUDED.param_val;
UPDATE jvr_emitent SET http_proxy_pswd = 'emitent-proxy' WHERE emitent_id_web = 9801;)");
  struct Reader {
    WebLogin login;
    bool reads;
  };
  // Of the five logins only the portal's reads the secrets; the administrator, though it writes
  // them, reads NULL like the others.
  const Reader readers[] = {{WebLogin::Admin, false},
                            {WebLogin::Portal, true},
                            {WebLogin::Operator, false},
                            {WebLogin::Manager, false},
                            {WebLogin::Exchange, false}};
  for (const auto& r : readers) {
    auto session = r.login == WebLogin::Manager ? OpenManager(kManagerA, kPasswordA) : Open(r.login);
    for (const char* name : {"FB_SMTP_PASSWORD", "PR_SMTP_PASSWORD", "HTTP_PROXY_PSWD"}) {
      // The expected value is what the owner stores for a reader, and "" otherwise, because the
      // routine and view give those logins NULL.
      const std::string expected =
          r.reads ? OwnerValue("select param_val from jvr_exchange_params where param_name = :n", {{"n", name}}) : "";
      EXPECT_EQ(FirstValue(*session, "select jvr_utils__get_jvr_configs(:n)", {{"n", name}}), expected)
          << static_cast<int>(r.login) << " " << name;
      // The view is checked for every login but the services; the routine is checked for all five.
      if (r.login != WebLogin::Exchange) {
        EXPECT_EQ(FirstValue(*session, "select param_val from v_jvr_configs where param_name = :n", {{"n", name}}),
                  expected)
            << static_cast<int>(r.login) << " " << name;
      }
    }
    // The selected-emitent routine is tried by the administrator, the operator and the manager;
    // none of them reads secrets, so each must see NULL as the emitent's proxy password.
    if (r.login != WebLogin::Portal && r.login != WebLogin::Exchange) {
      EXPECT_EQ(FirstValue(*session,
                           "select http_proxy_pswd from jvr_utils__get_selected_emitent(1, null) "
                           "where emitent_id_web = 9801"),
                r.reads ? "emitent-proxy" : "")
          << static_cast<int>(r.login);
    }
  }
  // Manager A writes emitent A's exchange settings with a NULL proxy password and a new e-mail
  // address.
  auto manager = OpenManager(kManagerA, kPasswordA);
  (void)manager->Execute(
      "select jvr_utils__set_emitent_change_param(9801, 1, null, 'a@test.invalid', 1, 'web', 80, 1, 'proxy', 3128, 1, "
      "'user', null)");
  // The e-mail changed but the stored proxy password did not, so a NULL from a login that reads
  // NULL keeps the stored secret.
  EXPECT_EQ(OwnerValue("select http_proxy_pswd || '/' || emit_email from jvr_emitent where emitent_id_web = 9801"),
            "emitent-proxy/a@test.invalid");
  auto admin = Open(WebLogin::Admin);
  (void)admin->Execute(
      "select jvr_utils__set_emitent_change_param(9801, 1, null, 'a@test.invalid', 1, 'web', 80, 1, 'proxy', 3128, 1, "
      "'user', null)");
  // The administrator's NULL keeps the stored password just as the manager's did.
  EXPECT_EQ(OwnerValue("select http_proxy_pswd from jvr_emitent where emitent_id_web = 9801"), "emitent-proxy");
  (void)admin->Execute(
      "select jvr_utils__set_emitent_change_param(9801, 1, null, 'a@test.invalid', 1, 'web', 80, 1, 'proxy', 3128, 1, "
      "'user', '')");
  // An empty proxy password clears the stored one, and coalesce shows the NULL as "none".
  EXPECT_EQ(OwnerValue("select coalesce(http_proxy_pswd, 'none') from jvr_emitent where emitent_id_web = 9801"),
            "none");
  // The three parameters are removed by name; the emitent's proxy password goes with the emitent
  // in TearDown.
  OwnerExecute(
      "DELETE FROM jvr_exchange_params WHERE param_name IN ('FB_SMTP_PASSWORD', 'PR_SMTP_PASSWORD', "
      "'HTTP_PROXY_PSWD')");
}

}  // namespace
}  // namespace jvr::webdb::test
