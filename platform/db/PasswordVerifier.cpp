/*
 * Hashes the password for the role with libpq's SCRAM-SHA-256 encryption and turns a null result
 * into a DbError.
 */
#include "platform/db/PasswordVerifier.h"

#include <libpq-fe.h>

#include "platform/db/DbError.h"

namespace jvr::db {

std::string PasswordVerifier(pg_conn* conn, std::string_view password, std::string_view role) {
  const std::string passwordText(password);
  const std::string roleText(role);
  char* verifier = PQencryptPasswordConn(conn, passwordText.c_str(), roleText.c_str(), "scram-sha-256");
  if (verifier == nullptr) {
    throw DbError(0, "", std::string("cannot make the password verifier: ") + PQerrorMessage(conn), false, false);
  }
  // Copied before PQfreemem releases libpq's buffer, so the returned string outlives it.
  std::string result(verifier);
  PQfreemem(verifier);
  return result;
}

}  // namespace jvr::db
