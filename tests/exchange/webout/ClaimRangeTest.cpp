// Which requests a web-out package holds: every request of the emitent goes in exactly one package,
// whatever happens beside its registration (another registration, a request being inserted, a
// registration that never commits, a delivery that fails), and the rows of a database from before
// claim numbers keep their packages.
#include <chrono>
#include <functional>
#include <thread>

#include <fmt/format.h>

#include "platform/db/DbError.h"
#include "tests/exchange/webout/WebOutFixture.h"

namespace jvr::webout::test {
namespace {

using jvr::test::OpenTestSession;
using jvr::test::Side;

class ClaimRangeTest : public WebOutFixture {
 protected:
  void SetUp() override {
    WebOutFixture::SetUp();
    watcher_ = OpenTestSession(Side::Web);
  }

  static void Register(db::Session& session, const std::string& id, int emitent = kEmitentA) {
    session.Call("JVR_UTILS.ADD_ENTRIES_TO_PACKAGE",
                 db::Params{{"P_PACKAGE_ID", id},
                            {"P_EMITENT_ID_WEB", std::int64_t{emitent}},
                            {"P_DATETIME_CREATE", db::Timestamp{2024, 1, 2, 3, 4, 5}}});
  }

  void Execute(const std::string& sql) { connection.session().Execute(sql); }

  static std::string Pid(db::Session& session) { return session.Query("SELECT pg_backend_pid()")[0][0].AsString(); }

