// News and subscriber groups as each login reaches them: a regional administrator changes only the
// news items and groups that are his, and is refused (42501, nothing changed) those of the other
// manager and those of nobody; the administrator and the operator keep every one of them.
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::webdb::test {
namespace {

// The news items and groups one call names.
struct Target {
  std::int64_t news = 0;          // bound to `group` alone
  std::int64_t createdNews = 0;   // bound to no group
  std::int64_t group = 0;         // with members
  std::int64_t createdGroup = 0;  // with no member
};

// The caller's own client, emitent, news item and group, named by the calls beside the target's.
struct Caller {
  int manager;
  const char* password;
  std::int64_t client;
  std::int64_t emitent;
};

const Caller kCallerA{kManagerA, kPasswordA, kClientA, kEmitentA};
const Caller kCallerB{kManagerB, kPasswordB, kClientB, kEmitentB};

struct CallCase {
  const char* name;
  const char* call;     // {news}, {created_news}, {group}, {created_group}: the target's;
                        // {my_...}: the caller's own
  const char* refusal;  // the message of the refusal
};

// Every news and group routine that changes something, as the windows call it.
const CallCase kCalls[] = {
    {"edit a news item", "select jvr_utils__upd_news({news}, 'Test news edited', null, 'Body', 1)",
     "The news item {news} is not administered by this manager"},
    {"edit a news item bound to no group",
     "select jvr_utils__upd_news({created_news}, 'Test news edited', null, null, 0)",
     "The news item {created_news} is not administered by this manager"},
    {"delete a news item", "select jvr_utils__del_news({news})",
     "The news item {news} is not administered by this manager"},
    {"delete a news item bound to no group", "select jvr_utils__del_news({created_news})",
     "The news item {created_news} is not administered by this manager"},
    {"bind a news item to a group", "select jvr_utils__bind_group_to_news({created_news}, {group}, 1)",
     "The news item {created_news} is not administered by this manager"},
    {"unbind a news item", "select jvr_utils__bind_group_to_news({news}, {group}, 0)",
     "The news item {news} is not administered by this manager"},
    {"bind his news item to the group", "select jvr_utils__bind_group_to_news({my_created_news}, {group}, 1)",
     "The subscriber group {group} is not administered by this manager"},
    {"bind the news item to his group", "select jvr_utils__bind_group_to_news({created_news}, {my_created_group}, 1)",
     "The news item {created_news} is not administered by this manager"},
    {"rename a group", "select jvr_utils__upd_group_for_news({group}, 'Test group renamed')",
     "The subscriber group {group} is not administered by this manager"},
    {"rename a group with no member", "select jvr_utils__upd_group_for_news({created_group}, 'Test group renamed')",
     "The subscriber group {created_group} is not administered by this manager"},
    {"delete a group", "select jvr_utils__del_group_for_news({group})",
     "The subscriber group {group} is not administered by this manager"},
    {"delete a group with no member", "select jvr_utils__del_group_for_news({created_group})",
     "The subscriber group {created_group} is not administered by this manager"},
    {"his client into the group", "select jvr_utils__ins_client_in_group({created_group}, {my_client})",
     "The subscriber group {created_group} is not administered by this manager"},
    {"his emitent into the group", "select jvr_utils__ins_emitent_in_group({created_group}, {my_emitent})",
     "The subscriber group {created_group} is not administered by this manager"},
    {"his client out of the group", "select jvr_utils__del_client_from_group({group}, {my_client})",
     "The subscriber group {group} is not administered by this manager"},
    {"his emitent out of the group", "select jvr_utils__del_emitent_from_group({group}, {my_emitent})",
     "The subscriber group {group} is not administered by this manager"},
};

class NewsRights : public WebAdminDb {
 protected:
  void SetUp() override {
    WebAdminDb::SetUp();
    RemoveNews();
    ownA_ = MadeBy(kCallerA);
    ownB_ = MadeBy(kCallerB);
    // Nobody's: a group with members of both emitents and a news item bound to it; a news item
    // bound to no group and a group with no member, both made by the administrator.
    auto admin = Open(WebLogin::Admin);
    shared_.group = NewGroup(*admin, "Test group of both");
    shared_.news = NewNews(*admin, "Test news of both");
    for (const Caller* c : {&kCallerA, &kCallerB}) {
      Member(*admin, shared_.group, c->client, c->emitent);
    }
    Bind(*admin, shared_.news, shared_.group);
    shared_.createdNews = NewNews(*admin, "Test news for everyone");
    shared_.createdGroup = NewGroup(*admin, "Test group of the administrator");
  }
  void TearDown() override {
    RemoveNews();
    WebAdminDb::TearDown();
  }

  // The manager's news item and group with no binding and no member, made by him; his group with his
  // emitent and client, made by the administrator, and a news item bound to it.
  Target MadeBy(const Caller& c) {
    auto manager = OpenManager(c.manager, c.password);
    auto admin = Open(WebLogin::Admin);
    Target t;
    t.createdNews = NewNews(*manager, "Test news created by " + std::to_string(c.manager));
    t.createdGroup = NewGroup(*manager, "Test group created by " + std::to_string(c.manager));
    t.group = NewGroup(*admin, "Test group of " + std::to_string(c.manager));
    Member(*admin, t.group, c.client, c.emitent);
    t.news = NewNews(*admin, "Test news of " + std::to_string(c.manager));
    Bind(*admin, t.news, t.group);
    return t;
  }
  [[nodiscard]] const Target& Own(const Caller& c) const { return c.manager == kManagerA ? ownA_ : ownB_; }

  static std::int64_t NewNews(db::Session& session, const std::string& headline) {
    return session
        .Call("JVR_UTILS.CREATE_NEWS",
              db::Params{{"P_HEADLINE", headline}, {"P_CARDHOLDER_VISIBILITY", std::int64_t{0}}})
        .Out("P_NEWS_ID")
        .AsInt();
  }
  static std::int64_t NewGroup(db::Session& session, const std::string& name) {
    return session.Call("JVR_UTILS.CREATE_GROUP_FOR_NEWS", db::Params{{"P_GROUP_NAME", name}})
        .Out("P_GROUP_ID")
        .AsInt();
  }
  static void Member(db::Session& session, std::int64_t group, std::int64_t client, std::int64_t emitent) {
    (void)session.Call("JVR_UTILS.INS_CLIENT_IN_GROUP", db::Params{{"P_GROUP_ID", group}, {"P_CLIENT_WEB_ID", client}});
    (void)session.Call("JVR_UTILS.INS_EMITENT_IN_GROUP",
                       db::Params{{"P_GROUP_ID", group}, {"P_EMITENT_WEB_ID", emitent}});
  }
  static void Bind(db::Session& session, std::int64_t news, std::int64_t group) {
    (void)session.Call("JVR_UTILS.BIND_GROUP_TO_NEWS",
                       db::Params{{"P_NEWS_ID", news}, {"P_GROUP_ID", group}, {"P_CHECK_OPERATION", std::int64_t{1}}});
  }

  // `text` with the target's and the caller's ids put in.
  static std::string Put(std::string text, const Target& target, const Target& own, const Caller& caller) {
    const std::pair<std::string, std::int64_t> names[] = {
        {"{my_created_news}", own.createdNews},
        {"{my_created_group}", own.createdGroup},
        {"{my_client}", caller.client},
        {"{my_emitent}", caller.emitent},
        {"{created_news}", target.createdNews},
        {"{created_group}", target.createdGroup},
        {"{news}", target.news},
        {"{group}", target.group},
    };
    for (const auto& [name, id] : names) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), std::to_string(id));
      }
    }
    return text;
  }

  // Every stored row of the test's news and groups, as one text.
  std::string Stored() {
    return OwnerValue(R"(
WITH g AS (SELECT group_id FROM jvr_web_news_group WHERE name_group LIKE 'Test group%')
SELECT concat_ws(' | ',
  (SELECT string_agg(concat_ws(',', news_id, headline_news, date_news, body_news, cardholder_visibility,
                               created_by_manager), ';' ORDER BY news_id)
     FROM jvr_web_news WHERE headline_news LIKE 'Test news%'),
  (SELECT string_agg(concat_ws(',', group_id, name_group, created_by_manager), ';' ORDER BY group_id)
     FROM jvr_web_news_group WHERE group_id IN (SELECT group_id FROM g)),
  (SELECT string_agg(news_id || ',' || group_id, ';' ORDER BY news_id, group_id)
     FROM jvr_web_news_in_group WHERE group_id IN (SELECT group_id FROM g)),
  (SELECT string_agg(group_id || ',' || client_web_id, ';' ORDER BY group_id, client_web_id)
     FROM jvr_web_news_group_client WHERE group_id IN (SELECT group_id FROM g)),
  (SELECT string_agg(group_id || ',' || emitent_id_web, ';' ORDER BY group_id, emitent_id_web)
     FROM jvr_web_news_group_emitent WHERE group_id IN (SELECT group_id FROM g)))
)");
  }

  // Runs a statement on its own, as the windows' units of work commit it: "" when it succeeds, else
  // the message of its failure.
  static std::string Outcome(db::Session& session, const std::string& sql) {
    try {
      (void)session.Execute(sql);
      return "";
    } catch (const db::DbError& e) {
      return e.what();
    }
  }

  Target ownA_;
  Target ownB_;
  Target shared_;

 private:
  void RemoveNews() {
    OwnerExecute(R"(
DELETE FROM jvr_web_news WHERE headline_news LIKE 'Test news%';
DELETE FROM jvr_web_news_group WHERE name_group LIKE 'Test group%';)");
  }
};

