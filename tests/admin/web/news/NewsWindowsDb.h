#pragma once

#include <memory>
#include <string>

#include "admin/web/DmMain.h"
#include "tests/admin/web/WebAdminTestDb.h"
#include "tests/db/web/WebAdminDb.h"
#include "tests/testutils/ModalScript.h"
#include "tests/testutils/TempDir.h"

namespace jvr::webadmin::test {

using jvr::test::WebLogin;
using webdb::test::kClientA;
using webdb::test::kClientB;
using webdb::test::kEmitentA;
using webdb::test::kEmitentB;
using webdb::test::kManagerA;

// The news windows' test data (the web database's two emitents with their clients), a data module
// over a settings file of its own connected as the administrator, and the modal dialogs answered
// by the test. The news items whose headline starts with "Test news" and the groups whose name
// starts with "Test group" are removed after each test.
class NewsWindowsDb : public webdb::test::WebAdminDb {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new data module connected as `login` (its parameters read afresh); the regional
  // administrator proven as manager A.
  void ConnectAs(WebLogin login);

  // A news item and a group made by the schema's owner; their ids.
  std::int64_t OwnerNews(const std::string& headline);
  std::int64_t OwnerGroup(const std::string& name);
  // "a,b,c" of a query's first column over every row, as the owner reads it.
  [[nodiscard]] std::string OwnerList(const std::string& sql, const db::Params& params = {});

  jvr::test::TempDir dir_{"jvr-webnews"};
  std::unique_ptr<TdmMain> dm_;
  jvr::test::ModalScript modals_;
};

}  // namespace jvr::webadmin::test
