#pragma once

#include <map>
#include <memory>
#include <string>

#include "ComUnits/data/DataSet.h"
#include "admin/common/main/LocalServices.h"
#include "admin/web/clients/LoginCalls.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ModalScript.h"

namespace jvr::webadmin::test {

using jvr::test::WebLogin;
using webdb::test::kClientA;
using webdb::test::kClientB;
using webdb::test::kEmitentA;
using webdb::test::kHolderA;
using webdb::test::kLoginA;
using webdb::test::kLoginB;
using webdb::test::kManagerA;

// Two more clients of emitent A beside the web database's test data.
inline constexpr int kClientA2 = 980011;
inline constexpr int kClientA3 = 980012;

// The windows' test data, the administrator's session, the portal's parameters the windows read
// (through v_jvr_configs, as the data module does) and the client list of emitent A as the main
// window shows it. Every parameter a test sets is put back after it.
class ClientsWindowsDb : public webdb::test::WebAdminDb {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets a portal parameter for this test.
  void SetParam(const std::string& name, const std::string& value);
  // The data module's parameters over `session`.
  [[nodiscard]] static admincommon::SideParams Params(db::Session& session);
  // The data module's password operations over `session`: the message is the portal's rule number.
  [[nodiscard]] static LoginPasswords Passwords(db::Session& session);

  // The client list of `emitent` with the columns the main window reads (its state as the text of
  // the list, the texts taken from the vocabulary), on the client `current`.
  [[nodiscard]] std::unique_ptr<data::DataSet> Clients(db::Session& session, int current, int emitent = kEmitentA);
  // "a|b|c" of the client's columns as the administrator reads them.
  [[nodiscard]] std::string Client(int id, const std::string& columns);

  std::unique_ptr<db::Session> admin_;
  jvr::test::ModalScript modals_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace jvr::webadmin::test
