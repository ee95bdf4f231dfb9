#pragma once

#include <fmt/format.h>

#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "admin/common/ConnectErrors.h"
#include "platform/db/ConnectParams.h"
#include "platform/db/DbError.h"

namespace jvr::test {

// How a program's data module is refused at the connection, checked alike for both programs.
// `Dm` is the program's TdmMain: Connect, Connected, Ini and ActiveScheme.

// A connection the server refuses, and how the program tells it: the Oracle number and its words.
struct ConnectFailureCase {
  const char* name;
  std::function<void(db::ConnectParams&)> change;
  int oraCode;
  const char* text;
};

// Each case's change of `params` fails with its number and "ORA-nnnnn: text" and leaves the data
// module unconnected; `more` checks what else the program keeps of a failed case.
template <class Dm>
void ExpectConnectFailures(Dm& dm, const db::ConnectParams& params, std::span<const ConnectFailureCase> cases,
                           const std::function<void(const ConnectFailureCase&)>& more = {}) {
  for (const auto& c : cases) {
    db::ConnectParams changed = params;
    changed.connectTimeoutSeconds = 3;
    c.change(changed);
    try {
      dm.Connect(changed);
      ADD_FAILURE() << c.name << ": connected";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.oraCode(), c.oraCode) << c.name;
      EXPECT_EQ(std::string(e.what()), fmt::format("ORA-{:05}: {}", c.oraCode, c.text)) << c.name;
    }
    EXPECT_FALSE(dm.Connected()) << c.name;
    if (more) more(c);
  }
}

// A login as the schema's owner (`params`) is refused and leaves the data module unconnected.
template <class Dm>
void ExpectRefusedAsTheSchemaOwner(Dm& dm, const db::ConnectParams& params) {
  try {
    dm.Connect(params);
    FAIL() << "connected";
  } catch (const admincommon::ConnectRefused& e) {
    EXPECT_STREQ(e.what(), "Подключение под владельцем схемы данных запрещено!");
  }
  EXPECT_FALSE(dm.Connected());
}

// The owner of the active schema `scheme`, named as `user` (letter case and blanks of its own), is
// refused before the server is asked: no login is written into the settings file.
template <class Dm>
void ExpectTheSchemaOwnerRefusedByName(Dm& dm, db::ConnectParams params, const std::string& scheme,
                                       const std::string& user) {
  dm.ActiveScheme = scheme;
  params.user = user;
  params.server = "no-such-host.invalid/none";  // never reached
  ExpectRefusedAsTheSchemaOwner(dm, params);
  EXPECT_FALSE(dm.Ini().ValueExists("CONNECTION", "user"));
}

// For its lifetime the database answers a newer version (3.0.0.0) than the programs work with;
// `ownerExecute` runs a statement as the schema's owner.
class NewerDatabaseVersion {
 public:
  explicit NewerDatabaseVersion(std::function<void(const std::string& sql)> ownerExecute)
      : ownerExecute_(std::move(ownerExecute)) {
    ownerExecute_(
        "insert into jvr_db_version (version, installed) values ('3.0.0.0', localtimestamp(0) + interval '1 day')");
  }
  ~NewerDatabaseVersion() { ownerExecute_("delete from jvr_db_version where version = '3.0.0.0'"); }
  NewerDatabaseVersion(const NewerDatabaseVersion&) = delete;
  NewerDatabaseVersion& operator=(const NewerDatabaseVersion&) = delete;

 private:
  std::function<void(const std::string& sql)> ownerExecute_;
};

// A database of a newer version is refused right after the connection, before anything is
// written: not the server into the settings file, nor the computer of a service (`computer`, as
// the owner reads it).
template <class Dm>
void ExpectANewerVersionRefusedBeforeAnyWrite(Dm& dm, const db::ConnectParams& params,
                                              const std::function<void(const std::string& sql)>& ownerExecute,
                                              const std::function<std::string()>& computer) {
  const NewerDatabaseVersion newer(ownerExecute);
  const std::string computerBefore = computer();
  try {
    dm.Connect(params);
    FAIL() << "connected";
  } catch (const admincommon::VersionMismatch& e) {
    EXPECT_STREQ(e.what(), "Версии рабочей станции и БД не совпадают");
    EXPECT_EQ(e.version(), "3.0.0.0");
  }
  EXPECT_FALSE(dm.Connected());
  EXPECT_FALSE(dm.Ini().ValueExists("CONNECTION", "server"));
  EXPECT_EQ(computer(), computerBefore);
}

}  // namespace jvr::test
