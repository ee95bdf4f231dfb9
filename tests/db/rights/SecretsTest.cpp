#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "tests/db/rights/RightsTestKit.h"
#include "tests/db/web/WebAdminDb.h"

namespace jvr::dbrights::test {
namespace {

using jvr::test::Side;
using jvr::test::WebLogin;
using webdb::test::FirstValue;

// A secret of either database: the value the test stores, and the one login that uses it (the
// schema's owner reads everything and is none of the callers).
struct Secret {
  const char* name;
  Side side;
  const char* reader;
  const char* value;
};

const Secret kSecrets[] = {
    {"SMTPPass", Side::Web, "jvr_web_exch", "53-WEB-SMTP-SECRET"},
    {"POP3Pass", Side::Web, "jvr_web_exch", "50-WEB-POP3-SECRET"},
    {"FB_SMTP_PASSWORD", Side::Web, "jvr_portal", "feedback-mail-secret"},
    {"PR_SMTP_PASSWORD", Side::Web, "jvr_portal", "recovery-mail-secret"},
    {"HTTP_PROXY_PSWD", Side::Web, "jvr_portal", "portal-proxy-secret"},
    {"SMTPPass", Side::YD, "jvr_yd_exch", "53-YD-SMTP-SECRET"},
    {"POP3Pass", Side::YD, "jvr_yd_exch", "50-YD-POP3-SECRET"},
};

// A way a login might read a parameter (`:n` its name): whether the secret's reader reads its value
// there; every other login gets a refusal or no value.
struct Route {
  const char* what;
  Side side;
  const char* sql;
  bool readerReads;
};

const Route kRoutes[] = {
    {"the parameter routine", Side::Web, "select jvr_utils__get_jvr_configs(:n)", true},
    {"the parameters' view", Side::Web, "select param_val from v_jvr_configs where param_name = :n", true},
    {"the parameters' table", Side::Web, "select param_val from jvr_exchange_params where param_name = :n", false},
    {"the events journal", Side::Web,
     "select string_agg(concat(param_value_before, '|', param_value_after), ',') from v_jvr_events_journal "
     "where param_name = :n",
     false},
    {"the events journal's period routine", Side::Web,
     "select string_agg(concat(param_value_before, '|', param_value_after), ',') "
     "from jvr_rows__v_jvr_events_journal__journal_date(localtimestamp - interval '1 day', "
     "localtimestamp + interval '1 day') where param_name = :n",
     false},
    {"the parameter routine", Side::YD, "select jvr_export_out_pack__get_jvr_param(:n)", true},
    {"the parameters' table", Side::YD, "select param_value from jvr_exchange_params where param_name = :n", true},
};

// What a login got: the SQLSTATE of a refusal, or the value ("" for NULL or no row).
struct Reached {
  std::string state;
  std::string value;
};

Reached Reach(db::Session& session, const std::string& sql, const db::Params& params) {
  session.StartTransaction();
  Reached reached;
  try {
    reached.value = FirstValue(session, sql, params);
  } catch (const db::DbError& e) {
    reached.state = e.sqlState();
  }
  session.Rollback();
  return reached;
}

// Every secret of both databases is read by the login that uses it alone: every other login, the
// administration logins that write it included, gets a refusal or no value on every way to it,
// and the journal of changes keeps no value of it for anyone.
class Secrets : public LoginReplay {
 protected:
  void SetUp() override {
    LoginReplay::SetUp();
    webOwner_ = jvr::test::OpenTestSession(Side::Web);
    ydOwner_ = jvr::test::OpenTestSession(Side::YD);
    for (const Side side : {Side::Web, Side::YD}) {
      for (const char* name : {"SMTPServer", "SMTPPort", "SMTPLogin", "POP3Server", "POP3Port"}) Keep(side, name);
    }
    for (const Secret& s : kSecrets) {
      Keep(s.side, s.name);
      (void)Owner(s.side).Execute(Setter(s.side), {{"n", std::string(s.name)}, {"v", std::string(s.value)}});
    }
  }

  void TearDown() override {
    for (const Kept& k : kept_) {
      const db::Params p{{"n", k.name}, {"v", k.value}};
      (void)Owner(k.side).Execute("delete from jvr_exchange_params where param_name = :n", p);
      if (k.present) (void)Owner(k.side).Execute("insert into jvr_exchange_params values (:n, :v)", p);
    }
    LoginReplay::TearDown();
  }

  db::Session& Owner(Side side) { return side == Side::Web ? *webOwner_ : *ydOwner_; }
  static std::string Setter(Side side) {
    return side == Side::Web ? "select jvr_utils__set_jvr_configs(:n, :v)"
                             : "select jvr_export_out_pack__set_jvr_param(:n, :v)";
  }
  // The stored value of a parameter, as the owner reads it.
  std::string Stored(Side side, const std::string& name) {
    return FirstValue(Owner(side),
                      side == Side::Web ? "select param_val from jvr_exchange_params where param_name = :n"
                                        : "select param_value from jvr_exchange_params where param_name = :n",
                      {{"n", name}});
  }

  std::unique_ptr<db::Session> webOwner_;
  std::unique_ptr<db::Session> ydOwner_;

