#pragma once

#include <memory>
#include <string>

#include "platform/db/Session.h"

namespace jvr::db::test {

// The schema of the database-layer tests, made once per test process in the web database.
inline constexpr const char* kTestSchema = "jvr_dbtest";

// Connection parameters of the web test database with the test schema as search path.
[[nodiscard]] ConnectParams TestParams();
// A connected session on the test schema (the schema and its objects are made on first use).
[[nodiscard]] std::unique_ptr<Session> Connect();
// Runs SQL as the cluster's superuser (for roles and backends a test needs to manage).
void RunAsSuperuser(const std::string& sql);

}  // namespace jvr::db::test
