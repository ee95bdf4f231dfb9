#pragma once

#include <memory>
#include <string>

#include "platform/db/Session.h"

namespace jvr::ydout::test {

// Connection parameters of the YD test database (its exchange schema as search path).
[[nodiscard]] db::ConnectParams YdParams();
// A connected session on the YD test database.
[[nodiscard]] std::unique_ptr<db::Session> ConnectYd();
// Loads the demo data (db/yd/seed/*.sql) and forgets every registered package, so that all seeded
// rows count as new for the next package.
void SeedAndResetPackages(db::Session& session);

}  // namespace jvr::ydout::test