  // Waits until the server says the session `pid` waits for a lock (a registration that must wait
  // its turn); false when it never did. The pid is taken before the session's statement starts on
  // another thread: a session serves one statement at a time.
  bool WaitsForALock(const std::string& pid) {
    for (int i = 0; i < 600; ++i) {
      // The lock table, which every login reads: the server shows another login's wait event only
      // to its own login and the superuser.
      if (watcher_
              ->Query("SELECT count(*) AS n FROM pg_locks WHERE pid = CAST(:pid AS integer) AND NOT granted",
                      {{"pid", pid}})
              .First("N")
              .AsInt() > 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The emitent's recharges with the package each one is in ("-": none), as "id:package" in id
  // order; checked against what the package's list gives, so a row listed by two packages or by
  // another than its own shows.
  std::string Packages(int emitent = kEmitentA) {
    const std::string byView = Text(fmt::format(
        "SELECT coalesce(string_agg(request_id || ':' || coalesce(package_id, '-'), ' ' ORDER BY request_id), '') "
        "FROM v_jvr_request_package WHERE request_table = 'jvr_dr_request' AND emitent_web_id = {}",
        emitent));
    const std::string byLists = Text(fmt::format(
        "SELECT coalesce(string_agg(r.dr_request_id || ':' || coalesce(l.package_id, '-'), ' ' "
        "ORDER BY r.dr_request_id, l.package_id), '') FROM jvr_dr_request r LEFT JOIN "
        "(SELECT p.package_id, g.data_id FROM jvr_web_out_package p, jvr_utils__get_dr_request(p.package_id) g) l "
        "ON l.data_id = r.dr_request_id WHERE r.emitent_web_id = {}",
        emitent));
    EXPECT_EQ(byView, byLists) << "the view and the lists disagree";
    return byView;
  }

 public:  // the cases of a table use it
  // Same login as the test's sessions: only it sees what they wait for.
  std::unique_ptr<db::Session> watcher_;
};

// A registration of the emitent still open when the next one comes: the next one waits for it, and
// takes only what the first one did not keep.
TEST_F(ClaimRangeTest, ARegistrationWaitsForTheOneBeforeAndTakesWhatItDidNotKeep) {
  struct Case {
    const char* name;
    std::function<void(ClaimRangeTest&, db::Session& first)> end;
    const char* packages;
  };
  const Case cases[] = {
      {"the first one commits", [](ClaimRangeTest&, db::Session& first) { first.Commit(); },
       "930101:{CL-1} 930102:{CL-1} 930103:{CL-2}"},
      {"the first one rolls back", [](ClaimRangeTest&, db::Session& first) { first.Rollback(); },
       "930101:{CL-2} 930102:{CL-2} 930103:{CL-2}"},
      {"the first one's session dies before its commit",
       [](ClaimRangeTest& t, db::Session& first) {
         (void)t.watcher_->Query("SELECT pg_terminate_backend(CAST(:pid AS integer))", {{"pid", Pid(first)}});
       },
       "930101:{CL-2} 930102:{CL-2} 930103:{CL-2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRecharge(kEmitentA, 930101);
    AddRecharge(kEmitentA, 930102);
    auto first = OpenTestSession(Side::Web);
    const std::string firstPid = Pid(*first);
    first->StartTransaction();
    Register(*first, "{CL-1}");
    AddRecharge(kEmitentA, 930103);  // while the first registration is open

    const std::string secondPid = Pid(connection.session());
    std::thread second([&] { Register(connection.session(), "{CL-2}"); });
    const bool waited = WaitsForALock(secondPid);
    c.end(*this, *first);
    second.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(Packages(), c.packages);
    EXPECT_EQ(
        Count(fmt::format("SELECT count(*) FROM v_emitent_list_have_new_data WHERE emitent_web_id = {}", kEmitentA)), 0)
        << "nothing is left behind";
    first.reset();
    Execute("DELETE FROM jvr_dr_request WHERE emitent_web_id = " + std::to_string(kEmitentA));
    Execute("DELETE FROM jvr_web_out_package WHERE emitent_id_web = " + std::to_string(kEmitentA));
  }
}

// A request being inserted while a package is registered: the registration waits for its
// transaction, then takes it if it was committed; a request inserted later goes with the next
// package. The request is inserted by the services' login, which holds no right of the owner's.
TEST_F(ClaimRangeTest, ARegistrationWaitsForARequestBeingInsertedAndTakesItOnceCommitted) {
  struct Case {
    const char* name;
    bool commit;
    const char* packages;
  };
  const Case cases[] = {
      {"committed", true, "930201:{CL-3} 930202:{CL-3} 930203:{CL-4}"},
      {"rolled back", false, "930201:{CL-3} 930203:{CL-4}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRecharge(kEmitentA, 930201);
    db::Session inserter(jvr::test::TestConnectParams(jvr::test::WebLogin::Exchange));
    inserter.Connect();
    inserter.StartTransaction();
    inserter.Execute(fmt::format(
        "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, amount) VALUES (930202, {}, 1)", kEmitentA));

    const std::string pid = Pid(connection.session());
    std::thread registration([&] { Register(connection.session(), "{CL-3}"); });
    const bool waited = WaitsForALock(pid);
    if (c.commit)
      inserter.Commit();
    else
      inserter.Rollback();
    registration.join();
    EXPECT_TRUE(waited);

    AddRecharge(kEmitentA, 930203);
    Register(connection.session(), "{CL-4}");
    EXPECT_EQ(Packages(), c.packages);
    Execute("DELETE FROM jvr_dr_request WHERE emitent_web_id = " + std::to_string(kEmitentA));
    Execute("DELETE FROM jvr_web_out_package WHERE emitent_id_web = " + std::to_string(kEmitentA));
  }
}

// A transaction left open after inserting a request: the registration gives up waiting for it
// (lock not available, which the next pass tries again) rather than hold up the inserts that would
// queue behind it, registers nothing, and the next registration takes the request once committed.
TEST_F(ClaimRangeTest, ARegistrationGivesUpWaitingForATransactionLeftOpenAfterAnInsert) {
  db::Session inserter(jvr::test::TestConnectParams(jvr::test::WebLogin::Exchange));
  inserter.Connect();
  inserter.StartTransaction();
  inserter.Execute(fmt::format(
      "INSERT INTO jvr_dr_request (dr_request_id, emitent_web_id, amount) VALUES (930501, {}, 1)", kEmitentA));

  Execute("SET lock_timeout = '100ms'");
  try {
    Register(connection.session(), "{CL-8}");
    ADD_FAILURE() << "the registration did not wait for the open insert";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqlState(), "55P03") << e.what();
    EXPECT_TRUE(e.transient());
  }
  Execute("RESET lock_timeout");
  EXPECT_EQ(Count("SELECT count(*) FROM jvr_web_out_package WHERE package_id = '{CL-8}'"), 0);
  AddRecharge(kEmitentA, 930502);

  inserter.Commit();
  Register(connection.session(), "{CL-9}");
  EXPECT_EQ(Packages(), "930501:{CL-9} 930502:{CL-9}");
}

// The settling of the packages left unfinished, which an exporter runs as it takes the export
// lock, waits for a registration in its last steps, so none commits unmarked behind it: a
// registration committed meanwhile is taken, one rolled back is not there to take.
TEST_F(ClaimRangeTest, TheSettlingOfUnfinishedPackagesWaitsForARegistrationInItsLastSteps) {
  struct Case {
    const char* name;
    bool commit;
    const char* taken;
  };
  const Case cases[] = {
      {"the registration commits", true, "{CL-10}"},
      {"the registration rolls back", false, ""},
  };
  const db::ConnectParams services = jvr::test::TestConnectParams(jvr::test::WebLogin::Exchange);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Execute("DELETE FROM jvr_web_out_package WHERE send_date IS NULL");
    AddRecharge(kEmitentA, 930601);
    db::Session registration(services);
    registration.Connect();
    registration.StartTransaction();
    Register(registration, "{CL-10}");

    db::Session settling(services);
    settling.Connect();
    const std::string settlingPid = Pid(settling);
    std::string taken;
    std::thread take([&] {
      const db::RowSet rows = settling.Query(
          "SELECT coalesce(string_agg(package_id, ' ' ORDER BY package_id), '') AS ids "
          "FROM jvr_utils__take_unfinished_packages()");
      taken = rows.First("IDS").AsString();
    });
    const bool waited = WaitsForALock(settlingPid);
    if (c.commit)
      registration.Commit();
    else
      registration.Rollback();
    take.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(taken, c.taken);
    Execute("DELETE FROM jvr_dr_request WHERE emitent_web_id = " + std::to_string(kEmitentA));
    Execute("DELETE FROM jvr_web_out_package WHERE emitent_id_web = " + std::to_string(kEmitentA));
  }
}

// A registration that comes while the settling runs waits for it: the package it commits after was
// checked against the lock by then (and marked when the lock was lost).
TEST_F(ClaimRangeTest, ARegistrationWaitsForTheSettlingOfUnfinishedPackages) {
  const db::ConnectParams services = jvr::test::TestConnectParams(jvr::test::WebLogin::Exchange);
  AddRecharge(kEmitentA, 930701);
  db::Session settling(services);
  settling.Connect();
  settling.StartTransaction();
  (void)settling.Query("SELECT count(*) FROM jvr_utils__take_unfinished_packages()");

  db::Session registration(services);
  registration.Connect();
  const std::string registrationPid = Pid(registration);
  std::thread registering([&] { Register(registration, "{CL-11}"); });
  const bool waited = WaitsForALock(registrationPid);
  settling.Commit();
  registering.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(Text("SELECT delivery_failed FROM jvr_web_out_package WHERE package_id = '{CL-11}'"), "0");
  EXPECT_EQ(Packages(), "930701:{CL-11}");
}

// A package whose delivery failed keeps its requests for its repeat; the next package of the
// emitent and the other emitent's packages hold none of them.
TEST_F(ClaimRangeTest, AFailedPackageKeepsItsRequestsForItsRepeat) {
  AddRecharge(kEmitentA, 930301);
  AddRecharge(kEmitentB, 930302);
  Register(connection.session(), "{CL-5}");
  connection.session().Call("JVR_UTILS.SET_DELIVERY_FAILED", db::Params{{"P_PACKAGE_ID", "{CL-5}"}});
  AddRecharge(kEmitentA, 930303);
  Register(connection.session(), "{CL-6}");
  Register(connection.session(), "{CL-7}", kEmitentB);

  EXPECT_EQ(Packages(), "930301:{CL-5} 930303:{CL-6}");
  EXPECT_EQ(Packages(kEmitentB), "930302:{CL-7}");
  EXPECT_EQ(Count("SELECT count(*) FROM v_emitent_list_repeated WHERE package_id = '{CL-5}'"), 1);
}

// A database whose request rows carry their package's id moves to claim numbers with every row in
// the package it was in, and the rows in none waiting for the next package.
TEST_F(ClaimRangeTest, RowsMarkedWithTheirPackageIdKeepTheirPackages) {
  db::Session& s = connection.session();
  s.StartTransaction();
  for (const int id : {930401, 930402, 930403, 930404}) AddRecharge(kEmitentA, id);
  AddRecharge(kEmitentB, 930405);
  s.Execute(fmt::format(
      "INSERT INTO jvr_web_out_package (package_id, emitent_id_web) VALUES ('{{OLD-1}}', {0}), ('{{OLD-2}}', {0})",
      kEmitentA));
  s.Execute(fmt::format(
      "INSERT INTO jvr_lost_card_request (lost_card_req_id, emitent_web_id, lost_comment) VALUES (930406, {}, 'x')",
      kEmitentA));
  s.ExecuteScript(
      "ALTER TABLE jvr_dr_request ADD COLUMN package_id varchar(38);"
      "ALTER TABLE jvr_lost_card_request ADD COLUMN package_id varchar(38);"
      "UPDATE jvr_dr_request SET claim_no = NULL, package_id = CASE dr_request_id WHEN 930401 THEN '{OLD-1}' "
      " WHEN 930402 THEN '{OLD-2}' WHEN 930403 THEN '{OLD-1}' END WHERE dr_request_id BETWEEN 930401 AND 930405;"
      "UPDATE jvr_lost_card_request SET claim_no = NULL, package_id = '{OLD-2}' WHERE lost_card_req_id = 930406;"
      "SELECT jvr_utils__claim_legacy_requests();");

  EXPECT_EQ(Count("SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                  "AND column_name = 'package_id' AND table_name IN ('jvr_dr_request', 'jvr_lost_card_request')"),
            0);
  EXPECT_EQ(Packages(), "930401:{OLD-1} 930402:{OLD-2} 930403:{OLD-1} 930404:-");
  EXPECT_EQ(Packages(kEmitentB), "930405:-");
  EXPECT_EQ(Text("SELECT string_agg(data_id::text, ',') FROM jvr_utils__get_lost_card_request('{OLD-2}')"), "930406");
  EXPECT_EQ(Count(fmt::format("SELECT count(*) FROM v_emitent_list_have_new_data WHERE emitent_web_id IN ({}, {})",
                              kEmitentA, kEmitentB)),
            2);
  Register(s, "{NEW-1}");
  AddRecharge(kEmitentA, 930407);
  Register(s, "{NEW-2}");
  EXPECT_EQ(Packages(), "930401:{OLD-1} 930402:{OLD-2} 930403:{OLD-1} 930404:{NEW-1} 930407:{NEW-2}");
  s.Rollback();
}

}  // namespace
}  // namespace jvr::webout::test