// Each manager is refused the other manager's news and groups and those of nobody, whatever the
// call, with the same refusal as news items and groups that do not exist; nothing changes.
TEST_F(NewsRights, EachManagerIsRefusedWhatIsNotHisAndNothingChanges) {
  const std::string before = Stored();
  const Target missing{-11, -12, -13, -14};
  for (const Caller* caller : {&kCallerA, &kCallerB}) {
    auto session = OpenManager(caller->manager, caller->password);
    const Target* const targets[] = {caller == &kCallerA ? &ownB_ : &ownA_, &shared_, &missing};
    for (const Target* target : targets) {
      const char* whose = target == &shared_ ? "nobody's" : target == &missing ? "missing" : "the other's";
      for (const auto& c : kCalls) {
        EXPECT_EQ(Outcome(*session, Put(c.call, *target, Own(*caller), *caller)),
                  "SQLSTATE 42501: " + Put(c.refusal, *target, Own(*caller), *caller))
            << caller->manager << ", " << whose << ": " << c.name;
      }
    }
  }
  EXPECT_EQ(Stored(), before);
}

// A news item of another region or of nobody costs a manager's groups list what one that does not
// exist costs: the same plan, rows and buffers read (each call made before, so that the session's
// caches and plans are warm alike; a buffer counts whether it was found in memory or read, which
// other sessions decide).
TEST_F(NewsRights, ANewsItemNotHisCostsTheGroupsListWhatAMissingOneCosts) {
  auto session = OpenManager(kCallerA.manager, kCallerA.password);
  const auto plan = [&session](std::int64_t news) {
    const std::string call = "select * from jvr_utils__get_group_list_for_news(" + std::to_string(news) + ")";
    for (int warm = 0; warm < 6; ++warm) (void)FirstValue(*session, call);
    std::string text;
    for (const db::Row row : session->Query("explain (analyze, buffers, timing off, summary off) " + call)) {
      const std::string line = row[0].AsString();
      if (line.rfind("Planning", 0) == 0) break;
      static const std::regex buffers(R"(Buffers: shared(?: hit=(\d+))?(?: read=(\d+))?.*)");
      std::smatch m;
      if (std::regex_search(line, m, buffers)) {
        const auto count = [&m](int i) { return m[i].matched ? std::stol(m[i].str()) : 0L; };
        text += "Buffers: " + std::to_string(count(1) + count(2)) + "\n";
      } else {
        text += line + "\n";
      }
    }
    return text;
  };
  const std::string absent = plan(-11);
  EXPECT_NE(absent.find("Buffers"), std::string::npos) << absent;
  for (const std::int64_t news : {ownB_.news, ownB_.createdNews, shared_.news, shared_.createdNews}) {
    EXPECT_EQ(plan(news), absent) << news;
  }
}

