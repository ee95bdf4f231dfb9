#pragma once

#include <map>
#include <memory>
#include <string>

#include "admin/web/DmMain.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

using jvr::test::WebLogin;
using webdb::test::kEmitentA;
using webdb::test::kEmitentB;

// The web database's two test emitents, the points of B also in A's point list, and a data module
// connected as one of the logins with the emitent list open on A. The stored order of every
// emitent is put back after each test, and a refusal a test sets up is taken away.
class EmitentsWindowsDb : public webdb::test::WebAdminDb {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects the data module as `login` (a regional administrator proven for manager A) and opens
  // the emitent list on `emitent`.
  void ConnectAs(WebLogin login, int emitent = kEmitentA);
  // Every change of jvr_emitent's row of `emitent` fails from now on with SQLSTATE 22023
  // "the test refuses emitent <id>".
  void RefuseChangesOf(int emitent);
  // "a|b|c" of columns of an emitent as stored.
  [[nodiscard]] std::string Stored(int emitent, const std::string& columns);

  jvr::test::TempDir dir_{"jvr-webemitents"};
  std::unique_ptr<TdmMain> dm_;
  jvr::test::ModalScript modals_;

 private:
  std::map<int, std::pair<std::string, std::string>> orders_;
};

}  // namespace jvr::webadmin::test
