#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Session.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::dbrights::test {

// A real login of either database, by the name the rules speak of.
struct Login {
  const char* name;
  jvr::test::Side side;
  db::ConnectParams params;
};

// Every login of the web database (the regional one without a manager signed in; the owner not among
// them) and of the YD database.
[[nodiscard]] std::vector<Login> WebLogins();
[[nodiscard]] std::vector<Login> YdLogins();
// The logins of both databases and both owners.
[[nodiscard]] std::vector<Login> EveryLoginAndOwner();

// A connected session of `params`.
[[nodiscard]] std::unique_ptr<db::Session> Open(const db::ConnectParams& params);

// Runs a statement inside the session's open unit of work, undone to a savepoint when it fails: ""
// when it succeeds, else the SQLSTATE of its failure (and its message in `message`).
[[nodiscard]] std::string StateWithin(db::Session& session, const std::string& sql, std::string* message = nullptr);

// The rows of catalog_rules.sql in the session's database, one "rule: object" a line.
[[nodiscard]] std::vector<std::string> BrokenRules(db::Session& session);

// Whether each login and both owners still sign in with the passwords they have.
void ExpectEveryLoginStillSignsIn();

// A login that a replay is run as, opened afresh for each use.
struct Caller {
  std::string name;
  jvr::test::Side side;
  std::function<std::unique_ptr<db::Session>()> open;
};

// The web fixture's emitents and managers for replays run as every real login; afterwards every
// login and both owners still sign in as before.
class LoginReplay : public webdb::test::WebAdminDb {
 protected:
  void TearDown() override;

  // Every login of the web database, the regional one with and without a manager signed in.
  static std::vector<Caller> WebCallers();
  // Every login of the YD database.
  static std::vector<Caller> YdCallers();
};

}  // namespace jvr::dbrights::test