// The same calls on his own news and groups: each is his to make.
TEST_F(NewsRights, EachManagerDoesAllOfItToHisOwn) {
  for (const Caller* caller : {&kCallerA, &kCallerB}) {
    auto session = OpenManager(caller->manager, caller->password);
    for (const auto& c : kCalls) {
      std::string message;
      EXPECT_EQ(FailureState(*session, Put(c.call, Own(*caller), Own(*caller), *caller), &message), "")
          << caller->manager << ": " << c.name << ": " << message;
    }
  }
}

// A news item or group is his while everything it is bound to or holds is his: once the
// administrator gives his group a member of another emitent, the group and the news item bound to
// it leave his lists and his calls, and come back when that member goes.
TEST_F(NewsRights, ANewsItemAndGroupAreHisWhileTheyHoldOnlyHisEmitents) {
  auto manager = OpenManager(kManagerA, kPasswordA);
  const std::int64_t group = NewGroup(*manager, "Test group of region A");
  const std::int64_t news = NewNews(*manager, "Test news of region A");
  EXPECT_EQ(OwnerValue("select created_by_manager from jvr_web_news_group where group_id = :g", {{"g", group}}),
            std::to_string(kManagerA));
  EXPECT_EQ(OwnerValue("select created_by_manager from jvr_web_news where news_id = :n", {{"n", news}}),
            std::to_string(kManagerA));
  Bind(*manager, news, group);
  Member(*manager, group, kClientA, kEmitentA);
  const std::string newsList =
      "select string_agg(news_id::text, ',' order by news_id) from v_news where headline_news like 'Test news%'";
  const std::string groupList =
      "select string_agg(isvisible || ':' || group_id, ',' order by group_id) from "
      "jvr_utils__get_group_list_for_news(:n) where name_group like 'Test group%'";
  const std::string bound = "select string_agg(group_id::text, ',') from v_group_news where news_id = :n";
  const std::string mine =
      std::to_string(ownA_.createdNews) + "," + std::to_string(ownA_.news) + "," + std::to_string(news);
  EXPECT_EQ(FirstValue(*manager, newsList), mine);
  EXPECT_EQ(
      FirstValue(*manager, groupList, {{"n", news}}),
      "0:" + std::to_string(ownA_.createdGroup) + ",0:" + std::to_string(ownA_.group) + ",1:" + std::to_string(group));
  EXPECT_EQ(FirstValue(*manager, bound, {{"n", news}}), std::to_string(group));

  const std::string rename = "select jvr_utils__upd_group_for_news(" + std::to_string(group) + ", 'Test group x')";
  const std::string edit = "select jvr_utils__upd_news(" + std::to_string(news) + ", 'Test news x', null, null, 0)";
  OwnerExecute("insert into jvr_web_news_group_client (group_id, client_web_id) values (:g, :c)",
               {{"g", group}, {"c", std::int64_t{kClientB}}});
  EXPECT_EQ(Outcome(*manager, rename),
            "SQLSTATE 42501: The subscriber group " + std::to_string(group) + " is not administered by this manager");
  EXPECT_EQ(Outcome(*manager, edit),
            "SQLSTATE 42501: The news item " + std::to_string(news) + " is not administered by this manager");
  EXPECT_EQ(FirstValue(*manager, newsList), std::to_string(ownA_.createdNews) + "," + std::to_string(ownA_.news));
  EXPECT_EQ(FirstValue(*manager, groupList, {{"n", news}}),
            "0:" + std::to_string(ownA_.createdGroup) + ",0:" + std::to_string(ownA_.group));
  EXPECT_EQ(FirstValue(*manager, bound, {{"n", news}}), "");

  OwnerExecute("delete from jvr_web_news_group_client where group_id = :g and client_web_id = :c",
               {{"g", group}, {"c", std::int64_t{kClientB}}});
  EXPECT_EQ(Outcome(*manager, rename), "");
  EXPECT_EQ(Outcome(*manager, edit), "");
  EXPECT_EQ(FirstValue(*manager, newsList), mine);

  // Unbound, a news item he did not create is no longer his; one he created is.
  Bind(*manager, ownA_.createdNews, group);
  EXPECT_EQ(Outcome(*manager, "select jvr_utils__bind_group_to_news(" + std::to_string(ownA_.news) + ", " +
                                  std::to_string(ownA_.group) + ", 0)"),
            "");
  EXPECT_EQ(Outcome(*manager, "select jvr_utils__bind_group_to_news(" + std::to_string(ownA_.createdNews) + ", " +
                                  std::to_string(group) + ", 0)"),
            "");
  EXPECT_EQ(FirstValue(*manager, newsList), std::to_string(ownA_.createdNews) + "," + std::to_string(news));
}