 private:
  // A parameter as it was before the test, put back afterwards.
  struct Kept {
    Side side;
    std::string name;
    bool present;
    std::string value;
  };
  void Keep(Side side, const std::string& name) {
    for (const Kept& k : kept_) {
      if (k.side == side && k.name == name) return;
    }
    const db::Params p{{"n", name}};
    const bool present =
        FirstValue(Owner(side), "select count(*) from jvr_exchange_params where param_name = :n", p) == "1";
    kept_.push_back({side, name, present, Stored(side, name)});
  }
  std::vector<Kept> kept_;
};

TEST_F(Secrets, OnlyTheLoginThatUsesASecretReadsIt) {
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Caller& c : callers) {
    auto session = c.open();
    for (const Secret& s : kSecrets) {
      if (s.side != c.side) continue;
      const bool reader = c.name == s.reader;
      for (const Route& r : kRoutes) {
        if (r.side != s.side) continue;
        const Reached got = Reach(*session, r.sql, {{"n", std::string(s.name)}});
        const std::string where = c.name + " reading " + s.name + " through " + r.what;
        if (reader && r.readerReads) {
          EXPECT_EQ(got.state, "") << where;
          EXPECT_EQ(got.value, s.value) << where;
        } else {
          EXPECT_TRUE(got.state.empty() || got.state == "42501") << where << ": SQLSTATE " << got.state;
          EXPECT_EQ(got.value.find(s.value), std::string::npos) << where << ": " << got.value;
        }
      }
    }
  }
}

// The logins that write a secret learn whether one is set, never its value; the others are refused
// the question as they are the write (the regional login before a manager signs in too).
TEST_F(Secrets, TheWritersLearnWhetherASecretIsSet) {
  struct Case {
    const char* login;
    const char* name;
    const char* state;  // of the question, "" when answered
  };
  const Case cases[] = {
      {"jvr_user", "SMTPPass", ""},
      {"jvr_user", "FB_SMTP_PASSWORD", ""},
      {"jvr_operator", "POP3Pass", ""},
      {"jvr_operator", "FB_SMTP_PASSWORD", "42501"},
      {"wge_sfehxqn, manager A", "SMTPPass", ""},
      {"wge_sfehxqn, manager A", "PR_SMTP_PASSWORD", "42501"},
      {"wge_sfehxqn, no manager", "SMTPPass", "42501"},
      {"jvr_portal", "FB_SMTP_PASSWORD", "42501"},
      {"jvr_web_exch", "SMTPPass", "42501"},
      {"jvr_yd_user", "POP3Pass", ""},
      {"jvr_yd_exch", "SMTPPass", "42501"},
  };
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Case& k : cases) {
    for (const Caller& c : callers) {
      if (c.name != k.login) continue;
      auto session = c.open();
      const std::string sql = c.side == Side::Web ? "select jvr_utils__config_is_set(:n)"
                                                  : "select jvr_export_out_pack__jvr_param_is_set(:n)";
      const Reached got = Reach(*session, sql, {{"n", std::string(k.name)}});
      EXPECT_EQ(got.state, k.state) << k.login << " asking for " << k.name;
      if (got.state.empty()) {
        EXPECT_EQ(got.value, "1") << k.login << " asking for " << k.name;
      }
    }
  }
  // An empty secret is no secret set.
  (void)webOwner_->Execute("update jvr_exchange_params set param_val = '' where param_name = 'POP3Pass'");
  (void)ydOwner_->Execute("update jvr_exchange_params set param_value = null where param_name = 'SMTPPass'");
  EXPECT_EQ(FirstValue(*Open(WebLogin::Admin), "select jvr_utils__config_is_set('POP3Pass')"), "0");
  EXPECT_EQ(FirstValue(*dbrights::test::Open(jvr::test::TestConnectParams(jvr::test::YdLogin::Admin)),
                       "select jvr_export_out_pack__jvr_param_is_set('SMTPPass')"),
            "0");
}

// A mail password goes only to the server it was given for: a login that may point the services'
// mail elsewhere, but not read their password, has a new server or port forget it; writing the
// same server again (blanks around it count for nothing) or another parameter keeps it.
TEST_F(Secrets, ANewServerOrPortForgetsItsMailPassword) {
  struct Case {
    const char* login;
    const char* param;
    const char* value;
    const char* password;  // the password it concerns
    bool forgotten;
  };
  const Case cases[] = {
      {"jvr_operator", "SMTPServer", "mail.elsewhere.test", "SMTPPass", true},
      {"wge_sfehxqn, manager A", "POP3Server", "pop.elsewhere.test", "POP3Pass", true},
      {"jvr_user", "SMTPPort", "2525", "SMTPPass", true},
      {"jvr_operator", "POP3Port", "1110", "POP3Pass", true},
      {"jvr_operator", "SMTPServer", " kept.mail.test ", "SMTPPass", false},
      {"jvr_user", "SMTPLogin", "414243", "SMTPPass", false},
      {"jvr_yd_user", "SMTPServer", "mail.elsewhere.test", "SMTPPass", true},
      {"jvr_yd_user", "POP3Port", "1110", "POP3Pass", true},
      {"jvr_yd_user", "POP3Server", "kept.pop.test", "POP3Pass", false},
  };
  std::vector<Caller> callers = WebCallers();
  for (Caller& c : YdCallers()) callers.push_back(std::move(c));
  for (const Case& k : cases) {
    for (const Caller& c : callers) {
      if (c.name != k.login) continue;
      db::Session& owner = Owner(c.side);
      (void)owner.Execute(Setter(c.side), {{"n", std::string("SMTPServer")}, {"v", std::string("kept.mail.test")}});
      (void)owner.Execute(Setter(c.side), {{"n", std::string("POP3Server")}, {"v", std::string("kept.pop.test")}});
      const std::string secret = std::string("secret-of-") + k.password;
      (void)owner.Execute(Setter(c.side), {{"n", std::string(k.password)}, {"v", secret}});
      (void)c.open()->Execute(Setter(c.side), {{"n", std::string(k.param)}, {"v", std::string(k.value)}});
      EXPECT_EQ(Stored(c.side, k.password), k.forgotten ? "" : secret)
          << k.login << " writing " << k.param << " = \"" << k.value << "\"";
    }
  }
}

}  // namespace
}  // namespace jvr::dbrights::test
