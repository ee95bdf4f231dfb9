// Prints the SCRAM-SHA-256 verifier of a password for a role, for the installer's ALTER ROLE, so
// that no statement it sends holds a password. Usage: jvr-password-verifier ROLE, the password on
// the standard input (one line; never on the command line, where every local user would see it).
// It connects as libpq's environment says (the installer: the cluster's superuser over its socket)
// only because libpq makes a verifier on a connection; nothing about the password is sent.
#include <cstdio>
#include <iostream>
#include <string>

#include <libpq-fe.h>

#include "platform/db/ConnectParams.h"
#include "platform/db/PasswordVerifier.h"

int main(int argc, char** argv) {
  if (argc != 2 || !*argv[1]) {
    std::fprintf(stderr, "usage: jvr-password-verifier ROLE < password\n");
    return 2;
  }
  std::string password;
  if (!std::getline(std::cin, password) || password.empty()) {
    std::fprintf(stderr, "jvr-password-verifier: no password on the standard input\n");
    return 2;
  }
  const jvr::db::PgConnPtr conn(PQconnectdb(""));
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    std::fprintf(stderr, "jvr-password-verifier: %s", conn ? PQerrorMessage(conn.get()) : "out of memory\n");
    return 1;
  }
  try {
    std::printf("%s\n", jvr::db::PasswordVerifier(conn.get(), password, argv[1]).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jvr-password-verifier: %s\n", e.what());
    return 1;
  }
}