// The regional administrators' login with no manager signed in sees no news item or group and is
// refused every call, creating included.
TEST_F(NewsRights, WithNoManagerSignedInTheRegionalLoginIsRefusedEverything) {
  const std::string before = Stored();
  auto session = Open(WebLogin::Manager);
  for (const Target* target : {&ownA_, &ownB_, &shared_}) {
    for (const auto& c : kCalls) {
      EXPECT_EQ(FailureState(*session, Put(c.call, *target, ownA_, kCallerA)), "42501") << c.name;
    }
  }
  for (const char* create : {"select jvr_utils__create_news('Test news', null, null, 0)",
                             "select jvr_utils__create_group_for_news('Test group')"}) {
    EXPECT_EQ(Outcome(*session, create), "SQLSTATE 42501: No manager is signed in in this session") << create;
  }
  EXPECT_EQ(FirstValue(*session, "select count(*) from v_news"), "0");
  EXPECT_EQ(FirstValue(*session, "select count(*) from v_group_news"), "0");
  EXPECT_EQ(FirstValue(*session, "select count(*) from jvr_utils__get_group_list_for_news(:n)", {{"n", ownA_.news}}),
            "0");
  EXPECT_EQ(Stored(), before);
}

// The administrator and the operator change every news item and group, and what they create
// records no manager.
TEST_F(NewsRights, TheAdministratorAndTheOperatorKeepEveryNewsItemAndGroup) {
  for (const WebLogin login : {WebLogin::Admin, WebLogin::Operator}) {
    auto session = Open(login);
    for (const Target* target : {&ownA_, &ownB_, &shared_}) {
      const Caller& members = target == &ownB_ ? kCallerB : kCallerA;
      for (const auto& c : kCalls) {
        std::string message;
        EXPECT_EQ(FailureState(*session, Put(c.call, *target, *target, members), &message), "")
            << static_cast<int>(login) << ": " << c.name << ": " << message;
      }
    }
    const std::string all = std::to_string(ownA_.createdNews) + "," + std::to_string(ownA_.news) + "," +
                            std::to_string(ownB_.createdNews) + "," + std::to_string(ownB_.news) + "," +
                            std::to_string(shared_.news) + "," + std::to_string(shared_.createdNews);
    EXPECT_EQ(FirstValue(*session,
                         "select string_agg(news_id::text, ',' order by news_id) from v_news "
                         "where headline_news like 'Test news%'"),
              all)
        << static_cast<int>(login);
    EXPECT_EQ(FirstValue(*session,
                         "select count(*) from jvr_utils__get_group_list_for_news(null) "
                         "where name_group like 'Test group%'"),
              "6")
        << static_cast<int>(login);
    const std::int64_t news = NewNews(*session, "Test news of a login");
    const std::int64_t group = NewGroup(*session, "Test group of a login");
    EXPECT_EQ(OwnerValue("select concat((select created_by_manager from jvr_web_news where news_id = :n), '|', "
                         "(select created_by_manager from jvr_web_news_group where group_id = :g))",
                         {{"n", news}, {"g", group}}),
              "|")
        << static_cast<int>(login);
    OwnerExecute("delete from jvr_web_news where news_id = :n", {{"n", news}});
    OwnerExecute("delete from jvr_web_news_group where group_id = :g", {{"g", group}});
  }
}

