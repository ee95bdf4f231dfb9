#pragma once

#include <memory>
#include <string>

#include "platform/db/Session.h"
#include "tests/testutils/TestDatabase.h"

namespace jvr::webadmin::test {

using jvr::test::WebLogin;

// The web test database as one of its logins (jvr_user, jvr_operator, wge_sfehxqn, jvr_web_exch) and
// as the schema's owner.
[[nodiscard]] db::ConnectParams LoginParams(WebLogin login);
[[nodiscard]] db::ConnectParams OwnerParams();
[[nodiscard]] std::unique_ptr<db::Session> OwnerSession();
// The first column of the first row of a query run by the owner, as text ("" for NULL or no row).
[[nodiscard]] std::string OwnerValue(const std::string& sql, const db::Params& params = {});
void OwnerExecute(const std::string& sql, const db::Params& params = {});

}  // namespace jvr::webadmin::test
