#pragma once

#include <string>
#include <string_view>

struct pg_conn;

namespace jvr::db {

// The SCRAM-SHA-256 verifier of a password for a role, made on this side with libpq over `conn`
// (any connection: the password itself never travels to the server). It is what a statement or a
// routine that sets a login's password is given, so that no statement text ever holds a password.
// Throws DbError when libpq cannot make it.
[[nodiscard]] std::string PasswordVerifier(pg_conn* conn, std::string_view password, std::string_view role);

}  // namespace jvr::db