struct LoginCall {
  WebLogin login;
  const char* statement;
};

// The rule's own views and checks are called by no login directly, and the services and the
// portal reach none of the news routines.
TEST_F(NewsRights, NoLoginReachesTheRuleItselfAndTheServicesNoNewsRoutine) {
  std::vector<LoginCall> cases;
  for (const WebLogin login :
       {WebLogin::Admin, WebLogin::Operator, WebLogin::Manager, WebLogin::Exchange, WebLogin::Portal}) {
    for (const char* inner : {"select count(*) from v_jvr_own_news", "select count(*) from v_jvr_own_news_group",
                              "select jvr_utils__check_news(1)", "select jvr_utils__check_news_group(1)",
                              "select jvr_utils__check_news_own('news', 1)", "select jvr_utils__news_creator()"}) {
      cases.push_back({login, inner});
    }
  }
  for (const WebLogin login : {WebLogin::Exchange, WebLogin::Portal}) {
    for (const auto& c : kCalls) cases.push_back({login, c.call});
    for (const char* other : {"select jvr_utils__create_news('Test news', null, null, 0)",
                              "select jvr_utils__create_group_for_news('Test group')",
                              "select count(*) from jvr_utils__get_group_list_for_news(1)",
                              "select count(*) from v_news", "select count(*) from v_group_news"}) {
      cases.push_back({login, other});
    }
  }
  const std::string before = Stored();
  std::map<WebLogin, std::unique_ptr<db::Session>> sessions;
  for (const auto& c : cases) {
    auto& session = sessions[c.login];
    if (!session) session = c.login == WebLogin::Manager ? OpenManager(kManagerA, kPasswordA) : Open(c.login);
    std::string message;
    EXPECT_EQ(FailureState(*session, Put(c.statement, ownA_, ownA_, kCallerA), &message), "42501")
        << static_cast<int>(c.login) << ": " << c.statement << ": " << message;
  }
  EXPECT_EQ(Stored(), before);
}

}  // namespace
}  // namespace jvr::webdb::test
