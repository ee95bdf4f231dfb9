#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/Session.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webdb::test {

using jvr::test::WebLogin;

// Two emitents, each with its regional administrator, a client with a card holder, the client's
// login, services (money and fuel of A, money of B) and two transaction types (9801, 9802). Ids stay clear of the demo
// data and of what the import numbers.
inline constexpr int kEmitentA = 9801;
inline constexpr int kEmitentB = 9802;
inline constexpr int kManagerA = 9801;
inline constexpr int kManagerB = 9802;
inline constexpr int kClientA = 980001;
inline constexpr int kClientB = 980002;
inline constexpr int kHolderA = 980001;
inline constexpr int kHolderB = 980002;
inline constexpr int kLoginA = 980001;
inline constexpr int kLoginB = 980002;
inline constexpr const char* kPasswordA = "Alpha-pass1";
inline constexpr const char* kPasswordB = "Bravo-pass2";

// The emitents above, made by the schema's owner for one test and removed after it.
class WebAdminDb : public ::testing::Test {
 protected:
  WebAdminDb() = default;
  // Without the emitents above (`with_emitents` false): for the tests of the demo data alone, which
  // may then run beside another process's.
  explicit WebAdminDb(bool with_emitents) : with_emitents_(with_emitents) {}

  void SetUp() override;
  void TearDown() override;

  // The first column of the first row of a query run by the owner, as text ("" for NULL or no row).
  [[nodiscard]] std::string OwnerValue(const std::string& sql, const db::Params& params = {});
  // Without parameters `sql` may hold several statements.
  void OwnerExecute(const std::string& sql, const db::Params& params = {});
  // The web id of a service of the fixture: 1 (money) and 2 (fuel) of emitent A, 1 of emitent B.
  [[nodiscard]] int ServiceId(int emitent, int service);

  [[nodiscard]] static std::unique_ptr<db::Session> Open(WebLogin login);
  // A session of the regional administrators' login, proven for `manager`.
  [[nodiscard]] static std::unique_ptr<db::Session> OpenManager(int manager, const char* password);

 private:
  void Remove();
  std::unique_ptr<db::Session> owner_;
  bool with_emitents_ = true;
};

// Runs its work when the test leaves the scope, failed or not.
struct Afterwards {
  std::function<void()> work;
  ~Afterwards() { work(); }
};

// The first column of the first row of a query, as text ("" for NULL or no row).
[[nodiscard]] std::string FirstValue(db::Session& session, const std::string& sql, const db::Params& params = {});

// Runs a statement in a unit of work that is rolled back: "" when it succeeds, else the SQLSTATE
// of its failure (and its message in `message`).
[[nodiscard]] std::string FailureState(db::Session& session, const std::string& sql, std::string* message = nullptr);

}  // namespace jvr::webdb::test
