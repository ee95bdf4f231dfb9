#pragma once

#include <memory>

#include "platform/db/Session.h"

namespace jvr::data {
class DataSet;
}

namespace jvr::test {

// The small schema of the framework tests (jvr_fwtest in the web database): clients with every
// field type the grids meet, their logins (a detail), two request tables read through one UNION
// ALL, and routines that list, post and fail. Made once per test process.
inline constexpr const char* kFrameworkSchema = "jvr_fwtest";

// A session on the schema with the seed rows in place (every call resets them).
[[nodiscard]] std::unique_ptr<db::Session> ConnectFramework();

// The seed clients, by ID: 1 "Иванов", 2 "O'Brien", 3 "Ωmega", 10 "Абрамов", 11 "Zeta".
void ResetFrameworkRows(db::Session& session);

// The clients query of the tests: "SELECT * FROM client &ORDER &FIELD" ordered by ID, named
// qryClients, on `session`, not opened.
void SetUpClientQuery(data::DataSet& query, db::Session& session);

}  // namespace jvr::test
